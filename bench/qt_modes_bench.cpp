// The designer's Move on a form of N real Qt controls, beside setting DragMode
// on the same widgets straight through their adapters.
#include "designer/layoutmodes.h"
#include "prompts/scriptedprompts.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace morvane;
using P = PropertyValue;

// Text boxes, labels, buttons, check boxes and editable combo boxes (whose
// inner edit is armed too), in turn.
std::unique_ptr<QWidget> makeForm(int n)
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName("Orders");
    form->setWindowTitle("Orders");
    for (int i = 0; i < n; ++i) {
        QWidget *w = nullptr;
        switch (i % 5) {
        case 0:
            w = new QLineEdit("Smith", form.get());
            break;
        case 1:
            w = new QLabel("Customer:", form.get());
            break;
        case 2:
            w = new QPushButton("OK", form.get());
            break;
        case 3:
            w = new QCheckBox("Paid", form.get());
            break;
        default: {
            auto *combo = new QComboBox(form.get());
            combo->setEditable(true);
            w = combo;
        }
        }
        w->setObjectName(QStringLiteral("Control%1").arg(i));
        w->setGeometry(8 + 130 * (i % 8), 8 + 24 * (i / 8), 120, 22);
    }
    // A form the user works on has been shown and its pending events handled.
    form->show();
    QCoreApplication::processEvents();
    return form;
}

// Puts every control back to DragMode 0 and the caption back, off the clock.
void lock(QtHostForm &host, QWidget *form)
{
    for (int i = 0; i < host.controlCount(); ++i)
        (void)(*host.controlAt(i))->setProperty("DragMode", P::integer(0));
    form->setWindowTitle("Orders");
}

void BM_MoveModeOn(benchmark::State &bench)
{
    std::unique_ptr<QWidget> form = makeForm(int(bench.range(0)));
    QtHostForm &host = QtHostForm::forWidget(form.get());
    DesignState state;
    state.targetForm = &host;
    state.lastControlIndex = host.controlCount() - 1;
    ScriptedPrompts prompts;
    for (auto _ : bench) {
        // The designer's Move command itself (its message answered by the script).
        runModeCommand(state, prompts, ModeCommand::Move);
        bench.PauseTiming();
        prompts.clear();
        lock(host, form.get());
        bench.ResumeTiming();
    }
    bench.SetComplexityN(bench.range(0));
}

void BM_DragModeDirect(benchmark::State &bench)
{
    std::unique_ptr<QWidget> form = makeForm(int(bench.range(0)));
    QtHostForm &host = QtHostForm::forWidget(form.get());
    std::vector<HostControl *> controls;
    for (int i = 0; i < host.controlCount(); ++i)
        controls.push_back(*host.controlAt(i));
    const P armed = P::integer(1);
    for (auto _ : bench) {
        for (HostControl *c : controls)
            (void)c->setProperty("DragMode", armed);
        bench.PauseTiming();
        lock(host, form.get());
        bench.ResumeTiming();
    }
    bench.SetComplexityN(bench.range(0));
}

#define MORVANE_SIZES                                                                              \
    ->Arg(20)->Arg(200)->Arg(2000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_MoveModeOn) MORVANE_SIZES;
BENCHMARK(BM_DragModeDirect) MORVANE_SIZES;

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
