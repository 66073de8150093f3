#pragma once

#include "designer/designerpage.h"

namespace morvane {

// The "Tools" page: printing and the shortcut list of programs to start.
class ToolsPage : public DesignerPage
{
public:
    using DesignerPage::DesignerPage;

    void build(QWidget *page) override;
    void load() override;
};

} // namespace morvane
