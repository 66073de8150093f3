#include "helpeditor/helpeditorwindow.h"

#include "files/filelayer.h"
#include "prompts/prompts.h"
#include "qthost/fileencoding.h"
#include "qthost/qtunits.h"
#include "session/designstate.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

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

QFont sansSerif(double points, bool bold = true)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QString unsavedQuestion(const QString &name)
{
    return QStringLiteral("The list holds changes that are not saved.\n\nYes keeps them, to be "
                          "saved as %1; No loads %1 in their place.")
        .arg(name);
}

} // namespace

HelpEditorWindow::HelpEditorWindow(DesignState &state, Prompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_prompts(prompts)
{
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
    setWindowTitle(QStringLiteral("Kiv Combo Help File Edit"));
    setFont(sansSerif(8.25));

    m_label = new QLabel(QStringLiteral("Combo Text File Name:"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_nameBox = new QLineEdit(QStringLiteral("Text2"), this);
    m_nameBox->setObjectName(QStringLiteral("Text2"));
    m_nameBox->setFont(sansSerif(8.25));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setFont(sansSerif(12));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the list for the next control, as the tab order says.
    m_text->setTabChangesFocus(true);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("Command1"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Command2"));
    for (QPushButton *b : {m_save, m_cancel})
        b->setAutoDefault(false);

    setTabOrder(m_text, m_save);
    setTabOrder(m_save, m_cancel);
    setTabOrder(m_cancel, m_nameBox);

    const double dpi = logicalDpi(this);
    const QSize client(twipsToPixels(ClientWidth, dpi), twipsToPixels(ClientHeight, dpi));
    resize(client);
    setMinimumSize(client);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft()
            + QPoint(twipsToPixels(Left, dpi), twipsToPixels(Top, dpi)));
    placeControls();

    connect(m_save, &QPushButton::clicked, this, &HelpEditorWindow::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old == m_nameBox && now != m_nameBox && isVisible())
            nameBoxLeft();
    });
}

void HelpEditorWindow::placeControls()
{
    // The table's geometry at the table's size; a larger window gives the
    // extra room to the list, the buttons staying below it.
    const double dpi = logicalDpi(this);
    const auto px = [dpi](int twips) { return twipsToPixels(twips, dpi); };
    const int extraWidth = std::max(0, width() - px(ClientWidth));
    const int extraHeight = std::max(0, height() - px(ClientHeight));
    const auto place = [&](QWidget *w, QRect t, int grow, int drop) {
        w->setGeometry(
            px(t.x()), std::max(0, px(t.y())) + drop, px(t.width()) + grow, px(t.height()));
    };
    place(m_label, LabelRect, 0, 0);
    place(m_nameBox, NameRect, 0, 0);
    place(m_text, TextRect, extraWidth, 0);
    m_text->resize(m_text->width(), px(TextRect.height()) + extraHeight);
    place(m_save, SaveRect, 0, extraHeight);
    place(m_cancel, CancelRect, 0, extraHeight);
    m_cancel->move(m_cancel->x() + extraWidth, m_cancel->y());
}

void HelpEditorWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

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
    m_name = m_nameBox->text();
    m_baseline = m_text->toPlainText();
    m_text->setFocus(Qt::OtherFocusReason);
}

void HelpEditorWindow::loadFile(const QString &name)
{
    // A missing, unreadable or empty file leaves the text area, and whatever
    // edits it holds, as it is.
    std::optional<std::string> text
        = loadHelpList(std::filesystem::path(toFileBytes(name)), defaultFileLayer());
    if (!text)
        return;
    m_text->setPlainText(
        fromFileBytes(*text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_baseline = m_text->toPlainText();
}

void HelpEditorWindow::nameBoxLeft()
{
    const QString name = m_nameBox->text();
    if (m_asking || name == m_name)
        return;
    if (m_text->toPlainText() != m_baseline) {
        // The question takes the focus from the window; answering gives it back.
        m_asking = true;
        const Prompts::Answer keep = m_prompts.messageBox(toFileBytes(unsavedQuestion(name)),
            "Kiv Combo Help File Edit", Prompts::Buttons::YesNo, Prompts::Answer::Yes);
        m_asking = false;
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
    Status saved = m_control ? saveHelpListFor(*m_control, toFileBytes(m_nameBox->text()),
                       toFileBytes(m_text->toPlainText()), defaultFileLayer())
                             : Status(errors::noObject());
    if (!saved) {
        m_prompts.messageBox(
            "The help list could not be saved: " + std::string(saved.error().description()),
            "Kiv Combo Help File Edit");
        return;
    }
    accept();
}

void runHelpEditor(DesignState &state, Prompts &prompts, QWidget *parent)
{
    HelpEditorWindow editor(state, prompts, parent);
    editor.load();
    editor.exec();
}

} // namespace morvane
