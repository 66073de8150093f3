#pragma once

#include "helpeditor/helplistfile.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace morvane {

struct DesignState;
class Prompts;

// The help-list editor `comboedit`: edits the text file that fills the combo
// box chosen in the designer (control state.selectedControlIndex of
// state.targetForm) and points the control's Tag at it on saving. Widgets
// carry the names of the editor's table (Label1, Text2, Text1, Command1,
// Command2) as their objectName.
class HelpEditorWindow : public QDialog
{
    Q_OBJECT

public:
    HelpEditorWindow(DesignState &state, Prompts &prompts, QWidget *parent = nullptr);
    ~HelpEditorWindow() override;

    // Derives the file name from the control's Tag and loads the file. Run
    // once before the window is shown.
    void load();
    // Cancel, Escape and closing the window: edits not saved are given up
    // only when the user says so.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildWindow();
    void placeControls();
    // Twips of the table to pixels, at the screen and the window's scale.
    int px(int twips) const;
    void nameBoxLeft();
    void loadFile(const QString &name);
    void save();
    // Whether text can be written in the file encoding; otherwise tells the
    // user which character cannot, and gives false.
    bool encodable(const QString &text);
    // The bytes Save writes: the text's lines, each line as it was loaded
    // when it is still there unchanged, CR LF after each.
    std::string fileBytes(const QString &text) const;

    DesignState &m_state;
    Prompts &m_prompts;
    HostControl *m_control = nullptr;
    // The name the text area belongs to, and its text as loaded or last
    // taken over: edits are what differs from it.
    QString m_name;
    QString m_baseline;
    bool m_asking = false;
    double m_scale = 1; // the table's geometry at large fonts
    // The loaded lines' bytes by their text, in file order.
    QHash<QString, QList<std::string>> m_loadedLines;
    // A name whose file was cut to the bounds or could not be read: Save
    // never writes over it.
    QString m_protected;

    QLabel *m_label = nullptr;
    QLineEdit *m_nameBox = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Creates the editor on the design state's chosen control, runs it modally
// and releases it ("Edit Help"). A list the application fills (see below)
// gets ApplicationFillsListMessage instead, and nothing changes.
void runHelpEditor(DesignState &state, Prompts &prompts, QWidget *parent);

// True for a control at `position` that is a drop-down list (not editable)
// and held items as the host built it: the application fills it itself.
bool listFilledByApplication(HostForm &form, int position);

inline constexpr const char *ApplicationFillsListMessage
    = QT_TRANSLATE_NOOP("morvane::HelpEditorWindow",
        "The application fills this list itself; Morvane leaves its items as they are.");

} // namespace morvane
