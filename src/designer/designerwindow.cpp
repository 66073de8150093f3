#include "designer/designerwindow.h"

#include "designer/advancedpage.h"
#include "designer/colorspage.h"
#include "designer/controltable.h"
#include "designer/focusring.h"
#include "designer/formhistory.h"
#include "designer/layerchanges.h"
#include "designer/layoutmodes.h"
#include "designer/propertiespage.h"
#include "designer/settingspage.h"
#include "designer/toolspage.h"
#include "designer/undocommands.h"
#include "files/filelayer.h"
#include "hostmodel/hostform.h"
#include "layout/formversion.h"
#include "layout/personallayer.h"
#include "layout/savecontroller.h"
#include "prompts/prompts.h"
#include "prompts/workindicator.h"
#include "qthost/fileencoding.h"
#include "qthost/labeltext_p.h"
#include "qthost/qthostform.h"
#include "qthost/translations.h"
#include "session/designstate.h"
#include "store/layoutstore.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace morvane {

namespace {

// The bottom strip, below the pages. The password prompt and the progress
// bar cover the notice while they are shown.
constexpr ControlSpec kWindowControls[] = {
    {"Label1", ControlKind::Label, 0, 4080, 6615, 405,
        QT_TRANSLATE_NOOP("morvane::DesignerControls",
            "Right-click the form to come back; Save Settings keeps your changes."),
        true, FontSize::Small, Grey, KeepsBottom},
    {"SSPanel8", ControlKind::Panel, 4560, 3600, 2010, 435,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Save Settings"), true, FontSize::Large,
        NoColor, KeepsRight | KeepsBottom},
    {"SScanc", ControlKind::Panel, 90, 3600, 2175, 435,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Cancel "), true, FontSize::Large, NoColor,
        KeepsLeft | KeepsBottom},
    {"cmdUndo", ControlKind::Panel, 2310, 3600, 1110, 435,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Undo"), true, FontSize::Small, NoColor,
        KeepsBottom},
    {"cmdRedo", ControlKind::Panel, 3435, 3600, 1080, 435,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Redo"), true, FontSize::Small, NoColor,
        KeepsBottom},
    {"Label2", ControlKind::Label, 0, 4080, 3375, 375,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Please enter password"), false,
        FontSize::Medium, Yellow, KeepsBottom},
    {"kivpass", ControlKind::Edit, 3375, 4080, 3240, 420, "", false, FontSize::Regular, Red,
        KeepsBottom},
};

// The window's design size, and the tab strip's part of it: the strip ends
// above the Save and Cancel buttons, so no page reaches under them.
constexpr int kWindowWidth = 6615;
constexpr int kWindowHeight = 4500;
constexpr int kTabHeight = 3570;
// The room a page has at the design size, below the tab strip's own tabs.
QSize pageDesignSize()
{
    return {designPixels(kWindowWidth), designPixels(kTabHeight - kTabTwips)};
}

} // namespace

int DesignerWindow::twipsToPixels(double twips)
{
    return designPixels(twips);
}

DesignerWindow::DesignerWindow(DesignState &state, Prompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_prompts(prompts)
{
    installTranslations();
    buildWindow();
    connect(qApp, &QApplication::focusChanged, this, &DesignerWindow::onFocusChanged);
}

DesignerWindow::~DesignerWindow()
{
    // The children die after this destructor and move the focus as they go;
    // the application's signal must not reach this half-destroyed window.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Nor the pages' own: a box that loses the focus as the dialog hides
    // reports an activation that would call back into this window.
    for (QWidget *child : findChildren<QWidget *>())
        child->blockSignals(true);
}

void DesignerWindow::buildWindow()
{
    setLayoutScale(1); // until the fonts are measured, below
    setObjectName(QStringLiteral("prop"));
    setWindowTitle(tr("Morvane"));
    setWindowIcon(QIcon(colorsDrawing(QSize(32, 32))));
    setFont(designerFont(FontSize::Medium));

    m_tab = new QTabWidget(this);
    m_tab->setObjectName(QStringLiteral("SSTab1"));
    m_tab->setProperty(kTwipsProperty, QRect(0, 0, kWindowWidth, kTabHeight));
    m_tab->setProperty(kFollowProperty, GrowsDown);
    m_tab->setGeometry(0, 0, twipsToPixels(kWindowWidth), twipsToPixels(kTabHeight));
    m_tab->tabBar()->setFont(designerFont(FontSize::Small));
    m_tab->tabBar()->setExpanding(true);
    m_tab->tabBar()->setDrawBase(true);
    m_properties = new PropertiesPage(*this);
    const std::pair<const char *, DesignerPage *> pages[] = {
        {QT_TR_NOOP("Colors"), new ColorsPage(*this)},
        {QT_TR_NOOP("Settings"), new SettingsPage(*this)},
        {QT_TR_NOOP("Properties"), m_properties},
        {QT_TR_NOOP("Advanced"), new AdvancedPage(*this)},
        {QT_TR_NOOP("Tools"), new ToolsPage(*this)},
    };
    for (const auto &[title, page] : pages) {
        auto *tabPage = new QWidget;
        tabPage->installEventFilter(this); // its controls follow its size
        m_tab->addTab(tabPage, tr(title));
        m_tabPages.push_back(tabPage);
        m_pages.push_back(page);
    }

    // The bottom strip first, then the pages (later widgets lie above).
    buildControls(this, kWindowControls);
    for (size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->buildAtOpening(m_tabPages[i]);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setProperty(kTwipsProperty, QRect(0, 4080, 3375, 375));
    m_progress->setProperty(kFollowProperty, KeepsBottom);
    m_progress->setGeometry(0, twipsToPixels(4080), twipsToPixels(3375), twipsToPixels(375));
    m_progress->setTextVisible(false);
    m_progress->hide();

    m_notice = findChild<QLabel *>(QStringLiteral("Label1"));
    m_notice->setWordWrap(true);
    fitCaption(m_notice); // wrapped, a notice cut short at first shows whole
    m_ownNotice = m_notice->text();
    m_password = findChild<QLineEdit *>(QStringLiteral("kivpass"));
    m_passwordLabel = findChild<QLabel *>(QStringLiteral("Label2"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->installEventFilter(this);

    connect(findChild<QPushButton *>(QStringLiteral("SSPanel8")), &QPushButton::clicked, this,
        &DesignerWindow::showPasswordPrompt);
    connect(findChild<QPushButton *>(QStringLiteral("SScanc")), &QPushButton::clicked, this,
        &DesignerWindow::cancelClicked);

    m_undoButton = findChild<QPushButton *>(QStringLiteral("cmdUndo"));
    m_redoButton = findChild<QPushButton *>(QStringLiteral("cmdRedo"));
    // They name a step after the word: the window makes room for the word,
    // a step too long for the room ends in an ellipsis.
    m_undoButton->setProperty(kRoomForProperty, QStringList {tr("Undo")});
    m_redoButton->setProperty(kRoomForProperty, QStringList {tr("Redo")});
    connect(m_undoButton, &QPushButton::clicked, this, &DesignerWindow::undoStep);
    connect(m_redoButton, &QPushButton::clicked, this, &DesignerWindow::redoStep);
    m_undoAction = new QAction(this);
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redoAction = new QAction(this);
    m_redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction *action : {m_undoAction, m_redoAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    connect(m_undoAction, &QAction::triggered, this, &DesignerWindow::undoStep);
    connect(m_redoAction, &QAction::triggered, this, &DesignerWindow::redoStep);
    // A line edit takes Ctrl+Z for its own typing; with none to take back,
    // the keys go to the form's history.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->installEventFilter(this);

    describeDesignerControls(this);
    new FocusRing(this);
    m_tab->setCurrentIndex(0);
    // The page the window opens on is built now, the others when they are
    // first shown. With large fonts the window's size follows every page's
    // captions, so then every page is built at once.
    if (fontScale() > 1)
        buildAllPages();
    else
        buildPage(0);
    connect(m_tab, &QTabWidget::currentChanged, this, &DesignerWindow::buildPage);
    fitToFonts();
    resize(minimumSize().width() * 5 / 4, minimumSize().height() * 4 / 3);
}

void DesignerWindow::buildPage(int index)
{
    if (index < 0 || index >= int(m_pages.size()))
        return;
    QWidget *page = m_tabPages[size_t(index)];
    if (!m_pages[size_t(index)]->buildOnce(page))
        return;
    // Controls made on a page already shown are shown by hand, as the page
    // showed them had they been there; the hidden ones were hidden by name.
    for (QWidget *w : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->show();
    for (QLineEdit *edit : page->findChildren<QLineEdit *>())
        edit->installEventFilter(this);
    describeDesignerControls(page);
    if (!m_grid)
        m_grid = page->findChild<QWidget *>(QStringLiteral("kivprop"));
    setFocusChain(m_tabPages);
    if (page->width() > 0)
        placeControls(page, pageDesignSize(), kTabTwips);
    if (m_loaded)
        m_pages[size_t(index)]->load();
}

void DesignerWindow::buildPageOf(const DesignerPage *page)
{
    const auto at = std::find(m_pages.begin(), m_pages.end(), page);
    buildPage(int(at - m_pages.begin()));
}

void DesignerWindow::buildAllPages()
{
    for (int i = 0; i < int(m_pages.size()); ++i)
        buildPage(i);
}

void DesignerWindow::setFocusChain(std::span<QWidget *const> tabPages)
{
    // Tab goes through the window as it stands: the tab strip, the controls
    // of each page in the order of its table, then the bottom strip from
    // left to right. Hidden controls and other pages' controls are passed.
    std::vector<QWidget *> chain {m_tab->tabBar()};
    for (QWidget *page : tabPages) {
        std::vector<QWidget *> controls;
        for (QObject *child : page->children())
            if (auto *w = qobject_cast<QWidget *>(child); w && w->focusPolicy() & Qt::TabFocus)
                controls.push_back(w);
        // Reading order: by rows (tops within a small step are one row),
        // then from left to right.
        const auto place = [](const QWidget *w) {
            const QRect twips = w->property(kTwipsProperty).toRect();
            const QRect at = twips.isValid() ? twips : QRect(w->x() * 15, w->y() * 15, 1, 1);
            return std::pair(at.top() / 150, at.left());
        };
        std::stable_sort(controls.begin(), controls.end(),
            [&](const QWidget *a, const QWidget *b) { return place(a) < place(b); });
        chain.insert(chain.end(), controls.begin(), controls.end());
    }
    for (const char *name : {"SScanc", "cmdUndo", "cmdRedo", "SSPanel8", "kivpass"})
        chain.push_back(findChild<QWidget *>(QString::fromLatin1(name)));
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void DesignerWindow::fitToFonts()
{
    // With a large application font the whole window grows, in both
    // directions alike, until every caption of every page fits whole and the
    // tab strip shows every page.
    double scale = 1;
    if (fontScale() > 1) {
        scale = std::max(fontScale(), captionScale(this));
        for (int i = 0; i < m_tab->count(); ++i)
            scale = std::max(scale, captionScale(m_tab->widget(i)));
        scale = std::max(
            scale, m_tab->tabBar()->sizeHint().width() / double(screenPixels(kWindowWidth)));
    }
    setLayoutScale(scale);
    fitToContent();
    placeControls(this, QSize(twipsToPixels(kWindowWidth), twipsToPixels(kWindowHeight)), 0);
}

int DesignerWindow::tabOverhead() const
{
    // The tabs and the frame around the pages: measured once the strip is
    // laid out, estimated from the style before.
    const QWidget *page = m_tab->currentWidget();
    if (m_tab->isVisible() && page && page->height() > 0)
        return m_tab->height() - page->height();
    return m_tab->tabBar()->sizeHint().height()
        + 2 * m_tab->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_tab) + 2;
}

void DesignerWindow::fitToContent()
{
    // The design size is the smallest: every page's controls fit below the
    // tabs, whatever height this style and resolution give them.
    const QSize page = pageDesignSize();
    const int tabs = tabOverhead();
    const int needed = twipsToPixels(kWindowHeight - kTabHeight) + tabs + page.height();
    setMinimumSize(twipsToPixels(kWindowWidth), std::max(twipsToPixels(kWindowHeight), needed));
}

void DesignerWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeControls(this, QSize(twipsToPixels(kWindowWidth), twipsToPixels(kWindowHeight)), 0);
}

void DesignerWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // The least size again with the tabs as laid out now; a window placed
        // at its least size keeps to it.
        const bool least = size() == minimumSize();
        fitToContent();
        resize(least ? minimumSize() : size().expandedTo(minimumSize()));
    }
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
    // Show has made sure the current directory exists; one removed since
    // leaves the start directory empty rather than ending the host.
    std::error_code gone;
    m_state.startDirectory = std::filesystem::current_path(gone).string();
    arrivedSharedLayout();
    m_state.lastControlIndex = form.controlCount() - 1;

    // Take this library's mode reminders off the form's caption; the caption
    // as it then stands is the one a new control's reminder wraps.
    if (Result<PropertyValue> caption = form.getProperty("Caption")) {
        const std::string text = caption->toText();
        m_state.savedCaption = captionWithoutReminder(text);
        if (m_state.savedCaption != text)
            (void)form.setProperty("Caption", PropertyValue::text(m_state.savedCaption));
    }

    // The notice names the keys that come back too, where there are any.
    // The longer text takes two lines of the strip rather than being cut.
    if (!m_state.designerKeys.empty())
        if (auto *notice = findChild<QLabel *>(QStringLiteral("Label1"))) {
            notice->setWordWrap(true);
            notice->setText(
                tr("Right-click the form or press %1 to come back; Save Settings keeps your "
                   "changes.")
                    .arg(fromFileBytes(m_state.designerKeys)));
        }

    for (DesignerPage *page : m_pages) {
        page->loadAtOpening();
        if (page->isBuilt())
            page->load();
    }
    m_loaded = true;
    connectHistory();
    noticeFromStore();
    // The captions that name the form or a step are known now.
    if (fontScale() > 1) {
        fitToFonts();
        resize(size().expandedTo(minimumSize()));
    }
    m_tab->tabBar()->setFocus(Qt::OtherFocusReason);
    placeBesideTarget();
    restorePlace();

    // Opened from a right click on a control: on it, on the Properties page.
    if (const int position = std::exchange(m_state.openOnControl, -1); position >= 0) {
        m_tab->setCurrentIndex(2);
        m_properties->chooseControl(position);
        m_tab->tabBar()->setFocus(Qt::OtherFocusReason);
    }
    if (std::exchange(m_state.openOnSave, false))
        showPasswordPrompt();
}

namespace {

// The designer's size and place per form, in the host's settings under the
// library's own group.
QString placeKey(const HostForm &form)
{
    QString name = fromFileBytes(form.formName());
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return QStringLiteral("Morvane/Designer/") + name + QStringLiteral("/geometry");
}

} // namespace

void DesignerWindow::restorePlace()
{
    const QByteArray saved = QSettings().value(placeKey(*m_state.targetForm)).toByteArray();
    if (!saved.isEmpty())
        restoreGeometry(saved);
}

void DesignerWindow::keepPlace()
{
    if (m_state.targetForm && m_shown)
        QSettings().setValue(placeKey(*m_state.targetForm), saveGeometry());
}

void DesignerWindow::placeBesideTarget()
{
    // Beside the form it edits, so that the form stays in sight: right of
    // it, else left, below or above, narrowed or lowered down to the
    // window's least size if that makes it fit; else where it covers least.
    auto *host = dynamic_cast<QtHostForm *>(m_state.targetForm);
    QWidget *target = host && host->widget() ? host->widget()->window() : nullptr;
    if (!target || !target->isVisible() || !target->screen())
        return;
    const QRect screen = target->screen()->availableGeometry();
    const QRect form = target->frameGeometry();
    // Our frame is not known before the window is shown; the form's is alike.
    const QMargins frame(target->geometry().left() - form.left(),
        target->geometry().top() - form.top(), form.right() - target->geometry().right(),
        form.bottom() - target->geometry().bottom());
    const QSize least = minimumSize().grownBy(frame);
    const QSize wanted = size().boundedTo(screen.size().shrunkBy(frame)).grownBy(frame);
    const int gap = 8;

    auto clampInto = [&](QRect r) {
        r.moveLeft(std::clamp(
            r.left(), screen.left(), std::max(screen.left(), screen.right() - r.width() + 1)));
        r.moveTop(std::clamp(
            r.top(), screen.top(), std::max(screen.top(), screen.bottom() - r.height() + 1)));
        return r;
    };
    const int right = screen.right() - form.right() - gap;
    const int left = form.left() - screen.left() - gap;
    const int below = screen.bottom() - form.bottom() - gap;
    const int above = form.top() - screen.top() - gap;
    std::vector<QRect> candidates;
    if (right >= least.width())
        candidates.push_back(clampInto(QRect(QPoint(form.right() + 1 + gap, form.top()),
            QSize(std::min(wanted.width(), right), wanted.height()))));
    if (left >= least.width()) {
        const int width = std::min(wanted.width(), left);
        candidates.push_back(clampInto(
            QRect(QPoint(form.left() - gap - width, form.top()), QSize(width, wanted.height()))));
    }
    if (below >= least.height())
        candidates.push_back(clampInto(QRect(QPoint(form.left(), form.bottom() + 1 + gap),
            QSize(wanted.width(), std::min(wanted.height(), below)))));
    if (above >= least.height()) {
        const int height = std::min(wanted.height(), above);
        candidates.push_back(clampInto(
            QRect(QPoint(form.left(), form.top() - gap - height), QSize(wanted.width(), height))));
    }
    QRect chosen;
    for (const QRect &r : candidates)
        if (!r.intersects(form)) {
            chosen = r;
            break;
        }
    if (chosen.isNull()) {
        // No side has room: at its least size, on the side where it covers
        // least of the form, the right first as beside a smaller form, level
        // with the form's top; so a main window that fills the screen finds
        // it where a dialog does, not in the screen's corner.
        const QSize small = least.boundedTo(screen.size());
        const QRect sides[] = {clampInto(QRect(QPoint(form.right() + 1 + gap, form.top()), small)),
            clampInto(QRect(QPoint(form.left() - gap - small.width(), form.top()), small)),
            clampInto(QRect(QPoint(form.left(), form.bottom() + 1 + gap), small)),
            clampInto(QRect(QPoint(form.left(), form.top() - gap - small.height()), small))};
        auto covered = [&](const QRect &r) {
            const QRect both = r.intersected(form);
            return both.isEmpty() ? 0 : both.width() * both.height();
        };
        chosen = *std::min_element(std::begin(sides), std::end(sides),
            [&](const QRect &a, const QRect &b) { return covered(a) < covered(b); });
    }
    resize(chosen.size().shrunkBy(frame));
    move(chosen.topLeft());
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
    if (m_grid && m_grid->isVisible())
        m_grid->setFocus(Qt::OtherFocusReason);
    else
        m_tab->tabBar()->setFocus(Qt::OtherFocusReason);
}

void DesignerWindow::connectHistory()
{
    if (m_history)
        disconnect(m_history, nullptr, this, nullptr);
    m_history = FormHistory::of(*m_state.targetForm);
    if (m_history)
        connect(m_history, &QUndoStack::indexChanged, this, &DesignerWindow::historyChanged);
    historyChanged();
}

void DesignerWindow::historyChanged()
{
    // The buttons name the step they would take back or make again.
    const auto show = [](QPushButton *button, QAction *action, const QString &word, bool can,
                          const QString &step) {
        const QString text = step.isEmpty() ? word : word + QLatin1Char(' ') + step;
        button->setEnabled(can);
        action->setEnabled(can);
        if (button->text() == text)
            return; // an edit merged into the last step: nothing to fit again
        button->setText(text);
        // A step can name a caption the layout or the user gave.
        button->setToolTip(detail::plainToolTip(text));
        fitCaption(button);
    };
    const bool known = m_history != nullptr;
    show(m_undoButton, m_undoAction, tr("Undo"), known && m_history->canUndo(),
        known ? m_history->undoText() : QString());
    show(m_redoButton, m_redoAction, tr("Redo"), known && m_history->canRedo(),
        known ? m_history->redoText() : QString());
}

void DesignerWindow::undoStep()
{
    takeStep(&QUndoStack::canUndo, &QUndoStack::undo);
}

void DesignerWindow::redoStep()
{
    takeStep(&QUndoStack::canRedo, &QUndoStack::redo);
}

void DesignerWindow::takeStep(bool (QUndoStack::*can)() const, void (QUndoStack::*take)())
{
    if (!m_history || !(m_history->*can)())
        return;
    // An open editor closes unwritten: the step would change what it shows.
    for (DesignerPage *page : m_pages)
        if (page->isBuilt())
            page->cancelEdit();
    (m_history->*take)();
    for (DesignerPage *page : m_pages)
        page->formChanged();
}

bool DesignerWindow::editorShortcut(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || event->type() != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QKeyCombination combination = key->keyCombination();
    const bool undo = combination == (Qt::CTRL | Qt::Key_Z);
    const bool redo = combination == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z)
        || combination == (Qt::CTRL | Qt::Key_Y);
    if (!undo && !redo)
        return false;
    if (undo ? edit->isUndoAvailable() : edit->isRedoAvailable())
        return false; // the typing first
    key->ignore();
    return true;
}

bool DesignerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (editorShortcut(watched, event))
        return true;
    if (event->type() == QEvent::Resize && m_tab && watched->parent()
        && watched->parent()->parent() == m_tab) {
        placeControls(static_cast<QWidget *>(watched), pageDesignSize(), kTabTwips);
        return false;
    }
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
        if (page->isBuilt())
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
    // Opened through the file layer, not read: a FIFO or a device in its
    // place is no defaults file and must not block the designer.
    const auto defaults = SaveEngine::defaultsKeyOf(*m_state.targetForm, m_state.baseName);
    if (defaults
        && (layoutStore().checkReadable(*defaults)
            || SaveEngine::adoptEarlierDefaults(
                *m_state.targetForm, m_state.baseName, defaultFileLayer()))) {
        followFormVersionOnce(*defaults);
        return;
    }
    m_state.saveMode = BuildDefaultMode;
    passwordCheck();
}

// Defaults of another version of the form, or of another desk's fonts, are
// found at the opening: the layout is carried onto the form as built and the
// user told once, before any edit is compared with them.
void DesignerWindow::followFormVersionOnce(const StoreKey &defaults)
{
    if (std::exchange(m_versionFollowed, true))
        return;
    FormHistory *history = FormHistory::of(*m_state.targetForm);
    if (history && std::exchange(history->versionFollowed, true))
        return;
    const FormVersionReport version = followFormVersion(
        *m_state.targetForm, defaults, layerKeysOf(m_state.baseName, m_state), layoutStore());
    if (version.error)
        m_prompts.messageBox(shownDescription(*version.error) + ".");
    else if (version.carried)
        m_prompts.messageBox(rebaseMessage(version.notes));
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
    m_prompts.messageBox(toFileBytes(tr("Changes have not been saved.")));
    m_state.restoreRequest.clear();
    closeWindow(QDialog::Rejected);
}

void DesignerWindow::closeWindow(int result)
{
    keepPlace();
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
    SaveController controller(m_state, m_prompts, indicator, std::move(strip), layoutStore());
    std::string entry = toFileBytes(m_password->text());
    m_password->clear();
    HostForm *form = m_state.targetForm;
    const SaveReport report = withOwnCaption([&] { return controller.run(entry); });
    // The file no longer holds the layout: neither does the live form, at
    // once, as one step that can be undone until the next save.
    if (report.outcome == SaveReport::Outcome::Restored && form)
        RestoreDefaultsCommand::restoreNow(*form);
    const bool saved = report.outcome == SaveReport::Outcome::Saved
        || report.outcome == SaveReport::Outcome::Restored;
    if (saved && form) {
        if (FormHistory *history = FormHistory::of(*form))
            history->setClean();
        noteSharedLayout(m_state, layoutStore());
    }
}

SaveReport DesignerWindow::withOwnCaption(const std::function<SaveReport()> &save)
{
    // A saved layout holds the form's own caption: a new control's reminder
    // is off while the form is written, and back on after.
    HostForm *form = m_state.targetForm;
    std::optional<PropertyValue> reminded;
    if (Result<PropertyValue> caption
        = form ? form->getProperty("Caption") : Result<PropertyValue>(errors::noObject())) {
        const std::string text = caption->toText();
        const std::string own = captionWithoutReminder(text);
        if (own != text && form->setProperty("Caption", PropertyValue::text(own)))
            reminded = *caption;
    }
    const SaveReport report = save();
    if (reminded && report.outcome != SaveReport::Outcome::Restored)
        (void)form->setProperty("Caption", *reminded);
    return report;
}

void DesignerWindow::saveForMe()
{
    if (m_closing || !m_state.targetForm)
        return;
    std::error_code ec;
    std::filesystem::current_path(m_state.startDirectory, ec);
    WindowIndicator indicator(*this, *m_progress);
    const SaveReport report = withOwnCaption([&] {
        SaveEngine engine(m_state, m_prompts, indicator, layoutStore(), defaultFileLayer());
        return engine.saveForMe();
    });
    indicator.hideProgress();
    indicator.setBusy(false);
    m_state.saveMode.clear();
    if (report.outcome == SaveReport::Outcome::Saved) {
        if (FormHistory *history = FormHistory::of(*m_state.targetForm))
            history->setClean();
    } else if (report.error && report.outcome != SaveReport::Outcome::Conflict) {
        m_prompts.messageBox(shownDescription(*report.error));
    }
    // The window closes next: what the store has to say is said now.
    if (const std::string notice = layoutStore().takeNotice(); !notice.empty())
        m_prompts.messageBox(notice);
    closeWindow(QDialog::Accepted);
}

void DesignerWindow::resetMyChanges()
{
    if (m_closing || !m_state.targetForm)
        return;
    WindowIndicator indicator(*this, *m_progress);
    SaveEngine engine(m_state, m_prompts, indicator, layoutStore(), defaultFileLayer());
    const SaveReport report = engine.resetMyChanges();
    if (report.outcome != SaveReport::Outcome::Restored) {
        if (report.error)
            m_prompts.messageBox(shownDescription(*report.error));
        return;
    }
    for (DesignerPage *page : m_pages)
        if (page->isBuilt())
            page->cancelEdit();
    showSharedLayoutAlone(*m_state.targetForm, m_state, layoutStore());
    m_state.lastControlIndex = m_state.targetForm->controlCount() - 1;
    for (DesignerPage *page : m_pages)
        page->formChanged();
    showNotice(tr("Your own changes to this form are gone; Undo brings them back until you save."));
}

void DesignerWindow::arrivedSharedLayout()
{
    StoredDocument arrived;
    if (!applyArrivedSharedLayout(*m_state.targetForm, m_state, layoutStore(), arrived))
        return;
    showNotice(QString::fromStdString(arrivalNotice(arrived)));
}

void DesignerWindow::noticeFromStore()
{
    const std::string notice = layoutStore().takeNotice();
    if (notice.empty())
        return;
    const QString text = fromFileBytes(notice); // told in the core's text, as every message
    showNotice(m_noticeShown ? m_notice->text() + QLatin1Char(' ') + text : text);
}

void DesignerWindow::showNotice(const QString &text)
{
    m_noticeShown = !text.isEmpty();
    m_notice->setText(m_noticeShown ? text : m_ownNotice);
    m_notice->setToolTip(m_noticeShown ? text : QString());
}

} // namespace morvane
