/*
 * Builds a designer page on which five buttons recolour groups of a form's controls and two labels
 * preview the result. The labels' palettes hold the shown colours: readSamples copies them into
 * m_samples, the colour functions work with that struct, and showSamples paints it back. A click
 * runs through the chooser to applyColorCommand, while a change of the form takes its samples from
 * the history instead. build must come first, since it sets the label pointers the rest relies on.
 */
#include "designer/colorspage.h"

#include "designer/controltable.h"
#include "designer/designerwindow.h"
#include "designer/formhistory.h"
#include "prompts/prompts.h"
#include "qthost/qtunits.h"
#include "session/designstate.h"

#include <QLabel>
#include <QPushButton>

#include <utility>

namespace morvane {

namespace {

// Positions and sizes are in twips. The names double as lookup keys: build finds the labels and
// buttons by these exact strings, so a renamed row must be renamed there too.
constexpr ControlSpec kColorsPageControls[] = {
    {"Label3(0)", ControlKind::Label, 45, 330, 3315, 510,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Background Sample"), true, FontSize::Small,
        White},
    {"Label3(1)", ControlKind::Label, 3375, 330, 3195, 510,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Foreground Sample"), true, FontSize::Small,
        White},
    {"back", ControlKind::Panel, 60, 855, 3300, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Entire Form"), true, FontSize::Large},
    {"SSPanel2", ControlKind::Panel, 60, 1455, 3300, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "All Captions"), true, FontSize::Large},
    {"SSPanel3(0)", ControlKind::Panel, 75, 2055, 3300, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "All Text Fields"), true, FontSize::Large},
    {"SSPanel4", ControlKind::Panel, 3405, 855, 3165, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "All Captions"), true, FontSize::Large},
    {"SSPanel5", ControlKind::Panel, 3405, 1455, 3165, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "All Text Fields"), true, FontSize::Large},
    {"Image1", ControlKind::Picture, 3480, 2055, 3090, 1455, "", true, FontSize::Small, NoColor,
        GrowsDown},
};

} // namespace

void ColorsPage::build(QWidget *page)
{
    buildControls(page, kColorsPageControls);
    // These lookups need the controls to exist, so they follow buildControls.
    m_backSample = control<QLabel>("Label3(0)");
    m_foreSample = control<QLabel>("Label3(1)");
    const std::pair<const char *, ColorCommand> buttons[] = {
        {"back", ColorCommand::EntireForm},
        {"SSPanel2", ColorCommand::CaptionsBackground},
        {"SSPanel3(0)", ColorCommand::TextFieldsBackground},
        {"SSPanel4", ColorCommand::CaptionsForeground},
        {"SSPanel5", ColorCommand::TextFieldsForeground},
    };
    // The command is captured by value because the loop variable is gone by the time a click
    // arrives.
    for (auto [name, command] : buttons)
        connect(control<QPushButton>(name), &QPushButton::clicked, this,
            [this, c = command] { run(c); });
}

void ColorsPage::load()
{
    // The background sample shows the form's own colours.
    readSamples();
    // m_samples was just filled from the labels, so a field left alone here is painted back in the
    // colour it already had.
    showFormColors(*state().targetForm, m_samples);
    showSamples();
}

void ColorsPage::formChanged()
{
    // Until the page is built both label pointers are null, and showSamples would dereference
    // them.
    if (!isBuilt())
        return;
    const FormHistory *history = m_window.history();
    // Without a history, or without samples for its current step, the labels keep what they show.
    if (const ColorSamples *shown = history ? samplesAtStep(*history) : nullptr) {
        m_samples = *shown;
        showSamples();
    }
}

void ColorsPage::run(ColorCommand command)
{
    // Cancelling the chooser changes nothing (it does not paint the group in
    // the chooser's last colour).
    const std::optional<std::uint32_t> color = prompts().chooseColor(m_lastColor);
    if (!color)
        return;
    // Stored only after a choice was made, so a cancelled chooser opens next time on the same
    // colour as before.
    m_lastColor = *color;
    readSamples();
    applyColorCommand(*state().targetForm, command, *color, m_samples);
    showSamples();
}

void ColorsPage::readSamples()
{
    const auto number = [](const QLabel *label, QPalette::ColorRole role) {
        return std::uint32_t(colorToNumber(label->palette().color(role)));
    };
    m_samples.backgroundSampleBack = number(m_backSample, QPalette::Window);
    m_samples.backgroundSampleText = number(m_backSample, QPalette::WindowText);
    m_samples.foregroundSampleBack = number(m_foreSample, QPalette::Window);
    m_samples.foregroundSampleText = number(m_foreSample, QPalette::WindowText);
}

void ColorsPage::showSamples()
{
    const auto paint = [](QLabel *label, std::uint32_t back, std::uint32_t text) {
        // Starts from the label's own palette so that only these two roles change.
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colorOf(back));
        palette.setColor(QPalette::WindowText, colorOf(text));
        label->setPalette(palette);
        // A label does not fill its own background by default; without this the Window colour
        // would not be seen.
        label->setAutoFillBackground(true);
    };
    paint(m_backSample, m_samples.backgroundSampleBack, m_samples.backgroundSampleText);
    paint(m_foreSample, m_samples.foregroundSampleBack, m_samples.foregroundSampleText);
}

} // namespace morvane
