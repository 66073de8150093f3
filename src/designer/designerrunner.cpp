#include "designer/designer.h"

#include "activation/kivrun.h"
#include "designer/designerwindow.h"
#include "qthost/qtprompts.h"
#include "session/designstate.h"

#include <QApplication>

namespace morvane {

namespace {

Prompts *g_prompts = nullptr;

Status runDesignerWindow(DesignState &state)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return errors::designerNeedsApplication();
    QtPrompts qtPrompts;
    DesignerWindow window(state, g_prompts ? *g_prompts : qtPrompts);
    qtPrompts.setParent(&window);
    window.load();
    window.exec();
    return {};
}

// Show finds the window through this seam as soon as the library is loaded,
// whether a host links it or opens it at run time.
void showNotice(std::string_view text)
{
    if (g_prompts) {
        g_prompts->messageBox(text);
        return;
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QtPrompts qtPrompts;
    static_cast<Prompts &>(qtPrompts).messageBox(text);
}

[[maybe_unused]] const bool g_registered = [] {
    setDesignerWindowRunner(&runDesignerWindow);
    setNoticeRunner(&showNotice);
    return true;
}();

} // namespace

void setDesignerPrompts(Prompts *prompts)
{
    g_prompts = prompts;
}

Prompts *designerPrompts()
{
    return g_prompts;
}

} // namespace morvane
