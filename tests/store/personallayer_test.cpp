// Layers: the shared layout, then the user's own on top. A user's save keeps
// only what differs from the form with the shared layer applied, so that a
// shared layout saved later still applies under it, and the user's changes
// win for the properties they changed.

#include "activation/kivrun.h"
#include "layout/personallayer.h"
#include "layout/saveengine.h"
#include "prompts/scriptedprompts.h"
#include "session/designstate.h"
#include "store/filesstore.h"
#include "support/filetesting.h"
#include "support/memoryhost.h"
#include "support/recordingindicator.h"
#include "support/savesetting.h"

#include <gtest/gtest.h>

using namespace morvane;
using namespace morvane::testing;
using P = PropertyValue;

namespace {

// Works on text alone, with no form or store. A line is left out when the same control's record in
// the shared text has the same line, while the lines that identify the control stay for as long as
// its record does.
TEST(PersonalLayerStore, LeavesOutWhatTheSharedLayoutHolds)
{
    struct Case
    {
        const char *name;
        std::string difference, shared, expected;
    };
    // The leading line is kept even when no record is left, so a difference that is wholly shared
    // comes down to this line and not to empty text.
    const std::string head = " 0 ,False\r\n";
    // In the last case both records say Left 5, yet the line stays: one belongs to element 1 and
    // the other to element 0. In the case with a line break, the quoted value must be matched as a
    // whole and not cut at the break inside it.
    const Case cases[] = {
        {"a shared line is left out",
            head
                + "BEGIN Text1\r\nText1,Name\r\n\" 500 \",Left\r\n\" 700 \",Top\r\nEND_CONTROL\r\n",
            head + "BEGIN Text1\r\nText1,Name\r\n\" 500 \",Left\r\nEND_CONTROL\r\n",
            head + "BEGIN Text1\r\nText1,Name\r\n\" 700 \",Top\r\nEND_CONTROL\r\n"},
        {"a record all shared goes",
            head + "BEGIN Text1\r\nText1,Name\r\n\" 500 \",Left\r\nEND_CONTROL\r\n",
            head + "BEGIN Text1\r\nText1,Name\r\n\" 500 \",Left\r\nEND_CONTROL\r\n", head},
        {"a control the shared layout lacks stays whole",
            head + "BEGIN Text1\r\nText1,Name\r\n\" 500 \",Left\r\nEND_CONTROL\r\n", head,
            head + "BEGIN Text1\r\nText1,Name\r\n\" 500 \",Left\r\nEND_CONTROL\r\n"},
        {"a quoted value with a line break is one line",
            head
                + "BEGIN Text1\r\nText1,Name\r\n\"two\r\nlines\",Caption\r\n\" 1 "
                  "\",Top\r\nEND_CONTROL\r\n",
            head + "BEGIN Text1\r\nText1,Name\r\n\"two\r\nlines\",Caption\r\nEND_CONTROL\r\n",
            head + "BEGIN Text1\r\nText1,Name\r\n\" 1 \",Top\r\nEND_CONTROL\r\n"},
        {"elements are told apart by their index",
            head
                + "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n\" 1 \",Index\r\n\" 5 "
                  "\",Left\r\nEND_CONTROL\r\n",
            head
                + "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n\" 0 \",Index\r\n\" 5 "
                  "\",Left\r\nEND_CONTROL\r\n",
            head
                + "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n\" 1 \",Index\r\n\" 5 "
                  "\",Left\r\nEND_CONTROL\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        personalDifference(c.difference, c.shared, out);
        EXPECT_EQ(out, c.expected);
    }
}

// SaveSetting is a base class, so what it supplies, the file layer among it, exists before the
// store below is built from it.
class PersonalLayerStoreTest : public ::testing::Test, protected SaveSetting
{
protected:
    PersonalLayerStoreTest()
    {
        form.add("Text1")
            .declare("Left", P::integer(120))
            .declare("Top", P::integer(240))
            .declare("Tag", P::text(""));
        state.targetForm = &form;
        state.baseName = "orders";
        state.lastControlIndex = 0;
        store.setPersonalDirectory(own.path());
    }

    // The form as a new start reads it: built afresh, then KivRead.
    using Place = std::pair<std::int64_t, std::int64_t>;
    // Returns Left and Top as a new start would show them. The fresh form must declare the same
    // starting values as the fixture's form, 120 and 240, because a layout holds only differences
    // from these.
    Place readAgain()
    {
        MemoryForm fresh("Orders");
        fresh.add("Text1")
            .declare("Left", P::integer(120))
            .declare("Top", P::integer(240))
            .declare("Tag", P::text(""));
        // A state of its own, so reading the layers back does not disturb the session whose engine
        // is being tested.
        DesignState reading;
        reading.personalLayouts = true;
        readLayers(fresh, store, "orders", reading);
        return {fresh.control(0).getProperty("Left")->asInteger(),
            fresh.control(0).getProperty("Top")->asInteger()};
    }

    TempDir own;
    FilesStore store {files, "app"};
};

// Follows one control through four steps. The shared save gives Left 500 and the personal save Top
// 900, read back as (500, 900). A second shared save of (800, 300) reads as (800, 900), and after
// the reset as (800, 300).
TEST_F(PersonalLayerStoreTest, LayersApplyInOrderAndASharedChangeStaysUnderAPersonalOne)
{
    SaveEngine engine(state, prompts, indicator, store, files);
    ASSERT_EQ(engine.buildDefaults().outcome, SaveReport::Outcome::DefaultsBuilt);
    // The administrator's shared layout moves Text1 right.
    (void)form.control(0).setProperty("Left", P::integer(500));
    prompts.answer(std::optional<std::string>("orders.ini"));
    ASSERT_EQ(engine.save().outcome, SaveReport::Outcome::Saved);
    // A clerk moves it down, for themself: no password, no dialog.
    (void)form.control(0).setProperty("Top", P::integer(900));
    // Counted before the personal save, so that a dialog shown by it would be noticed.
    const size_t asked = prompts.shown().size();
    ASSERT_EQ(engine.saveForMe().outcome, SaveReport::Outcome::Saved);
    EXPECT_EQ(prompts.shown().size(), asked);
    const std::string mine = readBytes(own / "orders.ini");
    // Left is 500 on the form and differs from the default, but the shared layout already holds
    // it. Were it kept here too, a later shared change to Left would never show for this user.
    EXPECT_EQ(mine.find("Left"), std::string::npos) << mine;
    EXPECT_NE(mine.find("\" 900 \",Top"), std::string::npos) << mine;
    EXPECT_EQ(readAgain(), Place(500, 900));

    // A later shared layout still applies under the clerk's own change.
    (void)form.control(0).setProperty("Left", P::integer(800));
    (void)form.control(0).setProperty("Top", P::integer(300));
    // The second shared save puts one more dialog before the file name, so it needs two answers in
    // this order.
    prompts.answer(Prompts::Answer::Ok).answer(std::optional<std::string>("orders.ini"));
    ASSERT_EQ(engine.save().outcome, SaveReport::Outcome::Saved);
    // Left follows the new shared layout, while Top stays at the user's 900 over the shared 300.
    EXPECT_EQ(readAgain(), Place(800, 900));

    // Reset My Changes: the shared layout alone.
    ASSERT_EQ(engine.resetMyChanges().outcome, SaveReport::Outcome::Restored);
    EXPECT_FALSE(std::filesystem::exists(own / "orders.ini"));
    // Top 300 was in the shared layout all along and shows once the personal file is gone.
    EXPECT_EQ(readAgain(), Place(800, 300));
}

} // namespace
