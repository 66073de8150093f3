#include "layout/merge.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace morvane;

namespace {

std::string readData(const std::string &name)
{
    std::ifstream in(std::string(MORVANE_TEST_DATA) + "/merge/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing test data " << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The data files keep plain LF line ends; the files the library writes end
// their lines with CR LF.
std::string withCrLf(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

struct MergeCase
{
    const char *name;
    const char *what;
};

class MergeGolden : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(MergeGolden, MatchesExpectedDifferenceFile)
{
    const MergeCase &c = GetParam();
    SCOPED_TRACE(c.what);
    const std::string defaults = readData("base.def");
    const std::string dump = readData(std::string(c.name) + ".dump");
    const std::string expected = withCrLf(readData(std::string(c.name) + ".opt"));

    for (bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF input" : "LF input");
        std::string out;
        mergeLayouts(crlf ? withCrLf(dump) : dump, crlf ? withCrLf(defaults) : defaults, out);
        EXPECT_EQ(out, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Merge, MergeGolden,
    ::testing::Values(MergeCase {"unchanged", "no change gives the header line only"},
        MergeCase {"header", "a changed form property changes the header line only"},
        MergeCase {"tagonly", "tag alone differs; the equal index line is not repeated"},
        MergeCase {"enddate", "a control named ENDDATE keeps its changed line"},
        MergeCase {"created", "a run-time control makes it and every later record complete"},
        // The defaults side waits on its closing line while the dump has more
        // lines; a line that only the defaults have cannot be expressed.
        MergeCase {"lengths", "records longer and shorter than their defaults"}),
    [](const ::testing::TestParamInfo<MergeCase> &info) { return std::string(info.param.name); });

TEST(Merge, EmptyOrTruncatedDefaultsCopyEverything)
{
    const std::string dump = readData("created.dump");
    for (const std::string defaults : {std::string(), std::string(" 0 ,False\n")}) {
        SCOPED_TRACE(defaults.empty() ? "empty defaults" : "header-only defaults");
        std::string out;
        mergeLayouts(dump, defaults, out);
        EXPECT_EQ(out, withCrLf(dump));
    }
}

TEST(Merge, DumpEndingInsideARecordStopsThere)
{
    const std::string defaults = readData("base.def");
    std::string dump = defaults.substr(0, defaults.find("\" 120 \",Left"));
    dump += "\" 999 \",Left"; // no closing line, no line end
    std::string out;
    mergeLayouts(dump, defaults, out);
    EXPECT_EQ(out,
        withCrLf(defaults.substr(0, defaults.find('\n') + 1)
            + "BEGIN Text1\nText1,Name\n\"\",Tag\n\" 0 \",Alignment\n"
              "\" 999 \",Left\n"));
}

} // namespace
