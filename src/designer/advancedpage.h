#pragma once

#include "designer/designerpage.h"

namespace morvane {

// The "Advanced" page: creating controls at run time, a new database field,
// building the designer's source code and rebuilding the defaults file.
class AdvancedPage : public DesignerPage
{
    Q_OBJECT

public:
    using DesignerPage::DesignerPage;

    void build(QWidget *page) override;
    void load() override;

private:
    void buildSourceCode();
    void okClicked();
    void createChosenControl();
    void fillTabPages();

    QWidget *m_page = nullptr;
};

} // namespace morvane
