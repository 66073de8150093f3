// Opening the designer on a form of N controls, and filling the property grid
// beside reading the same properties straight through the host model.
#include "designer/designerwindow.h"
#include "designer/propertycatalogue.h"
#include "designer/propertyselection.h"
#include "prompts/scriptedprompts.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"
#include "support/memoryhost.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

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
// defaults file present so that nothing is written.
void openDesigner(benchmark::State &bench, HostForm &form)
{
    std::ofstream("Orders.def") << " 0 \r\n";
    DesignState state;
    state.targetForm = &form;
    ScriptedPrompts prompts;
    for (auto _ : bench) {
        DesignerWindow window(state, prompts);
        window.load();
        benchmark::DoNotOptimize(window.findChild<QComboBox *>("CboAll")->count());
    }
    bench.SetComplexityN(bench.range(0));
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

void BM_DesignerOpenQt(benchmark::State &bench)
{
    std::unique_ptr<QWidget> form = makeQtForm(int(bench.range(0)));
    openDesigner(bench, QtHostForm::forWidget(form.get()));
}
BENCHMARK(BM_DesignerOpenQt)
    ->Arg(20)
    ->Arg(200)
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
