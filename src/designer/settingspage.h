#pragma once

#include "designer/designerpage.h"

namespace morvane {

// The "Settings" page: whole-form commands (restore the defaults, make all
// controls visible, the move, resize and lock modes).
class SettingsPage : public DesignerPage
{
    Q_OBJECT

public:
    using DesignerPage::DesignerPage;

    void build(QWidget *page) override;
    void load() override;
    void loadAtOpening() override;
};

} // namespace morvane
