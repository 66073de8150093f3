/*
 * Base of the designer's pages, which belong to their window and reach the design state and
 * prompts through it.
 */
#include "designer/designerpage.h"

#include "designer/designerwindow.h"

namespace morvane {

DesignerPage::DesignerPage(DesignerWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_windowWidget(&window)
{
}

void DesignerPage::focusChanged(QWidget *, QWidget *) { }

bool DesignerPage::buildOnce(QWidget *page)
{
    if (m_built)
        return false;
    // Set before build, so a nested buildOnce returns false.
    m_built = true;
    build(page);
    return true;
}

DesignState &DesignerPage::state() const
{
    return m_window.state();
}

Prompts &DesignerPage::prompts() const
{
    return m_window.prompts();
}

} // namespace morvane
