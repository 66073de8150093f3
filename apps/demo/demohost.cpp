#include "demohost.h"

#include "activation/kivrun.h"
#include "qthost/qthostform.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

DemoHost::DemoHost(QWidget *form, QString baseName)
    : m_form(form)
    , m_host(morvane::QtHostForm::forWidget(form))
    , m_baseName(std::move(baseName))
{
    m_form->setAcceptDrops(true);
    // Right clicks anywhere on the form, its controls included, open the
    // designer; the filter sits on the application to see them first.
    qApp->installEventFilter(this);
}

void DemoHost::readLayout()
{
    morvane::KivRun kiv;
    (void)kiv.KivRead(&m_host, m_baseName.toStdString());
}

void DemoHost::openDesigner()
{
    m_designerOpen = true;
    morvane::KivRun kiv;
    const auto result = kiv.Show(&m_host, m_baseName.toStdString());
    m_mode = QString::fromStdString(result.value_or(std::string()));
    m_designerOpen = false;
    // A new database field unloads the form: it loads again, as it does at start.
    if (!m_form->isVisible()) {
        readLayout();
        m_form->show();
    }
}

bool DemoHost::onForm(QObject *o) const
{
    auto *w = qobject_cast<QWidget *>(o);
    return w && (w == m_form || m_form->isAncestorOf(w));
}

bool DemoHost::placeDrop(const QDropEvent &event)
{
    QWidget *control = m_host.droppedWidget(event.mimeData());
    if (!control || !control->parentWidget())
        return false;
    QWidget *parent = control->parentWidget();
    const QPoint point = parent->mapFrom(m_form, event.position().toPoint());
    const QPoint hotSpot = morvane::QtHostForm::droppedHotSpot(event.mimeData());
    if (m_mode == QLatin1String("RESIZE")) {
        // The grabbed point of the control follows the mouse: the control
        // grows or shrinks by the way it was dragged, its top left stays.
        const QPoint grabbed = control->pos() + hotSpot;
        control->resize(std::max(control->width() + point.x() - grabbed.x(), 8),
            std::max(control->height() + point.y() - grabbed.y(), 8));
    } else {
        control->move(point - hotSpot);
    }
    return true;
}

bool DemoHost::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (onForm(watched) && !m_designerOpen
            && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            // Show is modal: open it once this click has been handled.
            QTimer::singleShot(0, this, &DemoHost::openDesigner);
            return true;
        }
        break;
    case QEvent::ContextMenu:
        return onForm(watched);
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (watched == m_form) {
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->mimeData()->hasFormat(morvane::QtHostForm::DragMimeType)) {
                drag->acceptProposedAction();
                return true;
            }
        }
        break;
    case QEvent::Drop:
        if (watched == m_form && placeDrop(*static_cast<QDropEvent *>(event))) {
            static_cast<QDropEvent *>(event)->acceptProposedAction();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
