#include "designer/designerwindow.h"

#include "access/savecontroller.h"
#include "designer/advancedpage.h"
#include "designer/colorspage.h"
#include "designer/controltable.h"
#include "designer/layoutmodes.h"
#include "designer/propertiespage.h"
#include "designer/settingspage.h"
#include "designer/toolspage.h"
#include "files/filelayer.h"
#include "hostmodel/hostform.h"
#include "layout/workindicator.h"
#include "prompts/prompts.h"
#include "qthost/fileencoding.h"
#include "session/designstate.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>

namespace morvane {

namespace {

// The bottom strip, below the pages. The password prompt and the progress
// bar cover the notice while they are shown.
constexpr ControlSpec kWindowControls[] = {
    {"Label1", ControlKind::Label, 0, 4080, 6735, 405,
        "Right-click the form to come back; Save Settings keeps your changes.", true,
        FontSize::Small, Grey},
    {"SSPanel8", ControlKind::Panel, 4560, 3600, 2010, 435, "Save Settings", true, FontSize::Large},
    {"SScanc", ControlKind::Panel, 90, 3600, 2175, 435, "Cancel ", true, FontSize::Large},
    {"Label2", ControlKind::Label, 0, 4080, 3375, 375, "Please enter password", false,
        FontSize::Medium, Yellow},
    {"kivpass", ControlKind::Edit, 3360, 4080, 3375, 420, "", false, FontSize::Regular, Red},
};

} // namespace

int DesignerWindow::twipsToPixels(double twips)
{
    return screenPixels(twips);
}

DesignerWindow::DesignerWindow(DesignState &state, Prompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_prompts(prompts)
{
    buildWindow();
    connect(qApp, &QApplication::focusChanged, this, &DesignerWindow::onFocusChanged);
}

DesignerWindow::~DesignerWindow()
{
    // The children die after this destructor and move the focus as they go;
    // the application's signal must not reach this half-destroyed window.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void DesignerWindow::buildWindow()
{
    setObjectName(QStringLiteral("prop"));
    setWindowTitle(QStringLiteral("Morvane"));
    setWindowIcon(QIcon(colorsDrawing(QSize(32, 32))));
    setFixedSize(twipsToPixels(6615), twipsToPixels(4500));
    setFont(designerFont(FontSize::Medium));

    m_tab = new QTabWidget(this);
    m_tab->setObjectName(QStringLiteral("SSTab1"));
    m_tab->setGeometry(0, 0, twipsToPixels(6660), twipsToPixels(4095));
    m_tab->tabBar()->setFont(designerFont(FontSize::Small));
    m_tab->tabBar()->setExpanding(true);
    m_tab->tabBar()->setDrawBase(true);
    m_properties = new PropertiesPage(*this);
    const std::pair<const char *, DesignerPage *> pages[] = {
        {"Colors", new ColorsPage(*this)},
        {"Settings", new SettingsPage(*this)},
        {"Properties", m_properties},
        {"Advanced", new AdvancedPage(*this)},
        {"Tools", new ToolsPage(*this)},
    };
    QWidget *tabPages[std::size(pages)];
    for (size_t i = 0; i < std::size(pages); ++i) {
        tabPages[i] = new QWidget;
        m_tab->addTab(tabPages[i], QString::fromLatin1(pages[i].first));
        m_pages.push_back(pages[i].second);
    }

    // The bottom strip first, then the pages (later widgets lie above).
    buildControls(this, kWindowControls);
    for (size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->build(tabPages[i]);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setGeometry(0, twipsToPixels(4080), twipsToPixels(3375), twipsToPixels(375));
    m_progress->setTextVisible(false);
    m_progress->hide();

    m_grid = findChild<QWidget *>(QStringLiteral("kivprop"));
    m_password = findChild<QLineEdit *>(QStringLiteral("kivpass"));
    m_passwordLabel = findChild<QLabel *>(QStringLiteral("Label2"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->installEventFilter(this);

    connect(findChild<QPushButton *>(QStringLiteral("SSPanel8")), &QPushButton::clicked, this,
        &DesignerWindow::showPasswordPrompt);
    connect(findChild<QPushButton *>(QStringLiteral("SScanc")), &QPushButton::clicked, this,
        &DesignerWindow::cancelClicked);

    m_tab->setCurrentIndex(0);
}

void DesignerWindow::placePageControls()
{
    // Page controls are placed in twips from the tab strip's corner, as the
    // tables give them, whatever height this style gives the tabs.
    for (int i = 0; i < m_tab->count(); ++i) {
        QWidget *page = m_tab->widget(i);
        const QPoint origin = page->mapTo(m_tab, QPoint(0, 0));
        for (QWidget *w : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            const QVariant twips = w->property(kTwipsProperty);
            if (!twips.isValid())
                continue;
            const QRect t = twips.toRect();
            // The first row of controls keeps clear of taller tabs.
            const int top = std::max(twipsToPixels(t.y()) - origin.y(), 2);
            w->setGeometry(twipsToPixels(t.x()) - origin.x(), top, twipsToPixels(t.width()),
                twipsToPixels(t.height()));
        }
    }
}

void DesignerWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placePageControls();
    // The tab strip takes the focus first (load), and its focus runs the
    // defaults check; a window that is never activated gets it all the same.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !isActiveWindow())
            defaultsCheck();
    });
}

void DesignerWindow::load()
{
    HostForm &form = *m_state.targetForm;
    m_state.moveModeOn = DesignState::False;
    m_state.resizeModeOn = DesignState::False;
    m_state.startDirectory = std::filesystem::current_path().string();
    m_state.lastControlIndex = form.controlCount() - 1;

    // Take this library's mode reminders off the form's caption; the caption
    // as it then stands is the one a new control's reminder wraps.
    if (Result<PropertyValue> caption = form.getProperty("Caption")) {
        const std::string text = caption->toText();
        m_state.savedCaption = captionWithoutReminder(text);
        if (m_state.savedCaption != text)
            (void)form.setProperty("Caption", PropertyValue::text(m_state.savedCaption));
    }

    for (DesignerPage *page : m_pages)
        page->load();
    m_tab->tabBar()->setFocus(Qt::OtherFocusReason);
}

bool DesignerWindow::rowValid(int row) const
{
    return m_properties->rowValid(row);
}

std::string DesignerWindow::rowType(int row) const
{
    return m_properties->rowType(row);
}

void DesignerWindow::focusToGrid()
{
    // The grid lies on the Properties page; from another page the focus goes
    // to the tab strip, which leaves the edit box all the same.
    if (m_grid->isVisible())
        m_grid->setFocus(Qt::OtherFocusReason);
    else
        m_tab->tabBar()->setFocus(Qt::OtherFocusReason);
}

bool DesignerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_password || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // Enter or Ctrl+Enter ends the entry; the box itself ignores the key.
    focusToGrid();
    return false;
}

void DesignerWindow::onFocusChanged(QWidget *old, QWidget *now)
{
    if (!now || now->window() != this || m_closing)
        return;
    for (DesignerPage *page : m_pages)
        page->focusChanged(old, now);
    if (within(old, m_password) && !within(now, m_password) && m_password->isVisible())
        passwordCheck();
    if (!m_closing && within(now, m_tab->tabBar()) && !within(old, m_tab->tabBar()))
        defaultsCheck();
}

void DesignerWindow::defaultsCheck()
{
    if (m_closing)
        return;
    QFile defaults(fromFileBytes(m_state.targetForm->formName() + ".def"));
    if (defaults.open(QIODevice::ReadOnly))
        return;
    m_state.saveMode = BuildDefaultMode;
    passwordCheck();
}

void DesignerWindow::showPasswordPrompt()
{
    m_passwordLabel->show();
    m_password->show();
    m_password->raise();
    m_passwordLabel->raise();
    m_password->setFocus(Qt::OtherFocusReason);
}

void DesignerWindow::cancelClicked()
{
    m_prompts.messageBox("Changes have not been saved.");
    m_state.restoreRequest.clear();
    closeWindow(QDialog::Rejected);
}

void DesignerWindow::closeWindow(int result)
{
    m_closing = true;
    QDialog::done(result);
}

void DesignerWindow::reject()
{
    // The window's close button and Escape leave as Cancel does.
    if (!m_closing)
        cancelClicked();
}

namespace {

// The save engine's progress and pointer on this window: the progress bar
// repaints at once, as the dump runs inside the handler.
class WindowIndicator : public WorkIndicator
{
public:
    WindowIndicator(QWidget &window, QProgressBar &bar)
        : m_window(window)
        , m_bar(bar)
    {
    }
    void showProgress(int minimum, int maximum) override
    {
        m_bar.setRange(minimum, std::max(minimum, maximum));
        m_bar.setValue(minimum);
        m_bar.show();
        m_bar.raise();
        m_bar.repaint();
    }
    void setProgress(int value) override
    {
        const int span = std::max(1, m_bar.maximum() - m_bar.minimum());
        const bool step = (value - m_bar.minimum()) * 100 / span != m_shownPercent;
        m_bar.setValue(value);
        if (step) {
            m_shownPercent = (value - m_bar.minimum()) * 100 / span;
            m_bar.repaint();
        }
    }
    void hideProgress() override { m_bar.hide(); }
    void setBusy(bool busy) override
    {
        if (busy)
            m_window.setCursor(Qt::WaitCursor);
        else
            m_window.unsetCursor();
    }

private:
    QWidget &m_window;
    QProgressBar &m_bar;
    int m_shownPercent = -1;
};

} // namespace

void DesignerWindow::passwordCheck()
{
    // Hiding the password box while it has the focus leaves it again.
    if (m_checking || m_closing)
        return;
    const QScopedValueRollback<bool> checking(m_checking, true);
    WindowIndicator indicator(*this, *m_progress);
    PromptStrip strip;
    strip.clearEntry = [this] { m_password->clear(); };
    strip.hidePrompt = [this] {
        m_passwordLabel->hide();
        m_password->hide();
    };
    strip.closeWindow = [this] { closeWindow(QDialog::Accepted); };
    SaveController controller(m_state, m_prompts, indicator, std::move(strip), defaultFileLayer());
    std::string entry = toFileBytes(m_password->text());
    m_password->clear();
    (void)controller.run(entry);
}

} // namespace morvane
