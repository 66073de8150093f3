#pragma once

#include <QObject>
#include <QWidget>

namespace morvane {

class DesignerWindow;
class Prompts;
struct DesignState;

// One page of the designer window, named after its tab. The window builds
// a page when it is first shown (the page it opens on at once), runs the
// pages' parts of the load sequence in tab order and tells the built pages
// where the focus went; a page connects its own commands and keeps their
// handlers.
class DesignerPage : public QObject
{
public:
    explicit DesignerPage(DesignerWindow &window);

    // Creates the page's controls on its tab page, from the page's table.
    virtual void build(QWidget *page) = 0;
    // What the window holds of the page from its opening, before the page
    // is built (the Properties page's control list).
    virtual void buildAtOpening(QWidget *) { }
    // The page's part of the load sequence that does not wait for the page:
    // run at the window's load, built or not.
    virtual void loadAtOpening() { }
    // The page's part of the load sequence: run at the window's load for a
    // page built by then, else as soon as the page is built.
    virtual void load() { }
    // The focus moved inside the window (an edit box commits when it is left).
    virtual void focusChanged(QWidget *old, QWidget *now);
    // A step of the form's history was undone or made again: what the page
    // shows of the form is read again. Pages not yet built hear it too.
    virtual void formChanged() { }
    // Closes an open value editor without writing it (before an undo).
    virtual void cancelEdit() { }

    // Builds the page on `page` unless it is built; whether it was built now.
    bool buildOnce(QWidget *page);
    bool isBuilt() const { return m_built; }

protected:
    DesignState &state() const;
    Prompts &prompts() const;
    // A control of the window by its name ("SSPanel7", "Label7(0)").
    template <typename T> T *control(const char *name) const
    {
        return m_windowWidget->findChild<T *>(QString::fromLatin1(name));
    }

    DesignerWindow &m_window;

private:
    QWidget *m_windowWidget;
    bool m_built = false;
};

} // namespace morvane
