/*
 * Recolours a form or a group of its controls, keeps the sample colours in step and records the
 * change so that it can be undone. applyColorCommand picks the property and the selector,
 * recolorControls writes the colour and collects the old values, and the finished step goes to the
 * form's history with the samples from before and after. samplesAtStep reads those pairs back.
 * Without a history the colours are still applied, but nothing is recorded.
 */
#include "designer/colorcommands.h"

#include "designer/formhistory.h"
#include "designer/undocommands.h"
#include "layout/valuetext.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

namespace {

constexpr std::uint32_t WhiteRgb = 0xFFFFFF;
constexpr std::uint32_t BlackRgb = 0;
// Compared with a control's Text: only a control holding exactly this text is
// passed over by the background "All Text Fields".
constexpr std::string_view NoTextMarker = "****%%%";

// Gives the low 32 bits of a colour held as a number or as text, and nothing for a failed read or
// another kind of value. Going through a signed 64-bit integer lets negative numbers in:
// -2147483643 becomes 0x80000005.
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

// A control without a Caption fails the read and so drops out; the two Text selectors work the
// same way.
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
// that control only. The whole recolour is one step of the form's history,
// returned to be pushed (null when nothing is recorded).
template <typename Selector>
std::unique_ptr<RecolourCommand> recolorControls(HostForm &form, std::string_view property,
    std::uint32_t color, Selector selected, const std::string &step)
{
    const PropertyValue value = PropertyValue::integer(color);
    FormHistory *history = recorderOf(form);
    std::vector<RecolourCommand::Change> changes;
    for (int i = 0; i < form.controlCount(); ++i) {
        Result<HostControl *> control = form.controlAt(i);
        if (!control || !selected(**control))
            continue;
        // The old value must be read before the new one replaces it. Without a history the new
        // colour merely fills the slot and is not stored.
        Result<PropertyValue> before
            = history ? (*control)->getProperty(property) : Result<PropertyValue>(value);
        // A control that refuses the colour adds no change, so undo has nothing to restore there.
        if ((*control)->setProperty(property, value) && history && before)
            changes.push_back({ControlRef::of(**control, i), std::move(*before)});
    }
    if (!history || changes.empty())
        return nullptr;
    return std::make_unique<RecolourCommand>(
        form, step, std::string(property), value, std::move(changes));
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
    // Blue text 0xFF0000 on the same blue gets background 0; black on black gets 0xFFFFFF. The
    // chosen text colour stays.
    samples.foregroundSampleBack = samples.foregroundSampleBack == BlackRgb ? WhiteRgb : BlackRgb;
}

void applyColorCommand(
    HostForm &form, ColorCommand command, std::uint32_t color, ColorSamples &samples)
{
    // Copied before the switch, since every case may alter the samples and the step needs both
    // states.
    const ColorSamples before = samples;
    std::unique_ptr<RecolourCommand> step;
    switch (command) {
    case ColorCommand::EntireForm: {
        FormHistory *history = recorderOf(form);
        Result<PropertyValue> was
            = history ? form.getProperty("BackColor") : Result<PropertyValue>(PropertyValue());
        const PropertyValue value = PropertyValue::integer(color);
        // The change names no control, which marks the form itself as its target.
        if (form.setProperty("BackColor", value) && history && was)
            step = std::make_unique<RecolourCommand>(form,
                fillText(shownText("morvane::UndoSteps", "BackColor of %1"), {form.formName()}),
                "BackColor", value,
                std::vector<RecolourCommand::Change> {{std::nullopt, std::move(*was)}});
        samples.backgroundSampleBack = color;
        break;
    }
    case ColorCommand::CaptionsBackground:
        samples.backgroundSampleBack = color;
        step = recolorControls(form, "BackColor", color, hasCaption,
            shownText("morvane::UndoSteps", "BackColor of all captions"));
        break;
    case ColorCommand::TextFieldsBackground:
        samples.backgroundSampleBack = color;
        step = recolorControls(form, "BackColor", color, hasReadableText,
            shownText("morvane::UndoSteps", "BackColor of all text fields"));
        break;
    case ColorCommand::CaptionsForeground:
        samples.foregroundSampleText = color;
        // Runs after the new text colour is set and before the step stores the samples.
        keepForegroundSampleReadable(samples);
        step = recolorControls(form, "ForeColor", color, hasCaption,
            shownText("morvane::UndoSteps", "ForeColor of all captions"));
        break;
    case ColorCommand::TextFieldsForeground:
        samples.foregroundSampleText = color;
        keepForegroundSampleReadable(samples);
        step = recolorControls(form, "ForeColor", color, hasNonEmptyText,
            shownText("morvane::UndoSteps", "ForeColor of all text fields"));
        break;
    }
    // A step exists only if recorderOf gave a history, so the lookup below is not checked again.
    // The samples go in first because release empties the pointer.
    if (step) {
        step->setSamples(before, samples);
        recorderOf(form)->push(step.release());
    }
}

const ColorSamples *samplesAtStep(const QUndoStack &history)
{
    // The newest recolour still done shows what the samples show now; with
    // none, the oldest one undone shows what they showed before it.
    for (int i = history.index() - 1; i >= 0; --i)
        if (const auto *r = dynamic_cast<const RecolourCommand *>(history.command(i));
            r && r->samples())
            return &r->samples()->second;
    // Commands from index() on are undone: with index 2 and count 5 the loop above visits 1 and 0,
    // this one 2, 3 and 4.
    for (int i = history.index(); i < history.count(); ++i)
        if (const auto *r = dynamic_cast<const RecolourCommand *>(history.command(i));
            r && r->samples())
            return &r->samples()->first;
    return nullptr;
}

} // namespace morvane
