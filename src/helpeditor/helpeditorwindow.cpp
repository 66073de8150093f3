/*
 * Shows a dialog that edits a combo box's help list and writes it back together with the control's
 * Tag. load takes the file name from the control, and loadFile fills the text area while recording
 * each line's original bytes, the baseline that edits are measured against, and a name Save must
 * not write over. Leaving the name box or pressing Save goes through nameBoxLeft, which settles
 * whether the text stays or another file replaces it; save then checks the lines and hands their
 * bytes to saveHelpListFor. load has to run before exec, since it sets the control that save
 * needs.
 */
#include "helpeditor/helpeditorwindow.h"

#include "designer/controltable.h"
#include "designer/designeraccess.h"
#include "designer/focusring.h"
#include "files/filelayer.h"
#include "prompts/prompts.h"
#include "qthost/fileencoding.h"
#include "qthost/qtunits.h"
#include "qthost/translations.h"
#include "session/designstate.h"
#include "settings/settings.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <functional>

namespace morvane {

namespace {

// Geometry of the editor's table in twips.
constexpr int ClientWidth = 6690, ClientHeight = 4140;
constexpr QRect LabelRect(255, 30, 2910, 270);
constexpr QRect NameRect(1905, -15, 2340, 315);
constexpr QRect TextRect(225, 330, 6165, 3345);
constexpr QRect SaveRect(375, 3705, 1710, 375);
constexpr QRect CancelRect(4665, 3720, 1710, 375);
constexpr int Left = 1140, Top = 1515;

// The editor's title, on the window and on its questions.
constexpr const char *TitleText
    = QT_TRANSLATE_NOOP("morvane::HelpEditorWindow", "Kiv Combo Help File Edit");
// Prompts takes its texts as bytes in the file encoding, so the translated title is converted
// here, unlike the window title, which stays a QString.
std::string title()
{
    return toFileBytes(QCoreApplication::translate("morvane::HelpEditorWindow", TitleText));
}

// The list area: typing, input methods and pasting go through `accept`,
// which may refuse the text.
class HelpListEdit : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    // Returns false to refuse the text, after telling the user why. While it is empty, all text is
    // taken.
    std::function<bool(const QString &)> accept;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Keys without printable text, such as Enter, Backspace or a Ctrl shortcut, skip the check
        // and reach the base class. A paste by keyboard is therefore checked later, in
        // insertFromMimeData.
        if (!event->text().isEmpty() && event->text().front().isPrint() && accept
            && !accept(event->text()))
            return;
        QPlainTextEdit::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        // A refused commit is emptied rather than dropped with its event: the base class must
        // still see the event to update the text being composed.
        if (!event->commitString().isEmpty() && accept && !accept(event->commitString())) {
            event->setCommitString(QString());
        }
        QPlainTextEdit::inputMethodEvent(event);
    }
    void insertFromMimeData(const QMimeData *source) override
    {
        // One refused character refuses the whole paste, so no partial text gets in.
        if (source->hasText() && accept && !accept(source->text()))
            return;
        QPlainTextEdit::insertFromMimeData(source);
    }
};

// QString::arg fills both places marked %1 with the one name.
QString unsavedQuestion(const QString &name)
{
    return QCoreApplication::translate("morvane::HelpEditorWindow",
        "The list holds changes that are not saved.\n\nYes keeps them, to be saved as %1; No "
        "loads %1 in their place.")
        .arg(name);
}

} // namespace

HelpEditorWindow::HelpEditorWindow(DesignState &state, Prompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_prompts(prompts)
{
    // Translations must be in place before buildWindow, which looks up its label and button texts
    // once.
    installTranslations();
    buildWindow();
}

HelpEditorWindow::~HelpEditorWindow()
{
    // The children die after this destructor and move the focus as they go.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void HelpEditorWindow::buildWindow()
{
    setObjectName(QStringLiteral("comboedit"));
    setWindowTitle(tr(TitleText));
    setFont(designerFont(FontSize::Small));

    m_label = new QLabel(tr("Combo Text File Name:"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_nameBox = new QLineEdit(QStringLiteral("Text2"), this);
    m_nameBox->setObjectName(QStringLiteral("Text2"));
    m_nameBox->setFont(designerFont(FontSize::Small));
    auto *text = new HelpListEdit(this);
    text->accept = [this](const QString &typed) { return encodable(typed); };
    m_text = text;
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setFont(designerFont(FontSize::Large));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the list for the next control, as the tab order says.
    m_text->setTabChangesFocus(true);
    m_save = new QPushButton(tr("Save"), this);
    m_save->setObjectName(QStringLiteral("Command1"));
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Command2"));
    // An auto-default button in a QDialog is pressed by Enter from other fields; turning that off
    // keeps Enter in the name box from saving or cancelling.
    for (QPushButton *b : {m_save, m_cancel})
        b->setAutoDefault(false);

    setTabOrder(m_text, m_save);
    setTabOrder(m_save, m_cancel);
    setTabOrder(m_cancel, m_nameBox);
    describeHelpEditorControls(this);
    new FocusRing(this);

    // A large application font enlarges the window until the label and the
    // buttons show whole and the name box holds its line.
    if (fontScale() > 1) {
        const double dpi = logicalDpi(this);
        const auto fits = [dpi](const QWidget *w, const QString &text, int padding, int twips) {
            return (QFontMetrics(w->font()).horizontalAdvance(text) + padding)
                / double(twipsToPixels(twips, dpi));
        };
        // Each ratio is the room a text needs over the room its control has at scale 1, and the
        // largest one scales the whole table. A label needing 132 pixels where 110 are free gives
        // 1.2. The label's room ends where the name box begins, as the two rectangles overlap.
        m_scale = std::max(
            {fontScale(), fits(m_label, m_label->text(), 6, NameRect.x() - LabelRect.x()),
                fits(m_save, m_save->text(), 12, SaveRect.width()),
                fits(m_cancel, m_cancel->text(), 12, CancelRect.width()),
                m_nameBox->sizeHint().height() / double(twipsToPixels(NameRect.height(), dpi))});
    }
    // px multiplies by m_scale, so the window is sized only after the scale is final. The minimum
    // keeps the table's layout from being squeezed.
    const QSize client(px(ClientWidth), px(ClientHeight));
    resize(client);
    setMinimumSize(client);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft() + QPoint(px(Left), px(Top)));
    placeControls();

    connect(m_save, &QPushButton::clicked, this, &HelpEditorWindow::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signal reports focus changes of the whole application, so the handler picks out those
    // that leave the name box. A hidden window is ignored, which keeps focus moves before showing
    // or after closing from loading a file.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old == m_nameBox && now != m_nameBox && isVisible())
            nameBoxLeft();
    });
}

void HelpEditorWindow::placeControls()
{
    // The table's geometry at the table's size; a larger window gives the
    // extra room to the list, the buttons staying below it.
    const int extraWidth = std::max(0, width() - px(ClientWidth));
    const int extraHeight = std::max(0, height() - px(ClientHeight));
    // Sets a control to its table rectangle, widened by grow and lowered by drop, both in pixels.
    // The name box starts at -15 twips, which is raised to 0 so that its top edge is not cut off.
    const auto place = [&](QWidget *w, QRect t, int grow, int drop) {
        w->setGeometry(
            px(t.x()), std::max(0, px(t.y())) + drop, px(t.width()) + grow, px(t.height()));
    };
    place(m_label, LabelRect, 0, 0);
    place(m_nameBox, NameRect, 0, 0);
    place(m_text, TextRect, extraWidth, 0);
    // With a window 100 pixels wider and 50 taller than the table, the list grows by both amounts,
    // the two buttons move down 50, and Cancel also moves right 100 to keep its distance from the
    // edge.
    m_text->resize(m_text->width(), px(TextRect.height()) + extraHeight);
    place(m_save, SaveRect, 0, extraHeight);
    place(m_cancel, CancelRect, 0, extraHeight);
    m_cancel->move(m_cancel->x() + extraWidth, m_cancel->y());
}

int HelpEditorWindow::px(int twips) const
{
    return twipsToPixels(twips * m_scale, logicalDpi(this));
}

void HelpEditorWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

// A control whose Tag cannot be read still becomes the one to save to, but no file is loaded and
// the name box keeps its initial text. When there is no such control, m_control stays null and
// save reports an error.
void HelpEditorWindow::load()
{
    Result<HelpListTarget> target
        = helpListTarget(*m_state.targetForm, m_state.selectedControlIndex);
    if (target && target->tag) {
        m_control = target->control;
        m_nameBox->setText(fromFileBytes(target->fileName));
        loadFile(m_nameBox->text());
    } else if (target) {
        m_control = target->control;
    }
    // Taken after loadFile, so that a missing file also leaves a valid starting point: the text
    // area as it stands then counts as unedited.
    m_name = m_nameBox->text();
    m_baseline = m_text->toPlainText();
    m_text->setFocus(Qt::OtherFocusReason);
}

void HelpEditorWindow::loadFile(const QString &name)
{
    // A missing file leaves the text area, and whatever edits it holds, as
    // it is: Save then creates the file.
    Result<OpenedHelpList> list
        = openHelpList(std::filesystem::path(toFileBytes(name)), defaultFileLayer());
    if (!list && list.error().number() == errors::FileNotFound)
        return;
    if (!list) {
        // Shown as empty, a list that is there but cannot be read would be
        // replaced by the next Save.
        m_protected = name;
        m_prompts.messageBox(toFileBytes(tr("The help list cannot be read, so it is not shown and "
                                            "Save will not write over it: %1")
                                             .arg(fromFileBytes(shownDescription(list.error())))),
            title());
        return;
    }
    if (list->lines.empty())
        return;
    // The line records are replaced only once a list with lines has been read; the early returns
    // above leave them matching the text still shown.
    m_loadedLines.clear();
    QStringList lines;
    bool exact = true;
    for (const std::string &bytes : list->lines) {
        const QString line = fromFileBytes(bytes);
        // A line that does not survive decoding and encoding again would change on saving, so its
        // original bytes are kept under its decoded text. Different bytes can decode to the same
        // text, hence a list for each text, in file order.
        exact = exact && toFileBytes(line) == bytes;
        m_loadedLines[line].append(bytes);
        lines << line;
    }
    m_text->setPlainText(lines.join(u'\n'));
    // Read back from the widget instead of reusing the joined lines, so that any change the widget
    // itself makes to the text does not count as an edit.
    m_baseline = m_text->toPlainText();
    if (list->cut) {
        m_protected = name;
        m_prompts.messageBox(
            toFileBytes(tr("The help list %1 is longer than the editor takes (%2 lines, %3 "
                           "bytes): only its first lines are shown, and Save will not write "
                           "over the whole list with them.")
                            .arg(name)
                            .arg(settings().helpListMaxLines)
                            .arg(settings().helpListMaxBytes)),
            title());
    }
    if (!exact)
        m_prompts.messageBox(
            toFileBytes(tr("The help list %1 holds text that is not in the file encoding "
                           "(%2): the lines you leave alone are written back as they are.")
                            .arg(name, QString::fromStdString(settings().fileEncoding))),
            title());
}

// Tests one character at a time by converting it to bytes and back, and stops at the first that
// does not return unchanged, so the user gets one message however many fail.
bool HelpEditorWindow::encodable(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character in two units and has to be converted whole, since
        // neither half can be encoded alone.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, length);
        i += length - 1;
        // Line breaks are exempt because they separate lines here and are written by fileBytes and
        // saveHelpList.
        if (c == u"\n" || c == u"\r" || fromFileBytes(toFileBytes(c)) == c)
            continue;
        // The code is padded to four digits: E9 is shown as U+00E9, while 1F600 keeps its five.
        const QString code = QString::number(c.toUcs4().value(0), 16).toUpper();
        m_prompts.messageBox(toFileBytes(tr("The character '%1' (U+%2) cannot be "
                                            "written in the file encoding (%3), so "
                                            "it is not taken.")
                                             .arg(c, code.rightJustified(4, u'0'),
                                                 QString::fromStdString(settings().fileEncoding))),
            title());
        return false;
    }
    return true;
}

std::string HelpEditorWindow::fileBytes(const QString &text) const
{
    // A copy is used up line by line, so m_loadedLines stays whole for a second attempt if saving
    // fails. If a text was loaded twice, its first two occurrences take the stored bytes in order
    // and a third is encoded afresh.
    QHash<QString, QList<std::string>> unused = m_loadedLines;
    std::string bytes;
    bool first = true;
    for (const QString &line : text.split(u'\n')) {
        // Breaks go between lines only; saveHelpList adds the one after the last line.
        if (!first)
            bytes += "\r\n";
        first = false;
        auto same = unused.find(line);
        if (same != unused.end() && !same->isEmpty())
            bytes += same->takeFirst();
        else
            bytes += toFileBytes(line);
    }
    return bytes;
}

// Runs when the focus leaves the name box and again at the start of save. With the name unchanged
// since the last call it does nothing, so the second run neither asks again nor reloads.
void HelpEditorWindow::nameBoxLeft()
{
    const QString name = m_nameBox->text();
    if (m_asking || name == m_name)
        return;
    if (m_text->toPlainText() != m_baseline) {
        // The question takes the focus from the window; answering gives it back.
        m_asking = true;
        const Prompts::Answer keep = m_prompts.messageBox(toFileBytes(unsavedQuestion(name)),
            title(), Prompts::Buttons::YesNo, Prompts::Answer::Yes);
        m_asking = false;
        // The new name is recorded for either answer, or the same question would return at the
        // next focus change. After Yes the baseline stays as it was, so the kept edits still count
        // as unsaved when the window is closed.
        m_name = name;
        if (keep == Prompts::Answer::Yes)
            return;
    }
    m_name = name;
    loadFile(name);
}

void HelpEditorWindow::save()
{
    // A name typed but not yet left is taken as leaving the box would.
    nameBoxLeft();
    // Read after nameBoxLeft, which may have put another file's list into the text area; the
    // checks below apply to the text as it is now.
    const QString name = m_nameBox->text();
    if (!m_protected.isEmpty() && name == m_protected) {
        m_prompts.messageBox(toFileBytes(tr("The help list %1 was not read whole, so "
                                            "Save does not write over it; save the "
                                            "list under another name.")
                                             .arg(name)),
            title());
        return;
    }
    // Lines as loaded keep their bytes; any other must be written exactly.
    for (const QString &line : m_text->toPlainText().split(u'\n'))
        if (!m_loadedLines.contains(line) && !encodable(line))
            return;
    // fileBytes supplies the original bytes of untouched lines, and saveHelpListFor writes the
    // file before it changes the Tag. On an error the window stays open with the text intact.
    Status saved = m_control ? saveHelpListFor(*m_control, toFileBytes(name),
                       fileBytes(m_text->toPlainText()), defaultFileLayer())
                             : Status(errors::noObject());
    if (!saved) {
        m_prompts.messageBox(toFileBytes(tr("The help list could not be saved: %1")
                                             .arg(fromFileBytes(shownDescription(saved.error())))),
            title());
        return;
    }
    accept();
}

void HelpEditorWindow::reject()
{
    if (m_text->toPlainText() != m_baseline && !m_asking) {
        // Held while the question is open, so that the focus it takes from the name box does not
        // make nameBoxLeft ask a second one.
        m_asking = true;
        const Prompts::Answer close = m_prompts.messageBox(
            toFileBytes(tr(
                "The list holds changes that are not saved.\n\nClose the editor and lose them?")),
            title(), Prompts::Buttons::YesNo, Prompts::Answer::No);
        m_asking = false;
        if (close != Prompts::Answer::Yes)
            return;
    }
    QDialog::reject();
}

bool listFilledByApplication(HostForm &form, int position)
{
    // A drop-down list (Style 2) that held items as the host built it. The
    // form as built leaves out controls the live form has, so the control is
    // found there by its name and element number; where two controls share
    // them, either one's list is the application's to keep.
    Result<HostControl *> live = form.controlAt(position);
    if (!live)
        return false;
    const std::string name = (*live)->controlName();
    const Result<int> index = (*live)->controlIndex();
    HostForm &asBuilt = form.asBuilt();
    for (int i = 0; i < asBuilt.controlCount(); ++i) {
        Result<HostControl *> c = asBuilt.controlAt(i);
        // The error given for a missing control merely lets n be initialised; the next test skips
        // such an entry.
        const Result<int> n = c ? (*c)->controlIndex() : Result<int>(errors::notAnArray());
        // An element number must match on both sides or be absent on both: element 2 of an array
        // matches neither element 3 nor a single control of the same name.
        if (!c || (*c)->controlName() != name || bool(n) != bool(index) || (n && *n != *index))
            continue;
        const Result<PropertyValue> style = (*c)->getProperty("Style");
        const Result<PropertyValue> count = (*c)->getProperty("ListCount");
        // Both values are compared as text, and a control where either cannot be read does not
        // count as filled.
        if (style && count && style->defaultValue().toText() == "2"
            && count->defaultValue().toText() != "0")
            return true;
    }
    return false;
}

void runHelpEditor(DesignState &state, Prompts &prompts, QWidget *parent)
{
    // Lines of a help list would land among the application's own choices,
    // whose positions it stores: such a list is left as it is.
    if (state.targetForm
        && listFilledByApplication(*state.targetForm, state.selectedControlIndex)) {
        prompts.messageBox(toFileBytes(
            QCoreApplication::translate("morvane::HelpEditorWindow", ApplicationFillsListMessage)));
        return;
    }
    HelpEditorWindow editor(state, prompts, parent);
    // Messages about the file appear here, before the window is shown. exec returns once the
    // editor is saved or cancelled, and the editor is destroyed on return.
    editor.load();
    editor.exec();
}

} // namespace morvane
