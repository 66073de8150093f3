#pragma once

#include "designer/designeraccess.h"

#include <QDialog>

#include <functional>
#include <span>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QProgressBar;
class QTabWidget;
class QUndoStack;

namespace morvane {

struct DesignState;
struct SaveReport;
class DesignerPage;
class FormHistory;
class Prompts;
class PropertiesPage;
struct StoreKey;

// The designer window `prop`: a tab strip of five pages of commands over the
// target form of the design state, and a bottom strip with Save Settings,
// Cancel, the password prompt and the progress bar. The window is the shell;
// each page (ColorsPage, SettingsPage, PropertiesPage, AdvancedPage,
// ToolsPage) builds its controls and keeps its commands. Every widget carries
// the name of the designer's tables as its objectName ("SSTab1", "kivprop",
// "Text2(0)"...).
//
// Show runs it modally (exec). Tests may show it without a modal loop: call
// load(), show() and activate it; the window hides itself (finished()) where
// it would close.
class DesignerWindow : public QDialog
{
    Q_OBJECT

public:
    DesignerWindow(DesignState &state, Prompts &prompts, QWidget *parent = nullptr);
    ~DesignerWindow() override;

    // The load sequence: clears the mode flags, records the start directory,
    // takes the reminder off the form's caption, then runs each page's part
    // (the page lists) in tab order. Run once before the window is shown.
    void load();

    // Per grid row of the Properties page: whether it lists a property, and
    // the property's type.
    bool rowValid(int row) const;
    std::string rowType(int row) const;

    // Twips of the designer's tables to pixels, at the screen's logical
    // resolution and the layout scale large fonts ask for.
    static int twipsToPixels(double twips);

    void reject() override;

    // Builds every page not yet shown (a page is otherwise built when it is
    // first shown): for walks over every control of the window.
    void buildAllPages();
    void buildPageOf(const DesignerPage *page);

    // For the pages.
    DesignState &state() const { return m_state; }
    Prompts &prompts() const { return m_prompts; }
    // The password prompt, as Save Settings shows it; leaving it saves.
    void showPasswordPrompt();
    // Gives the grid the focus (from another page: the tab strip), so that
    // the edit box that had it is left and commits.
    void focusToGrid();
    // Closes the window with a result (QDialog::Accepted or Rejected); the
    // focus moves of the closing run no page or password handler.
    void closeWindow(int result);

    // The form's history (null for a form that has none): Undo and Redo,
    // their buttons `cmdUndo` and `cmdRedo` naming the step, and the keys
    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y.
    FormHistory *history() const { return m_history; }
    void undoStep();
    void redoStep();

    // "Save for Me" (no password: the user's own layer, then the window
    // closes as after a save) and "Reset My Changes" (the layer removed and
    // the form shown with the shared layout alone, one step of the history).
    void saveForMe();
    void resetMyChanges();
    // The notice line `Label1`: a text for the user, or the window's own.
    void showNotice(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void buildPage(int index);
    void setFocusChain(std::span<QWidget *const> tabPages);
    void fitToFonts();
    int tabOverhead() const;
    void fitToContent();
    void placeBesideTarget();
    void restorePlace();
    void keepPlace();

    void onFocusChanged(QWidget *old, QWidget *now);
    void defaultsCheck();
    void followFormVersionOnce(const StoreKey &defaults);
    void cancelClicked();
    void passwordCheck();
    void noticeFromStore();
    void arrivedSharedLayout();
    // Runs a save with the form's own caption, a new control's reminder off.
    SaveReport withOwnCaption(const std::function<SaveReport()> &save);
    void connectHistory();
    void historyChanged();
    void takeStep(bool (QUndoStack::*can)() const, void (QUndoStack::*take)());
    bool editorShortcut(QObject *watched, QEvent *event);

    ComboNames m_comboNames; // before the pages' combo boxes
    DesignState &m_state;
    Prompts &m_prompts;
    bool m_closing = false;
    bool m_checking = false;
    bool m_shown = false;
    bool m_versionFollowed = false; // the defaults were compared with the form as built

    std::vector<DesignerPage *> m_pages; // in tab order; children of the window
    std::vector<QWidget *> m_tabPages; // the tab pages they are built on
    bool m_loaded = false; // the load sequence has run
    PropertiesPage *m_properties = nullptr;

    QTabWidget *m_tab = nullptr;
    QWidget *m_grid = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QProgressBar *m_progress = nullptr;

    QLabel *m_notice = nullptr;
    QString m_ownNotice; // the notice line's text when there is nothing to tell
    bool m_noticeShown = false;

    FormHistory *m_history = nullptr;
    QPushButton *m_undoButton = nullptr;
    QPushButton *m_redoButton = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
};

} // namespace morvane
