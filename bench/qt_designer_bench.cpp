// Opening the designer on a form of N controls, and filling the property grid
// beside reading the same properties straight through the host model; what
// the undo history costs a recolour and a grid edit.
#include "designer/colorcommands.h"
#include "designer/designerwindow.h"
#include "designer/formhistory.h"
#include "designer/propertycatalogue.h"
#include "designer/propertyselection.h"
#include "prompts/scriptedprompts.h"
#include "qthost/qthostform.h"
#include "qthost/translations.h"
#include "session/designstate.h"
#include "support/memoryhost.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTableWidget>
#include <QtUiTools/QUiLoader>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace morvane;
using testing::MemoryControl;
using testing::MemoryForm;
using testing::PropertyMap;
using P = PropertyValue;

MemoryControl &addTextBox(MemoryForm &form, const std::string &name, int i)
{
    return form.add(name)
        .declare("Alignment", P::integer(0))
        .declare("BackColor", P::integer(0xFFFFFF))
        .declare("DataField", P::text("Customer"))
        .declare("DragMode", P::integer(0))
        .declare("Enabled", P::boolean(true))
        .declare("Font", P::object(P::text("MS Sans Serif")))
        .declare("FontBold", P::boolean(false))
        .declare("FontSize", P::floating(8.25))
        .declare("ForeColor", P::integer(0))
        .declare("Height", P::integer(285))
        .declare("Left", P::integer(120))
        .declare("MaxLength", P::integer(0))
        .declare("TabIndex", P::integer(i))
        .declare("Text", P::text("Smith"))
        .declare("Top", P::integer(240 + 300 * i))
        .declare("Visible", P::boolean(true))
        .declare("Width", P::integer(1500));
}

MemoryControl &addGrid(MemoryForm &form)
{
    PropertyMap column;
    for (const char *name : {"Alignment", "ColIndex", "Left", "Top", "Width"})
        column[name].value = P::integer(0);
    for (const char *name : {"Caption", "DataField", "NumberFormat", "Text", "Value"})
        column[name].value = P::text("Item");
    column["Locked"].value = P::boolean(false);
    MemoryControl &grid = form.add("TDBGrid1");
    for (const char *name : {"AllowAddNew", "AllowDelete", "AllowUpdate", "ColumnHeaders",
             "RecordSelectors", "Enabled", "Visible"})
        grid.declare(name, P::boolean(true));
    for (const char *name : {"Height", "Width", "Left", "Top", "Col", "Row", "LeftCol", "HeadLines",
             "RowHeight", "VisibleCols", "VisibleRows", "TabIndex"})
        grid.declare(name, P::integer(10));
    grid.declare("Caption", P::text("Lines")).declare("DataSource", P::text("Data1"));
    return grid.declareColumns({column, column, column});
}

// A form of n text boxes.
MemoryForm makeForm(int n)
{
    MemoryForm form("Orders");
    for (int i = 0; i < n; ++i)
        addTextBox(form, "Text" + std::to_string(i), i);
    return form;
}

// A Qt form of n line edits.
std::unique_ptr<QWidget> makeQtForm(int n)
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName("Orders");
    for (int i = 0; i < n; ++i) {
        auto *edit = new QLineEdit(QStringLiteral("Smith"), form.get());
        edit->setObjectName(QStringLiteral("Text%1").arg(i));
        edit->setGeometry(8, 8 + 24 * i, 120, 22);
    }
    return form;
}

// Builds the window and runs its load sequence (selector included), with the
// defaults file present so that nothing is written; `shown`: as Show does,
// up to the window on the screen.
void openDesigner(benchmark::State &bench, HostForm &form, bool shown = false)
{
    std::ofstream("Orders.def") << " 0 \r\n";
    DesignState state;
    state.targetForm = &form;
    ScriptedPrompts prompts;
    for (auto _ : bench) {
        DesignerWindow window(state, prompts);
        window.load();
        if (shown) {
            window.show();
            QCoreApplication::processEvents();
        }
        benchmark::DoNotOptimize(window.findChild<QComboBox *>("CboAll")->count());
    }
    bench.SetComplexityN(bench.range(0));
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

void BM_DesignerOpen(benchmark::State &bench)
{
    MemoryForm form = makeForm(int(bench.range(0)));
    openDesigner(bench, form);
}
BENCHMARK(BM_DesignerOpen)
    ->Arg(20)
    ->Arg(200)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// From Show to the window shown with its control list filled, on a Qt form
// of N line edits; per control (items) at 2,000 beside 200, and beside
// building the same form with QUiLoader (BM_QUiLoaderBuild, same run).
void BM_DesignerOpenQt(benchmark::State &bench)
{
    std::unique_ptr<QWidget> form = makeQtForm(int(bench.range(0)));
    openDesigner(bench, QtHostForm::forWidget(form.get()), true);
}
BENCHMARK(BM_DesignerOpenQt)
    ->Arg(200)
    ->Arg(2000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// BM_DesignerOpenQt with the library's German translation loaded: what
// translating the designer's texts costs an opening.
void BM_DesignerOpenQtGerman(benchmark::State &bench)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (installTranslations().isEmpty()) {
        bench.SkipWithError("the German translation was not found");
    } else {
        std::unique_ptr<QWidget> form = makeQtForm(int(bench.range(0)));
        openDesigner(bench, QtHostForm::forWidget(form.get()), true);
    }
    QLocale::setDefault(before);
    installTranslations();
}
BENCHMARK(BM_DesignerOpenQtGerman)->Arg(200)->Unit(benchmark::kMillisecond);

// The form of BM_DesignerOpenQt as a .ui file, built by Qt's loader.
QByteArray uiFormOf(int n)
{
    QByteArray ui = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n"
                    "<class>Orders</class>\n<widget class=\"QWidget\" name=\"Orders\">\n";
    for (int i = 0; i < n; ++i)
        ui += QStringLiteral("<widget class=\"QLineEdit\" name=\"Text%1\"><property "
                             "name=\"geometry\"><rect><x>8</x><y>%2</y><width>120</width>"
                             "<height>22</height></rect></property><property name=\"text\">"
                             "<string>Smith</string></property></widget>\n")
                  .arg(i)
                  .arg(8 + 24 * i)
                  .toUtf8();
    return ui + "</widget>\n</ui>\n";
}

void BM_QUiLoaderBuild(benchmark::State &bench)
{
    const QByteArray ui = uiFormOf(int(bench.range(0)));
    QUiLoader loader;
    for (auto _ : bench) {
        QBuffer buffer;
        buffer.setData(ui);
        buffer.open(QIODevice::ReadOnly);
        std::unique_ptr<QWidget> form(loader.load(&buffer));
        benchmark::DoNotOptimize(form.get());
    }
    bench.SetComplexityN(bench.range(0));
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}
BENCHMARK(BM_QUiLoaderBuild)
    ->Arg(200)
    ->Arg(2000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The load sequence and the selector alone, the window already built.
void BM_DesignerLoad(benchmark::State &bench)
{
    MemoryForm form = makeForm(int(bench.range(0)));
    DesignState state;
    state.targetForm = &form;
    ScriptedPrompts prompts;
    for (auto _ : bench) {
        bench.PauseTiming();
        auto window = std::make_unique<DesignerWindow>(state, prompts);
        bench.ResumeTiming();
        window->load();
        bench.PauseTiming();
        window.reset();
        bench.ResumeTiming();
    }
    bench.SetComplexityN(bench.range(0));
}
BENCHMARK(BM_DesignerLoad)
    ->Arg(20)
    ->Arg(200)
    ->Arg(2000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// The grid fill of the control at position 0.
void fillGridOf(benchmark::State &bench, HostForm &form, const char *label)
{
    DesignState state;
    state.targetForm = &form;
    state.selectedControlIndex = 0;
    size_t rows = 0;
    for (auto _ : bench) {
        GridFill fill = fillGrid(form, state);
        rows = fill.rows.size();
        benchmark::DoNotOptimize(fill);
    }
    bench.counters["rows"] = double(rows);
    bench.SetLabel(label);
}

// The same reads straight through the host model: every entry's member once,
// or only the members the control answers; no catalogue walk, text or rows.
void readDirectly(
    benchmark::State &bench, HostControl &control, bool answeredOnly, const std::string &label)
{
    std::vector<EntryMember> members;
    for (const CatalogueEntry &e : propertyCatalogue())
        if (!isFormOnlyEntry(e.name) && (!answeredOnly || readEntry(control, e.name, 0)))
            members.push_back(entryMember(e.name));
    for (auto _ : bench)
        for (const EntryMember &m : members) {
            Result<PropertyValue> v = readMember(control, m, 0);
            benchmark::DoNotOptimize(v);
        }
    bench.counters["reads"] = double(members.size());
    bench.SetLabel(label + (answeredOnly ? ", answered only" : ", every entry"));
}

// One text box (0) or one grid (1) on the in-memory host.
MemoryForm makeTarget(bool grid)
{
    MemoryForm form("Orders");
    if (grid)
        addGrid(form);
    else
        addTextBox(form, "Text1", 0);
    return form;
}

void BM_GridFill(benchmark::State &bench)
{
    MemoryForm form = makeTarget(bench.range(0) == 1);
    fillGridOf(bench, form, bench.range(0) == 1 ? "grid" : "text box");
}
BENCHMARK(BM_GridFill)->Arg(0)->Arg(1);

void BM_GridFillDirect(benchmark::State &bench)
{
    MemoryForm form = makeTarget(bench.range(0) == 1);
    readDirectly(
        bench, form.control(0), bench.range(1) == 1, bench.range(0) == 1 ? "grid" : "text box");
}
BENCHMARK(BM_GridFillDirect)->ArgsProduct({{0, 1}, {0, 1}});

// One line edit (0) or one table (1) through the Qt adapter.
std::unique_ptr<QWidget> makeQtTarget(bool grid)
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName("Orders");
    QWidget *w = grid ? static_cast<QWidget *>(new QTableWidget(3, 3, form.get()))
                      : static_cast<QWidget *>(new QLineEdit(QStringLiteral("Smith"), form.get()));
    w->setObjectName(grid ? "TDBGrid1" : "Text1");
    return form;
}

void BM_GridFillQt(benchmark::State &bench)
{
    std::unique_ptr<QWidget> form = makeQtTarget(bench.range(0) == 1);
    fillGridOf(
        bench, QtHostForm::forWidget(form.get()), bench.range(0) == 1 ? "table" : "line edit");
}
BENCHMARK(BM_GridFillQt)->Arg(0)->Arg(1);

void BM_GridFillQtDirect(benchmark::State &bench)
{
    std::unique_ptr<QWidget> form = makeQtTarget(bench.range(0) == 1);
    readDirectly(bench, *QtHostForm::forWidget(form.get()).controlAt(0).value(),
        bench.range(1) == 1, bench.range(0) == 1 ? "table" : "line edit");
}
BENCHMARK(BM_GridFillQtDirect)->ArgsProduct({{0, 1}, {0, 1}});

// What the undo history costs; compare from interleaved repetitions
// (--benchmark_enable_random_interleaving=true --benchmark_repetitions=N).
constexpr std::uint32_t Colors[] = {0x80FFFF, 0xFFC0C0};

// The Colors page's "All Text Fields" on every control of a Qt form of N
// line edits: the recolour as the designer makes it (its history step
// included), or (undo) that step taken back.
void recolourOrUndo(benchmark::State &bench, bool undo)
{
    std::unique_ptr<QWidget> widget = makeQtForm(int(bench.range(0)));
    QtHostForm &form = QtHostForm::forWidget(widget.get());
    FormHistory *history = FormHistory::of(form);
    ColorSamples samples;
    size_t turn = 0;
    for (auto _ : bench) {
        if (undo)
            bench.PauseTiming();
        applyColorCommand(form, ColorCommand::TextFieldsBackground, Colors[turn++ % 2], samples);
        if (undo) {
            bench.ResumeTiming();
            history->undo();
        }
        bench.PauseTiming();
        history->clear();
        bench.ResumeTiming();
    }
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

void BM_Recolour(benchmark::State &bench)
{
    recolourOrUndo(bench, false);
}
BENCHMARK(BM_Recolour)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_RecolourUndo(benchmark::State &bench)
{
    recolourOrUndo(bench, true);
}
BENCHMARK(BM_RecolourUndo)->Arg(2000)->Unit(benchmark::kMillisecond);

// One value committed through the grid's editor: Text1 opened on a row of
// the chosen control, a value typed, Enter. First argument 1: the history
// records the edit; 0: off. Second argument 0: the Tag row each time, so
// that consecutive edits merge into one step; 1: the Tag and Text rows in
// turn, so that each edit is a new step (and the Undo button is named again).
void BM_GridEdit(benchmark::State &bench)
{
    const bool recording = bench.range(0) == 1;
    std::unique_ptr<QWidget> widget = makeQtForm(20);
    QtHostForm &form = QtHostForm::forWidget(widget.get());
    std::ofstream("Orders.def") << " 0 \r\n";
    DesignState state;
    state.targetForm = &form;
    state.baseName = "Orders";
    ScriptedPrompts prompts;
    DesignerWindow window(state, prompts);
    window.load();
    window.show();
    QApplication::setActiveWindow(&window);
    window.findChild<QTabWidget *>("SSTab1")->setCurrentIndex(2);
    auto *selector = window.findChild<QComboBox *>("CboAll");
    selector->setCurrentIndex(0);
    emit selector->activated(0);
    auto *grid = window.findChild<QTableWidget *>("kivprop");
    auto *editor = window.findChild<QLineEdit *>("Text1");
    const bool newSteps = bench.range(1) == 1;
    int tagRow = -1, textRow = -1;
    for (int r = 0; r < grid->rowCount() && grid->item(r, 0); ++r) {
        if (grid->item(r, 0)->text() == QLatin1String("Tag"))
            tagRow = r;
        if (grid->item(r, 0)->text() == QLatin1String("Text"))
            textRow = r;
    }
    if (tagRow < 0 || textRow < 0) {
        bench.SkipWithError("no Tag or Text row");
        return;
    }
    const int rows[] = {tagRow, newSteps ? textRow : tagRow};
    FormHistory::setRecording(recording);
    const QString values[] = {QStringLiteral("first"), QStringLiteral("second")};
    size_t turn = 0;
    for (auto _ : bench) {
        emit grid->cellClicked(rows[turn % 2], 1);
        editor->setText(values[turn++ % 2]);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
    }
    FormHistory::setRecording(true);
    if (editor->isVisible() || !window.history())
        bench.SkipWithError("the editor did not commit");
    bench.SetLabel(std::string(recording ? "undo stack on" : "undo stack off")
        + (newSteps ? ", a new step each" : ", merged"));
}
BENCHMARK(BM_GridEdit)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / "morvane-designer-bench";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
