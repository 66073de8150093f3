#pragma once

#include "designer/propertyselection.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTableWidget;

namespace morvane {

struct DesignState;
class Prompts;

// The designer window `prop`: five pages of commands over the target form of
// the design state. Every widget carries the name of the designer's tables
// as its objectName ("SSTab1", "kivprop", "Text2(0)"...).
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
    // lists the target form's controls. Run once before the window is shown.
    void load();

    // Per grid row: whether it lists a property, and the property's type.
    bool rowValid(int row) const;
    std::string rowType(int row) const;

    // Twips to pixels at the screen's logical resolution.
    static int twipsToPixels(double twips);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void placePageControls();

    // The event table.
    void onFocusChanged(QWidget *old, QWidget *now);
    void defaultsCheck();
    void showPasswordPrompt();
    void cancelClicked();
    void passwordCheck();
    void selectObject();
    void changeElementIndex(int delta);
    void elementIndexEdited(const QString &text);
    void rowClicked(int row);
    void gridPressed(int row);
    void commitDropdown();
    void commitText();
    void focusToGrid();
    void buildSourceCode();
    void okClicked();

    void openEditor(QWidget *editor, int row);
    void showError(const HostError &error);
    void setValueCell(int row, const QString &text);
    QString valueCell(int row) const;
    QString nameCell(int row) const;

    DesignState &m_state;
    Prompts &m_prompts;
    bool m_closing = false;
    bool m_selecting = false;
    bool m_checking = false;

    // Grid bookkeeping: one entry per data row (grid row r is table row r - 1).
    struct RowInfo
    {
        bool valid = false;
        std::string type;
        std::string description;
    };
    std::vector<RowInfo> m_rows;
    int m_editRow = 0;
    int m_clickedRow = 0;
    QString m_clickedValue;

    QTabWidget *m_tab = nullptr;
    QTableWidget *m_grid = nullptr;
    QComboBox *m_selector = nullptr;
    QComboBox *m_combo1 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLineEdit *m_indexBox = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QScrollBar *m_vscroll = nullptr;
    QScrollBar *m_hscroll = nullptr;
    QPushButton *m_increase = nullptr;
    QPushButton *m_decrease = nullptr;
    QPushButton *m_addColumn = nullptr;
    QPushButton *m_editHelp = nullptr;
    QLabel *m_indexLabel = nullptr;
};

} // namespace morvane
