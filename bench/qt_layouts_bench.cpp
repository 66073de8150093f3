// Applying a layout that moves and resizes a tenth of the controls of a form
// built with nested layouts, beside the same layout file applied to the same
// controls placed absolutely where the layouts had put them.

#include "files/filelayer.h"
#include "layout/dumpwriter.h"
#include "layout/layoutreader.h"
#include "layout/merge.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

using namespace morvane;

namespace {

constexpr int ControlsPerGroup = 10; // the box, four labels, four text boxes, a button
constexpr int RowsPerGroup = 4;

QString numbered(const char *name, int i)
{
    return QLatin1String(name) + QString::number(i);
}

// N controls in groups of ten: a group box holding a grid of four label and
// text box rows with a button row nested under them; the groups in a grid.
std::unique_ptr<QWidget> makeLaidOutForm(int n)
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName("Form1");
    auto *outer = new QGridLayout(form.get());
    const int groups = n / ControlsPerGroup;
    const int columns = std::max(1, int(std::ceil(std::sqrt(double(groups)))));
    for (int g = 0; g < groups; ++g) {
        auto *box = new QGroupBox(QStringLiteral("Group %1").arg(g));
        box->setObjectName(numbered("Frame", g));
        auto *grid = new QGridLayout(box);
        for (int r = 0; r < RowsPerGroup; ++r) {
            const int i = g * RowsPerGroup + r;
            auto *label = new QLabel(QStringLiteral("Field %1").arg(i));
            label->setObjectName(numbered("Label", i));
            auto *text = new QLineEdit;
            text->setObjectName(numbered("Text", i));
            grid->addWidget(label, r, 0);
            grid->addWidget(text, r, 1);
        }
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        auto *button = new QPushButton(QStringLiteral("Apply"));
        button->setObjectName(numbered("Command", g));
        buttons->addWidget(button);
        grid->addLayout(buttons, RowsPerGroup, 0, 1, 2);
        outer->addWidget(box, g / columns, g % columns);
    }
    form->show();
    QCoreApplication::processEvents();
    return form;
}

// The same controls where the layouts put them, with the layouts taken away.
std::unique_ptr<QWidget> makeAbsoluteForm(int n)
{
    std::unique_ptr<QWidget> form = makeLaidOutForm(n);
    for (auto *box : form->findChildren<QGroupBox *>())
        delete box->layout();
    delete form->layout();
    QCoreApplication::processEvents();
    return form;
}

using FormMaker = std::unique_ptr<QWidget> (*)(int);

// Variant v moves the first text box of every group onto the text box v + 1
// rows below it (in a grid, into that cell) and widens it.
void moveTextBoxes(QtHostForm &host, const QWidget *form, int v)
{
    const int groups = host.controlCount() / ControlsPerGroup;
    for (int g = 0; g < groups; ++g) {
        auto *target = form->findChild<QWidget *>(numbered("Text", g * RowsPerGroup + v + 1));
        // Left and Top are in the group box's coordinates.
        const QPoint at = target->pos() + QPoint(2, 2);
        HostControl *text = host.find(numbered("Text", g * RowsPerGroup).toStdString());
        (void)text->moveControl(
            at.x() * 15.0, at.y() * 15.0, (target->width() + 20 * (v + 1)) * 15.0);
    }
}

// The row of the grid a text box sits in, or -1 when it has no layout.
int cellOf(const QWidget *w)
{
    auto *grid = qobject_cast<QGridLayout *>(w->parentWidget()->layout());
    if (!grid)
        return -1;
    int row = -1, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(w), &row, &column, &rowSpan, &columnSpan);
    return row;
}

[[noreturn]] void fail(const char *what, int n)
{
    std::fprintf(
        stderr, "%s/%d: the layout does not move the text boxes; not timing it\n", what, n);
    std::exit(1);
}

// A shown form of each kind and its two layout files, checked before any timing.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<QWidget> form;
    std::unique_ptr<QtHostForm> host;
    std::string layoutFile[2];

    Fixture(const char *name, FormMaker make, int n)
    {
        form = make(n);
        host = std::make_unique<QtHostForm>(form.get());
        const std::string defaults = fullDumpOf(*host);
        for (int v = 0; v < 2; ++v) {
            std::unique_ptr<QWidget> changed = make(n);
            QtHostForm adapter(changed.get());
            moveTextBoxes(adapter, changed.get(), v);
            std::string layout;
            mergeLayouts(fullDumpOf(adapter), defaults, layout);
            layoutFile[v] = dir.filePath(QStringLiteral("layout%1.ini").arg(v)).toStdString();
            (void)defaultFileLayer().writeFile(layoutFile[v], layout);

            std::unique_ptr<QWidget> fresh = make(n);
            QtHostForm freshHost(fresh.get());
            apply(freshHost, v);
            for (int g = 0; g < n / ControlsPerGroup; ++g) {
                const QWidget *moved
                    = fresh->findChild<QWidget *>(numbered("Text", g * RowsPerGroup));
                const QWidget *place
                    = changed->findChild<QWidget *>(numbered("Text", g * RowsPerGroup));
                // Laid out: the same cell and fixed width; placed: the same geometry.
                const bool same = cellOf(moved) < 0 ? moved->geometry() == place->geometry()
                                                    : cellOf(moved) == cellOf(place)
                        && moved->minimumWidth() == place->minimumWidth()
                        && moved->maximumWidth() == place->maximumWidth();
                if (!same)
                    fail(name, n);
            }
        }
    }

    void apply(QtHostForm &target, int v) const
    {
        DesignState design;
        design.lastControlIndex = target.controlCount() - 1;
        readLayoutFile(target, layoutFile[v], design);
    }
};

// Made once per kind and size; cleared before the application ends, as
// widgets must go before it does.
std::map<std::pair<FormMaker, int>, std::unique_ptr<Fixture>> &fixtures()
{
    static std::map<std::pair<FormMaker, int>, std::unique_ptr<Fixture>> made;
    return made;
}

Fixture &fixture(const char *name, FormMaker make, int n)
{
    auto &f = fixtures()[{make, n}];
    if (!f)
        f = std::make_unique<Fixture>(name, make, n);
    return *f;
}

void run(benchmark::State &state, const char *name, FormMaker make)
{
    const Fixture &f = fixture(name, make, int(state.range(0)));
    int v = 0;
    for (auto _ : state) {
        f.apply(*f.host, v);
        v ^= 1;
    }
}

void BM_QtKivReadLaidOut(benchmark::State &state)
{
    run(state, "BM_QtKivReadLaidOut", &makeLaidOutForm);
}

void BM_QtKivReadPlaced(benchmark::State &state)
{
    run(state, "BM_QtKivReadPlaced", &makeAbsoluteForm);
}

} // namespace

#define MORVANE_SIZES ->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_QtKivReadLaidOut) MORVANE_SIZES;
BENCHMARK(BM_QtKivReadPlaced) MORVANE_SIZES;

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtures().clear();
    return 0;
}
