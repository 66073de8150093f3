// The Colors page's group commands on the in-memory host.
#include "designer/colorcommands.h"
#include "support/memoryhost.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace morvane {
namespace {

using testing::MemoryControl;
using testing::MemoryForm;
using P = PropertyValue;

// Differs from Chosen and from both form colours, so a control holding Chosen can only have got it
// from the command under test.
constexpr std::uint32_t Start = 0x123456;
constexpr std::uint32_t Chosen = 0x00A0FF;

// Gives a control both colour properties and returns the same control, so callers can chain its
// Caption or Text. With readOnly set, both colours refuse writes.
MemoryControl &colored(MemoryControl &c, bool readOnly = false)
{
    return c.declare("BackColor", P::integer(Start), readOnly)
        .declare("ForeColor", P::integer(Start), readOnly);
}

// One control of each kind the group commands tell apart.
struct ColorForm : ::testing::Test
{
    MemoryForm form {"Orders"};
    ColorSamples samples;

    void SetUp() override { build(); }
    // Replaces the whole form, which discards colours left by an earlier command. The samples are
    // not reset here.
    void build()
    {
        form = MemoryForm {"Orders"};
        form.declare("BackColor", P::integer(0xC0C0C0)).declare("ForeColor", P::integer(0x80));
        colored(form.add("Label1")).declare("Caption", P::text("Customer"));
        colored(form.add("Label2")).declare("Caption", P::text(""));
        colored(form.add("Text1")).declare("Text", P::text("Smith"));
        colored(form.add("Text2")).declare("Text", P::text(""));
        colored(form.add("Marker")).declare("Text", P::text("****%%%"));
        // Refuses every colour: the loop goes on past it.
        colored(form.add("Fixed"), true)
            .declare("Caption", P::text("Total"))
            .declare("Text", P::text("12"));
        // Has no colour properties at all, so recolored() must ask for the property before
        // comparing its value.
        form.add("Timer1").declare("Interval", P::integer(100));
        colored(form.add("Check1")).declare("Caption", P::text("Paid"));
        // Its colours are writable but its Text cannot be read, and no group below is expected to
        // reach it.
        colored(form.add("Unreadable")).declareUnreadable("Text");
    }

    // Collects the names of controls whose given property now equals Chosen. The form's own colour
    // is not looked at, so tests check that separately.
    std::set<std::string> recolored(const char *property)
    {
        std::set<std::string> names;
        for (int i = 0; i < form.controlCount(); ++i) {
            MemoryControl &c = form.control(i);
            if (c.getProperty(property) && c.value(property) == P::integer(Chosen))
                names.insert(c.controlName());
        }
        return names;
    }
};

TEST_F(ColorForm, EachGroupReachesItsOwnControls)
{
    // Label2 has an empty caption and is missing from both caption groups. Fixed has a caption and
    // a text but keeps Start everywhere because its colours are read-only. Check1 was added after
    // Fixed, so finding it in the caption sets proves that a refused write does not end the loop.
    struct Case
    {
        const char *name;
        ColorCommand command;
        const char *property;
        std::set<std::string> controls;
    } cases[] = {
        {"captions background", ColorCommand::CaptionsBackground, "BackColor",
            {"Label1", "Check1"}},
        // An empty text box is reached; only the marker text is passed over.
        {"text fields background", ColorCommand::TextFieldsBackground, "BackColor",
            {"Text1", "Text2"}},
        {"captions foreground", ColorCommand::CaptionsForeground, "ForeColor",
            {"Label1", "Check1"}},
        // An empty text box keeps its text colour; the marker text is not empty.
        {"text fields foreground", ColorCommand::TextFieldsForeground, "ForeColor",
            {"Text1", "Marker"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a fresh form; otherwise Text1, coloured by the second case, would still
        // hold Chosen in BackColor when the fourth case expects that side untouched.
        build();
        applyColorCommand(form, c.command, Chosen, samples);
        EXPECT_EQ(recolored(c.property), c.controls);
        // Picks the opposite side: a command that sets BackColor must leave every ForeColor alone,
        // and the reverse.
        const char *other = std::string(c.property) == "BackColor" ? "ForeColor" : "BackColor";
        EXPECT_EQ(recolored(other), std::set<std::string> {});
        EXPECT_EQ(form.value("BackColor"), P::integer(0xC0C0C0)) << "the form keeps its colour";
    }
}

TEST_F(ColorForm, EntireFormColorsTheFormAndTheBackgroundSample)
{
    // Despite its reach, this command sets only the form's own BackColor; the controls keep
    // theirs.
    applyColorCommand(form, ColorCommand::EntireForm, Chosen, samples);
    EXPECT_EQ(form.value("BackColor"), P::integer(Chosen));
    EXPECT_EQ(recolored("BackColor"), std::set<std::string> {});
    EXPECT_EQ(samples.backgroundSampleBack, Chosen);
}

TEST_F(ColorForm, SamplesShowTheLastColourOfTheirSide)
{
    // Loads the background sample from the form itself: its BackColor 0xC0C0C0 becomes the back
    // and its ForeColor 0x80 the text.
    showFormColors(form, samples);
    EXPECT_EQ(samples.backgroundSampleBack, 0xC0C0C0u);
    EXPECT_EQ(samples.backgroundSampleText, 0x80u);

    applyColorCommand(form, ColorCommand::TextFieldsBackground, 0x00FF00, samples);
    EXPECT_EQ(samples.backgroundSampleBack, 0x00FF00u);
    applyColorCommand(form, ColorCommand::CaptionsForeground, 0x0000FF, samples);
    EXPECT_EQ(samples.foregroundSampleText, 0x0000FFu);
    // The new text 0x0000FF differs from the white back, so the back is not switched.
    EXPECT_EQ(samples.foregroundSampleBack, 0xFFFFFFu);
    EXPECT_EQ(samples.backgroundSampleBack, 0x00FF00u) << "the other sample stays";
}

TEST(ColorContrast, ForegroundSampleStaysReadable)
{
    // The sample's back changes only when it equals the new text colour. It then turns black,
    // unless the text is itself black, when it turns white: 0x0000FF on 0x0000FF gives 0, and 0 on
    // 0 gives 0xFFFFFF.
    struct Case
    {
        const char *name;
        std::uint32_t back, text, expectedBack;
    } cases[] = {
        {"white on white turns black", 0xFFFFFF, 0xFFFFFF, 0},
        {"black on black turns white", 0, 0, 0xFFFFFF},
        {"red on red turns black", 0x0000FF, 0x0000FF, 0},
        {"different colours stay", 0xFFFFFF, 0, 0xFFFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The form has no controls, which shows that the sample is updated even when the command
        // finds nothing to colour.
        MemoryForm form;
        ColorSamples samples;
        samples.foregroundSampleBack = c.back;
        applyColorCommand(form, ColorCommand::TextFieldsForeground, c.text, samples);
        EXPECT_EQ(samples.foregroundSampleBack, c.expectedBack);
        EXPECT_EQ(samples.foregroundSampleText, c.text);
    }
}

} // namespace
} // namespace morvane
