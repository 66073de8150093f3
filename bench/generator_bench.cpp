// The source generator: a control description of N properties merged into a
// designer template of a given number of lines. BM_Generate is the whole run
// with its files (read, Morvane.new, backup and replacement, each written
// through a temporary file and flushed); BM_MergeText is the in-memory merge
// alone, which should grow linearly with the template's length.
#include "generator/generator.h"
#include "prompts/scriptedprompts.h"
#include "support/filetesting.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace morvane;

std::string crlf(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

// N properties of mixed kinds; every fifth one takes a constant group.
std::string description(int properties)
{
    static const char *types[] = {"Integer", "String", "Boolean", "OLE_COLOR"};
    std::vector<std::string> lines = {"Library BenchLib", "\nBench Createable Object",
        "Members of Bench", "\nProperties (" + std::to_string(properties) + ")"};
    std::vector<std::string> groups = {"Constant Groups"};
    for (int i = 0; i < properties; ++i) {
        const std::string name = "Prop" + std::to_string(i);
        if (i % 5 == 4) {
            lines.push_back("\n" + name + " " + name + "Constants");
            groups.push_back("\n" + name + "Constants (2)");
            groups.push_back("first" + std::to_string(i) + " = 0");
            groups.push_back("second" + std::to_string(i) + " = 1");
        } else {
            lines.push_back("\n" + name + " " + types[i % 4]);
        }
        lines.push_back("  Returns or sets " + name + " of the bench control.");
    }
    lines.push_back("\nBench Methods (1)");
    lines.push_back("\nRefresh");
    lines.insert(lines.end(), groups.begin(), groups.end());
    return crlf(lines);
}

// A template of about `total` lines: the eleven markers with the filler spread
// evenly over the sections and the code around them.
std::string templateText(int total)
{
    static const char *sections[][2]
        = {{"CODE", "TRY"}, {"NOT BOOLEAN", "NOT BOOLEAN"}, {"BOOLEAN", "BOOLEAN"},
            {"SAVE", "SAVE"}, {"CONSTANTS", "CONSTANTS"}, {"COMBO SET", "COMBO SET"},
            {"ADD", "ADD"}, {"LOAD", "LOAD"}, {"READ", "READ"}, {"TEXT SET", "TEXT SET"}};
    const int filler = total / 21;
    std::vector<std::string> lines;
    const auto fill = [&](const std::string &what) {
        for (int i = 0; i < filler; ++i)
            lines.push_back(
                "    ' " + what + " line " + std::to_string(i) + " of the designer's own code");
    };
    for (const auto &section : sections) {
        fill("outside");
        lines.push_back(std::string("' ++START ") + section[0] + "++");
        fill(section[1]);
        lines.push_back(std::string("' ++END ") + section[1] + "++");
    }
    fill("outside");
    lines.push_back("' ++END SEARCH++");
    return crlf(lines);
}

void BM_Generate(benchmark::State &state)
{
    testing::TempDir dir;
    testing::writeBytes(dir / "Output.prn", description(int(state.range(0))));
    testing::writeBytes(dir / "template.frm", templateText(2000));
    testing::writeBytes(dir / "Morvane.FRM", "");
    const FixedClock clock("12/14/2026");
    GeneratorRequest request;
    request.descriptionFile = "Output.prn";
    request.templateFile = "template.frm";
    request.directory = dir.path();
    for (auto _ : state) {
        ScriptedPrompts prompts; // answers No to both questions
        const GeneratorOutcome outcome = generateSource(request, prompts, clock);
        if (!outcome.completed())
            state.SkipWithError(outcome.message.c_str());
    }
}
BENCHMARK(BM_Generate)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_MergeText(benchmark::State &state)
{
    const std::string desc = description(int(state.range(0)));
    const std::string templ = templateText(int(state.range(1)));
    const FixedClock clock("12/14/2026");
    for (auto _ : state) {
        ScriptedPrompts prompts;
        SourceMergeResult result = mergeSource({desc, templ, "Output.prn", {}}, prompts, clock);
        if (!result.outcome.completed())
            state.SkipWithError(result.outcome.message.c_str());
        benchmark::DoNotOptimize(result.output.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(templ.size()));
}
BENCHMARK(BM_MergeText)
    ->Args({10, 2000})
    ->Args({100, 2000})
    ->Args({100, 20000})
    ->Args({100, 200000})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
