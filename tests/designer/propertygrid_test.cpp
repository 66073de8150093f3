// The property catalogue, the control selector, the grid fill and the value
// commits, on the in-memory host.
#include "designer/propertycatalogue.h"
#include "designer/propertyediting.h"
#include "designer/propertyselection.h"
#include "session/designstate.h"
#include "support/memoryhost.h"

#include <gtest/gtest.h>

#include <set>

namespace morvane {
namespace {

using testing::MemoryControl;
using testing::MemoryForm;
using testing::PropertyMap;
using P = PropertyValue;

// The type is compared exactly, case included. The result is a set, so its size counts distinct
// names and its order is alphabetical, not catalogue order. The views point at the catalogue's own
// text and hold only as long as that text does.
std::set<std::string_view> entriesOfType(std::string_view type)
{
    std::set<std::string_view> names;
    for (const CatalogueEntry &e : propertyCatalogue())
        if (e.type == type)
            names.insert(e.name);
    return names;
}

TEST(Catalogue, HoldsEveryEntryOnceWithItsEditType)
{
    std::set<std::string_view> names;
    // insert() gives false in second when the name is already there, so a repeated entry fails
    // here under its own name.
    for (const CatalogueEntry &e : propertyCatalogue())
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
    // The same total is written into EveryAnsweredEntryGetsARow and ReadsEachEntryOnce. Adding or
    // removing an entry means changing it in all three places.
    EXPECT_EQ(names.size(), 148u);
    // Grid rows follow catalogue order, so both ends are pinned. EveryAnsweredEntryGetsARow also
    // relies on WordWrap being the last entry.
    EXPECT_EQ(propertyCatalogue().front().name, "Action");
    EXPECT_EQ(propertyCatalogue().back().name, "WordWrap");

    const std::set<std::string_view> colors {"BackColor", "FillColor", "ForeColor"};
    const std::set<std::string_view> pictures {
        "DragIcon", "MouseIcon", "Picture", "TabPicture(Cycle)"};
    const std::set<std::string_view> files {"DataBaseName", "DataSource"};
    EXPECT_EQ(entriesOfType("Color"), colors);
    EXPECT_EQ(entriesOfType("Picture"), pictures);
    EXPECT_EQ(entriesOfType("File"), files);
    // For the two large types mostly the number of entries is pinned. Moving one entry from
    // Boolean to Combo changes both counts.
    EXPECT_EQ(entriesOfType("Boolean").size(), 32u);
    EXPECT_EQ(entriesOfType("Combo").size(), 30u);
    EXPECT_TRUE(entriesOfType("Boolean").contains("ColumnS(Cycle).Locked"));
    EXPECT_TRUE(entriesOfType("Combo").contains("RecordSource"));
    // Indexed Alignment and AllowSizing are edited as text, unlike their column forms.
    EXPECT_FALSE(entriesOfType("Combo").contains("Alignment(Cycle)"));
    EXPECT_FALSE(entriesOfType("Boolean").contains("AllowSizing(Cycle)"));
}

TEST(Catalogue, QuotedDescriptionsAreExact)
{
    // The texts are compared character for character, so the double space in BackColor's
    // description has to stay. The text box test expects the same string in its grid row.
    const std::pair<std::string_view, std::string_view> quoted[] = {
        {"Action", "Set this property to 1 to print the report"},
        {"Index", "Index / Cycle of an array"},
        {"Name", "The actual name of the control, can't be changed at runtime."},
        {"BackColor", "Sets/returns  background color"},
        {"Tag",
            "Indicates the a tagged on value, used by Morvane for a variety of purposes (Help "
            "files, created fields, etc.)."},
        {"ColumnS(Cycle).Caption", "Column heading text"},
        {"Font", "Returns a Font object."},
    };
    for (auto [name, description] : quoted) {
        SCOPED_TRACE(name);
        // The lookup returns a pointer, null for an unknown name. ASSERT ends the test there,
        // before the next line would dereference it.
        ASSERT_NE(findCatalogueEntry(name), nullptr);
        EXPECT_EQ(findCatalogueEntry(name)->description, description);
    }
    // These have no description; every other entry has one line.
    const std::set<std::string_view> undescribed {"DragIcon", "DragMode", "DrawMode", "DrawStyle",
        "DrawWidth", "Exclusive", "FillColor", "FillStyle", "FontBold", "FontItalic", "FontName",
        "FontSize", "FontStrikethru", "FontUnderline", "HideSelection", "Cols", "DataField",
        "LinkMode", "LinkTimeout", "LinkTopic", "Negotiate", "Options", "ReadOnly", "ScaleLeft",
        "ScaleMode", "ScaleTop", "TabIndex", "UseMnemonic"};
    // The comparison works both ways: a listed entry that gains a description fails, and so does
    // an unlisted one that loses its own.
    for (const CatalogueEntry &e : propertyCatalogue())
        EXPECT_EQ(e.description.empty(), undescribed.contains(e.name)) << e.name;
}

// entryMember() turns the name shown in the grid into the member the host is asked for. A
// "(Cycle)" suffix makes it indexed, a "ColumnS(Cycle)." prefix makes it a column member, and
// either is stripped: "TabCaption(Cycle)" gives TabCaption. Some plain entries have another
// spelling than their member, as HelpId does for HelpContextID, so code that reads or writes a
// property must use the member, not the entry name.
TEST(Catalogue, EntriesReachTheirMembers)
{
    struct Case
    {
        std::string_view entry;
        EntryMember::Kind kind;
        std::string_view member;
    } cases[] = {
        {"Caption", EntryMember::Kind::Plain, "Caption"},
        {"HelpId", EntryMember::Kind::Plain, "HelpContextID"},
        {"Password Char", EntryMember::Kind::Plain, "PasswordChar"},
        {"DataBaseName", EntryMember::Kind::Plain, "DatabaseName"},
        {"TabCaption(Cycle)", EntryMember::Kind::Indexed, "TabCaption"},
        {"AllowSizing(Cycle)", EntryMember::Kind::Indexed, "AllowSizing"},
        {"ColumnS(Cycle).DataField", EntryMember::Kind::Column, "DataField"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(entryMember(c.entry).kind, c.kind);
        EXPECT_EQ(entryMember(c.entry).member, c.member);
    }
}

// An entry is the control's name, a bracket for each value that is not empty, any remarks in
// parentheses, then two spaces and the position. selectorPosition() reads the position back out of
// that text, so the two functions have to change together.
TEST(Selector, EntriesNameTheControlAndItsPosition)
{
    // Nothing is declared on this control. A missing Visible must not be read as False, or the
    // entry would say "(Invisible)".
    MemoryControl bare("Line1");
    MemoryControl empty("Text1");
    // Caption and Text exist but are empty, and empty values get no bracket: the entry is "Text1
    // 7", not "Text1[][]  7".
    empty.declare("Visible", P::boolean(true))
        .declare("Caption", P::text(""))
        .declare("Text", P::text(""));
    MemoryControl full("Text2");
    // Fixes the order of the parts: DataField, then Text, then Tag, with "(Invisible)" after the
    // brackets.
    full.declare("Visible", P::boolean(false))
        .declare("DataField", P::text("Customer"))
        .declare("Text", P::text("Smith"))
        .declare("Tag", P::text("*names.txt"));
    MemoryControl label("Label1");
    label.declare("Visible", P::boolean(true)).declare("Caption", P::text("Name:"));
    // A control without Visible shows no brackets even when it has a caption.
    MemoryControl timer("Timer1");
    timer.declare("Caption", P::text("tick"));

    struct Case
    {
        const MemoryControl *control;
        int position;
        std::string entry;
    } cases[] = {
        {&bare, 0, "Line1  0"},
        {&empty, 7, "Text1  7"},
        {&full, 12, "Text2[Customer][Smith][*names.txt] (Invisible)  12"},
        {&label, 140, "Label1[Name:]  140"},
        {&timer, 3, "Timer1  3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(selectorEntry(*c.control, c.position), c.entry);
        // The way back: "Text2[Customer][Smith][*names.txt] (Invisible)  12" has to give 12 again.
        EXPECT_EQ(selectorPosition(c.entry), c.position);
    }
    // The form's entry takes the position after the last control. With one control at 0 that is 1,
    // the same number that chooses the form when it is put into selectedControlIndex.
    MemoryForm form("Orders");
    form.add("Text1");
    EXPECT_EQ(formSelectorEntry(form), "Orders  1");
    // A caption that ends in digits does not confuse the position.
    EXPECT_EQ(selectorPosition("Label1[Order 12]  105"), 105);
    // Position 0 is a real control, so -1 is the answer for text without a position.
    EXPECT_EQ(selectorPosition("no position"), -1);
    // The third argument adds the "(Name Shared)" remark. It stands before the position, so
    // reading the position back still works.
    EXPECT_EQ(selectorEntry(label, 4, true), "Label1[Name:] (Name Shared)  4");
    EXPECT_EQ(selectorPosition("Label1[Name:] (Name Shared)  4"), 4);
}

// Gives a text box with fourteen declared properties. The control is returned by reference so that
// a test can chain more onto it, as the commit test does with ScrollBars and Caption.
MemoryControl &addGridTextBox(MemoryForm &form, const std::string &name)
{
    return form.add(name)
        .declare("Alignment", P::integer(0))
        .declare("BackColor", P::integer(0xFFFFFF))
        .declare("DataField", P::text("Customer"))
        .declare("Enabled", P::boolean(true))
        .declare("Font", P::object(P::text("MS Sans Serif")))
        .declare("ForeColor", P::integer(0))
        .declare("Height", P::integer(285))
        .declare("Left", P::integer(120))
        .declare("MaxLength", P::integer(0))
        .declare("TabIndex", P::integer(1))
        .declare("Text", P::text("Smith"))
        .declare("Top", P::integer(240))
        .declare("Visible", P::boolean(true))
        .declare("Width", P::integer(1500));
}

// Gives a grid with two columns, at element index 0 and 1. Index 2 is therefore the first one past
// the end.
MemoryControl &addGrid(MemoryForm &form)
{
    PropertyMap column;
    column["Caption"].value = P::text("Item");
    column["Width"].value = P::integer(1200);
    column["DataField"].value = P::text("Item");
    column["Locked"].value = P::boolean(false);
    // A copy of the first column in which only the caption is changed. Item or Qty in the caption
    // row is thus what tells which column was read.
    PropertyMap second = column;
    second["Caption"].value = P::text("Qty");
    return form.add("TDBGrid1")
        .declare("AllowAddNew", P::boolean(true))
        .declare("Caption", P::text("Lines"))
        .declare("Height", P::integer(1800))
        .declare("Visible", P::boolean(true))
        .declareColumns({column, second});
}

// Keeps the order of the rows, so comparing the result with a list checks their order as well as
// which rows are there.
std::vector<std::string_view> rowNames(const GridFill &fill)
{
    std::vector<std::string_view> names;
    for (const GridRow &r : fill.rows)
        names.push_back(r.name);
    return names;
}

// Each test gets a fresh form and state, so a selection or element index set in one test does not
// reach the next. The state holds a plain pointer to the form, and both live as long as the
// fixture.
struct GridFixture : ::testing::Test
{
    MemoryForm form {"Orders"};
    DesignState state;
    void SetUp() override { state.targetForm = &form; }
};

TEST_F(GridFixture, TextBoxGetsTheRowsItAnswersInCatalogueOrder)
{
    addGridTextBox(form, "Text1");
    // Indexes 0 to controlCount() - 1 choose a control; controlCount() itself chooses the form.
    state.selectedControlIndex = 0;
    const GridFill fill = fillGrid(form, state);
    // Sixteen rows: the fourteen declared properties plus Name and Tag, which the control answers
    // without being given them here.
    const std::vector<std::string_view> expected {"Alignment", "BackColor", "DataField", "Enabled",
        "Font", "ForeColor", "Height", "Left", "MaxLength", "Name", "TabIndex", "Tag", "Text",
        "Top", "Visible", "Width"};
    EXPECT_EQ(rowNames(fill), expected);
    // Rows are addressed by their place in the expected list: 3 is Enabled, 4 is Font and 1 is
    // BackColor. A property added to addGridTextBox() can shift these numbers.
    EXPECT_EQ(fill.rows[3].value, "True");
    // An object property is shown by the value it wraps, here the font's name.
    EXPECT_EQ(fill.rows[4].value, "MS Sans Serif");
    // Colours are shown as decimal numbers: 0xFFFFFF is 16777215.
    EXPECT_EQ(fill.rows[1].value, "16777215");
    EXPECT_EQ(fill.rows[1].type, "Color");
    EXPECT_EQ(fill.rows[1].description, "Sets/returns  background color");
    EXPECT_FALSE(fill.indexControls);
    EXPECT_FALSE(fill.comboEdit);
}

TEST_F(GridFixture, GridGetsColumnRowsAndTheColumnControls)
{
    addGrid(form);
    state.selectedControlIndex = 0;
    GridFill fill = fillGrid(form, state);
    const std::vector<std::string_view> expected {"AllowAddNew", "Caption",
        "ColumnS(Cycle).Caption", "ColumnS(Cycle).DataField", "ColumnS(Cycle).Locked",
        "ColumnS(Cycle).Width", "Height", "Name", "Tag", "Visible"};
    EXPECT_EQ(rowNames(fill), expected);
    // Row 2 is ColumnS(Cycle).Caption, read from the first column because the element index has
    // not been moved yet.
    EXPECT_EQ(fill.rows[2].value, "Item");
    EXPECT_TRUE(fill.indexControls);
    EXPECT_TRUE(fill.addColumn);
    // The last row that asks for the index controls gives their captions.
    EXPECT_EQ(fill.index.increase, "Increase Index");
    EXPECT_EQ(fill.index.label, "Index");

    state.elementIndex = 1;
    fill = fillGrid(form, state);
    EXPECT_EQ(fill.rows[2].value, "Qty");
    // Past the last column every column row is gone.
    state.elementIndex = 2;
    fill = fillGrid(form, state);
    const std::vector<std::string_view> without {
        "AllowAddNew", "Caption", "Height", "Name", "Tag", "Visible"};
    EXPECT_EQ(rowNames(fill), without);
    // With the column rows gone another caption is left standing, "Increase Column" where it was
    // "Increase Index" before. The captions therefore depend on the element index, not on the
    // control alone.
    EXPECT_EQ(fill.index.increase, "Increase Column");
}

TEST_F(GridFixture, FormChosenListsOnlyFormEntries)
{
    addGridTextBox(form, "Text1");
    form.declare("ScaleMode", P::integer(1)).declare("MaxButton", P::boolean(true));
    // One past the last control, which chooses the form.
    state.selectedControlIndex = form.controlCount();
    const GridFill fill = fillGrid(form, state);
    const std::vector<std::string_view> expected {"Caption", "DrawMode", "DrawStyle", "DrawWidth",
        "FillColor", "FillStyle", "Height", "HelpId", "Left", "MaxButton", "ScaleMode", "Tag",
        "Top", "Width", "WindowState"};
    EXPECT_EQ(rowNames(fill), expected);

    // A control that has a form-only property does not list it.
    form.control(0).declare("ScaleMode", P::integer(1)).declare("DrawMode", P::integer(13));
    state.selectedControlIndex = 0;
    const std::vector<std::string_view> control = rowNames(fillGrid(form, state));
    // The two differ on purpose: ScaleMode belongs to the form alone, while DrawMode is listed for
    // the form and for a control that has it.
    EXPECT_EQ(std::count(control.begin(), control.end(), "ScaleMode"), 0);
    EXPECT_EQ(std::count(control.begin(), control.end(), "DrawMode"), 1);
}

TEST_F(GridFixture, ComboBoxGetsTheHelpRowAndDataControlIsRemembered)
{
    form.add("Combo1").declare("Style", P::integer(0)).declare("Text", P::text(""));
    form.add("Data1")
        .declare("DatabaseName", P::text("orders.db"))
        .declare("RecordSource", P::text("Orders"));
    state.selectedControlIndex = 0;
    GridFill fill = fillGrid(form, state);
    // Calling back() on an empty vector is undefined, so the test stops here if there are no rows.
    ASSERT_FALSE(fill.rows.empty());
    // The help row is not a catalogue entry; it is added after the rows that are, so it comes
    // last.
    EXPECT_EQ(fill.rows.back().name, ComboEditRow);
    EXPECT_EQ(fill.rows.back().value, "Click to Edit");
    EXPECT_TRUE(fill.comboEdit);

    state.selectedControlIndex = 1;
    // Filling the grid also writes to the state. Choosing the data control leaves its DatabaseName
    // and RecordSource there, so fillGrid() is not a pure read.
    fill = fillGrid(form, state);
    EXPECT_EQ(state.currentDatabase, "orders.db");
    EXPECT_EQ(state.currentRecordSource, "Orders");
}

// Mended: a control that answers more than 99 entries keeps all of them.
TEST_F(GridFixture, EveryAnsweredEntryGetsARow)
{
    MemoryControl &all = form.add("Everything");
    // Builds a control that answers the whole catalogue. Properties are declared under the member
    // name, since that is what the fill asks for; declaring "HelpId" instead of "HelpContextID"
    // would leave that row out.
    for (const CatalogueEntry &e : propertyCatalogue()) {
        const EntryMember m = entryMember(e.name);
        if (m.kind == EntryMember::Kind::Plain)
            all.declare(
                std::string(m.member), e.type == "Boolean" ? P::boolean(true) : P::integer(1));
        else if (m.kind == EntryMember::Kind::Indexed)
            all.declareIndexed(std::string(m.member), {P::integer(1)});
    }
    // The column members are gathered into one map first, because declareColumns() takes whole
    // columns. One column is enough, as the fill reads at element index 0.
    PropertyMap column;
    for (const CatalogueEntry &e : propertyCatalogue())
        if (entryMember(e.name).kind == EntryMember::Kind::Column)
            column[std::string(entryMember(e.name).member)].value = P::integer(1);
    all.declareColumns({column});
    state.selectedControlIndex = 0;
    const GridFill fill = fillGrid(form, state);
    // Every entry but the nine that belong to the form, plus the help row.
    EXPECT_EQ(fill.rows.size(), 148u - 9u + 1u);
    // The last row is the help row, so the last catalogue entry is the one before it.
    EXPECT_EQ(fill.rows[fill.rows.size() - 2].name, "WordWrap");
}

// A Combo text is cut at its first hyphen and the space before it stays, so "0 - None" gives "0 "
// and "-3" gives an empty text. A Boolean is False only for the word false in any case; other
// text, even "no", counts as True.
TEST(Commit, DropdownTextStandsForItsValue)
{
    struct Case
    {
        std::string_view text, type;
        PropertyValue value;
    } cases[] = {
        {"0 - None", "Combo", P::text("0 ")}, {"1 - Horizontal", "Combo", P::text("1 ")},
        {"Arial", "Combo", P::text("Arial")},
        {"Order-Date", "Combo", P::text("Order")}, // cut at the first hyphen
        {"-3", "Combo", P::text("")}, {"false", "Boolean", P::boolean(false)},
        {"FALSE", "Boolean", P::boolean(false)}, {"no", "Boolean", P::boolean(true)},
        {"False", "boolean", P::text("False")}, // only the exact type word is Boolean
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.type));
        EXPECT_EQ(dropdownValue(c.text, c.type), c.value);
    }
}

TEST_F(GridFixture, CommitTablesWriteTheirRowsToTheirTargets)
{
    addGridTextBox(form, "Text1")
        .declare("ScrollBars", P::integer(0))
        .declare("Caption", P::text("x"));
    form.declare("DrawStyle", P::integer(0));
    state.selectedControlIndex = 0;

    // "1 - Horizontal" is cut to "1 ", and the property ends up holding the integer 1: the text is
    // converted to the type the property already has.
    EXPECT_TRUE(commitDropdown(form, state, "ScrollBars", "Combo", "1 - Horizontal"));
    EXPECT_EQ(form.control(0).value("ScrollBars"), P::integer(1));
    // DrawStyle chosen on a control is written on the form.
    EXPECT_TRUE(commitDropdown(form, state, "DrawStyle", "Combo", "2 - Dot"));
    EXPECT_EQ(form.value("DrawStyle"), P::integer(2));
    EXPECT_TRUE(commitDropdown(form, state, "Enabled", "Boolean", "False"));
    EXPECT_EQ(form.control(0).value("Enabled"), P::boolean(false));
    // The row type decides how the text is read. As Boolean, "maybe" would count as True; as Combo
    // it stays text, which a Boolean property cannot take.
    EXPECT_EQ(commitDropdown(form, state, "Enabled", "Combo", "maybe").error().number(),
        errors::TypeMismatch);

    // The Text row puts an asterisk in front of what was typed, without looking whether one is
    // there already. "Jones" becomes "*Jones", and "*Jones" becomes "**Jones".
    EXPECT_TRUE(commitText(form, state, "Text", "Jones"));
    EXPECT_EQ(form.control(0).value("Text"), P::text("*Jones"));
    EXPECT_TRUE(commitText(form, state, "Text", "*Jones"));
    EXPECT_EQ(form.control(0).value("Text"), P::text("**Jones"));
    // Other rows get no asterisk, and the text must convert to the property's type: "480" is
    // stored as 480, while "abc" is a type mismatch.
    EXPECT_TRUE(commitText(form, state, "Left", "480"));
    EXPECT_EQ(form.control(0).value("Left"), P::integer(480));
    EXPECT_EQ(commitText(form, state, "Left", "abc").error().number(), errors::TypeMismatch);
    // Rows the control table does not list change nothing.
    EXPECT_TRUE(commitText(form, state, "Name", "Other"));
    // A row that is not in the table still reports success, so the return value does not tell
    // whether something was written. The checks below look at the properties themselves.
    EXPECT_TRUE(commitText(form, state, "Alignment", "1"));
    EXPECT_EQ(form.control(0).value("Name"), P::text("Text1"));
    EXPECT_EQ(form.control(0).value("Alignment"), P::integer(0));

    EXPECT_TRUE(commitColor(form, state, "BackColor", 255));
    EXPECT_EQ(form.control(0).value("BackColor"), P::integer(255));
    // Like DrawStyle, FillColor goes to the form although a control is chosen, while BackColor
    // above went to the control.
    EXPECT_TRUE(commitColor(form, state, "FillColor", 65280));
    EXPECT_EQ(form.value("FillColor"), P::integer(65280));

    state.selectedControlIndex = form.controlCount();
    EXPECT_TRUE(commitText(form, state, "Caption", "Orders"));
    // The row name is translated to its member here as well: HelpId is written to HelpContextID,
    // and "12" becomes a number.
    EXPECT_TRUE(commitText(form, state, "HelpId", "12"));
    // Text is not a row of the form's table. The commit succeeds and leaves the text box at index
    // 0 as it was, which the check on "**Jones" below shows.
    EXPECT_TRUE(commitText(form, state, "Text", "ignored"));
    EXPECT_EQ(form.value("Caption"), P::text("Orders"));
    EXPECT_EQ(form.value("HelpContextID"), P::integer(12));
    EXPECT_EQ(form.control(0).value("Text"), P::text("**Jones"));
    // Caption is a control row too, but with the form chosen it goes to the form only.
    EXPECT_EQ(form.control(0).value("Caption"), P::text("x"));
}

TEST_F(GridFixture, ColumnAndIndexedRowsWriteAtTheElementIndex)
{
    addGrid(form);
    state.selectedControlIndex = 0;
    // Column rows carry no index of their own; the element index in the state says which column is
    // written.
    state.elementIndex = 1;
    EXPECT_TRUE(commitText(form, state, "ColumnS(Cycle).Caption", "Quantity"));
    EXPECT_EQ(form.control(0).columns()[1]["Caption"].value, P::text("Quantity"));
    EXPECT_EQ(form.control(0).columns()[0]["Caption"].value, P::text("Item"));
    // Past the last column a commit fails with OutOfRange, whereas a grid fill just leaves the
    // column rows out.
    state.elementIndex = 5;
    EXPECT_EQ(commitText(form, state, "ColumnS(Cycle).Caption", "x").error().number(),
        errors::OutOfRange);
}

} // namespace
} // namespace morvane

namespace morvane {
namespace {

// Counts the reads a grid fill makes through the host model.
struct CountingControl : HostControl
{
    // Only a reference: the wrapper does not own the control and must not outlive it.
    HostControl &inner;
    // Mutable because the reading methods are const and still have to count.
    mutable int reads = 0;
    explicit CountingControl(HostControl &c)
        : inner(c)
    {
    }
    std::string controlName() const override { return inner.controlName(); }
    Result<int> controlIndex() const override { return inner.controlIndex(); }
    Result<PropertyValue> getProperty(std::string_view n) const override
    {
        // Counted before the call is passed on, so a read that fails counts too. The totals in
        // ReadsEachEntryOnce need this, as the grid does not have most of the members it is asked
        // for.
        ++reads;
        return inner.getProperty(n);
    }
    // Writes are passed on without being counted, as are the name and index queries above.
    Status setProperty(std::string_view n, const PropertyValue &v) override
    {
        return inner.setProperty(n, v);
    }
    Result<PropertyValue> getIndexed(std::string_view n, int i) const override
    {
        ++reads;
        return inner.getIndexed(n, i);
    }
    Status setIndexed(std::string_view n, int i, const PropertyValue &v) override
    {
        return inner.setIndexed(n, i, v);
    }
    Result<PropertyValue> getItemProperty(
        std::string_view c, int i, std::string_view n) const override
    {
        ++reads;
        return inner.getItemProperty(c, i, n);
    }
    Status setItemProperty(
        std::string_view c, int i, std::string_view n, const PropertyValue &v) override
    {
        return inner.setItemProperty(c, i, n, v);
    }
    Status moveControl(double l, std::optional<double> t, std::optional<double> w,
        std::optional<double> h) override
    {
        return inner.moveControl(l, t, w, h);
    }
    Status addItem(std::string_view text) override { return inner.addItem(text); }
};

// Hands out its controls wrapped in a counter and counts reads of the form's own properties
// separately.
struct CountingForm : MemoryForm
{
    // Holds the wrapper handed out last. Each successful controlAt() replaces it, which destroys
    // the earlier wrapper and starts the count again from zero, so a pointer from an earlier call
    // must not be kept.
    std::unique_ptr<CountingControl> counted;
    mutable int reads = 0;
    Result<HostControl *> controlAt(int i) override
    {
        Result<HostControl *> c = MemoryForm::controlAt(i);
        // An error goes back as it is; there is no control to wrap.
        if (!c)
            return c;
        // The first star opens the Result, the second follows the pointer inside it.
        counted = std::make_unique<CountingControl>(**c);
        return static_cast<HostControl *>(counted.get());
    }
    Result<PropertyValue> getProperty(std::string_view n) const override
    {
        ++reads;
        return MemoryForm::getProperty(n);
    }
};

TEST(GridFill, ReadsEachEntryOnce)
{
    CountingForm form;
    addGrid(form);
    DesignState state;
    state.targetForm = &form;
    state.selectedControlIndex = 0;
    (void)fillGrid(form, state);
    // Every entry but the nine of the form alone.
    EXPECT_EQ(form.counted->reads, 148 - 9);
    // The form holds one control, so index 1 chooses the form itself.
    state.selectedControlIndex = 1;
    (void)fillGrid(form, state);
    // Unlike the control's counter this one is never reset, so it is the running total for the
    // form over both fills.
    EXPECT_EQ(form.reads, 19);
}

} // namespace
} // namespace morvane
