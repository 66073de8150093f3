#pragma once

#include "designer/designerpage.h"
#include "designer/shortcutlist.h"

class QComboBox;

namespace morvane {

// The "Tools" page: printing and the shortcut list of programs to start.
class ToolsPage : public DesignerPage
{
    Q_OBJECT

public:
    using DesignerPage::DesignerPage;

    void build(QWidget *page) override;
    // The list from the shortcut file of the start directory.
    void load() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addShortcut();
    void deleteShortcut();
    void saveShortcuts();
    void startShortcut(int index);
    void backToStartDirectory();

    QComboBox *m_shortcuts = nullptr;
    ShortcutList m_list;
    bool m_moving = false; // keys or the wheel move through the closed list
};

} // namespace morvane
