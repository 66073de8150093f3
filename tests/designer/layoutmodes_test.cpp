// The Settings page's mode commands and control creation on the in-memory host.
#include "designer/controlcreation.h"
#include "designer/layoutmodes.h"
#include "prompts/scriptedprompts.h"
#include "support/memoryhost.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using testing::MemoryControl;
using testing::MemoryForm;
using P = PropertyValue;

// The tests compare the whole prompt with these texts, so wording and spacing both count, down to
// the two spaces before "Finally".
const std::string MoveMessage
    = "All fields/controls have been unlocked so they can be moved. Next drag the field(s) to the "
      "desired location (holding the left mouse button down) on the screen.  Finally, return to "
      "Morvane, by clicking the right mouse button, turn Move back to OFF (optional), and save the "
      "desired changes.";
const std::string ResizeMessage
    = "All fields/controls have been unlocked so they can be resized. Next drag the edges of "
      "control(s) to the desired height and width. Return to Morvane to lock controls in place and "
      "save.";
const std::string LockMessage
    = "All fields/controls have locked in place, now you can save the changes.";
// Each reminder ends in an open parenthesis. The form's own caption follows it and a closing one
// ends it, so "Orders" becomes the reminder, then "Orders)".
const std::string MoveReminder = "Move Controls Feature On - Remember to Lock and Save (";
const std::string ResizeReminder = "Resize Controls Feature On - Remember to Lock and Save (";
const std::string NewReminder
    = "Drag New Controls to desired location, return to Morvane to lock and save (";

// The starting values differ from those the creation test expects (0, 0, visible, DragMode 1), so
// a new element that merely kept 600 and 900, hidden and unarmed, would fail there.
MemoryControl &arrayElement(MemoryForm &form, const char *name, int index)
{
    return form.add(name, index)
        .declare("Left", P::integer(600))
        .declare("Top", P::integer(900))
        .declare("Visible", P::boolean(false))
        .declare("DragMode", P::integer(0))
        .declare("Tag", P::text(""));
}

// Three text boxes and a line, which has neither DragMode nor Visible.
struct ModeForm : ::testing::Test
{
    MemoryForm form {"Orders"};
    DesignState state;
    ScriptedPrompts prompts;

    // The Move and Resize test also calls this by hand for each case, so it has to bear running
    // more than once on the same form.
    void SetUp() override
    {
        (void)form.setProperty("Caption", P::text("Orders"));
        // The order of adding matters: the tests read the text boxes as controls 0 to 2 and the
        // line as control 3.
        for (const char *name : {"Text1", "Text2", "Text3"})
            form.add(name).declare("DragMode", P::integer(0)).declare("Visible", P::boolean(false));
        form.add("Line1").declare("X1", P::integer(0));
        state.targetForm = &form;
        // This is an index, not a count: the four controls of a fresh form give 3, and a form with
        // none gives -1.
        state.lastControlIndex = form.controlCount() - 1;
    }
    std::string caption() const { return form.value("Caption").toText(); }
};

TEST_F(ModeForm, MoveAndResizeArmEveryControlRemindAndClose)
{
    struct Case
    {
        const char *name;
        ModeCommand command;
        // References are enough here, because the texts they bind to are constants at namespace
        // scope and outlive every case.
        const std::string &reminder;
        const std::string &message;
        // Written as plain numbers, so the test also pins what an armed mode stores: -1 for on, 0
        // for off.
        std::int16_t move, resize;
    };
    for (const Case &c : {Case {"move", ModeCommand::Move, MoveReminder, MoveMessage, -1, 0},
             Case {"resize", ModeCommand::Resize, ResizeReminder, ResizeMessage, 0, -1}}) {
        SCOPED_TRACE(c.name);
        // Puts the caption back to "Orders", since the second case expects the resize reminder
        // around the plain caption and not around the first case's result.
        SetUp();
        state.moveModeOn = state.resizeModeOn = DesignState::True; // the other flag clears
        prompts.clear();
        // The result tells the caller whether to close the designer: true after Move and Resize,
        // false after Lock and ShowAll.
        EXPECT_TRUE(runModeCommand(state, prompts, c.command));
        EXPECT_EQ(state.moveModeOn, c.move);
        EXPECT_EQ(state.resizeModeOn, c.resize);
        EXPECT_EQ(caption(), c.reminder + "Orders)");
        EXPECT_EQ(prompts.messages(), std::vector<std::string> {c.message});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(form.control(i).value("DragMode"), P::integer(1));
        // The command must neither stop at a control without DragMode nor give it one; reading the
        // undeclared property still yields no value.
        EXPECT_FALSE(form.control(3).getProperty("DragMode")); // the line is passed over
        EXPECT_EQ(captionWithoutReminder(caption()), "Orders");
    }
}

// Where the host's attachment moves controls by keys, or has keys that open
// the designer, a line under the instructions says so; the instructions stay
// word for word.
TEST_F(ModeForm, TheInstructionsNameTheKeysOnALineOfTheirOwn)
{
    const std::string moveKeys = "With the keyboard: Tab to a control; an arrow key moves it one "
                                 "grid step, Ctrl and an arrow one pixel, Shift and an arrow "
                                 "change its size; Ctrl+Z undoes a step.";
    const std::string resizeKeys = "With the keyboard: Tab to a control; an arrow key changes its "
                                   "size one grid step, Ctrl and an arrow one pixel; Ctrl+Z undoes "
                                   "a step.";
    // The added line has two independent parts, the moving keys and the way back. With both, a
    // space joins them; with one, it follows the newline directly; with neither, there is no
    // newline at all.
    const struct
    {
        const char *name;
        ModeCommand command;
        bool keysMove;
        const char *designerKeys;
        // Owned strings, because the expected texts are joined at run time and a pointer into the
        // temporary result would dangle.
        std::string message;
    } rows[] = {
        {"move", ModeCommand::Move, true, "Ctrl+Shift+D",
            MoveMessage + "\n" + moveKeys + " Press Ctrl+Shift+D to return to Morvane."},
        {"resize", ModeCommand::Resize, true, "F9",
            ResizeMessage + "\n" + resizeKeys + " Press F9 to return to Morvane."},
        {"no designer keys", ModeCommand::Move, true, "", MoveMessage + "\n" + moveKeys},
        // The host places drops itself: only its way back.
        {"the host's own drops", ModeCommand::Resize, false, "Ctrl+Shift+D",
            ResizeMessage + "\nPress Ctrl+Shift+D to return to Morvane."},
        {"neither", ModeCommand::Move, false, "", MoveMessage},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The prompts keep what earlier rows showed, and the check below compares the whole list.
        // The caption is not reset between rows, as only messages are compared here.
        prompts.clear();
        state.keysMoveControls = row.keysMove;
        state.designerKeys = row.designerKeys;
        EXPECT_TRUE(runModeCommand(state, prompts, row.command));
        EXPECT_EQ(prompts.messages(), std::vector<std::string> {row.message});
    }
}

TEST_F(ModeForm, LockDisarmsEverythingAndStaysOpen)
{
    (void)runModeCommand(state, prompts, ModeCommand::Move);
    // Drops the message of the Move that armed the controls, so that the list checked below holds
    // Lock's alone.
    prompts.clear();
    EXPECT_FALSE(runModeCommand(state, prompts, ModeCommand::Lock));
    EXPECT_EQ(state.moveModeOn, DesignState::False);
    EXPECT_EQ(state.resizeModeOn, DesignState::False);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form.control(i).value("DragMode"), P::integer(0));
    EXPECT_EQ(prompts.messages(), std::vector<std::string> {LockMessage});
    EXPECT_EQ(caption(), MoveReminder + "Orders)"); // Lock leaves the caption alone
}

TEST_F(ModeForm, ShowAllReachesTheLastControlSilently)
{
    // Set beforehand so that a ShowAll that cleared the mode would be noticed at the end.
    state.moveModeOn = DesignState::True;
    EXPECT_FALSE(runModeCommand(state, prompts, ModeCommand::ShowAll));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form.control(i).value("Visible"), P::boolean(true));
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(state.moveModeOn, DesignState::True);
}

TEST(ModeCommands, AnEmptyFormStillGetsTheReminderAndTheMessage)
{
    MemoryForm form {"Empty"};
    (void)form.setProperty("Caption", P::text("Empty"));
    DesignState state;
    state.targetForm = &form;
    // What controlCount() - 1 gives for a form without controls; the pass over the controls then
    // has nothing to visit, but caption and message still follow.
    state.lastControlIndex = -1;
    ScriptedPrompts prompts;
    EXPECT_TRUE(runModeCommand(state, prompts, ModeCommand::Move));
    EXPECT_EQ(form.value("Caption").toText(), MoveReminder + "Empty)");
    EXPECT_EQ(prompts.messages().size(), 1u);
}

TEST(CaptionReminder, OnlyTheLibrarysOwnRemindersComeOff)
{
    // A reminder comes off only when it opens the caption and a parenthesis closes it, and this
    // repeats for nested ones: Move around New around "Orders" loses both layers. With "Orders
    // (test))" only the last parenthesis goes, so the caption's own pair survives.
    const struct
    {
        const char *name;
        std::string caption, expected;
    } cases[] = {
        {"move", MoveReminder + "Orders)", "Orders"},
        {"resize", ResizeReminder + "Orders)", "Orders"},
        {"new controls", NewReminder + "Orders)", "Orders"},
        {"parentheses inside", MoveReminder + "Orders (test))", "Orders (test)"},
        {"two layers", MoveReminder + NewReminder + "Orders))", "Orders"},
        {"empty inside", MoveReminder + ")", ""},
        // Captions of the host's own are never cut.
        {"own parentheses", "Orders (test)", "Orders (test)"},
        {"close before open", "a) b (c", "a) b (c"},
        {"reminder never closed", MoveReminder + "Orders", MoveReminder + "Orders"},
        {"plain", "Orders", "Orders"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(captionWithoutReminder(c.caption), c.expected);
    }
}

// The form starts with a move reminder already in its caption, so creation has to replace a
// reminder and not wrap a second one around it.
struct CreationForm : ::testing::Test
{
    MemoryForm form {"Orders"};
    DesignState state;

    void SetUp() override
    {
        (void)form.setProperty("Caption", P::text(MoveReminder + "Orders)"));
        // Added without an index, so it belongs to no array and must stay out of the list of
        // arrays.
        form.add("Command9").declare("Caption", P::text("OK"));
        arrayElement(form, "Text1", 0);
        arrayElement(form, "Frame1", 0);
        state.targetForm = &form;
        state.lastControlIndex = form.controlCount() - 1;
        state.savedCaption = "Orders";
    }
};

TEST_F(CreationForm, TheListNamesEachArrayOnceInControlOrder)
{
    // The controls now run Command9, Text1(0), Frame1(0), Text1(1). The second Text1 adds no
    // entry, and the name keeps the place of its first element.
    arrayElement(form, "Text1", 1);
    EXPECT_EQ(controlArraysOf(form, form.controlCount() - 1),
        (std::vector<std::string> {"Text1", "Frame1"}));
}

TEST_F(CreationForm, ANewElementIsPlacedArmedTaggedAndTheMoveModeIsOn)
{
    // Both cases work on the same form, so their order counts: the first takes element 1 and the
    // second therefore gets 2. A tab puts "%2" before the tag's comma.
    const struct
    {
        const char *name, *tab, *tag;
        int element;
    } cases[] = {
        {"no tab", "", ",create.Text1", 1},
        {"tab 2", "2", "%2,create.Text1", 2}, // and a second choice makes element 2
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = state.lastControlIndex;
        EXPECT_EQ(createControl(state, "Text1", c.tab), c.element);
        MemoryControl *element = form.find("Text1", c.element);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->value("Left"), P::integer(0));
        EXPECT_EQ(element->value("Top"), P::integer(0));
        EXPECT_EQ(element->value("Visible"), P::boolean(true));
        EXPECT_EQ(element->value("DragMode"), P::integer(1));
        EXPECT_EQ(element->value("Tag"), P::text(c.tag));
        EXPECT_EQ(form.value("Caption").toText(), NewReminder + "Orders)");
        EXPECT_EQ(state.moveModeOn, DesignState::True);
        // The last index grows with the form, from 2 to 3 and then to 4, so that later passes over
        // the controls include the new one.
        EXPECT_EQ(state.lastControlIndex, before + 1);
    }
}

TEST_F(CreationForm, NothingCreatableChangesNeitherCaptionNorMode)
{
    // Frame1 is an array, yet cannot be created; Text2 does not exist; "text1" shows that the name
    // must match in case.
    for (const char *name : {"Frame1", "Text2", "text1", ""}) {
        SCOPED_TRACE(name);
        const int count = form.controlCount();
        EXPECT_EQ(createControl(state, name, ""), std::nullopt);
        EXPECT_EQ(form.controlCount(), count);
        EXPECT_EQ(form.value("Caption").toText(), MoveReminder + "Orders)");
        EXPECT_EQ(state.moveModeOn, DesignState::False);
    }
}

TEST_F(CreationForm, AGapInTheArrayDoesNotCollideWithALaterElement)
{
    arrayElement(form, "Text1", 2);
    // Elements 0 and 2 exist. Counting them would give 2, which is taken; the next index comes
    // after the highest one, and the gap at 1 stays open.
    EXPECT_EQ(createControl(state, "Text1", ""), 3);
    ASSERT_NE(form.find("Text1", 3), nullptr);
    EXPECT_EQ(form.find("Text1", 2)->value("Tag"), P::text("")); // element 2 untouched
}

} // namespace
} // namespace morvane
