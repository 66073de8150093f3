#pragma once

#include "hostmodel/hostform.h"

#include <cstdint>

class QUndoStack;

namespace morvane {

// The Colors page's five buttons: the form's background, and the background
// or foreground of every control with a caption or a text.
enum class ColorCommand {
    EntireForm, // back
    CaptionsBackground, // SSPanel2
    TextFieldsBackground, // SSPanel3(0)
    CaptionsForeground, // SSPanel4
    TextFieldsForeground, // SSPanel5
};

// The two sample labels of the page, as colour numbers (red + 256 * green +
// 65536 * blue): Label3(0) shows the last background, Label3(1) the last
// foreground.
struct ColorSamples
{
    std::uint32_t backgroundSampleBack = 0xFFFFFF;
    std::uint32_t backgroundSampleText = 0;
    std::uint32_t foregroundSampleBack = 0xFFFFFF;
    std::uint32_t foregroundSampleText = 0;

    friend bool operator==(const ColorSamples &, const ColorSamples &) = default;
};

// The background sample as the designer opens: the form's BackColor behind
// its ForeColor; a colour the form does not report keeps the sample's own.
void showFormColors(const HostForm &form, ColorSamples &samples);

// Applies `color` for one command to the form and its controls, in control
// order, and updates the samples. A control that lacks the property the
// command selects by, or refuses the colour, is skipped without a message.
// The selections differ on purpose: the background "All Text Fields" reaches
// every control with a readable Text, empty or not; the foreground one only
// controls whose Text is not empty; both "All Captions" skip empty captions.
void applyColorCommand(
    HostForm &form, ColorCommand command, std::uint32_t color, ColorSamples &samples);

// What the samples show at the history's current step: those left by the
// newest recolour still done, else those before the oldest one undone; null
// when the history holds no recolour.
const ColorSamples *samplesAtStep(const QUndoStack &history);

// The foreground sample's contrast rule: a background equal to the text
// colour turns black, or white when it was black already.
void keepForegroundSampleReadable(ColorSamples &samples);

} // namespace morvane
