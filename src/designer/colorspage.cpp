#include "designer/colorspage.h"

#include "designer/controltable.h"
#include "hostmodel/hostform.h"
#include "layout/valuetext.h"
#include "session/designstate.h"

#include <QLabel>

namespace morvane {

namespace {

constexpr ControlSpec kControls[] = {
    {"Label3(0)", ControlKind::Label, 45, 330, 3315, 510, "Background Sample", true,
        FontSize::Small, White},
    {"Label3(1)", ControlKind::Label, 3345, 330, 3255, 510, "Foreground Sample", true,
        FontSize::Small, White},
    {"back", ControlKind::Panel, 60, 855, 3300, 495, "Entire Form", true, FontSize::Large},
    {"SSPanel2", ControlKind::Panel, 60, 1455, 3300, 495, "All Captions", true, FontSize::Large},
    {"SSPanel3(0)", ControlKind::Panel, 75, 2055, 3300, 495, "All Text Fields", true,
        FontSize::Large},
    {"SSPanel4", ControlKind::Panel, 3330, 855, 3300, 495, "All Captions", true, FontSize::Large},
    {"SSPanel5", ControlKind::Panel, 3330, 1455, 3300, 495, "All Text Fields", true,
        FontSize::Large},
    {"Image1", ControlKind::Picture, 3480, 2040, 3135, 1455, "", true, FontSize::Small},
};

} // namespace

void ColorsPage::build(QWidget *page)
{
    buildControls(page, kControls);
}

void ColorsPage::load()
{
    // The background sample shows the form's own colours.
    HostForm &form = *state().targetForm;
    auto *sample = control<QLabel>("Label3(0)");
    QPalette samplePalette = sample->palette();
    if (Result<PropertyValue> back = form.getProperty("BackColor"))
        samplePalette.setColor(
            QPalette::Window, colorOf(unsigned(numberOf(back->toText())) & White));
    if (Result<PropertyValue> fore = form.getProperty("ForeColor"))
        samplePalette.setColor(
            QPalette::WindowText, colorOf(unsigned(numberOf(fore->toText())) & White));
    sample->setPalette(samplePalette);
}

} // namespace morvane
