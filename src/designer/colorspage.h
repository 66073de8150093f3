#pragma once

#include "designer/designerpage.h"

namespace morvane {

// The "Colors" page: the background and foreground samples and the colour
// commands for the whole form, all captions and all text fields.
class ColorsPage : public DesignerPage
{
public:
    using DesignerPage::DesignerPage;

    void build(QWidget *page) override;
    void load() override;
};

} // namespace morvane
