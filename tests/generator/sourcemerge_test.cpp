/*
 * Feeds a property description and a form template to mergeSource and checks the merged text, the
 * way the run ended and its message. Most tests build both inputs as lines, mergeLines joins them
 * with CR LF, and runMerge scripts the answers to the two questions and returns the result
 * together with the questions shown. Expected texts are either golden files or literals that
 * contain the date of the shared fixed clock. The last two tests exercise the line and word
 * splitting directly, without a merge.
 */
#include "generator/sourcemerge.h"
#include "generator/sourcetext.h"
#include "prompts/scriptedprompts.h"

#include "generatortestutil.h"
#include "support/golden.h"

#include <gtest/gtest.h>

#include <random>

namespace morvane {
namespace {

using namespace morvane::testing;
using Answer = Prompts::Answer;

// The date reaches the output through the stamp on generated lines, so the literals below repeat
// it. Changing it here means changing them as well.
const FixedClock mergeClock("12/14/2026");

// Owns what a run leaves behind, because the prompts object dies at the end of runMerge. The
// accessors return references into this object, so the tests hold it in a local variable while
// they read from it.
struct Merged
{
    SourceMergeResult result;
    std::vector<ScriptedPrompts::Shown> shown;

    const std::string &output() const { return result.output; }
    GeneratorOutcome::End end() const { return result.outcome.end; }
    const std::string &message() const { return result.outcome.message; }
};

// The answers are queued in the order in which the merge asks: first whether to force, then
// whether to look for programmable objects. With both left at No, the run adds just the properties
// not yet known for the control and searches for "Createable". An empty pointer callback is
// allowed, and most tests pass none.
Merged runMerge(const std::string &description, const std::string &templateText,
    Answer force = Answer::No, Answer programmable = Answer::No,
    std::function<void(int)> pointer = {})
{
    ScriptedPrompts prompts;
    prompts.answer(force).answer(programmable);
    // The file name is not opened here. It is text that comes back in the first question and in
    // several end messages, which the tests compare literally.
    SourceMergeInput input {description, templateText, "Output.prn", std::move(pointer)};
    // Braced initializers are evaluated from left to right, so the merge has finished before
    // shown() is read. With the two members swapped, the list would be taken before a question was
    // asked.
    Merged merged {mergeSource(input, prompts, mergeClock), prompts.shown()};
    return merged;
}

// For tests that work with lines. It leaves the programmable answer at No and passes no callback;
// tests that need either one call runMerge directly.
Merged mergeLines(const std::vector<std::string> &description,
    const std::vector<std::string> &templ, Answer force = Answer::No)
{
    return runMerge(crlf(description), crlf(templ), force);
}

// The template through its "++END SEARCH++" line.
std::vector<std::string> throughEndSearch(std::vector<std::string> lines)
{
    // Drops lines from the back until the marker line is last, and keeps that line. Without a
    // marker the result is empty.
    while (!lines.empty() && lines.back().find("++END SEARCH++") == std::string::npos)
        lines.pop_back();
    return lines;
}

// Inserts behind the first line that contains the marker. A missing marker is a fatal failure,
// which ends this helper but not the calling test; FAIL() also requires the function to return
// void.
void insertAfter(std::vector<std::string> &lines, const std::string &marker,
    const std::vector<std::string> &added)
{
    for (auto it = lines.begin(); it != lines.end(); ++it)
        if (it->find(marker) != std::string::npos) {
            // Inserting invalidates the iterator, so the function has to return at once instead of
            // going on with the loop.
            lines.insert(it + 1, added.begin(), added.end());
            return;
        }
    FAIL() << "no " << marker;
}

// Compares complete outputs with stored files. The runs named "again" use kivgrid.frm as their
// template, which already holds lines for the control, while the others start from template.frm.
TEST(SourceMergeGolden, EverySectionAndLineFormat)
{
    struct Case
    {
        const char *golden;
        const char *description;
        const char *templ;
        Answer force;
        Answer programmable;
    };
    const Case cases[] = {
        // New control into the designer's own template: every section and format.
        {"kivgrid-new.golden", "kivgrid.prn", "template.frm", Answer::No, Answer::No},
        // Forcing also generates the predefined BackColor.
        {"kivgrid-new-forced.golden", "kivgrid.prn", "template.frm", Answer::Yes, Answer::No},
        // A second run: existing lines are kept; LineColor, missing from TRY,
        // is generated again before the first keyword line of each section.
        {"kivgrid-again.golden", "kivgrid.prn", "kivgrid.frm", Answer::No, Answer::No},
        // A forced second run replaces every existing line in its place.
        {"kivgrid-again-forced.golden", "kivgrid.prn", "kivgrid.frm", Answer::Yes, Answer::No},
        // Programmable objects: Column's Caption becomes Columns(Cycle).Caption.
        {"column-programmable.golden", "column.prn", "template.frm", Answer::No, Answer::Yes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        const Merged merged = runMerge(readTestData(std::string("generator/") + c.description),
            readTestData(std::string("generator/") + c.templ), c.force, c.programmable);
        // A non-fatal check, so a run that ends early still has its output compared and the
        // remaining cases still run.
        EXPECT_EQ(merged.end(), GeneratorOutcome::End::Completed) << merged.message();
        expectMatchesGolden(merged.output(), std::string("generator/") + c.golden);
    }
}

TEST(SourceMerge, AsksBothQuestionsWithTitlesAndNoAsDefault)
{
    const Merged merged = mergeLines(descriptionLines({"Level Integer"}), templateLines());
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(merged.shown.size(), 2u);
    EXPECT_EQ(merged.shown[0].text,
        "Going to generate source code from file:Output.prn Do you want to force all "
        "properties in (click yes) or only create new properties currently unknown for "
        "this control (click no).");
    EXPECT_EQ(merged.shown[0].title, "Force Entries");
    EXPECT_EQ(merged.shown[1].text,
        "Normally the program searches for Createable Objects, Optionally it can search "
        "for Programmable Objects (like columns in a Grid). If you want Programmable "
        "Objects instead of Createable Objects Click yes. Click no by default to do "
        "Programmable Objects.");
    EXPECT_EQ(merged.shown[1].title, "Createable / Programmable Objects");
    for (const auto &shown : merged.shown) {
        EXPECT_EQ(shown.buttons, Prompts::Buttons::YesNoCancel);
        EXPECT_EQ(shown.defaultButton, Answer::No);
    }
}

// Covers a Cancel at the first and at the second question. In both cases the run must end without
// a message and without a single line of output, unlike a later cancel with a reason, which keeps
// the lines already written.
TEST(SourceMerge, CancelInEitherQuestionLeavesAnEmptyOutput)
{
    for (const auto &[force, programmable] :
        {std::pair {Answer::Cancel, Answer::No}, std::pair {Answer::No, Answer::Cancel}}) {
        std::vector<int> pointers;
        const Merged merged = runMerge(crlf(descriptionLines({"Level Integer"})),
            crlf(templateLines()), force, programmable, [&](int p) { pointers.push_back(p); });
        EXPECT_EQ(merged.end(), GeneratorOutcome::End::Cancelled);
        EXPECT_EQ(merged.message(), "");
        EXPECT_EQ(merged.output(), "");
        // The first pointer change comes after the second answer, so a run cancelled in either
        // question must not touch the pointer.
        EXPECT_TRUE(pointers.empty());
    }
}

// Expects exactly two calls, 11 and then 0. A missing final 0, an additional call or the reverse
// order fails the comparison.
TEST(SourceMerge, BusyPointerFromSecondAnswerToEnd)
{
    std::vector<int> pointers;
    runMerge(crlf(descriptionLines({"Level Integer"})), crlf(templateLines()), Answer::No,
        Answer::No, [&](int p) { pointers.push_back(p); });
    EXPECT_EQ(pointers, (std::vector<int> {11, 0}));
}

// BackColor and Enabled count as predefined and get no lines of their own without forcing. The ADD
// and LOAD lines belong to the object and not to a property, so they appear all the same.
TEST(SourceMerge, PredefinedPropertiesAloneGiveOnlyAddAndLoadLines)
{
    const auto templ = templateLines();
    const Merged merged
        = mergeLines(descriptionLines({"BackColor OLE_COLOR", "Enabled Boolean"}), templ);
    ASSERT_EQ(merged.end(), GeneratorOutcome::End::Completed) << merged.message();
    // The expected text is the template itself, cut after the end marker, with the new lines put
    // in. Comparing the whole list also catches a stray line in a section that should have stayed
    // as it was.
    auto expected = throughEndSearch(templ);
    // Here the date stands before the name. The lines generated for TRY carry the stamp the other
    // way round, as "'Created by Kiv12/14/2026".
    const std::string stamp = "'12/14/2026Created by Kiv";
    insertAfter(expected, "++START ADD++",
        {"If Combo2.Text = \"Kiv1\" Then TempIndx = Frmname.Kiv1().Count: Set "
         "SaveControl = Frmname.Kiv1(TempIndx): GoTo goodfin"
                + stamp,
            "If Combo2.Text = \"Kiv2\" Then TempIndx = Frmname.Kiv2().Count: Set "
            "SaveControl = Frmname.Kiv2(TempIndx): GoTo goodfin"
                + stamp,
            "If Combo2.Text = \"Kiv3\" Then TempIndx = Frmname.Kiv3().Count: Set "
            "SaveControl = Frmname.Kiv3(TempIndx): GoTo goodfin"
                + stamp});
    // The number in left(Y, 4 ) is the length of the base name plus one digit: "Kiv1" has four
    // characters.
    insertAfter(expected, "++START LOAD++",
        {"If left(Y, 4 ) = \"Kiv1\" Then Load Frmname.Kiv1(Val(Kiv))" + stamp,
            "If left(Y, 4 ) = \"Kiv2\" Then Load Frmname.Kiv2(Val(Kiv))" + stamp,
            "If left(Y, 4 ) = \"Kiv3\" Then Load Frmname.Kiv3(Val(Kiv))" + stamp});
    EXPECT_EQ(crlfLines(merged.output()), expected);
}

// Forcing lifts the exclusion for BackColor but not for Enabled and Text, which stay out of the
// output either way.
TEST(SourceMerge, ForcingGeneratesPredefinedButNeverEnabledOrText)
{
    const Merged merged
        = mergeLines(descriptionLines({"BackColor OLE_COLOR", "Enabled Boolean", "Text String"}),
            templateLines(), Answer::Yes);
    ASSERT_EQ(merged.end(), GeneratorOutcome::End::Completed) << merged.message();
    EXPECT_EQ(sectionsMentioning(merged.output(), "\"BackColor\""),
        (std::vector<std::string> {"TRY", "NOT BOOLEAN", "SAVE", "READ"}));
    EXPECT_TRUE(sectionsMentioning(merged.output(), "\"Enabled\"").empty());
    // The quotes in the search text matter: generated code such as Combo2.Text contains the bare
    // word Text even when no property of that name was generated.
    EXPECT_TRUE(sectionsMentioning(merged.output(), "\"Text\"").empty());
}

// The type word of an entry decides which sections get a line. For example, Boolean trades NOT
// BOOLEAN for BOOLEAN and TEXT SET for COMBO SET, and a colour gets neither of the two SET
// sections.
TEST(SourceMerge, CategoryDecidesTheSections)
{
    struct Case
    {
        const char *entry;
        const char *quoted;
        // One element per output line that contains the quoted name, in output order. A section
        // that received two such lines would be listed twice and fail the comparison.
        std::vector<std::string> sections;
    };
    const std::vector<Case> cases = {
        {"Level Integer", "\"Level\"", {"TRY", "NOT BOOLEAN", "SAVE", "READ", "TEXT SET"}},
        {"Label String", "\"Label\"", {"TRY", "NOT BOOLEAN", "SAVE", "READ", "TEXT SET"}},
        {"Bold Boolean", "\"Bold\"", {"TRY", "BOOLEAN", "SAVE", "COMBO SET", "READ"}},
        {"Look FontIFontDisp", "\"Look\"", {"TRY", "NOT BOOLEAN", "SAVE", "COMBO SET", "READ"}},
        {"Shade OLE_COLOR", "\"Shade\"", {"TRY", "NOT BOOLEAN", "SAVE", "READ"}},
        // A type that matches no test is its own category and gets no TEXT SET line.
        {"Count Long", "\"Count\"", {"TRY", "NOT BOOLEAN", "SAVE", "READ"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const Merged merged = mergeLines(descriptionLines({c.entry}), templateLines());
        ASSERT_EQ(merged.end(), GeneratorOutcome::End::Completed) << merged.message();
        EXPECT_EQ(sectionsMentioning(merged.output(), c.quoted), c.sections);
    }
    const Merged integer = mergeLines(descriptionLines({"Level Integer"}), templateLines());
    // Kiv inside Val() is fixed text of the generated code and not the base name: the tests with
    // objects Grid and Pad expect the same Val(Kiv). The name in the stamp does follow the object.
    EXPECT_NE(integer.output().find("If Descrip = \"Level\" Then Frmname.Controls(i).Level = "
                                    "Val(Kiv): GoTo getprop'12/14/2026Created by Kiv\r\n"),
        std::string::npos);
}

// The type word of the property names the group to look up. Each member line is turned round to
// value, dash, name: "_edgeNone = 0" loses its underscore and becomes "0 - edgeNone".
TEST(SourceMerge, ConstantPropertyTakesItsGroup)
{
    const auto description = descriptionLines({"Edge EdgeConstants", "Fill FillConstants"}, "Kiv",
        {"Constant Groups", "\nEdgeConstants (2)", "_edgeNone = 0", "edgeRaised = 1 ' raised",
            "\nFillConstants (1)", "fillSolid = 5"});
    const Merged merged = mergeLines(description, templateLines());
    ASSERT_EQ(merged.end(), GeneratorOutcome::End::Completed) << merged.message();
    // The match runs from the start marker to the end marker, so it also proves that the section
    // holds nothing else. Whatever follows the equals sign counts as the value, which is why "1 '
    // raised" keeps its remark.
    EXPECT_NE(merged.output().find(crlf({"' ++START CONSTANTS++", "If kivprop.Text = \"Edge\" Then",
                  "     Combo1.AddItem \"0 - edgeNone\"",
                  "     Combo1.AddItem \"1 ' raised - edgeRaised\"", "End If",
                  "If kivprop.Text = \"Fill\" Then", "     Combo1.AddItem \"5 - fillSolid\"",
                  "End If", "' ++END CONSTANTS++"})),
        std::string::npos)
        << merged.output();
}

// The description has a constant group, but not EdgeConstants. The search for it runs off the end
// of the description, and the run ends as a failure with the error number and text in the message.
TEST(SourceMerge, ConstantPropertyWithoutItsGroupFails)
{
    const Merged merged = mergeLines(descriptionLines({"Edge EdgeConstants"}, "Kiv",
                                         {"Constant Groups", "\nOther (1)", "a = 1"}),
        templateLines());
    EXPECT_EQ(merged.end(), GeneratorOutcome::End::Failed);
    EXPECT_EQ(merged.message(), " 62Input past end of file Occurred during source build.");
}

// The old line is recognized although its spacing differs from the generated form ("t$ = " against
// "t$="). The new line must stand between the same two neighbours, and its descrip$ text is the
// description line without the leading blanks.
TEST(SourceMerge, ForcingReplacesAnExistingTryLineInItsPlace)
{
    const auto templ = templateLines({{"TRY",
        {"' before",
            "t$ = \"Level\": descrip$ = \"old\": typeP = \"Numeric\": gosub "
            "tryprop",
            "' after"}}});
    const Merged merged = mergeLines(descriptionLines({"Level Integer"}), templ, Answer::Yes);
    ASSERT_EQ(merged.end(), GeneratorOutcome::End::Completed) << merged.message();
    EXPECT_NE(merged.output().find(crlf({"' before",
                  "t$=\"Level\": descrip$=\"About Level.\":typeP=\"Numeric\": gosub tryprop  "
                  "'Created by Kiv12/14/2026",
                  "' after"})),
        std::string::npos);
    // The generated NOT BOOLEAN line contains t$ as well. If the old line had been left next to
    // its replacement, TRY would be listed twice.
    EXPECT_EQ(sectionsMentioning(merged.output(), "t$"),
        (std::vector<std::string> {"TRY", "NOT BOOLEAN"}));

    // Without forcing the existing line stays and nothing is generated for it.
    const Merged kept = mergeLines(descriptionLines({"Level Integer"}), templ, Answer::No);
    // A line in TRY is what makes Level known. The later sections therefore stay without it, even
    // though they hold no line for it yet.
    EXPECT_EQ(sectionsMentioning(kept.output(), "\"Level\""), (std::vector<std::string> {"TRY"}));
}

// In CONSTANTS the old block goes from its If line through its End If; in ADD the lines naming
// Kiv1 and Kiv2 go, indented or not. Lines that belong to neither, here "' kept", survive behind
// the new ones.
TEST(SourceMerge, ForcingDropsWholeConstantBlocksAndAllAddLines)
{
    const auto templ
        = templateLines({{"CONSTANTS",
                             {"If kivprop.Text = \"Edge\" Then", "     Combo1.AddItem \"7 - old\"",
                                 "End If", "' kept"}},
            {"ADD", {"If Combo2.Text = \"Kiv1\" Then old", "  Kiv2 old", "' kept"}}});
    const auto description = descriptionLines(
        {"Edge EdgeConstants"}, "Kiv", {"Constant Groups", "\nEdgeConstants (1)", "edgeNone = 0"});
    const Merged merged = mergeLines(description, templ, Answer::Yes);
    ASSERT_EQ(merged.end(), GeneratorOutcome::End::Completed) << merged.message();
    // This searches the whole output for three letters, so names used in this test must not
    // contain them; a property called Bold would make it fail.
    EXPECT_EQ(merged.output().find("old"), std::string::npos) << merged.output();
    EXPECT_NE(
        merged.output().find(crlf({"     Combo1.AddItem \"0 - edgeNone\"", "End If", "' kept"})),
        std::string::npos);
    EXPECT_NE(merged.output().find("GoTo goodfin'12/14/2026Created by Kiv\r\n' kept\r\n"),
        std::string::npos);
}

// Existing lines are matched in output order, so a line that stands too late is not found in time.
// Width is not in the description at all, and its line is still copied.
TEST(SourceMerge, OutOfOrderExistingLineCountsAsAbsent)
{
    // Level's line stands after Width's keyword line: Level is generated before
    // Width's line and its old line stays further down.
    const std::string levelRead = "If Descrip = \"Level\" Then old";
    const std::string widthRead = "If Descrip = \"Width\" Then old";
    const auto templ = templateLines({{"READ", {widthRead, levelRead}}});
    const Merged merged = mergeLines(descriptionLines({"Level Integer"}), templ);
    ASSERT_EQ(merged.end(), GeneratorOutcome::End::Completed) << merged.message();
    // The expected text spans the complete READ section, which pins both the place of the new line
    // and the survival of the two old ones.
    EXPECT_NE(merged.output().find(crlf({"' ++START READ++",
                  "If Descrip = \"Level\" Then Frmname.Controls(i).Level = Val(Kiv): GoTo "
                  "getprop'12/14/2026Created by Kiv",
                  widthRead, levelRead, "' ++END READ++"})),
        std::string::npos);
}

// The names count from zero, so 101 entries end with Prop100 and the 102nd is Prop101.
TEST(SourceMerge, RoomForOneHundredAndOneProperties)
{
    for (int count : {101, 102}) {
        SCOPED_TRACE(count);
        std::vector<std::string> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back("Prop" + std::to_string(i) + " Integer");
        const Merged merged = mergeLines(descriptionLines(entries), templateLines());
        if (count == 101) {
            EXPECT_EQ(merged.end(), GeneratorOutcome::End::Completed) << merged.message();
            // Five is the number of sections that an Integer property reaches: TRY, NOT BOOLEAN,
            // SAVE, READ and TEXT SET.
            EXPECT_EQ(sectionsMentioning(merged.output(), "\"Prop100\"").size(), 5u);
        } else {
            EXPECT_EQ(merged.end(), GeneratorOutcome::End::Failed);
            EXPECT_EQ(merged.message(), " 9Subscript out of range Occurred during source build.");
            // A failure does not discard the output. The line for Prop100 has already been written
            // when Prop101 finds no room.
            EXPECT_NE(merged.output().find("\"Prop100\""), std::string::npos);
            EXPECT_EQ(merged.output().find("\"Prop101\""), std::string::npos);
        }
    }
}

// Shows that the compared length is computed: "Grid3" has five characters where "Kiv3" has four.
TEST(SourceMerge, FourLetterBaseNameGivesFiveInLoadLines)
{
    const Merged merged = mergeLines(descriptionLines({"Level Integer"}, "Grid"), templateLines());
    ASSERT_EQ(merged.end(), GeneratorOutcome::End::Completed) << merged.message();
    EXPECT_NE(merged.output().find("If left(Y, 5 ) = \"Grid3\" Then Load Frmname.Grid3(Val(Kiv))'"
                                   "12/14/2026Created by Grid\r\n"),
        std::string::npos);
}

TEST(SourceMerge, OutputEndsWithTheEndSearchLine)
{
    const auto templ = templateLines();
    const Merged merged = mergeLines(descriptionLines({"Level Integer"}), templ);
    ASSERT_EQ(merged.end(), GeneratorOutcome::End::Completed) << merged.message();
    // crlfLines marks a last line that lacks its line end, so this comparison also proves that the
    // output closes with CR LF.
    EXPECT_EQ(crlfLines(merged.output()).back(), "' ++END SEARCH++");
    EXPECT_EQ(merged.output().find("Sub tail"), std::string::npos);
}

// Each object in the description uses up one START CODE section of the template. The first run has
// one section for two objects and must stop with the missing label; the second run gets another
// section and completes.
TEST(SourceMerge, SecondCreateableObjectNeedsAFurtherStartCode)
{
    // After the methods, the lists go on at the next line holding "Constant".
    const std::vector<std::string> description = {"\nKiv Createable Object", "Members of Kiv",
        "\nProperties (1)", "\nLevel Integer", "  How level.", "\nKiv Methods (0)", "No Constants",
        "\nPad Createable Object", "Members of Pad", "\nProperties (1)", "\nDepth Single",
        "  How deep.", "\nPad Methods (0)", "Constant Groups"};
    auto templ = templateLines();
    const Merged missing = mergeLines(description, templ);
    EXPECT_EQ(missing.end(), GeneratorOutcome::End::MissingLabel);
    EXPECT_EQ(missing.message(), "Missing label:++START CODE++ in Morvane.FRM, can't complete.");

    // Index 3 is directly behind the first "++END TRY++", after the head line and the two markers
    // of that section. The second pair therefore comes before NOT BOOLEAN, where the search for
    // another START CODE still finds it.
    templ.insert(templ.begin() + 3, {"' ++START CODE++ second object", "' ++END TRY++"});
    const Merged merged = mergeLines(description, templ);
    ASSERT_EQ(merged.end(), GeneratorOutcome::End::Completed) << merged.message();
    EXPECT_EQ(sectionsMentioning(merged.output(), "\"Level\"").front(), "TRY");
    EXPECT_EQ(sectionsMentioning(merged.output(), "\"Depth\"").front(), "TRY");
    // Both objects' properties reach every later section, stamped with the last object.
    EXPECT_NE(merged.output().find("If Descrip = \"Level\" Then Frmname.Controls(i).Level = "
                                   "Val(Kiv): GoTo getprop'12/14/2026Created by Pad"),
        std::string::npos);
}

// Pairs each way of ending with its full message text. Both the kind of end and the wording are
// compared, including the blank in front of an error number.
TEST(SourceMerge, EndsWithExactMessages)
{
    struct Case
    {
        const char *name;
        std::string description;
        std::string templ;
        GeneratorOutcome::End end;
        std::string message;
    };
    // Shared by the endings that give a reason. The specific cause is put in front of it.
    const std::string reasonTail
        = " BuildSource process was canceled.  You can view Morvane.New and Output.prn to see why.";
    auto withoutRead = templateLines();
    // std::erase removes elements equal to the whole string, so the text must match the template
    // line exactly. The END READ line stays, and the missing start marker alone ends the run.
    std::erase(withoutRead, "' ++START READ++");
    auto countLine = descriptionLines({"Level Integer"});
    // Index 3 is the line with the property count, behind the library line, the object line and
    // the "Members of" line. Here it loses its closing parenthesis.
    countLine[3] = "\nProperties (1";
    auto emptyLine = descriptionLines({"Level Integer"});
    // Index 6 lies between the description of Level and the methods line, where the next entry is
    // expected. An empty line there, or one holding just a line feed, has no first word and ends
    // the run with error 5.
    emptyLine.insert(emptyLine.begin() + 6, "");
    auto lineFeedLine = descriptionLines({"Level Integer"});
    lineFeedLine.insert(lineFeedLine.begin() + 6, "\n");
    const std::string notFound
        = "Source file:Output.prn Createable Object not found.  Can't create source.";
    // Neighbouring cases differ in small ways. A template that stops right at START CODE ends with
    // a reason, but with one more line behind the marker the run gets further and misses END TRY
    // instead.
    const std::vector<Case> cases = {
        {"empty description", "", crlf(templateLines()), GeneratorOutcome::End::ObjectNotFound,
            notFound},
        {"object line is the last line", crlf({"x", "Kiv Createable"}), crlf(templateLines()),
            GeneratorOutcome::End::ObjectNotFound, notFound},
        {"empty template", crlf(descriptionLines({"Level Integer"})), "",
            GeneratorOutcome::End::MissingLabel,
            "Missing label:++START CODE++ in Morvane.FRM, can't complete."},
        {"template ends at START CODE", crlf(descriptionLines({"Level Integer"})),
            crlf({"head", "' ++START CODE++"}), GeneratorOutcome::End::ReasonCancelled,
            "Reached End of Current File Unexpectedly." + reasonTail},
        {"count line without )", crlf(countLine), crlf(templateLines()),
            GeneratorOutcome::End::ReasonCancelled,
            "Missing number of properties (##)" + reasonTail},
        {"no START READ", crlf(descriptionLines({"Level Integer"})), crlf(withoutRead),
            GeneratorOutcome::End::MissingLabel,
            "Missing label:++START READ++ in Morvane.FRM, can't complete."},
        {"no END TRY", crlf(descriptionLines({"Level Integer"})), crlf({"' ++START CODE++", "x"}),
            GeneratorOutcome::End::MissingLabel,
            "Missing label:++END TRY++ in Morvane.FRM, can't complete."},
        {"empty description line", crlf(emptyLine), crlf(templateLines()),
            GeneratorOutcome::End::Failed,
            " 5Invalid procedure call or argument Occurred during source build."},
        {"line feed description line", crlf(lineFeedLine), crlf(templateLines()),
            GeneratorOutcome::End::Failed,
            " 5Invalid procedure call or argument Occurred during source build."},
        {"skipped entry runs to the end",
            crlf({"\nKiv Createable", "x", "(1)", "\nTag String", "  About the tag.",
                "Kiv Methods"}),
            crlf(templateLines()), GeneratorOutcome::End::Failed,
            " 62Input past end of file Occurred during source build."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Merged merged = runMerge(c.description, c.templ);
        EXPECT_EQ(merged.end(), c.end);
        EXPECT_EQ(merged.message(), c.message);
    }
}

// The lines before START CODE are copied before the property count is read. When the count turns
// out to have no parentheses, "head" is already written, but the marker line and what follows it
// are not.
TEST(SourceMerge, CancelWithReasonKeepsWhatWasWritten)
{
    auto countLine = descriptionLines({"Level Integer"});
    countLine[3] = "\nProperties 1";
    const Merged merged = mergeLines(countLine, {"head", "' ++START CODE++", "after"});
    EXPECT_EQ(merged.end(), GeneratorOutcome::End::ReasonCancelled);
    EXPECT_EQ(merged.output(), crlf({"head"}));
}

// The same description is read with both answers. It names its object with "Programmable", so the
// search for "Createable" finds nothing, while the other answer completes.
TEST(SourceMerge, ProgrammableObjectsAreFoundByTheirKeyword)
{
    const auto description = crlf({"x", "\nColumn Programmable", "y", "(1)", "\nCaption String",
        "  Heading.", "\nColumn Methods"});
    const Merged createable = runMerge(description, crlf(templateLines()), Answer::No, Answer::No);
    EXPECT_EQ(createable.end(), GeneratorOutcome::End::ObjectNotFound);
    // Caption is predefined, but in its programmable form it is unknown.
    const Merged programmable
        = runMerge(description, crlf(templateLines()), Answer::No, Answer::Yes);
    EXPECT_EQ(programmable.end(), GeneratorOutcome::End::Completed) << programmable.message();
    EXPECT_NE(programmable.output().find("t$=\"Columns(Cycle).Caption\""), std::string::npos);
}

// Tag is skipped, and the text after its description begins with further line feeds much like an
// entry does. Taken for one, it would yield a property called More; the reader must pass over it
// and still find Level.
TEST(SourceMerge, SkippedEntryPassesOverItsSecondParagraph)
{
    const Merged merged = mergeLines(
        {"\nKiv Createable", "x", "(2)", "\nTag String", "  About.", "\n\n  More about it.",
            "\nLevel Integer", "  Level.", "\nKiv Methods", "Constant Groups"},
        templateLines());
    ASSERT_EQ(merged.end(), GeneratorOutcome::End::Completed) << merged.message();
    EXPECT_EQ(merged.output().find("\"More\""), std::string::npos);
    EXPECT_EQ(sectionsMentioning(merged.output(), "\"Level\"").size(), 5u);
}

// The third word, Index, makes the generated access an indexed one, so the property name is
// followed by (Cycle).
TEST(SourceMerge, IndexedEntryGetsCycle)
{
    const Merged merged = mergeLines(descriptionLines({"ColWidth Single Index"}), templateLines());
    EXPECT_NE(merged.output().find("Frmname.Controls(IndexProp).ColWidth(Cycle)= y: GoTo showit"),
        std::string::npos);
}

TEST(SourceMerge, LinesReadEndAtCarriageReturnOnly)
{
    // A template with line feeds only is a single line: the START CODE line, with
    // nothing after it.
    std::string lfTemplate;
    for (const std::string &line : templateLines())
        lfTemplate += line + "\n";
    const Merged merged = runMerge(crlf(descriptionLines({"Level Integer"})), lfTemplate);
    EXPECT_EQ(merged.end(), GeneratorOutcome::End::ReasonCancelled);

    // A lone line feed inside a template line survives, and the line is ended by CR LF.
    auto templ = templateLines({{"TRY", {"' a\nb"}}});
    const Merged kept = mergeLines(descriptionLines({"Level Integer"}), templ);
    // The CR LF at both ends of the searched text shows that the line feed neither split the line
    // nor was turned into a line end.
    EXPECT_NE(kept.output().find("\r\n' a\nb\r\n"), std::string::npos);
}

// Runs arbitrary bytes and pieces of the formats through the merge: every run ends.
TEST(SourceMerge, AnyInputEnds)
{
    // Mixes line ends, blanks, odd bytes, keywords and markers, so that random text also gets past
    // the first searches. The zero byte is built with a count because the literal "\0" would
    // convert to an empty string.
    const std::vector<std::string> pieces = {"\r", "\n", "\r\n", " ", "\f", std::string(1, '\0'),
        "\xff", "(", ")", "=", "\"", "_", "If ", "t$ = ", "Print ", "Createable", "Programmable",
        "Methods", "Events", "Constant", "Constant Groups", "Index", "Integer", "Constants", "Kiv",
        "End If", "++START CODE++", "++END TRY++", "++START SAVE++", "++END SAVE++",
        "++START CONSTANTS++", "++END CONSTANTS++", "++START ADD++", "++END ADD++",
        "++END SEARCH++", "++START READ++", "++START TEXT SET++"};
    // The fixed seed brings a failing round back when the same build runs again.
    std::mt19937 random(20261214);
    // The length counts pieces, not bytes, and zero gives an empty text.
    const auto text = [&](int length) {
        std::string result;
        for (int i = 0; i < length; ++i)
            result += pieces[random() % pieces.size()];
        return result;
    };
    const std::string fullTemplate = crlf(templateLines());
    const std::string fullDescription = readTestData("generator/kivgrid.prn");
    for (int round = 0; round < 400; ++round) {
        std::string description = text(random() % 200);
        if (round % 3 == 0) {
            // A real description with pieces dropped in.
            description = fullDescription;
            // The remainder needs a description that is not empty, so kivgrid.prn must have
            // content. Each of the five insertions adds one to three pieces.
            for (int i = 0; i < 5; ++i)
                description.insert(random() % description.size(), text(1 + random() % 3));
        }
        // Together with the choice by thirds above, this covers the combinations: round 3 has the
        // real description with the full template, round 6 has it with a random one, and round 1
        // has random text with the full template.
        const std::string templ = round % 2 ? fullTemplate : text(random() % 200);
        // Both force answers run on the same pair of texts, while the programmable answer is drawn
        // again for each run.
        for (Answer force : {Answer::No, Answer::Yes}) {
            const Answer programmable = random() % 2 ? Answer::Yes : Answer::No;
            const Merged merged = runMerge(description, templ, force, programmable);
            // No particular ending is expected, since arbitrary input may fail in many ways; what
            // was written must still consist of finished lines. The check for empty output keeps
            // size() - 2 from wrapping around.
            if (!merged.output().empty())
                EXPECT_EQ(merged.output().substr(merged.output().size() - 2), "\r\n");
        }
    }
}

TEST(SourceText, SplitsLinesAtCarriageReturns)
{
    struct Case
    {
        const char *text;
        std::vector<std::string> lines;
    };
    // A carriage return ends a line and takes one directly following line feed with it. A second
    // line feed starts the next line, which is how the description lines above come to begin with
    // "\n". A final line end adds no empty line, and a last line without one still counts.
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\rb", {"a", "b"}},
        {"a\nb\r\n\nc", {"a\nb", "\nc"}},
        {"a\r\n\n\nb\r\n", {"a", "\n\nb"}},
    };
    for (const Case &c : cases) {
        // PrintToString escapes control characters, so the trace shows which case failed instead
        // of printing raw line ends.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        const auto lines = splitSourceLines(c.text);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines);
    }
}

// Line feeds and form feeds are passed over before the first word. After that a line feed belongs
// to the word it touches: " a\nb  c\n" gives "a\nb" and "c\n".
TEST(SourceText, WordsSkipBlanksAndLeadingLineFeeds)
{
    struct Case
    {
        const char *line;
        std::vector<std::string> words;
        // The line from its first word to its end, with inner blanks unchanged. It is empty if the
        // line has no word.
        const char *fromFirst;
    };
    const std::vector<Case> cases = {
        {"", {}, ""},
        {"   ", {}, ""},
        {"\nBackColor OLE_COLOR", {"BackColor", "OLE_COLOR"}, "BackColor OLE_COLOR"},
        {"\n\n  \f\n  Text of it", {"Text", "of", "it"}, "Text of it"},
        {" a\nb  c\n", {"a\nb", "c\n"}, "a\nb  c\n"},
        {"\n", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.line)));
        std::vector<std::string> words;
        std::size_t pos = 0;
        // nextSourceWord moves pos forward itself and returns an empty result when no word is
        // left, which ends the loop.
        while (auto word = nextSourceWord(c.line, pos))
            words.emplace_back(word->text);
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(fromFirstSourceWord(c.line), c.fromFirst);
    }
}

} // namespace
} // namespace morvane
