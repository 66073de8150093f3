// The save on the in-memory host: full dump, merge and atomic replacement
// (BM_Save), the same save without taking the layout's lock (BM_SaveUnlocked,
// to show what the lock costs), the merge alone (BM_Merge), and beside it a
// plain line-by-line copy of the same dump (BM_CopyLines), and a layout
// carried onto a new version of its form (BM_Rebase), for forms of N
// controls. Compare BM_Save with BM_SaveUnlocked in one run:
//   save_bench --benchmark_filter=BM_Save --benchmark_repetitions=20
//              --benchmark_enable_random_interleaving=true

#include "files/filelayer.h"
#include "layout/dumpwriter.h"
#include "layout/merge.h"
#include "layout/rebase.h"
#include "layout/saveengine.h"
#include "prompts/scriptedprompts.h"
#include "session/designstate.h"
#include "support/filetesting.h"
#include "support/memoryhost.h"
#include "support/recordingindicator.h"

#include <benchmark/benchmark.h>

using namespace morvane;
using namespace morvane::testing;
using P = PropertyValue;

namespace {

// A form of n text boxes with the properties a real one reports.
std::unique_ptr<MemoryForm> makeForm(int n)
{
    auto form = std::make_unique<MemoryForm>("Orders");
    for (int i = 0; i < n; ++i) {
        form->add("Text" + std::to_string(i))
            .declare("Alignment", P::integer(0))
            .declare("BackColor", P::integer(16777215))
            .declare("BorderStyle", P::integer(1))
            .declare("DataField", P::text(""))
            .declare("DataSource", P::text(""))
            .declare("Font", P::object(P::text("MS Sans Serif")))
            .declare("FontBold", P::boolean(true))
            .declare("FontSize", P::floating(8.25))
            .declare("ForeColor", P::integer(0))
            .declare("Height", P::integer(285))
            .declare("Left", P::integer(120 + i))
            .declare("Tag", P::text(""))
            .declare("Text", P::text("plain"))
            .declare("Top", P::integer(240 + 300 * i))
            .declare("Visible", P::boolean(true))
            .declare("Width", P::integer(1215));
    }
    return form;
}

// Every tenth control moved, as after a user's session in the designer.
void moveSome(MemoryForm &form)
{
    for (int i = 0; i < form.controlCount(); i += 10)
        (void)form.control(i).setProperty("Left", P::integer(5000 + i));
}

struct DumpPair
{
    std::string defaults, dump;
};

DumpPair dumps(int n)
{
    auto form = makeForm(n);
    DesignState state;
    state.lastControlIndex = n - 1;
    DumpPair pair;
    writeFullDump(*form, state, pair.defaults);
    moveSome(*form);
    writeFullDump(*form, state, pair.dump);
    return pair;
}

class AlwaysSave : public ScriptedPrompts
{
public:
    std::optional<std::string> saveFile(const FileDialogRequest &request) override
    {
        return request.fileName;
    }
};

// Every write as usual, but no lock is taken.
class UnlockedFileLayer : public FileLayer
{
public:
    Result<Lock> lock(const std::filesystem::path &) override { return Lock(); }
};

void saveRepeatedly(benchmark::State &st, FileLayer &files)
{
    const int n = int(st.range(0));
    auto form = makeForm(n);
    DesignState state;
    state.targetForm = form.get();
    state.baseName = "orders";
    state.lastControlIndex = n - 1;
    TempDir dir;
    CurrentDirectory cwd(dir.path());
    AlwaysSave prompts;
    RecordingIndicator indicator;
    SaveEngine engine(state, prompts, indicator, files);
    if (engine.buildDefaults().error)
        st.SkipWithError("defaults build failed");
    moveSome(*form);
    for (auto _ : st) {
        indicator.events.clear();
        prompts.clear();
        SaveReport report = engine.save();
        if (report.outcome != SaveReport::Outcome::Saved)
            st.SkipWithError("save failed");
    }
    st.SetComplexityN(n);
}

void BM_Save(benchmark::State &st)
{
    saveRepeatedly(st, defaultFileLayer());
}

void BM_SaveUnlocked(benchmark::State &st)
{
    UnlockedFileLayer files;
    saveRepeatedly(st, files);
}

void BM_Merge(benchmark::State &st)
{
    const DumpPair pair = dumps(int(st.range(0)));
    std::string out;
    for (auto _ : st) {
        out.clear();
        mergeLayouts(pair.dump, pair.defaults, out);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(pair.dump.size()));
    st.SetComplexityN(st.range(0));
}

// A user's layout (every tenth control moved) carried onto a second version
// of the form in which every seventh control has a new colour and the last
// one a new name: `morvane rebase` and a load after an upgrade do this.
void BM_Rebase(benchmark::State &st)
{
    const int n = int(st.range(0));
    const DumpPair pair = dumps(n);
    std::string layout;
    mergeLayouts(pair.dump, pair.defaults, layout);
    auto next = makeForm(n);
    for (int i = 0; i < n; i += 7)
        (void)next->control(i).setProperty("BackColor", P::integer(12632256));
    DesignState state;
    state.lastControlIndex = n - 1;
    std::string newDefaults;
    writeFullDump(*next, state, newDefaults);
    const std::string last = "Text" + std::to_string(n - 1);
    for (size_t at = newDefaults.find(last); at != std::string::npos;
         at = newDefaults.find(last, at))
        newDefaults.replace(at, last.size(), "txtLast");
    for (auto _ : st) {
        RebaseResult r = rebaseLayout({layout, pair.defaults, newDefaults});
        benchmark::DoNotOptimize(r.layout.data());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(newDefaults.size()));
    st.SetComplexityN(n);
}

void BM_CopyLines(benchmark::State &st)
{
    const DumpPair pair = dumps(int(st.range(0)));
    std::string out;
    for (auto _ : st) {
        out.clear();
        std::string_view rest = pair.dump;
        while (!rest.empty()) {
            size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            out.append(line);
            out.append("\r\n");
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(pair.dump.size()));
    st.SetComplexityN(st.range(0));
}

} // namespace

BENCHMARK(BM_Save)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUnlocked)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Merge)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rebase)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyLines)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
