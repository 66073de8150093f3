#pragma once

#include "designer/colorcommands.h"
#include "designer/designerpage.h"

class QLabel;

namespace morvane {

// The "Colors" page: the background and foreground samples and the colour
// commands for the whole form, all captions and all text fields.
class ColorsPage : public DesignerPage
{
    Q_OBJECT

public:
    using DesignerPage::DesignerPage;

    void build(QWidget *page) override;
    void load() override;
    void formChanged() override;

private:
    // One button: asks for a colour and applies it to the button's group.
    void run(ColorCommand command);
    void readSamples();
    void showSamples();

    QLabel *m_backSample = nullptr;
    QLabel *m_foreSample = nullptr;
    ColorSamples m_samples;
    std::uint32_t m_lastColor = 0; // the chooser opens on the last colour chosen
};

} // namespace morvane
