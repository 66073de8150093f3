// Creating N elements of a control array from a layout's creation records
// (KivRead's reading, as a host's form load runs it), beside creating the same
// widgets directly with Qt. Per element, the first should not grow with N.
#include "layout/layoutreader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"
#include "settings/settings.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace morvane;

const std::string Header
    = " 255 ,True, 13 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 3600 , 4800 ,\"Form1\", 0 ,\"\", 0 , 0 \r\n";

// A form with the hidden element 0 of Text1 that creation records copy.
std::unique_ptr<QWidget> makeForm()
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName("Orders");
    form->resize(640, 480);
    auto *text = new QLineEdit(form.get());
    text->setObjectName("Text1");
    text->setProperty("Index", 0);
    text->setGeometry(8, 8, 120, 22);
    text->hide();
    return form;
}

// N creation records of Text1, each placing its element.
std::string creationRecords(int n)
{
    std::string out = Header;
    for (int i = 1; i <= n; ++i) {
        const std::string index = " " + std::to_string(i) + " ";
        out += "BEGIN Text1\r\nText1,Name\r\n\",create.Text1\",Tag\r\n" + index + ",Index\r\n "
            + std::to_string(15 * (i % 400)) + " ,Left\r\n " + std::to_string(15 * (i / 400))
            + " ,Top\r\nEND_CONTROL\r\n";
    }
    return out;
}

void BM_CreateElements(benchmark::State &bench)
{
    const int n = int(bench.range(0));
    const std::string layout = creationRecords(n);
    settings().maxCreatedElements = n;
    for (auto _ : bench) {
        bench.PauseTiming();
        auto form = makeForm();
        auto host = std::make_unique<QtHostForm>(form.get());
        bench.ResumeTiming();
        DesignState state;
        state.lastControlIndex = host->controlCount() - 1;
        applyLayout(*host, layout, state, [](std::string_view) { return std::nullopt; });
        bench.PauseTiming();
        if (host->controlCount() != n + 1)
            bench.SkipWithError("not every element was created");
        host.reset();
        form.reset();
        bench.ResumeTiming();
    }
    bench.SetItemsProcessed(bench.iterations() * n);
}

// The same widgets made straight with Qt: a copy of element 0 each, named,
// numbered and placed.
void BM_CreateWidgetsDirect(benchmark::State &bench)
{
    const int n = int(bench.range(0));
    for (auto _ : bench) {
        bench.PauseTiming();
        auto form = makeForm();
        bench.ResumeTiming();
        auto *model = form->findChild<QLineEdit *>("Text1");
        for (int i = 1; i <= n; ++i) {
            auto *w = new QLineEdit(form.get());
            w->setObjectName(QStringLiteral("Text1_%1").arg(i));
            w->setProperty("Index", i);
            w->setText(model->text());
            w->setFont(model->font());
            w->setGeometry(i % 400, i / 400, model->width(), model->height());
            w->setVisible(!model->isHidden());
        }
        bench.PauseTiming();
        form.reset();
        bench.ResumeTiming();
    }
    bench.SetItemsProcessed(bench.iterations() * n);
}

#define MORVANE_SIZES ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_CreateElements) MORVANE_SIZES;
BENCHMARK(BM_CreateWidgetsDirect) MORVANE_SIZES;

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
