/*
 * Checks, character by character, the text that writeFullDump produces for forms held in memory:
 * one header line of form values, then a record for each control from BEGIN to END_CONTROL. A test
 * declares the properties a control answers, runs dump, and compares the lines that linesOf cuts
 * from the result. The DesignState carries the bound of the control loop into the writer, so it
 * has to be set after the last control is added; dump does that. The last test calls writeFullDump
 * directly, because it needs a bound past the end and the progress callback.
 */
#include "layout/dumpwriter.h"

#include "session/designstate.h"
#include "support/golden.h"
#include "support/memoryhost.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace morvane {
namespace {

using testing::MemoryControl;
using testing::MemoryForm;
using testing::PropertyMap;
using P = PropertyValue;

// Splits at CR LF and leaves the line ends out: "a\r\nb\r\n" gives "a" and "b", and an empty text
// gives no lines. A tail without CR LF fails the expectation and is dropped, so a lone LF cannot
// pass as a line end.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        // Steps over both characters of the line end. After the last one start equals the size, so
        // no empty line is added at the end.
        start = end + 2;
    }
    return lines;
}

// The state belongs to the caller, so a test can look at it after the dump. For a form without
// controls lastControlIndex becomes -1, and only the header line is written.
std::string dump(MemoryForm &form, DesignState &state)
{
    state.lastControlIndex = form.controlCount() - 1;
    std::string out;
    writeFullDump(form, state, out);
    return out;
}

// The form of the worked example: every value 0, False or empty except
// DrawWidth and FillStyle (1) and FontTransparent (True).
void makeZeroForm(MemoryForm &form)
{
    // These have to be declared, since a new MemoryForm has values of its own: the header of an
    // untouched one shows 13, 3600, 4800 and "Form1".
    for (const char *name : {"BackColor", "DrawMode", "DrawStyle", "FillColor", "WindowState",
             "Height", "Width", "HelpContextID", "Left", "Top"})
        form.declare(name, P::integer(0));
    form.declare("AutoRedraw", P::boolean(false));
    form.declare("DrawWidth", P::integer(1));
    form.declare("FillStyle", P::integer(1));
    form.declare("FontTransparent", P::boolean(true));
    form.declare("Caption", P::text(""));
}

// Mixes the kinds of value a record can hold: numbers, a fraction, a negative Top, booleans, texts
// and an object. Text has no leading asterisk here, so it gets no line of its own.
void makeTextBox(MemoryControl &c)
{
    c.declare("Alignment", P::integer(0))
        .declare("BackColor", P::integer(16777215))
        .declare("BorderStyle", P::integer(1))
        .declare("DataField", P::text(""))
        .declare("DataSource", P::text(""))
        .declare("Font", P::object(P::text("MS Sans Serif")))
        .declare("FontBold", P::boolean(true))
        .declare("FontSize", P::floating(8.25))
        .declare("ForeColor", P::integer(0))
        .declare("Height", P::integer(285))
        .declare("Left", P::integer(120))
        .declare("Locked", P::boolean(false))
        .declare("MaxLength", P::integer(0))
        .declare("TabIndex", P::integer(0))
        .declare("TabStop", P::boolean(true))
        .declare("Text", P::text("Text1"))
        .declare("Top", P::integer(-60))
        .declare("Visible", P::boolean(true))
        .declare("Width", P::integer(1215));
}

TEST(DumpWriter, WorkedExampleMatchesGolden)
{
    MemoryForm form;
    makeZeroForm(form);
    makeTextBox(form.add("Text1"));
    DesignState state;
    const std::string out = dump(form, state);

    const auto lines = linesOf(out);
    // An assertion rather than an expectation, because the lines up to index 4 are read next.
    ASSERT_GE(lines.size(), 5u);
    // Header values stand bare: a number has a blank after it and, unless negative, one before it.
    // Booleans are plain words, and only texts have quotes.
    EXPECT_EQ(lines[0], " 0 ,False, 0 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 0 , 0 ,\"\", 0 ,\"\", 0 , 0 ");
    EXPECT_EQ(lines[1], "BEGIN Text1");
    EXPECT_EQ(lines[2], "Text1,Name");
    EXPECT_EQ(lines[3], "\"\",Tag");
    // A property line puts its value in quotes, and the number keeps its blanks inside them.
    EXPECT_EQ(lines[4], "\" 0 \",Alignment");
    EXPECT_EQ(lines.back(), "END_CONTROL");
    testing::expectMatchesGolden(out, "layout/worked_example.dump");
}

TEST(DumpWriter, FormWithoutControlsIsOneLine)
{
    MemoryForm form;
    DesignState state;
    const std::string out = dump(form, state);
    EXPECT_EQ(linesOf(out).size(), 1u);
    EXPECT_EQ(out,
        " 0 ,False, 13 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 3600 , 4800 ,\"Form1\", 0 ,\"\", 0 , 0 \r\n");
}

TEST(DumpWriter, ControlWithOnlyItsNameGivesTheFixedLines)
{
    MemoryForm form;
    form.add("Timer1");
    // The element number given here is what brings the Index line after the Tag line; Timer1 has
    // no number and no such line. A Tag that was not declared is still written, as an empty text.
    form.add("Label1", 2).declare("Tag", P::text("*list.txt,create.Label1"));
    DesignState state;
    const auto lines = linesOf(dump(form, state));
    const std::vector<std::string> expected = {
        "BEGIN Timer1",
        "Timer1,Name",
        "\"\",Tag",
        "END_CONTROL",
        "BEGIN Label1",
        "Label1,Name",
        "\"*list.txt,create.Label1\",Tag",
        " 2 ,Index",
        "END_CONTROL",
    };
    // The first line is the form's header, which is left out of the comparison.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected);
}

TEST(DumpWriter, GridColumnsAreWrittenPropertyByProperty)
{
    MemoryForm form;
    MemoryControl &grid = form.add("DBGrid1");
    std::vector<PropertyMap> columns(3);
    for (int n = 0; n < 3; ++n) {
        columns[n]["Caption"] = {P::text("Col" + std::to_string(n))};
        columns[n]["Width"] = {P::integer(1000 + n)};
        columns[n]["Alignment"] = {P::integer(n)};
    }
    columns[2].erase("Width"); // the last column fails to answer Width
    // Two values are declared for Columns, but only the first one appears, under the literal label
    // Columns(Cycle).
    grid.declareColumns(columns).declareIndexed("Columns", {P::text("first"), P::text("second")});
    DesignState state;
    const auto lines = linesOf(dump(form, state));
    const std::vector<std::string> expected = {
        "BEGIN DBGrid1",
        "DBGrid1,Name",
        "\"\",Tag",
        "\"first\",Columns(Cycle)",
        "\" 0 \",ColumnS( 0 ).Alignment",
        "\" 1 \",ColumnS( 1 ).Alignment",
        "\" 2 \",ColumnS( 2 ).Alignment",
        "\"Col0\",ColumnS( 0 ).Caption",
        "\"Col1\",ColumnS( 1 ).Caption",
        "\"Col2\",ColumnS( 2 ).Caption",
        "\" 1000 \",ColumnS( 0 ).Width",
        "\" 1001 \",ColumnS( 1 ).Width",
        "END_CONTROL",
    };
    // The order is by property first and by column within it: the three Alignment lines come
    // before any Caption. The Width that column 2 cannot answer leaves out one line and stops
    // nothing.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected);
    EXPECT_EQ(state.elementIndex, 0);
}

TEST(DumpWriter, TabPagesAreWrittenPageByPage)
{
    MemoryForm form;
    // Tabs is 3, but TabEnabled answers for two pages and TabVisible for none, so they give two
    // lines and no line. A page without an answer is passed over and the labels after it still
    // follow.
    form.add("SSTab1")
        .declare("Tab", P::integer(1))
        .declare("Tabs", P::integer(3))
        .declareIndexed("TabCaption", {P::text("One"), P::text("Two"), P::text("Three")})
        .declareIndexed("TabEnabled", {P::boolean(true), P::boolean(false)})
        .declareIndexed("TabVisible", {});
    DesignState state;
    const auto lines = linesOf(dump(form, state));
    const std::vector<std::string> expected = {
        "BEGIN SSTab1",
        "SSTab1,Name",
        "\"\",Tag",
        "\" 1 \",Tab",
        "\"One\",TabCaption( 0 )",
        "\"Two\",TabCaption( 1 )",
        "\"Three\",TabCaption( 2 )",
        "\"True\",TabEnabled( 0 )",
        "\"False\",TabEnabled( 1 )",
        "\" 3 \",Tabs",
        "END_CONTROL",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected);
}

TEST(DumpWriter, LeftOnAHiddenTabPageIsWrittenAtItsRealPlace)
{
    // A negative Left is written with 75000 added: -74880 gives 120, and -74999.5 gives 0.5. Zero
    // and positive values are written as they are.
    const struct
    {
        const char *name;
        PropertyValue left;
        const char *line;
    } cases[] = {
        {"hidden tab page", P::integer(-74880), "\" 120 \",Left"},
        {"fraction", P::floating(-74999.5), "\" 0.5 \",Left"},
        {"visible", P::integer(120), "\" 120 \",Left"},
        {"zero is not moved", P::integer(0), "\" 0 \",Left"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryForm form;
        MemoryControl &box = form.add("Text1").declare("Left", c.left);
        DesignState state;
        const auto lines = linesOf(dump(form, state));
        // Six lines are the header, BEGIN, Name, Tag, Left and END_CONTROL, which puts Left at
        // index 4.
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[4], c.line);
        EXPECT_EQ(box.value("Left"), c.left) << "the control is back at its place";
    }
}

TEST(DumpWriter, ReadOnlyLeftIsStillWrittenAtItsRealPlace)
{
    MemoryForm form;
    // The last argument makes the property read-only, so the value written cannot depend on moving
    // the control: -74000 + 75000 = 1000.
    form.add("Line1").declare("Left", P::integer(-74000), true);
    DesignState state;
    const auto lines = linesOf(dump(form, state));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], "\" 1000 \",Left");
}

TEST(DumpWriter, TextOnlyWithItsAsterisk)
{
    const struct
    {
        const char *text;
        // The asterisk has to be the very first character: "*" alone is enough, while " *x" with
        // its leading blank is not written.
        bool written;
    } cases[] = {{"*Kept", true}, {"*", true}, {"Plain", false}, {"", false}, {" *x", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        MemoryForm form;
        form.add("Text1").declare("Text", P::text(c.text));
        DesignState state;
        const auto lines = linesOf(dump(form, state));
        const std::string line = std::string("\"") + c.text + "\",Text";
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), c.written ? 1 : 0);
        EXPECT_EQ(lines.size(), c.written ? 6u : 5u);
    }
}

TEST(DumpWriter, PlainFormLabelsAndTheSecondDataSource)
{
    MemoryForm form;
    // DataSource gets two lines, one quoted and, after DragIcon, one plain. RecordSource stays
    // quoted among the plain labels around it.
    form.add("Data1")
        .declare("DataSource", P::text("Data1"))
        .declare("EOFAction", P::integer(0))
        .declare("Exclusive", P::boolean(false))
        .declare("ReadOnly", P::boolean(true))
        .declare("RecordsetType", P::integer(1))
        .declare("RecordSource", P::text("Cust"))
        .declare("Sorted", P::boolean(false))
        .declare("Stretch", P::boolean(true))
        .declare("DragIcon", P::object(P::integer(0)));
    DesignState state;
    const auto lines = linesOf(dump(form, state));
    const std::vector<std::string> expected = {
        "\"Data1\",DataSource",
        "\" 0 \",DragIcon",
        "Data1,DataSource",
        " 0 ,EOFAction",
        "False,Exclusive",
        "True,ReadOnly",
        " 1 ,RecordsetType",
        "\"Cust\",RecordSource",
        "False,Sorted",
        "True,Stretch",
    };
    // Leaves out the header, BEGIN, Name and Tag in front and END_CONTROL at the end.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end() - 1), expected);
}

TEST(DumpWriter, EveryLabelIsWrittenOnceInOrder)
{
    // A control that answers every simple label with its own name shows the
    // whole label order at once.
    MemoryForm form;
    MemoryControl &c = form.add("All");
    std::vector<std::string> expected;
    std::set<std::string> seen;
    for (const DumpLabel &label : dumpLabels()) {
        // Labels of other kinds are not answered by this control, so they add no lines to the
        // comparison.
        if (label.kind != DumpLabel::Kind::Simple)
            continue;
        c.declare(label.name, P::text(label.name));
        // The expected lines follow the table's own order and form, so the test ties the writer to
        // dumpLabels. A label added to the table also changes the count checked below.
        expected.push_back(label.form == DumpLabel::Form::Quoted
                ? "\"" + std::string(label.name) + "\"," + label.name
                : std::string(label.name) + "," + label.name);
        seen.insert(label.name);
    }
    EXPECT_EQ(dumpLabels().size(), 126u);
    // The set holds a repeated name once, so a difference of one means exactly one repetition.
    EXPECT_EQ(expected.size(), seen.size() + 1) << "DataSource is the only label written twice";
    DesignState state;
    const auto lines = linesOf(dump(form, state));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end() - 1), expected);
}

TEST(DumpWriter, ProgressIsToldEachPositionAndMissingControlsAreSkipped)
{
    MemoryForm form;
    form.add("A");
    form.add("B");
    DesignState state;
    state.lastControlIndex = 3; // two positions past the end fail to answer
    std::vector<int> told;
    std::string out;
    writeFullDump(form, state, out, [&](int i) { told.push_back(i); });
    // Positions 2 and 3 have no control, yet they are told as well: progress follows the bound,
    // not the controls found.
    EXPECT_EQ(told, (std::vector<int> {0, 1, 2, 3}));
    // One header line, then BEGIN, Name, Tag and END_CONTROL for each of the two controls.
    EXPECT_EQ(linesOf(out).size(), 1u + 4 + 4);
}

} // namespace
} // namespace morvane
