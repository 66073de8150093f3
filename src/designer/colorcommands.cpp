#include "designer/colorcommands.h"

#include "layout/valuetext.h"

#include <optional>
#include <string_view>

namespace morvane {

namespace {

constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Black = 0;
// Compared with a control's Text: only a control holding exactly this text is
// passed over by the background "All Text Fields".
constexpr std::string_view NoTextMarker = "****%%%";

std::optional<std::uint32_t> colorNumber(const Result<PropertyValue> &value)
{
    if (!value)
        return std::nullopt;
    const PropertyValue &v = value->defaultValue();
    if (v.isNumber())
        return std::uint32_t(std::int64_t(v.asFloating()) & 0xFFFFFFFF);
    if (v.kind() == PropertyValue::Kind::Text)
        return std::uint32_t(std::int64_t(numberOf(v.asText())) & 0xFFFFFFFF);
    return std::nullopt;
}

bool hasCaption(const HostControl &control)
{
    const Result<PropertyValue> caption = control.getProperty("Caption");
    return caption && !caption->toText().empty();
}

bool hasReadableText(const HostControl &control)
{
    const Result<PropertyValue> text = control.getProperty("Text");
    return text && text->toText() != NoTextMarker;
}

bool hasNonEmptyText(const HostControl &control)
{
    const Result<PropertyValue> text = control.getProperty("Text");
    return text && !text->toText().empty();
}

// Sets `property` on every control that `selected` accepts; a failure skips
// that control only.
template <typename Selector>
void recolorControls(
    HostForm &form, std::string_view property, std::uint32_t color, Selector selected)
{
    const PropertyValue value = PropertyValue::integer(color);
    for (int i = 0; i < form.controlCount(); ++i) {
        Result<HostControl *> control = form.controlAt(i);
        if (!control || !selected(**control))
            continue;
        (void)(*control)->setProperty(property, value);
    }
}

} // namespace

void showFormColors(const HostForm &form, ColorSamples &samples)
{
    if (const auto back = colorNumber(form.getProperty("BackColor")))
        samples.backgroundSampleBack = *back;
    if (const auto fore = colorNumber(form.getProperty("ForeColor")))
        samples.backgroundSampleText = *fore;
}

void keepForegroundSampleReadable(ColorSamples &samples)
{
    if (samples.foregroundSampleBack != samples.foregroundSampleText)
        return;
    samples.foregroundSampleBack = samples.foregroundSampleBack == Black ? White : Black;
}

void applyColorCommand(
    HostForm &form, ColorCommand command, std::uint32_t color, ColorSamples &samples)
{
    switch (command) {
    case ColorCommand::EntireForm:
        (void)form.setProperty("BackColor", PropertyValue::integer(color));
        samples.backgroundSampleBack = color;
        return;
    case ColorCommand::CaptionsBackground:
        samples.backgroundSampleBack = color;
        recolorControls(form, "BackColor", color, hasCaption);
        return;
    case ColorCommand::TextFieldsBackground:
        samples.backgroundSampleBack = color;
        recolorControls(form, "BackColor", color, hasReadableText);
        return;
    case ColorCommand::CaptionsForeground:
        samples.foregroundSampleText = color;
        keepForegroundSampleReadable(samples);
        recolorControls(form, "ForeColor", color, hasCaption);
        return;
    case ColorCommand::TextFieldsForeground:
        samples.foregroundSampleText = color;
        keepForegroundSampleReadable(samples);
        recolorControls(form, "ForeColor", color, hasNonEmptyText);
        return;
    }
}

} // namespace morvane
