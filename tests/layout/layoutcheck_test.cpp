#include "layout/layoutcheck.h"

#include "support/memoryhost.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace morvane {
namespace {

using testing::MemoryForm;
using P = PropertyValue;

const std::string CheckHeader
    = " 255 ,True, 13 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 3600 , 4800 ,\"Form1\", 0 ,\"\", 0 , 0 \r\n";

MemoryForm checkedForm()
{
    MemoryForm form;
    form.add("Text1")
        .declare("Tag", P::text(""))
        .declare("Left", P::integer(0))
        .declare("Visible", P::boolean(true));
    form.add("Option1", 0).declare("Tag", P::text("")).declare("Value", P::boolean(false));
    return form;
}

std::string check(const std::string &layout)
{
    MemoryForm form = checkedForm();
    return checkLayout(form, layout, {});
}

struct CheckCase
{
    const char *name;
    std::string layout;
    std::string report;
    friend void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }
};

class LayoutCheck : public ::testing::TestWithParam<CheckCase>
{
};

// The report names what the reader itself passes over, on the lines as the
// reader counts them.
TEST_P(LayoutCheck, ReportsWhatTheReaderPassesOver)
{
    EXPECT_EQ(check(GetParam().layout), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCheck,
    ::testing::Values(
        CheckCase {"EverythingApplies",
            CheckHeader
                + "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n\" 5 \",Left\r\nEND_CONTROL\r\n",
            ""},
        CheckCase {"RefusedValueUnknownLabelAndMissingControl",
            CheckHeader
                + "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n\"maybe\",Visible\r\n\" 5 \",left\r\n"
                  "\"x\",Colour\r\n\" 1 \",Width\r\nEND_CONTROL\r\n"
                  "BEGIN Label9\r\nLabel9,Name\r\n\"\",Tag\r\n\" 5 \",Left\r\nEND_CONTROL\r\n",
            "line 5: Text1 refuses \"maybe\" for Visible: 13 Type mismatch\r\n"
            "line 6: the label \"left\" is ignored: it is written \"Left\"\r\n"
            "line 7: the label \"Colour\" is ignored: there is no such label\r\n"
            "line 8: Text1 has no property Width\r\n"
            "line 10: Label9 is not on the form\r\n"},
        // A lone CR ends a line for the reader, and an empty line counts.
        CheckCase {"LoneCarriageReturnsAndEmptyLines",
            CheckHeader + "BEGIN Text1\rText1,Name\r\r\"\",Tag\r\"maybe\",Visible\rEND_CONTROL\r",
            "line 6: Text1 refuses \"maybe\" for Visible: 13 Type mismatch\r\n"},
        // A line without its label makes the reader take the next line's value
        // as the label: the report says so, where the pairs went astray.
        CheckCase {"ALineWithoutItsLabelShiftsThePairs",
            CheckHeader
                + "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n\" 5 \"\r\n\" 6 \",Left\r\n"
                  "END_CONTROL\r\n",
            "line 5: the label \" 6 \" is ignored: there is no such label\r\n"},
        // The element's Index, which it cannot change, is no refusal; an
        // element that is there already takes the record.
        CheckCase {"ReadOnlyValueItHoldsAlready",
            CheckHeader
                + "BEGIN Option1\r\nOption1,Name\r\n\",create.Option1\",Tag\r\n 0 ,Index\r\n"
                  "\"True\",Value\r\nEND_CONTROL\r\n",
            ""},
        CheckCase {"ElementThatCannotBeCreated",
            CheckHeader
                + "BEGIN Command1\r\nCommand1,Name\r\n\",create.Command1\",Tag\r\n 1 ,Index\r\n"
                  "END_CONTROL\r\n",
            "line 2: Command1 is not on the form\r\n"
            "line 4: cannot create element 1 of Command1: 343 Object not an array\r\n"},
        // A refused value among the first of the header stops the reading.
        CheckCase {"HeaderValueThatStopsTheReading",
            " 255 ,maybe, 13 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 3600 , 4800 ,\"Form1\", 0 ,\"\", 0 , "
            "0 \r\nBEGIN Label9\r\nLabel9,Name\r\n\"\",Tag\r\nEND_CONTROL\r\n",
            "line 1: the form refuses \"maybe\" for AutoRedraw: 13 Type mismatch\r\n"
            "line 1: the reading stops at this header value: nothing after it applies\r\n"}),
    [](const ::testing::TestParamInfo<CheckCase> &info) { return info.param.name; });

TEST(LayoutCheckForm, IsLeftAsTheLayoutMadeIt)
{
    MemoryForm form = checkedForm();
    EXPECT_EQ(checkLayout(form,
                  CheckHeader
                      + "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n\" 5 \",Left\r\nEND_CONTROL\r\n",
                  {}),
        "");
    EXPECT_EQ(form.find("Text1")->value("Left"), P::integer(5));
}

// A record names one control or none: a name (and element number) that two
// controls of the form carry names neither, whatever their order; array
// elements share a name and are told apart by the Index line.
TEST(LayoutCheckForm, ARecordNamesExactlyOneControl)
{
    struct Control
    {
        const char *name;
        std::optional<int> index;
    };
    const struct
    {
        const char *name;
        std::vector<Control> controls;
        const char *indexLine; // after the Tag line, or empty
        int applied; // the position whose Left the record sets; -1 for none
        const char *report;
    } cases[] = {
        {"one control", {{"Label1", {}}, {"Label2", {}}}, "", 0, ""},
        {"two of one name", {{"Label1", {}}, {"Label2", {}}, {"Label1", {}}}, "", -1,
            "line 2: Label1 names more than one control of the form: the record applies to "
            "none\r\n"},
        {"two of one name with an Index line that names neither", {{"Label1", {}}, {"Label1", {}}},
            " 0 ,Index\r\n", -1, "line 2: Label1 is not on the form\r\n"},
        {"elements, told apart by Index", {{"Label1", 0}, {"Label1", 1}, {"Label1", 2}},
            " 1 ,Index\r\n", 1, ""},
        {"elements, no Index line: element 0 wherever it stands",
            {{"Label1", 2}, {"Label1", 0}, {"Label1", 1}}, "", 1, ""},
        {"an array's only element, no Index line", {{"Label1", 3}}, "", 0, ""},
        {"elements, no Index line and no element 0", {{"Label1", 1}, {"Label1", 2}}, "", -1,
            "line 2: Label1 names more than one control of the form: the record applies to "
            "none\r\n"},
        {"two elements of one number", {{"Label1", 0}, {"Label1", 1}, {"Label1", 1}},
            " 1 ,Index\r\n", -1,
            "line 2: Label1(1) names more than one control of the form: the record applies to "
            "none\r\n"},
        {"two elements of one number, another element named",
            {{"Label1", 1}, {"Label1", 1}, {"Label1", 2}}, " 2 ,Index\r\n", 2, ""},
        {"two elements 0, no Index line", {{"Label1", 0}, {"Label1", 0}}, "", -1,
            "line 2: Label1 names more than one control of the form: the record applies to "
            "none\r\n"},
        {"a control beside an array of its name, no Index line", {{"Label1", 0}, {"Label1", {}}},
            "", 1, ""},
        {"a control beside an array of its name, Index 0", {{"Label1", {}}, {"Label1", 0}},
            " 0 ,Index\r\n", 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryForm form;
        for (const Control &control : c.controls)
            form.add(control.name, control.index)
                .declare("Tag", P::text(""))
                .declare("Left", P::integer(0));
        const std::string report = checkLayout(form,
            CheckHeader + "BEGIN Label1\r\nLabel1,Name\r\n\"\",Tag\r\n" + c.indexLine
                + "\" 7 \",Left\r\nEND_CONTROL\r\n",
            {});
        EXPECT_EQ(report, c.report);
        for (int i = 0; i < form.controlCount(); ++i)
            EXPECT_EQ(form.control(i).value("Left"), P::integer(i == c.applied ? 7 : 0))
                << "position " << i;
    }
}

// A name (and element number) two controls carry is told for both: a saved
// layout's record of it applies to neither. Elements of an array are apart.
TEST(LayoutCheckForm, TellsTheNamesTwoControlsShare)
{
    MemoryForm form("Orders");
    form.add("Label1");
    form.add("Text1", 0);
    form.add("Label1");
    form.add("Text1", 1);
    form.add("Text1", 1);
    form.add("Text2");
    EXPECT_EQ(sharedNames(form), (std::vector<bool> {true, false, true, true, true, false}));
}

} // namespace
} // namespace morvane
