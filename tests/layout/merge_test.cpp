/*
 * Exercises mergeLayouts and keepChangedByLabel, which each take a text of control records plus
 * the defaults and write the result into a string. The parameterised test runs mergeLayouts on
 * stored dumps against one shared base.def and compares the results with golden files. The other
 * tests build their input inline or cut it from the same data, so their expected text stands
 * beside them. The last test replays stored fuzz inputs.
 */
#include "layout/merge.h"

#include "support/golden.h"
#include "support/mergefuzz.h"

#include <gtest/gtest.h>

using namespace morvane;
using namespace morvane::testing;

namespace {

std::string data(const std::string &name)
{
    return readTestData("merge/" + name);
}

// The data files end their lines with CR LF as the library writes them; the
// merge also takes lone LF.
std::string withoutCr(std::string text)
{
    // Every CR goes, not only one before an LF, so a bare CR inside a value would be lost too.
    std::erase(text, '\r');
    return text;
}

struct MergeCase
{
    // Picks both the .dump input and the .opt golden file, and also becomes the test name suffix,
    // so it must be unique and hold only characters that GoogleTest accepts in test names.
    const char *name;
    const char *what;
    // GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw
    // bytes of the struct.
    friend void PrintTo(const MergeCase &c, std::ostream *os) { *os << c.name; }
};

class MergeGolden : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(MergeGolden, MatchesExpectedDifferenceFile)
{
    const MergeCase &c = GetParam();
    SCOPED_TRACE(c.what);
    const std::string defaults = data("base.def");
    const std::string dump = data(std::string(c.name) + ".dump");
    std::string out;
    mergeLayouts(dump, defaults, out);
    expectMatchesGolden(out, "merge/" + std::string(c.name) + ".opt");

    // Both inputs lose their CRs together, yet the result must equal the first one byte for byte:
    // line ends in the input must not show in the output.
    std::string fromLf;
    mergeLayouts(withoutCr(dump), withoutCr(defaults), fromLf);
    EXPECT_EQ(fromLf, out);
}

INSTANTIATE_TEST_SUITE_P(Merge, MergeGolden,
    ::testing::Values(MergeCase {"unchanged", "no change gives the header line only"},
        MergeCase {"header", "a changed form property changes the header line only"},
        MergeCase {"tagonly", "tag alone differs; the index line after it names the element"},
        MergeCase {"enddate", "a control named ENDDATE keeps its changed line"},
        MergeCase {"created",
            "a run-time control keeps its whole record; the later ones their differences"},
        MergeCase {"reordered", "records in another order than the defaults' meet their own"},
        // The defaults side waits on its closing line while the dump has more
        // lines; a line that only the defaults have cannot be expressed.
        MergeCase {"lengths", "records longer and shorter than their defaults"}),
    [](const ::testing::TestParamInfo<MergeCase> &info) { return std::string(info.param.name); });

TEST(Merge, EmptyOrTruncatedDefaultsCopyEverything)
{
    const std::string dump = data("created.dump");
    for (const std::string defaults : {std::string(), std::string(" 0 ,False\n")}) {
        SCOPED_TRACE(defaults.empty() ? "empty defaults" : "header-only defaults");
        std::string out;
        mergeLayouts(dump, defaults, out);
        EXPECT_EQ(out, dump);
    }
}

TEST(Merge, DumpEndingInsideARecordStopsThere)
{
    const std::string defaults = data("base.def");
    // Keeps everything before the Left line, so the dump equals the defaults up to there. base.def
    // has to contain that exact text, since a failed find gives npos and substr would then copy
    // the whole file.
    std::string dump = defaults.substr(0, defaults.find("\" 120 \",Left"));
    dump += "\" 999 \",Left"; // no closing line, no line end
    std::string out;
    mergeLayouts(dump, defaults, out);
    // The unfinished last line gains a CR LF, but no END_CONTROL is made up for the record.
    EXPECT_EQ(out,
        defaults.substr(0, defaults.find('\n') + 1)
            + "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n\" 999 \",Left\r\n");
}

// Compared by label, a record keeps only the lines that differ from its
// defaults, whatever line they stand on; the header and a record the
// defaults do not hold stay whole.
TEST(Merge, KeepChangedByLabel)
{
    const std::string defaults = " 0 ,False\r\n"
                                 "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n\" 120 \",Left\r\n"
                                 "\"\",DataSource\r\n,DataSource\r\n\" 300 \",Top\r\n"
                                 "\"True\",Visible\r\nEND_CONTROL\r\n"
                                 "BEGIN Label1\r\nLabel1,Name\r\n\"\",Tag\r\n 2 ,Index\r\n"
                                 "\"a\",Caption\r\nEND_CONTROL\r\n";
    // In the DataSource case the first line pairs with the first default, both empty in quotes,
    // and drops out; Data1 pairs with the second default, which has no value, and stays. BEGIN,
    // Name and Tag stay only if something in the record changed, so a record of equal lines
    // vanishes altogether. In the last case the defaults do have a Text1, but without an index or
    // the create tag, so the record counts as unknown and keeps even its equal Left of 120.
    const struct
    {
        const char *name;
        const char *difference;
        const char *kept; // the records after the header
    } cases[] = {
        {"lines after one the defaults lack",
            "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n\" 120 \",Left\r\n\"*typed\",Text\r\n"
            "\" 300 \",Top\r\n\"True\",Visible\r\nEND_CONTROL\r\n",
            "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n\"*typed\",Text\r\nEND_CONTROL\r\n"},
        {"nothing left but equal lines",
            "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n\"True\",Visible\r\n\" 300 \",Top\r\n"
            "END_CONTROL\r\n",
            ""},
        {"a label written twice pairs in order",
            "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n\"\",DataSource\r\nData1,DataSource\r\n"
            "END_CONTROL\r\n",
            "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\nData1,DataSource\r\nEND_CONTROL\r\n"},
        {"a changed tag alone",
            "BEGIN Text1\r\nText1,Name\r\n\"*list.txt\",Tag\r\n\" 120 \",Left\r\nEND_CONTROL\r\n",
            "BEGIN Text1\r\nText1,Name\r\n\"*list.txt\",Tag\r\nEND_CONTROL\r\n"},
        {"an element keeps its index line",
            "BEGIN Label1\r\nLabel1,Name\r\n\"\",Tag\r\n 2 ,Index\r\n\"b\",Caption\r\n"
            "END_CONTROL\r\n",
            "BEGIN Label1\r\nLabel1,Name\r\n\"\",Tag\r\n 2 ,Index\r\n\"b\",Caption\r\n"
            "END_CONTROL\r\n"},
        {"a control the defaults lack",
            "BEGIN Text1\r\nText1,Name\r\n\",create.Text1\",Tag\r\n 1 ,Index\r\n"
            "\" 120 \",Left\r\nEND_CONTROL\r\n",
            "BEGIN Text1\r\nText1,Name\r\n\",create.Text1\",Tag\r\n 1 ,Index\r\n"
            "\" 120 \",Left\r\nEND_CONTROL\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        // The header differs from the defaults' " 0 ,False" and must come through unchanged, even
        // where no record is kept.
        keepChangedByLabel(std::string(" 5 ,True\r\n") + c.difference, defaults, out);
        EXPECT_EQ(out, std::string(" 5 ,True\r\n") + c.kept);
    }
}

TEST(Merge, FuzzFindingsStayFixed)
{
    // The loop asserts nothing itself; a regression shows only through what runMergeFuzzInput does
    // with the bytes, and the trace names the input.
    for (const auto &[name, bytes] : fuzzRegressions("merge")) {
        SCOPED_TRACE(name);
        runMergeFuzzInput(bytes);
    }
}

} // namespace
