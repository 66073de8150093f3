#include "designer/focusring.h"

#include "designer/contrast.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>

namespace morvane {

FocusRing::FocusRing(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("morvaneFocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Around a field, a panel, a selected cell or on the window itself.
    const QPalette p = window->palette();
    m_color = standsOutFrom({p.color(QPalette::Window), p.color(QPalette::Base),
        p.color(QPalette::Button), QColor(192, 192, 192), p.color(QPalette::Highlight)});
    hide();
    connect(
        qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

int FocusRing::ringWidth() const
{
    return std::max(2, fontMetrics().height() / 8);
}

void FocusRing::follow(QWidget *now)
{
    if (m_target) {
        m_target->removeEventFilter(this);
        if (auto *view = qobject_cast<QAbstractItemView *>(m_target.data()))
            view->viewport()->removeEventFilter(this);
    }
    for (const QMetaObject::Connection &c : m_watching)
        disconnect(c);
    m_watching.clear();
    m_target = nullptr;
    // An editable combo box's edit field stands for the box.
    if (now && qobject_cast<QComboBox *>(now->parentWidget()))
        now = now->parentWidget();
    if (now && now != this && now->window() == window() && now != window()) {
        m_target = now;
        now->installEventFilter(this);
        if (auto *view = qobject_cast<QAbstractItemView *>(now)) {
            view->viewport()->installEventFilter(this);
            // The current cell moves, or the cells scroll under the ring.
            if (view->selectionModel())
                m_watching.push_back(connect(view->selectionModel(),
                    &QItemSelectionModel::currentChanged, this, &FocusRing::place));
            for (QScrollBar *bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
                m_watching.push_back(
                    connect(bar, &QScrollBar::valueChanged, this, &FocusRing::place));
        }
        if (auto *tabs = qobject_cast<QTabBar *>(now))
            m_watching.push_back(connect(tabs, &QTabBar::currentChanged, this, &FocusRing::place));
    }
    place();
}

QRect FocusRing::targetRect() const
{
    QWidget *target = m_target;
    if (!target || !target->isVisible())
        return {};
    const auto inWindow = [this](const QWidget *w, const QRect &r) {
        return QRect(w->mapTo(window(), r.topLeft()), r.size());
    };
    // The current tab, or the current cell where it is in sight.
    if (auto *tabs = qobject_cast<QTabBar *>(target); tabs && tabs->currentIndex() >= 0)
        return inWindow(tabs, tabs->tabRect(tabs->currentIndex()));
    if (auto *view = qobject_cast<QAbstractItemView *>(target);
        view && view->currentIndex().isValid()) {
        const QRect cell = view->visualRect(view->currentIndex()) & view->viewport()->rect();
        if (!cell.isEmpty())
            return inWindow(view->viewport(), cell);
    }
    return inWindow(target, target->rect());
}

void FocusRing::place()
{
    m_pending = false;
    const QRect marked = targetRect();
    m_marked = marked;
    if (marked.isEmpty()) {
        hide();
        return;
    }
    // Around what it marks; where that reaches the window's edge (the tab
    // strip at the top), on the inside of that edge, so the ring stays whole.
    const int w = ringWidth();
    const QRect outer = marked.adjusted(-w, -w, w, w) & window()->rect();
    setGeometry(outer);
    const QRect inner = rect().adjusted(w, w, -w, -w);
    setMask(QRegion(rect()).subtracted(QRegion(inner)));
    show();
    raise();
    update();
}

void FocusRing::placeLater()
{
    // After the target has been laid out or scrolled.
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &FocusRing::place, Qt::QueuedConnection);
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Paint:
        if (targetRect() != m_marked)
            placeLater();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}

} // namespace morvane
