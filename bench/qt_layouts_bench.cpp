// Applying a layout that moves and resizes a tenth of the controls of a form
// built with nested layouts, beside the same layout file applied to the same
// controls placed absolutely where the layouts had put them: two layouts in
// turn to one shown form; the same to a hidden form, as BM_QtKivRead does;
// and to a new copy of the form each time, as it loads. Beside them, the
// same moves and sizes made by direct Qt calls, as a host would write them
// by hand: the yardstick of the laid-out cases.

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
#include <tuple>
#include <utility>
#include <vector>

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
std::unique_ptr<QWidget> makeLaidOutForm(int n, bool shown)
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
    if (shown) {
        form->show();
        QCoreApplication::processEvents();
    }
    return form;
}

// The same controls where the layouts put them, with the layouts taken away.
std::unique_ptr<QWidget> makeAbsoluteForm(int n, bool shown)
{
    std::unique_ptr<QWidget> form = makeLaidOutForm(n, shown);
    if (!shown)
        QtHostForm layOut(form.get()); // places them as showing would
    for (auto *box : form->findChildren<QGroupBox *>())
        delete box->layout();
    delete form->layout();
    QCoreApplication::processEvents();
    return form;
}

using FormMaker = std::unique_ptr<QWidget> (*)(int, bool);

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

// A form of each kind, shown or not, and its two layout files, checked
// before any timing.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<QWidget> form;
    std::unique_ptr<QtHostForm> host;
    std::string layoutFile[2];

    Fixture(const char *name, FormMaker make, int n, bool shown)
    {
        form = make(n, shown);
        host = std::make_unique<QtHostForm>(form.get());
        const std::string defaults = fullDumpOf(*host);
        for (int v = 0; v < 2; ++v) {
            std::unique_ptr<QWidget> changed = make(n, shown);
            QtHostForm adapter(changed.get());
            moveTextBoxes(adapter, changed.get(), v);
            // As a save keeps it: the places the user gave.
            std::string layout;
            adapter.beginSaveDump();
            mergeLayouts(fullDumpOf(adapter), defaults, layout);
            adapter.finishSaveDump();
            layoutFile[v] = dir.filePath(QStringLiteral("layout%1.ini").arg(v)).toStdString();
            (void)defaultFileLayer().writeFile(layoutFile[v], layout);

            std::unique_ptr<QWidget> fresh = make(n, shown);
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

// The arrangement layout v gives each group: the text boxes of its rows,
// top to bottom (the first moved onto row v + 1, which took its place), and
// the first one's width.
struct Arrangement
{
    std::vector<int> rowOfText; // by the text box's number within the group
    int width = 0;
};

// The same moves and sizes as layout v, made directly: each text box out of
// its group's grid and into the row it takes, the width fixed, the layouts
// activated. `rows` caches which text box is in which row, as a host knows.
struct DirectCalls
{
    std::unique_ptr<QWidget> form;
    std::vector<QGridLayout *> grids;
    std::vector<QLineEdit *> texts;
    Arrangement arrangement[2];

    DirectCalls(const char *name, int n, bool shown, const Fixture &kivRead)
    {
        form = makeLaidOutForm(n, shown);
        if (!shown)
            QtHostForm layOut(form.get()); // as the fixture's form was laid out
        const int groups = n / ControlsPerGroup;
        for (int g = 0; g < groups; ++g) {
            auto *box = form->findChild<QGroupBox *>(numbered("Frame", g));
            grids.push_back(static_cast<QGridLayout *>(box->layout()));
            for (int r = 0; r < RowsPerGroup; ++r)
                texts.push_back(
                    form->findChild<QLineEdit *>(numbered("Text", g * RowsPerGroup + r)));
        }
        // What each layout gives, read from a copy it was applied to.
        for (int v = 0; v < 2; ++v) {
            std::unique_ptr<QWidget> copy = makeLaidOutForm(n, shown);
            QtHostForm host(copy.get());
            kivRead.apply(host, v);
            for (int r = 0; r < RowsPerGroup; ++r)
                arrangement[v].rowOfText.push_back(
                    cellOf(copy->findChild<QWidget *>(numbered("Text", r))));
            arrangement[v].width = copy->findChild<QWidget *>(numbered("Text", 0))->maximumWidth();
        }
        for (int v = 0; v < 2; ++v) {
            apply(v);
            for (int g = 0; g < groups; ++g) {
                for (int r = 0; r < RowsPerGroup; ++r) {
                    if (cellOf(texts[size_t(g * RowsPerGroup + r)])
                        != arrangement[v].rowOfText[size_t(r)])
                        fail(name, n);
                }
            }
        }
    }

    void apply(int v)
    {
        const Arrangement &a = arrangement[v];
        const size_t groups = grids.size();
        for (size_t g = 0; g < groups; ++g) {
            QGridLayout *grid = grids[g];
            QLineEdit *const *group = &texts[g * RowsPerGroup];
            for (int r = 0; r < RowsPerGroup; ++r) {
                if (cellOf(group[r]) != a.rowOfText[size_t(r)])
                    grid->removeWidget(group[r]);
            }
            for (int r = 0; r < RowsPerGroup; ++r) {
                if (grid->indexOf(group[r]) < 0)
                    grid->addWidget(group[r], a.rowOfText[size_t(r)], 1);
            }
            group[0]->setFixedWidth(a.width);
        }
        for (size_t g = 0; g < groups; ++g)
            grids[g]->activate();
        form->layout()->activate();
    }
};

// Made once per kind and size; cleared before the application ends, as
// widgets must go before it does.
using FixtureKey = std::tuple<FormMaker, int, bool>;
std::map<FixtureKey, std::unique_ptr<Fixture>> &fixtures()
{
    static std::map<FixtureKey, std::unique_ptr<Fixture>> made;
    return made;
}

Fixture &fixture(const char *name, FormMaker make, int n, bool shown)
{
    auto &f = fixtures()[{make, n, shown}];
    if (!f)
        f = std::make_unique<Fixture>(name, make, n, shown);
    return *f;
}

std::map<std::pair<int, bool>, std::unique_ptr<DirectCalls>> &directFixtures()
{
    static std::map<std::pair<int, bool>, std::unique_ptr<DirectCalls>> made;
    return made;
}

void runDirect(benchmark::State &state, const char *name, bool shown)
{
    const int n = int(state.range(0));
    auto &f = directFixtures()[{n, shown}];
    if (!f)
        f = std::make_unique<DirectCalls>(
            name, n, shown, fixture(name, &makeLaidOutForm, n, shown));
    int v = 0;
    for (auto _ : state) {
        f->apply(v);
        v ^= 1;
    }
}

void run(benchmark::State &state, const char *name, FormMaker make, bool shown)
{
    const Fixture &f = fixture(name, make, int(state.range(0)), shown);
    int v = 0;
    for (auto _ : state) {
        f.apply(*f.host, v);
        v ^= 1;
    }
}

// As a form loads: a new copy, not yet shown, whose adapter keeps every
// control's values at the first change. Making and dropping it is not timed.
void runOnLoad(benchmark::State &state, const char *name, FormMaker make)
{
    const int n = int(state.range(0));
    const Fixture &f = fixture(name, make, n, false);
    int v = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QWidget> form = make(n, false);
        auto host = std::make_unique<QtHostForm>(form.get());
        state.ResumeTiming();
        f.apply(*host, v);
        state.PauseTiming();
        host.reset();
        form.reset();
        state.ResumeTiming();
        v ^= 1;
    }
}

void BM_QtKivReadLaidOut(benchmark::State &state)
{
    run(state, "BM_QtKivReadLaidOut", &makeLaidOutForm, true);
}

void BM_QtDirectLaidOut(benchmark::State &state)
{
    runDirect(state, "BM_QtDirectLaidOut", true);
}

void BM_QtDirectLaidOutHidden(benchmark::State &state)
{
    runDirect(state, "BM_QtDirectLaidOutHidden", false);
}

void BM_QtKivReadPlaced(benchmark::State &state)
{
    run(state, "BM_QtKivReadPlaced", &makeAbsoluteForm, true);
}

void BM_QtKivReadLaidOutHidden(benchmark::State &state)
{
    run(state, "BM_QtKivReadLaidOutHidden", &makeLaidOutForm, false);
}

void BM_QtKivReadPlacedHidden(benchmark::State &state)
{
    run(state, "BM_QtKivReadPlacedHidden", &makeAbsoluteForm, false);
}

void BM_QtKivReadLaidOutOnLoad(benchmark::State &state)
{
    runOnLoad(state, "BM_QtKivReadLaidOutOnLoad", &makeLaidOutForm);
}

void BM_QtKivReadPlacedOnLoad(benchmark::State &state)
{
    runOnLoad(state, "BM_QtKivReadPlacedOnLoad", &makeAbsoluteForm);
}

} // namespace

#define MORVANE_SIZES ->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_QtKivReadLaidOut) MORVANE_SIZES;
BENCHMARK(BM_QtDirectLaidOut) MORVANE_SIZES;
BENCHMARK(BM_QtKivReadPlaced) MORVANE_SIZES;
BENCHMARK(BM_QtKivReadLaidOutHidden) MORVANE_SIZES;
BENCHMARK(BM_QtDirectLaidOutHidden) MORVANE_SIZES;
BENCHMARK(BM_QtKivReadPlacedHidden) MORVANE_SIZES;
BENCHMARK(BM_QtKivReadLaidOutOnLoad) MORVANE_SIZES;
BENCHMARK(BM_QtKivReadPlacedOnLoad) MORVANE_SIZES;

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    directFixtures().clear();
    fixtures().clear();
    return 0;
}
