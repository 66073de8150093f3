/*
 * Checks how a user's saved layout is carried from one version of a form's defaults to the next.
 * Forms are built as lists of Control, written as text by dump, and reduced to a layout by saved,
 * which calls mergeLayouts. rebaseLayout then takes that layout, the defaults it was saved against
 * and the new defaults, and linesOf turns the result into a map in which the tests look up single
 * lines. The old defaults passed in have to be the ones the layout was made from, so a chain of
 * versions feeds each result into the next step.
 */
#include "layout/rebase.h"

#include "layout/merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace morvane;

namespace {

// A small order form: a caption label, a text box, a check box and a button,
// written as the dump writer writes a form's full dump.
struct Control
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> values; // label, value
    std::string tag;
};

// The caption is the only field that varies, so two headers differ there or not at all.
std::string header(const std::string &caption = "Orders")
{
    return " 0 ,False, 0 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 3600 , 4800 ,\"" + caption
        + "\", 0 ,\"\", 0 , 0 \r\n";
}

// Writes each line as value first, label last. The name stands bare while the tag and the values
// are quoted: Label1 gives "Label1,Name", then an empty quoted tag, then its values in list order.
std::string dump(const std::vector<Control> &controls, const std::string &caption = "Orders")
{
    std::string out = header(caption);
    for (const Control &c : controls) {
        out += "BEGIN " + c.name + "\r\n" + c.name + ",Name\r\n\"" + c.tag + "\",Tag\r\n";
        for (const auto &[label, value] : c.values)
            out += "\"" + value + "\"," + label + "\r\n";
        out += "END_CONTROL\r\n";
    }
    return out;
}

// Tests change values by position, so this order must stay: 0 BackColor, 1 Caption, 2 Left, 3 Top.
Control label(std::string name, std::string caption, std::string left = " 120 ")
{
    return {std::move(name),
        {{"BackColor", " 16777215 "}, {"Caption", std::move(caption)}, {"Left", std::move(left)},
            {"Top", " 120 "}},
        ""};
}

// With no Caption the positions differ from a label's: 0 BackColor, 1 Left, 2 Top, 3 Width.
Control textBox(std::string name, std::string left, std::string top = " 600 ")
{
    return {std::move(name),
        {{"BackColor", " 16777215 "}, {"Left", std::move(left)}, {"Top", std::move(top)},
            {"Width", " 1200 "}},
        ""};
}

// Tests reach the controls by index: 0 Label1, 1 Label2, 2 Text1, 3 Text2. A vendor change that
// inserts or erases shifts the ones behind it.
std::vector<Control> version1()
{
    return {label("Label1", "Qty:"), label("Label2", "Price:", " 2400 "), textBox("Text1", " 120 "),
        textBox("Text2", " 2400 ")};
}

// The user's layout: Label1's colour and caption, Text2 moved, Text1
// recoloured; saved as the merge saves it.
std::vector<Control> userForm()
{
    std::vector<Control> form = version1();
    form[0].values[0].second = " 255 ";
    // Index 1 is Label2, whose "Price:" becomes "Unit price:". Label1 keeps "Qty:", which the
    // cases with an untouched caption depend on.
    form[1].values[1].second = "Unit price:";
    form[2].values[0].second = " 65535 ";
    form[3].values[1].second = " 3600 ";
    return form;
}

std::string saved(const std::vector<Control> &form, const std::vector<Control> &defaults)
{
    std::string out;
    mergeLayouts(dump(form), dump(defaults), out);
    return out;
}

// The property lines of a file by record and label. `context`, when given,
// gets the keys of the lines a record holds before its first difference.
std::map<std::string, std::string> linesOf(
    const std::string &text, std::set<std::string> *context = nullptr)
{
    // Header text before the first BEGIN is skipped because record is still empty. Each line, the
    // last one too, has to end in CRLF, since pos moves on from where that was found.
    std::map<std::string, std::string> lines;
    std::string record;
    int inRecord = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        std::string line = text.substr(pos, end - pos);
        pos = end + 2;
        if (line.starts_with("BEGIN ")) {
            record = line.substr(6);
            inRecord = 0;
        } else if (line != "END_CONTROL" && !record.empty()) {
            // The label is what follows the last comma, so commas inside a value do no harm. In
            // record Label1 a line ending in ",BackColor" gets the key "Label1.BackColor".
            const std::string key = record + "." + line.substr(line.rfind(',') + 1);
            lines[key] = line;
            // Counts the first three lines after BEGIN whatever their labels are. The count only
            // runs when a context set was passed.
            if (context && ++inRecord <= 3)
                context->insert(key);
        }
    }
    return lines;
}

struct RebaseCase
{
    const char *name;
    // Works on a copy of version 1, so indexes mean the same controls in every row until the
    // change itself inserts or erases.
    std::function<void(std::vector<Control> &)> change; // the vendor's change to version 1
    // Lines the re-based layout must hold (record.label => line) and must not.
    std::map<std::string, std::string> holds;
    std::vector<std::string> lacks;
    // The exact number of notes expected, so a needless note fails the row just as a lost one
    // does.
    int notes;
    // Lets a failing row be reported by its name instead of the raw bytes googletest prints for a
    // type it cannot format.
    friend void PrintTo(const RebaseCase &c, std::ostream *os) { *os << c.name; }
};

class Rebasing : public ::testing::TestWithParam<RebaseCase>
{
};

TEST_P(Rebasing, KeepsTheUsersChangesAndNoVendorValue)
{
    const RebaseCase &c = GetParam();
    const std::vector<Control> v1 = version1();
    std::vector<Control> v2 = v1;
    c.change(v2);
    // The layout is made against version 1, the same defaults that go in as the old ones below.
    // With other old defaults the user's changes could not be told from the vendor's.
    const std::string layout = saved(userForm(), v1);
    const std::string oldDefaults = dump(v1);
    const std::string newDefaults = dump(v2);
    const RebaseResult result = rebaseLayout({layout, oldDefaults, newDefaults});

    std::set<std::string> context;
    const auto lines = linesOf(result.layout, &context);
    for (const auto &[key, line] : c.holds) {
        SCOPED_TRACE(key);
        // Stops the test before at(), which would throw for a missing key and hide the layout
        // printed here.
        ASSERT_TRUE(lines.contains(key)) << result.layout;
        EXPECT_EQ(lines.at(key), line);
    }
    for (const std::string &key : c.lacks)
        EXPECT_FALSE(lines.contains(key)) << key << "\n" << result.layout;
    std::string notes;
    for (const RebaseNote &n : result.notes)
        notes += std::to_string(n.line) + ": " + n.text + "\n";
    EXPECT_EQ(static_cast<int>(result.notes.size()), c.notes) << notes;

    // No line of the re-based layout equals the new default but the name,
    // tag and index lines a record starts with.
    const auto defaults = linesOf(newDefaults);
    // A line equal to the new default would freeze a vendor value in the user's layout and mask
    // later versions. A key the new defaults lack is compared with empty text and so passes.
    for (const auto &[key, line] : lines) {
        if (!context.contains(key))
            EXPECT_NE(defaults.contains(key) ? defaults.at(key) : "", line) << key;
    }
}

// The four changes userForm makes, in the form the layout holds them. Cases that lose or move one
// of these lines list their own subset instead.
const std::map<std::string, std::string> AllOfTheUsers = {
    {"Label1.BackColor", "\" 255 \",BackColor"},
    {"Label2.Caption", "\"Unit price:\",Caption"},
    {"Text1.BackColor", "\" 65535 \",BackColor"},
    {"Text2.Left", "\" 3600 \",Left"},
};

// A vendor change to something the user left alone shows through without a note. When both changed
// Label2's caption, "Unit price:" wins over "Price each:" with one note. A vendor value equal to
// the user's removes the line silently. A deleted control or property takes the user's line with
// it and gives one note; a renamed control passes the line on under the new name, also with one
// note.
INSTANTIATE_TEST_SUITE_P(Versions, Rebasing,
    ::testing::Values(RebaseCase {"unchanged", [](auto &) {}, AllOfTheUsers, {}, 0},
        RebaseCase {"untouchedCaptionChanged",
            [](auto &f) { f[0].values[1].second = "Qty (pcs):"; }, AllOfTheUsers,
            {"Label1.Caption"}, 0},
        RebaseCase {"customisedCaptionChanged",
            [](auto &f) { f[1].values[1].second = "Price each:"; }, AllOfTheUsers, {}, 1},
        RebaseCase {"vendorTookTheUsersValue", [](auto &f) { f[2].values[0].second = " 65535 "; },
            {{"Label1.BackColor", "\" 255 \",BackColor"}}, {"Text1.BackColor"}, 0},
        RebaseCase {"colourOfAnotherControlChanged",
            [](auto &f) { f[3].values[0].second = " 12632256 "; }, AllOfTheUsers,
            {"Text2.BackColor"}, 0},
        RebaseCase {"addedInTheMiddle",
            [](auto &f) { f.insert(f.begin() + 1, textBox("Text9", " 4800 ")); }, AllOfTheUsers,
            {"Text9.Left"}, 0},
        RebaseCase {"addedAtTheEnd", [](auto &f) { f.push_back(textBox("Text9", " 4800 ")); },
            AllOfTheUsers, {"Text9.Left"}, 0},
        RebaseCase {"deleted", [](auto &f) { f.erase(f.begin() + 2); },
            {{"Text2.Left", "\" 3600 \",Left"}}, {"Text1.BackColor"}, 1},
        RebaseCase {"renamed", [](auto &f) { f[3].name = "txtPrice"; },
            {{"txtPrice.Left", "\" 3600 \",Left"}, {"Label1.BackColor", "\" 255 \",BackColor"}},
            {"Text2.Left"}, 1},
        RebaseCase {"propertyGone", [](auto &f) { f[0].values.erase(f[0].values.begin()); },
            {{"Label2.Caption", "\"Unit price:\",Caption"}}, {"Label1.BackColor"}, 1},
        RebaseCase {"allAtOnce",
            [](auto &f) {
                f[0].values[1].second = "Qty (pcs):";
                f[1].values[1].second = "Price each:";
                // The rename has to come before the erase, which moves Text2 from index 3 to 2.
                // The three notes expected are for the Label2 caption clash, this rename and the
                // deleted Text1; Label1's caption and the added Text9 give none.
                f[3].name = "txtPrice";
                f.erase(f.begin() + 2);
                f.push_back(textBox("Text9", " 4800 "));
            },
            {{"Label1.BackColor", "\" 255 \",BackColor"},
                {"Label2.Caption", "\"Unit price:\",Caption"},
                {"txtPrice.Left", "\" 3600 \",Left"}},
            {"Label1.Caption", "Text1.BackColor", "Text9.Left"}, 3}),
    [](const ::testing::TestParamInfo<RebaseCase> &info) { return std::string(info.param.name); });

// Re-bases twice, because a vendor value wrongly stored in the first step would only show as an
// override in the second.
TEST(Rebasing, AThirdVersionsChangeShowsThrough)
{
    std::vector<Control> v2 = version1();
    v2[0].values[1].second = "Qty:"; // unchanged caption in version 2
    v2[3].values[0].second = " 12632256 ";
    std::vector<Control> v3 = v2;
    v3[0].values[1].second = "Qty (pcs):";
    const std::string layout = saved(userForm(), version1());
    const RebaseResult onV2 = rebaseLayout({layout, dump(version1()), dump(v2)});
    // The first result holds differences from version 2, so version 2 is now the old side.
    const RebaseResult onV3 = rebaseLayout({onV2.layout, dump(v2), dump(v3)});
    EXPECT_FALSE(linesOf(onV3.layout).contains("Label1.Caption")) << onV3.layout;
    EXPECT_EQ(linesOf(onV3.layout).at("Label1.BackColor"), "\" 255 \",BackColor");
}

TEST(Rebasing, APlaceUnderANewContainerIsCountedFromItOrNotApplied)
{
    // Version 2 puts Text2 into a frame at 3000 twips, 2040 wide.
    auto shapeOf = [](const std::vector<Control> &form, const std::string &frameOf) {
        FormShape shape;
        for (const Control &c : form) {
            // Index -1, size 1200 by 300 and place 0, 0 are the starting values; only Left and
            // Width are then read from the control. stod skips the leading space and stops at the
            // trailing one, so " 3000 " gives 3000.
            ControlShape s {c.name, -1, c.name.starts_with("Frame") ? "QGroupBox" : "QLineEdit",
                c.name == frameOf ? "Frame1" : "", 0, 0, 1200, 300};
            for (const auto &[label, value] : c.values) {
                if (label == "Left")
                    s.left = std::stod(value);
                if (label == "Width")
                    s.width = std::stod(value);
            }
            shape.controls.push_back(s);
        }
        return shape;
    };
    std::vector<Control> v2 = version1();
    v2.insert(v2.begin(),
        Control {"Frame1", {{"Left", " 3000 "}, {"Top", " 120 "}, {"Width", " 2040 "}}, ""});
    // Text2 is at index 4 here, not 3, because Frame1 was inserted in front.
    v2[4].values[1].second = " 120 "; // Text2's Left inside the frame
    const FormShape oldShape = shapeOf(version1(), "");
    FormShape newShape = shapeOf(v2, "Text2");
    newShape.controls[0].left = 3000;
    newShape.controls[0].width = 2040;

    struct Row
    {
        const char *name;
        std::string usersLeft;
        std::string expected; // empty: not applied
    };
    // The user's Left was counted from the form, the new one counts from the frame. 3600 - 3000 =
    // 600 lies within the frame's 2040 and is kept as 600; 9000 - 3000 = 6000 lies beyond it, so
    // the line is left out.
    for (const Row &row :
        {Row {"inside", " 3600 ", "\" 600 \",Left"}, Row {"outside", " 9000 ", ""}}) {
        SCOPED_TRACE(row.name);
        std::vector<Control> user = version1();
        user[3].values[1].second = row.usersLeft;
        const std::string layout = saved(user, version1());
        const RebaseResult r
            = rebaseLayout({layout, dump(version1()), dump(v2), &oldShape, &newShape});
        const auto lines = linesOf(r.layout);
        if (row.expected.empty())
            EXPECT_FALSE(lines.contains("Text2.Left")) << r.layout;
        else
            EXPECT_EQ(lines.at("Text2.Left"), row.expected);
        // Both rows give a note, whether the place was converted or dropped.
        ASSERT_EQ(r.notes.size(), 1u);
        const size_t left = layout.find(",Left");
        // Notes count lines from 1 in the layout passed in, not in the result: the line breaks
        // before the Left line, plus one. Text2's Left is the user's only change, so the first
        // match is the right line.
        EXPECT_EQ(r.notes[0].line, std::count(layout.begin(), layout.begin() + left, '\n') + 1)
            << r.notes[0].text; // the layout's Left line
    }
}

TEST(Rebasing, ACreatedControlKeepsItsWholeRecord)
{
    std::vector<Control> user = version1();
    // Text3 is in neither version's defaults, so there is nothing to compare its values with.
    user.push_back({"Text3", {{"Left", " 500 "}, {"Top", " 900 "}}, ",create.Text3"});
    const std::string layout = saved(user, version1());
    std::vector<Control> v2 = version1();
    v2[0].values[1].second = "Qty (pcs):";
    const RebaseResult r = rebaseLayout({layout, dump(version1()), dump(v2)});
    // Searching for the record as one string also fails on a line added, lost or moved within it.
    EXPECT_NE(
        r.layout.find("BEGIN Text3\r\nText3,Name\r\n\",create.Text3\",Tag\r\n\" 500 \",Left\r\n"
                      "\" 900 \",Top\r\nEND_CONTROL\r\n"),
        std::string::npos)
        << r.layout;
    EXPECT_TRUE(r.notes.empty());
}

TEST(Rebasing, TheFormsOwnValuesFollowTheUsersOnly)
{
    // A full dump serves as the layout here, without going through the merge.
    const std::string layout = dump(version1(), "My orders");
    const RebaseResult changedByBoth
        = rebaseLayout({layout, dump(version1()), dump(version1(), "Orders 2")});
    // Compares the first line with its CRLF: the user's caption stays although the vendor changed
    // it too, at the cost of one note.
    EXPECT_EQ(
        changedByBoth.layout.substr(0, changedByBoth.layout.find("\r\n") + 2), header("My orders"));
    EXPECT_EQ(changedByBoth.notes.size(), 1u);
    const RebaseResult vendorOnly
        = rebaseLayout({dump(version1()), dump(version1()), dump(version1(), "Orders 2")});
    // The result is the new header alone, so records without a difference disappear as a whole.
    EXPECT_EQ(vendorOnly.layout, header("Orders 2"));
}

TEST(FormShapes, ReadBackAndCompareByStructure)
{
    FormShape shape;
    // The quotes and the comma in the container's name check that such characters survive writing
    // and reading.
    shape.controls = {{"Label1", -1, "QLabel", "", 120, 120, 1000, 300},
        {"Text1", 0, "QLineEdit", "Frame \"1\", left", 240, 600, 1200, 300}};
    const auto back = readFormShape(writeFormShape(shape));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->controls.size(), 2u);
    EXPECT_EQ(back->controls[1].container, "Frame \"1\", left");
    EXPECT_EQ(back->controls[1].index, 0);
    EXPECT_EQ(back->controls[1].top, 600);
    EXPECT_TRUE(back->sameStructure(shape));

    FormShape moved = shape;
    moved.controls[0].left = 999; // places are not structure
    EXPECT_TRUE(moved.sameStructure(shape));
    // Changes the copy whose place was already moved, so from here on it differs in structure too;
    // the hash comparison below relies on that.
    moved.controls[0].container = "Frame1";
    EXPECT_FALSE(moved.sameStructure(shape));
    FormShape renamed = shape;
    renamed.controls[0].name = "lblQty";
    EXPECT_FALSE(renamed.sameStructure(shape));
    EXPECT_FALSE(readFormShape("BEGIN Text1\r\n"));

    // The first line holds the structure's hash, which a load compares alone.
    EXPECT_EQ(recordedStructureHash(writeFormShape(shape)), structureHash(shape));
    EXPECT_NE(structureHash(moved), structureHash(shape)); // moved into Frame1
    EXPECT_NE(structureHash(renamed), structureHash(shape));
    // A first line without a hash yields no value rather than a hash that might match.
    EXPECT_FALSE(recordedStructureHash("MORVANE FORM SHAPE 1\r\n"));
}

} // namespace

namespace {

TEST(Rebasing, AnEditedTextThatNoDefaultsWriteIsKept)
{
    std::vector<Control> user = version1();
    // Neither version's defaults have a Text line for Text1. Unlike the propertyGone case, where
    // the old defaults had the property and the new ones do not, this line must stay and give no
    // note.
    user[2].values.push_back({"Text", "*typed"});
    const std::string layout = saved(user, version1());
    std::vector<Control> v2 = version1();
    v2[0].values[1].second = "Qty (pcs):";
    const RebaseResult r = rebaseLayout({layout, dump(version1()), dump(v2)});
    EXPECT_EQ(linesOf(r.layout).at("Text1.Text"), "\"*typed\",Text") << r.layout;
    EXPECT_TRUE(r.notes.empty());
}

} // namespace
