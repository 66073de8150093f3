#include "layout/layoutreader.h"

#include "layout/dumpwriter.h"
#include "layout/merge.h"
#include "layout/tabmarker.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/filetesting.h"
#include "support/layoutfuzz.h"
#include "support/memoryhost.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace morvane {
namespace {

using testing::MemoryControl;
using testing::MemoryForm;
using P = PropertyValue;

const std::string Header
    = " 255 ,True, 13 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 3600 , 4800 ,\"Form1\", 0 ,\"\", 0 , 0 \r\n";

class LayoutReader : public ::testing::Test
{
protected:
    void SetUp() override { form = testing::makeSampleForm(); }

    void apply(const std::string &bytes)
    {
        state.lastControlIndex = form->controlCount() - 1;
        applyLayout(*form, bytes, state, [this](std::string_view name) {
            auto it = helpLists.find(std::string(name));
            return it == helpLists.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
    }

    MemoryControl &control(std::string_view name, std::optional<int> index = {})
    {
        MemoryControl *c = form->find(name, index);
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }

    std::unique_ptr<MemoryForm> form;
    DesignState state;
    std::map<std::string, std::string> helpLists;
};

TEST_F(LayoutReader, HeaderOnlyAppliesTheFormValues)
{
    apply(" 255 ,True, 12 , 1 , 3 , 65280 , 0 ,False, 77 , 2 , 4000 , 5000 ,\"A, B\", 9 ,"
          "\"t\", 120 ,-60 \r\n");
    const std::map<std::string, PropertyValue> expected = {
        {"BackColor", P::integer(255)}, {"AutoRedraw", P::boolean(true)},
        {"DrawMode", P::integer(12)}, {"DrawStyle", P::integer(1)}, {"DrawWidth", P::integer(3)},
        {"FillColor", P::integer(65280)}, {"FillStyle", P::integer(0)},
        {"FontTransparent", P::boolean(false)}, {"WindowState", P::integer(2)},
        {"Height", P::integer(4000)}, {"Width", P::integer(5000)}, {"Caption", P::text("A, B")},
        {"HelpContextID", P::integer(9)}, {"Tag", P::text("t")}, {"Left", P::integer(120)},
        {"Top", P::integer(-60)}, {"Icon", P::object(P::integer(0))}, // value 9 is read and ignored
    };
    for (const auto &[name, value] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(form->value(name), value);
    }
}

TEST_F(LayoutReader, TheFirstEightHeaderValuesGuardTheReading)
{
    const std::string record = "BEGIN Label2\r\nLabel2,Name\r\n\"\",Tag\r\n\"New\",Caption\r\n"
                               "END_CONTROL\r\n";
    const struct
    {
        const char *name;
        std::string bytes;
        int backColor;
        int drawMode;
        int height;
        const char *caption;
    } cases[] = {
        {"whole header", Header + record, 255, 13, 3600, "New"},
        {"bad second value stops after the first",
            " 255 ,Maybe, 12 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 99 , 4800 ,\"F\", 0 ,\"\", 0 , 0 \r\n"
                + record,
            255, 13, 3600, "Plain"},
        {"file ends inside the guarded values", " 255 ,True, 12 , 0 \r\n", 255, 12, 3600, "Plain"},
        {"a single value is not applied", " 255 \r\n", 0, 13, 3600, "Plain"},
        {"empty file", "", 0, 13, 3600, "Plain"},
        {"later failures are skipped",
            " 255 ,True, 13 , 0 , 1 , 0 , 1 ,True, 0 ,x, 99 ,y,\"F\", 0 ,\"\", 0 , 0 \r\n" + record,
            255, 13, 99, "New"},
        {"file ends inside the tolerant values", " 255 ,True, 13 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 99",
            255, 13, 99, "Plain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        apply(c.bytes);
        EXPECT_EQ(form->value("BackColor"), P::integer(c.backColor));
        EXPECT_EQ(form->value("DrawMode"), P::integer(c.drawMode));
        EXPECT_EQ(form->value("Height"), P::integer(c.height));
        EXPECT_EQ(control("Label2").value("Caption"), P::text(c.caption));
    }
}

TEST_F(LayoutReader, ReadOnlyGuardedValueStopsTheReading)
{
    form->declare("DrawStyle", P::integer(0), true);
    apply(" 255 ,True, 12 , 1 , 3 , 0 , 1 ,True, 0 , 0 , 99 , 4800 ,\"F\", 0 ,\"\", 0 , 0 \r\n");
    EXPECT_EQ(form->value("DrawMode"), P::integer(12));
    EXPECT_EQ(form->value("DrawWidth"), P::integer(1)) << "nothing after the failure";
    EXPECT_EQ(form->value("Height"), P::integer(3600));
}

TEST_F(LayoutReader, LabelsAreSetByTheirGroup)
{
    const struct
    {
        const char *name;
        const char *line;
        const char *control;
        const char *property;
        PropertyValue expected;
    } cases[] = {
        {"number", "\" 600 \",Left", "Label2", "Left", P::integer(600)},
        {"number with blanks inside", "\" 1 2 0 \",Top", "Label2", "Top", P::integer(120)},
        {"hexadecimal", "\"&HFF\",BackColor", "Label2", "BackColor", P::integer(255)},
        {"octal", "\"&O17\",ForeColor", "Label2", "ForeColor", P::integer(15)},
        {"number prefix only", "\"12pt\",Width", "Label2", "Width", P::integer(12)},
        {"no number is 0", "\"wide\",Height", "Label2", "Height", P::integer(0)},
        {"fraction", "\" 9.75 \",FontSize", "Label2", "FontSize", P::floating(9.75)},
        {"text keeps commas", "\"A, B\",Caption", "Label2", "Caption", P::text("A, B")},
        {"text to boolean", "\"True\",FontBold", "Label2", "FontBold", P::boolean(true)},
        {"link topic stays text", "\"Excel|Sheet1\",LinkTopic", "Label2", "LinkTopic",
            P::text("Excel|Sheet1")},
        {"Text with asterisk loses it", "\"*Hello\",Text", "Combo1", "Text", P::text("Hello")},
        {"Text without asterisk is not applied", "\"Hello\",Text", "Combo1", "Text", P::text("")},
        {"label in other case is ignored", "\"Other\",caption", "Label2", "Caption",
            P::text("Plain")},
        {"unknown label is ignored", "\" 5 \",Frobnicate", "Label2", "Frobnicate", P()},
        {"read-only property is skipped", "\"True\",Sorted", "Combo1", "Sorted", P::boolean(false)},
        {"value the host refuses is skipped", "\"maybe\",Visible", "Label2", "Visible",
            P::boolean(true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        form->find("Label2")->declare("LinkTopic", P::text(""));
        apply(Header + "BEGIN " + c.control + "\r\n" + c.control + ",Name\r\n\"\",Tag\r\n" + c.line
            + "\r\nEND_CONTROL\r\n");
        EXPECT_EQ(control(c.control).value(c.property), c.expected);
    }
}

// The sample grid has three columns of its own. A column added from the
// designer (one Add(0), in front) is saved as entries past them, and comes
// back through the same call before any entry applies.
TEST_F(LayoutReader, SavedColumnsBeyondTheGridsOwnAreAddedFirst)
{
    struct Case
    {
        const char *row;
        std::string lines;
        size_t columns;
    };
    const Case cases[] = {
        {"TwoAdded", "\"New\",ColumnS( 0 ).Caption\r\n\" 900 \",ColumnS( 4 ).Width\r\n", 5},
        {"HighestEntryFirst", "\" 900 \",ColumnS( 3 ).Width\r\n\"New\",ColumnS( 0 ).Caption\r\n",
            4},
        {"NoneBeyond", "\"Old\",ColumnS( 2 ).Caption\r\n", 3},
        {"NoSuchColumnProperty", "\" 1 \",ColumnS( 5 ).Nope\r\n", 3},
        {"BeyondTheLimit", "\" 1 \",ColumnS( 1024 ).Width\r\n", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        SetUp();
        apply(
            Header + "BEGIN DBGrid1\r\nDBGrid1,Name\r\n\"\",Tag\r\n" + c.lines + "END_CONTROL\r\n");
        MemoryControl &grid = control("DBGrid1");
        ASSERT_EQ(grid.columns().size(), c.columns);
        if (c.columns > 3) {
            EXPECT_EQ(grid.columns()[0]["Caption"].value, P::text("New"));
            EXPECT_EQ(grid.columns()[c.columns - 1]["Width"].value, P::floating(900));
        }
    }
}

// A grid's cells are data: the current row's values a dump writes for it
// change no cell when the file is read back, whatever they hold; a column
// text the designer marked with "*" still applies.
TEST_F(LayoutReader, GridCellsAreNeverSetFromAFile)
{
    struct Case
    {
        const char *line;
        const char *cell; // column 0's Value afterwards
    };
    const Case cases[] = {
        {"\"Codec\",Columns(Cycle)", "Codec"},
        {"\" 0 \",Columns(Cycle)", "Codec"},
        {"\"Widget\",ColumnS( 0 ).Value", "Codec"},
        {"\"\",ColumnS( 0 ).Value", "Codec"},
        {"\"*typed\",ColumnS( 0 ).Text", "*typed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        MemoryControl &grid = control("DBGrid1", 0);
        grid.declareColumns({{{"Value", {P::text("Codec")}}, {"Text", {P::text("Codec")}}}});
        grid.declareIndexed("Columns", {P::text("Codec")});
        apply(Header + "BEGIN DBGrid1\r\nDBGrid1,Name\r\n\"\",Tag\r\n" + c.line
            + "\r\nEND_CONTROL\r\n");
        EXPECT_EQ(grid.indexed("Columns")[0], P::text("Codec"));
        const std::string_view property
            = std::string_view(c.line).find(".Text") != std::string_view::npos ? "Text" : "Value";
        EXPECT_EQ(grid.columns()[0][std::string(property)].value, P::text(c.cell));
        const size_t comma = std::string_view(c.line).rfind(',');
        EXPECT_TRUE(checkLabel(std::string_view(c.line).substr(comma + 1)).known)
            << "a label every dump writes is known";
    }
}

TEST_F(LayoutReader, ElementLabelsReachColumnsAndTabPages)
{
    control("DBGrid1", 0).declare("Alignment", P::integer(1));
    apply(Header
        + "BEGIN DBGrid1\r\nDBGrid1,Name\r\n\"\",Tag\r\n"
          "\"Name\",ColumnS( 2 ).Caption\r\n"
          "\" 1500 \",ColumnS( 1 ).Width\r\n"
          "\"*typed\",ColumnS( 0 ).Text\r\n"
          "\"plain\",ColumnS( 1 ).Text\r\n"
          "\" 5 \",Columns(Cycle)\r\n"
          "\" 2 \",Alignment(Cycle)\r\n"
          "END_CONTROL\r\n"
          "BEGIN SSTab1\r\nSSTab1,Name\r\n\"\",Tag\r\n"
          "\"Second\",TabCaption( 1 )\r\n"
          "\"False\",TabEnabled(2)\r\n"
          "\"Far\",TabCaption( 70000 )\r\n"
          "\" 2 \",Tab\r\n"
          "END_CONTROL\r\n");
    MemoryControl &grid = control("DBGrid1");
    EXPECT_EQ(grid.columns()[2]["Caption"].value, P::text("Name"));
    EXPECT_EQ(grid.columns()[1]["Width"].value, P::floating(1500));
    EXPECT_EQ(grid.columns()[0]["Text"].value, P::text("*typed")) << "kept whole, asterisk too";
    EXPECT_EQ(grid.columns()[1]["Text"].value, P::text(""));
    EXPECT_EQ(grid.value("Alignment"), P::integer(1)) << "Alignment(Cycle) is no label";
    EXPECT_EQ(grid.indexed("Columns")[0], P::integer(0)) << "Columns(Cycle) is a cell: never set";
    MemoryControl &tabs = control("SSTab1");
    EXPECT_EQ(tabs.indexed("TabCaption")[1], P::text("Second"));
    EXPECT_EQ(tabs.indexed("TabEnabled")[2], P::boolean(false));
    EXPECT_EQ(tabs.indexed("TabCaption")[2], P::text("C")) << "no page 70000, nor page 2";
    EXPECT_EQ(tabs.value("Tab"), P::integer(2));
    EXPECT_EQ(state.elementIndex, 0) << "the last label without parentheses set it to 0";

    apply(Header + "BEGIN SSTab1\r\nSSTab1,Name\r\n\"\",Tag\r\n\"C\",TabCaption( 2 )\r\n");
    EXPECT_EQ(state.elementIndex, 2) << "left at the last value set";
}

TEST_F(LayoutReader, RecordsFindTheirControls)
{
    form->add("Text1", 1).declare("Caption", P::text("")).declare("Width", P::integer(0));
    form->add("Text1", 2).declare("Caption", P::text("")).declare("Width", P::integer(0));
    apply(Header
        + "BEGIN Missing\r\nMissing,Name\r\n\"\",Tag\r\n\"x\",Caption\r\nEND_CONTROL\r\n"
          "BEGIN Label2\r\nLabel2,Name\r\n\"\",Tag\r\n\"found\",Caption\r\nEND_CONTROL\r\n"
          // An array element without creation marker is found by its Index line.
          "BEGIN Text1\r\nText1,Name\r\n\"two\",Tag\r\n 2 ,Index\r\n\" 999 \",Width\r\n"
          "END_CONTROL\r\n"
          "BEGIN Text1\r\nText1,Name\r\n\"one\",Tag\r\n 1 ,Index\r\nEND_CONTROL\r\n"
          // Without an Index line: the first control of that name.
          "BEGIN Text1\r\nText1,Name\r\n\"first\",Tag\r\n\" 555 \",Width\r\nEND_CONTROL\r\n"
          // An element the form does not have: nothing is set, the next record reads on.
          "BEGIN Text1\r\nText1,Name\r\n\"nine\",Tag\r\n 9 ,Index\r\n\" 1 \",Width\r\n"
          "END_CONTROL\r\n"
          "BEGIN Label2\r\nLabel2,Name\r\n\"\",Tag\r\nEND_CONTROL\r\n"
          "BEGIN Label1\r\nLabel1,Name\r\n\"\",Tag\r\n 0 ,Index\r\n\"again\",Caption\r\n"
          "END_CONTROL\r\n");
    EXPECT_EQ(control("Label2").value("Caption"), P::text("found"));
    EXPECT_EQ(control("Text1", 2).value("Width"), P::integer(999));
    EXPECT_EQ(control("Text1", 2).value("Tag"), P::text("two"));
    EXPECT_EQ(control("Text1", 1).value("Tag"), P::text("one"));
    EXPECT_EQ(control("Text1", 1).value("Width"), P::integer(0));
    EXPECT_EQ(control("Text1", 0).value("Width"), P::integer(555));
    EXPECT_EQ(control("Text1", 0).value("Tag"), P::text("first"));
    EXPECT_EQ(control("Label1", 0).value("Caption"), P::text("again"));
}

// Edits to elements 1 and 2 of an array the form was built with, saved as a
// difference file against the defaults, come back on those elements; a
// record that differs only in its Tag keeps its Index line for it.
TEST_F(LayoutReader, ArrayElementsKeepTheirOwnRecords)
{
    auto build = [] {
        auto f = testing::makeSampleForm();
        for (int i = 0; i < 3; ++i)
            f->add("Option1", i)
                .declare("Caption", P::text("Choice"))
                .declare("Left", P::integer(0));
        return f;
    };
    form = build();
    const std::string defaults = fullDumpOf(*form);
    ASSERT_TRUE(control("Option1", 1).setProperty("Caption", P::text("Second")));
    ASSERT_TRUE(control("Option1", 2).setProperty("Tag", P::text("third")));
    std::string difference;
    mergeLayouts(fullDumpOf(*form), defaults, difference);
    EXPECT_NE(difference.find("\"third\",Tag\r\n 2 ,Index\r\nEND_CONTROL"), std::string::npos)
        << difference;

    form = build();
    apply(difference);
    EXPECT_EQ(control("Option1", 1).value("Caption"), P::text("Second"));
    EXPECT_EQ(control("Option1", 2).value("Tag"), P::text("third"));
    EXPECT_EQ(control("Option1", 0).value("Caption"), P::text("Choice"));
    EXPECT_EQ(control("Option1", 0).value("Tag"), P::text(""));
}

TEST_F(LayoutReader, SkippedRecordsAreSearchedForBegin)
{
    // The first record's name line is broken, so its lines are searched for a
    // record start. A caption holding BEGIN is taken as one; the record start
    // that follows is then read as its name check and lost.
    const struct
    {
        const char *caption;
        bool applied;
    } cases[] = {{"BEGIN here", false}, {"Plain words", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        SetUp();
        apply(Header + "BEGIN Label2\r\nLabel2,Nom\r\n\"" + c.caption
            + "\",Caption\r\n"
              "BEGIN Label2\r\nLabel2,Name\r\n\"\",Tag\r\n\" 777 \",Left\r\nEND_CONTROL\r\n");
        EXPECT_EQ(control("Label2").value("Left"), P::integer(c.applied ? 777 : 120));
        EXPECT_EQ(control("Label2").value("Caption"), P::text("Plain"));
    }
}

TEST_F(LayoutReader, CreationMarkersLoadElements)
{
    const std::string created = Header
        + "BEGIN Text1\r\nText1,Name\r\n\",create.Text1\",Tag\r\n"
          " 3 ,Index\r\n\" 4321 \",Left\r\nEND_CONTROL\r\n";
    apply(created);
    ASSERT_EQ(form->controlCount(), 8);
    MemoryControl &element = control("Text1", 3);
    EXPECT_EQ(element.value("Left"), P::integer(4321));
    EXPECT_EQ(element.value("Tag"), P::text(",create.Text1"));
    EXPECT_EQ(control("Text1", 0).value("Left"), P::integer(120));

    // Reading again: the element exists, so nothing is loaded and the record
    // is applied to it once more.
    element.declare("Left", P::integer(0));
    apply(created);
    EXPECT_EQ(form->controlCount(), 8);
    EXPECT_EQ(control("Text1", 3).value("Left"), P::integer(4321));
}

TEST_F(LayoutReader, CreationMarkerCases)
{
    const struct
    {
        const char *name;
        const char *tag;
        const char *indexLine;
        int controls;
        const char *array;
        int element;
    } cases[] = {
        {"index 0 loads nothing, lines go to element 0", ",create.Text1", " 0 ,Index", 7, "Text1",
            0},
        {"prefix of the table name", ",create.Label1xyz", " 2 ,Index", 8, "Label1", 2},
        {"array not in the table", ",create.Text9", " 2 ,Index", 7, "Text9", 2},
        {"table name but no element 0 on the form", ",create.Option1", " 2 ,Index", 7, "Option1",
            2},
        {"label other than Index loads nothing", ",create.Text1", " 2 ,Left", 7, "Text1", 2},
        {"element number beyond 16 bits", ",create.Text1", " 70000 ,Index", 7, "Text1", 0},
        {"rounded half to even", ",create.Check1", " 2.5 ,Index", 8, "Check1", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        apply(Header + "BEGIN " + c.array + "\r\n" + c.array + ",Name\r\n\"" + c.tag + "\",Tag\r\n"
            + c.indexLine + "\r\n\"*made\",Text\r\n\" 77 \",Top\r\nEND_CONTROL\r\n");
        EXPECT_EQ(form->controlCount(), c.controls);
        if (MemoryControl *target = form->find(c.array, c.element);
            target && std::string_view(c.name) != "element number beyond 16 bits")
            EXPECT_EQ(target->value("Top"), P::integer(77));
        if (std::string_view(c.name) == "element number beyond 16 bits")
            EXPECT_EQ(control("Text1", 0).value("Top"), P::integer(240)) << "no element matches";
    }
}

TEST_F(LayoutReader, TabMarkerSelectsThePage)
{
    const struct
    {
        const char *tag;
        int tab;
    } cases[] = {
        {"SSTab1(2)", 2},
        {"SSTab1(12)", 12},
        {"*list.txt,SSTab1(1)", 1},
        {"xSSTab1(1)", 1}, // the name is taken from two before "Tab"
        {"STab1(1)", 0}, // too little before "Tab": no container
        {"Tab(1)", 0},
        {"SSTab1", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        SetUp();
        apply(Header + "BEGIN Label2\r\nLabel2,Name\r\n\"" + c.tag + "\",Tag\r\nEND_CONTROL\r\n");
        EXPECT_EQ(control("SSTab1").value("Tab"), P::integer(c.tab));
        EXPECT_EQ(control("Label2").value("Tag"), P::text(c.tag));
    }
}

// The tab strips a Tag may name, in the order the reader tries them: the
// six characters round "Tab" as always, then a name of any form after "%".
TEST(TabMarkers, NameTheStripAsAlwaysThenByTheTextAfterThePercentSign)
{
    using Markers = std::vector<std::pair<std::string, double>>;
    const struct
    {
        const char *tag;
        Markers markers;
    } cases[] = {
        {"SSTab1(3)", {{"SSTab1", 3}}},
        {"%SSTab1(12),create.Text1", {{"SSTab1", 12}, {"SSTab1", 12}}},
        {"%tabWidget(2),create.Text1", {{"tabWidget", 2}}},
        // The six characters name no strip of that form; the text after "%" does.
        {"%orderTabs(1),create.Text1", {{"erTabs", 1}, {"orderTabs", 1}}},
        {"%pages(1)", {{"pages", 1}}},
        {"%2,create.Text1", {}}, // a text for the host, no page
        {"%(1),create.Text1", {}},
        {"Table", {}},
        {"*list.txt,SSTab1(1)", {{"SSTab1", 1}}}, // "%" only leads
        {"%pages(1),create.SSTab1", {{"pages", 1}}}, // a new strip's name is none
        {"SSTab1(2),create.SSTab2", {{"SSTab1", 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        Markers found;
        for (const TabMarker &m : tabMarkersOf(c.tag))
            found.emplace_back(std::string(m.container), m.page);
        EXPECT_EQ(found, c.markers);
    }
}

TEST_F(LayoutReader, HelpListsFillTheList)
{
    helpLists["colours.txt"] = "Red\r\nGreen\nBlue\r\rBlack";
    helpLists["empty.txt"] = "";
    const std::string bytes = Header
        + "BEGIN Combo1\r\nCombo1,Name\r\n\"*colours.txt,more\",Tag\r\n"
          "END_CONTROL\r\n";
    apply(bytes);
    const std::vector<std::string> once = {"Red", "Green", "Blue", "", "Black"};
    EXPECT_EQ(control("Combo1").items(), once);
    apply(bytes);
    EXPECT_EQ(control("Combo1").items().size(), 10u) << "a second reading appends again";

    for (const char *tag : {"*missing.txt", "*empty.txt", "*", "*,x", "colours.txt"}) {
        SCOPED_TRACE(tag);
        SetUp();
        apply(Header + "BEGIN Combo1\r\nCombo1,Name\r\n\"" + tag
            + "\",Tag\r\n\"*typed\",Text\r\nEND_CONTROL\r\n");
        EXPECT_TRUE(control("Combo1").items().empty());
        EXPECT_EQ(control("Combo1").value("Text"), P::text("typed")) << "reading goes on";
    }
}

// A list longer than the bound fills the control with its first lines only,
// from a file (read no further than the bound) as from any other source.
TEST_F(LayoutReader, HelpListsStopAtTheLineBound)
{
    const int oldLines = settings().helpListMaxLines;
    settings().helpListMaxLines = 3;
    const std::string record = Header
        + "BEGIN Combo1\r\nCombo1,Name\r\n\"*long.txt\",Tag\r\n\"*typed\",Text\r\nEND_CONTROL\r\n";
    helpLists["long.txt"] = "a\r\nb\r\nc\r\nd\r\ne\r\n";
    apply(record);
    EXPECT_EQ(control("Combo1").items(), (std::vector<std::string> {"a", "b", "c"}));
    EXPECT_EQ(control("Combo1").value("Text"), P::text("typed")) << "reading goes on";

    testing::TempDir dir;
    testing::CurrentDirectory current(dir.path());
    testing::writeBytes(dir / "long.txt", std::string(5'000'000, '\n'));
    SetUp();
    state.lastControlIndex = form->controlCount() - 1;
    applyLayout(*form, record, state, helpListsFromCurrentDirectory());
    EXPECT_EQ(control("Combo1").items(), std::vector<std::string>(3, ""));
    settings().helpListMaxLines = oldLines;
}

// As the form loads, a list named by the Tag the form was built with is
// filled once: by the file's record when it has one for the control (with
// the record's Tag), by the form's own Tag when it has none or there is no
// file at all, since a properties file holds changed controls only.
TEST_F(LayoutReader, HelpListsAreFilledWhenTheFormLoads)
{
    helpLists["products.txt"] = "Bolt\r\nNut\r\n";
    helpLists["other.txt"] = "Washer";
    const struct
    {
        const char *name;
        std::optional<std::string> file;
        std::vector<std::string> items;
    } cases[] = {
        {"no file", std::nullopt, {"Bolt", "Nut"}},
        {"header only", Header, {"Bolt", "Nut"}},
        {"a record of another control",
            Header + "BEGIN Label1\r\nLabel1,Name\r\n\"\",Tag\r\n\"x\",Caption\r\nEND_CONTROL\r\n",
            {"Bolt", "Nut"}},
        {"a record of its own",
            Header
                + "BEGIN Combo1\r\nCombo1,Name\r\n\"*products.txt\",Tag\r\n"
                  "\" 300 \",Top\r\nEND_CONTROL\r\n",
            {"Bolt", "Nut"}},
        {"a record naming another list",
            Header + "BEGIN Combo1\r\nCombo1,Name\r\n\"*other.txt\",Tag\r\nEND_CONTROL\r\n",
            {"Washer"}},
        {"a record taking the list away",
            Header + "BEGIN Combo1\r\nCombo1,Name\r\n\"\",Tag\r\nEND_CONTROL\r\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        control("Combo1").declare("Tag", P::text("*products.txt"));
        state.lastControlIndex = form->controlCount() - 1;
        applyLayoutAtLoad(*form, c.file ? std::optional<std::string_view>(*c.file) : std::nullopt,
            state, [this](std::string_view name) {
                auto it = helpLists.find(std::string(name));
                return it == helpLists.end() ? std::nullopt
                                             : std::optional<std::string>(it->second);
            });
        EXPECT_EQ(control("Combo1").items(), c.items);
    }
}

// A layout written from a changed form and applied to a fresh one gives it
// back: the writer and the reader agree on every label both know.
TEST_F(LayoutReader, FullDumpReadsBack)
{
    MemoryForm &changed = *form;
    changed.declare("Caption", P::text("Orders \"2026\""));
    changed.declare("Tag", P::text("\""));
    changed.declare("BackColor", P::integer(0x00FF00));
    control("Label1", 0)
        .declare("Caption", P::text("Customer, name"))
        .declare("Left", P::integer(-74880));
    control("Label2")
        .declare("Caption", P::text("Use separate \"Tracker status\" filter"))
        .declare("Tag", P::text("<a href=\"x\">\r\n\"two lines\""));
    control("Text1", 0).declare("Text", P::text("*typed")).declare("FontSize", P::floating(12.5));
    control("DBGrid1", 0).columns()[1]["Width"].value = P::floating(2222.5);
    control("DBGrid1", 0).columns()[2]["Caption"].value = P::text("Total");
    control("SSTab1").declare("Tab", P::integer(2));
    ASSERT_TRUE(control("SSTab1").setIndexed("TabCaption", 1, P::text("Second page")));
    ASSERT_TRUE(changed.loadElement("Check1", 4));
    control("Check1", 4).declare("Tag", P::text(",create.Check1")).declare("Top", P::integer(4444));

    state.lastControlIndex = changed.controlCount() - 1;
    std::string written;
    writeFullDump(changed, state, written);
    // A quote inside a quoted value is written as two.
    EXPECT_NE(written.find(",\"Orders \"\"2026\"\"\", 0 ,\"\"\"\","), std::string::npos);
    EXPECT_NE(written.find("\"Use separate \"\"Tracker status\"\" filter\",Caption\r\n"),
        std::string::npos);

    auto fresh = testing::makeSampleForm();
    std::swap(form, fresh);
    apply(written);
    state.lastControlIndex = form->controlCount() - 1;
    std::string reread;
    writeFullDump(*form, state, reread);
    // The one difference: a typed Text comes back without its asterisk, so it
    // is not written again.
    std::string expected = written;
    const std::string typed = "\"*typed\",Text\r\n";
    ASSERT_NE(expected.find(typed), std::string::npos);
    expected.erase(expected.find(typed), typed.size());
    EXPECT_EQ(reread, expected);
    EXPECT_EQ(control("Text1", 0).value("Text"), P::text("typed"));
    EXPECT_EQ(form->value("Caption"), P::text("Orders \"2026\""));
    EXPECT_EQ(
        control("Label2").value("Caption"), P::text("Use separate \"Tracker status\" filter"));
    // A line break inside a value reads back as LF, the break of a control's text.
    EXPECT_EQ(control("Label2").value("Tag"), P::text("<a href=\"x\">\n\"two lines\""));
}

// Line breaks inside a value: each is written as CR LF, so that every line of
// the file ends alike, and the value reads back whole and unchanged from the
// file as written, from a copy whose line ends a tool made LF, and from one
// made CR LF again. The header's caption, a rich-text caption and a value
// ending in a break alike.
TEST_F(LayoutReader, ValuesWithLineBreaksReadBackWhole)
{
    const std::string captions[] = {
        "First line\nsecond, with a comma",
        "<html><head/><body><p align=\"center\">Big</p>\n<p>\"quoted\", small</p></body></html>",
        "ends in a break\n",
        "\nstarts with one, then an empty line\n\nthere",
        "END_CONTROL\nBEGIN Label2\nLabel2,Name",
    };
    for (const std::string &caption : captions) {
        SCOPED_TRACE(caption);
        SetUp();
        form->declare("Caption", P::text(caption));
        control("Label1", 0).declare("Caption", P::text(caption));
        state.lastControlIndex = form->controlCount() - 1;
        std::string written;
        writeFullDump(*form, state, written);
        for (size_t lf = written.find('\n'); lf != std::string::npos;
             lf = written.find('\n', lf + 1))
            ASSERT_TRUE(lf > 0 && written[lf - 1] == '\r') << "every line ends with CR LF";
        ASSERT_EQ(written.find('\r'), written.find("\r\n"));

        std::string lfOnly = written;
        std::erase(lfOnly, '\r');
        std::string crlfAgain;
        for (char c : lfOnly)
            crlfAgain += c == '\n' ? std::string("\r\n") : std::string(1, c);
        for (const std::string &file : {written, lfOnly, crlfAgain}) {
            SetUp();
            apply(file);
            EXPECT_EQ(form->value("Caption"), P::text(caption));
            EXPECT_EQ(control("Label1", 0).value("Caption"), P::text(caption));
            EXPECT_EQ(control("Label2").value("Caption"), P::text("Plain")) << "no record split";
        }
    }
}

// A save keeps only the lines that differ from the defaults: a caption of
// several lines is one of them, kept whole when any of its lines changed, and
// the same caption in a defaults file written with bare LF inside is no change.
TEST_F(LayoutReader, ASaveKeepsAValueWithLineBreaksWholeOrNotAtAll)
{
    auto dumpWith = [this](const std::string &caption) {
        SetUp();
        control("Label1", 0).declare("Caption", P::text(caption));
        state.lastControlIndex = form->controlCount() - 1;
        std::string out;
        writeFullDump(*form, state, out);
        return out;
    };
    const std::string defaults = dumpWith("Name\nof the customer");
    std::string oldDefaults = defaults; // as written before breaks were CR LF
    for (size_t at = oldDefaults.find("Name\r\nof"); at != std::string::npos;
         at = oldDefaults.find("Name\r\nof"))
        oldDefaults.erase(at + 4, 1);

    for (const std::string &base : {defaults, oldDefaults}) {
        std::string same;
        mergeLayouts(dumpWith("Name\nof the customer"), base, same);
        EXPECT_EQ(same.find("BEGIN"), std::string::npos) << "nothing changed";

        std::string difference;
        mergeLayouts(dumpWith("Name\nof the supplier"), base, difference);
        EXPECT_NE(difference.find("\"Name\r\nof the supplier\",Caption\r\n"), std::string::npos)
            << difference;
        SetUp();
        apply(difference);
        EXPECT_EQ(control("Label1", 0).value("Caption"), P::text("Name\nof the supplier"));
    }
}

// What `check` says of a property line's label: applied, or ignored with the
// spelling the reader would take when only the letter case is wrong.
TEST(LabelCheck, KnownLabelsAndTheirRightSpelling)
{
    const struct
    {
        std::string_view label;
        bool known;
        std::string_view suggestion;
    } rows[] = {
        {"Left", true, ""},
        {"Text", true, ""},
        {"TabCaption(2)", true, ""},
        {"ColumnS(3).Width", true, ""},
        {"Columns()", true, ""},
        {"left", false, "Left"},
        {"FONTNAME", false, "FontName"},
        {"tabcaption(2)", false, "TabCaption(2)"},
        {"columns(1).caption", false, "ColumnS(1).Caption"},
        {"text", false, "Text"},
        {"Colour", false, ""},
        {"Name", false, ""},
        {"", false, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.label));
        const LabelCheck check = checkLabel(row.label);
        EXPECT_EQ(check.known, row.known);
        EXPECT_EQ(check.suggestion, row.suggestion);
    }
}

} // namespace
} // namespace morvane
