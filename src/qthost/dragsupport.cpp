// The cursor numbers of MousePointer and the automatic drag of DragMode 1.

#include "qthost/dragsupport_p.h"

#include "qthost/propertyconversions_p.h"
#include "qthost/qthostcontrol_p.h"
#include "qthost/qthostform_p.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace morvane::detail {

namespace {

// Declared ahead of its definition because the event filter below already calls it.
QtHostForm::DragRunner &dragRunner();

struct CursorNumber
{
    int number;
    Qt::CursorShape shape;
};

// 0 is the default cursor and 99 a custom one; 4 (icon) has no Qt shape and
// shows as the arrow.
constexpr CursorNumber cursorNumbers[] = {
    {1, Qt::ArrowCursor},
    {2, Qt::CrossCursor},
    {3, Qt::IBeamCursor},
    {4, Qt::ArrowCursor},
    {5, Qt::SizeAllCursor},
    {6, Qt::SizeBDiagCursor},
    {7, Qt::SizeVerCursor},
    {8, Qt::SizeFDiagCursor},
    {9, Qt::SizeHorCursor},
    {10, Qt::UpArrowCursor},
    {11, Qt::WaitCursor},
    {12, Qt::ForbiddenCursor},
    {13, Qt::BusyCursor},
    {14, Qt::WhatsThisCursor},
    {15, Qt::SizeAllCursor},
};

// Climbs from the object that got the press to the nearest widget whose DragMode is 1, so a press
// on a combo box's edit finds the combo box. The climb ends after the first window, so a control
// outside it is not picked up; an object that is no widget gives null.
QWidget *draggable(QObject *o)
{
    for (auto *w = qobject_cast<QWidget *>(o); w; w = w->parentWidget()) {
        if (w->property("DragMode").toInt() == 1)
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// Watches presses on armed controls and their inner parts (a combo box's
// edit, a table's viewport) and starts the drag of the control.
class DragStarter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true keeps the press from the widget it was meant for, so an armed control does
    // not react to the left button itself; other buttons and events pass through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        QWidget *control = draggable(watched);
        if (!control)
            return false;
        auto *mime = new QMimeData;
        mime->setData(QtHostForm::DragMimeType, control->objectName().toUtf8());
        // Taken from the global position because the press may be relative to an inner part, while
        // the drop needs the offset within the whole control.
        const QPoint hot = control->mapFromGlobal(press->globalPosition().toPoint());
        mime->setData(QtHostForm::HotSpotMimeType,
            QByteArray::number(hot.x()) + ',' + QByteArray::number(hot.y()));
        auto *drag = new QDrag(control);
        drag->setMimeData(mime);
        drag->setHotSpot(hot);
        drag->setPixmap(control->grab());
        // The runner gets the drag by reference and the drag is scheduled for deletion right after
        // it returns, so a replacement runner must not keep it.
        dragRunner()(*drag);
        drag->deleteLater();
        return true;
    }
};

// One filter serves every armed widget. Its parent is qApp, so the first call has to come after
// the application object exists.
DragStarter *dragStarter()
{
    static DragStarter *starter = new DragStarter(qApp);
    return starter;
}

QtHostForm::DragRunner &dragRunner()
{
    static QtHostForm::DragRunner runner = [](QDrag &drag) { drag.exec(Qt::MoveAction); };
    return runner;
}

// The number is rounded first, so 2.6 sets the I-beam of 3. An unknown number fails before
// anything changes, while 99 leaves the present cursor alone and is just recorded.
Status setCursorNumber(QWidget *w, const PropertyValue &value)
{
    auto n = numberFrom(value);
    if (!n)
        return errors::typeMismatch();
    const long number = std::lround(*n);
    if (number == 0) {
        w->unsetCursor();
    } else if (number != 99) {
        const CursorNumber *found = nullptr;
        for (const auto &c : cursorNumbers) {
            if (c.number == number)
                found = &c;
        }
        if (!found)
            return errors::invalidValue();
        w->setCursor(found->shape);
    }
    w->setProperty("MousePointer", int(number));
    return {};
}

// The recorded number comes first because shapes repeat in the table: 15 read back from its shape
// would give 5, and 4 would give 1. Without a record, a widget with no cursor of its own gives 0
// and a shape outside the table gives 99.
Result<PropertyValue> cursorNumber(QWidget *w)
{
    const QVariant stored = w->property("MousePointer");
    if (stored.isValid())
        return PropertyValue::integer(stored.toInt());
    if (!w->testAttribute(Qt::WA_SetCursor))
        return PropertyValue::integer(0);
    const Qt::CursorShape shape = w->cursor().shape();
    for (const auto &c : cursorNumbers) {
        if (c.shape == shape)
            return PropertyValue::integer(c.number);
    }
    return PropertyValue::integer(99);
}

} // namespace

Result<PropertyValue> getMousePointer(const Access &a)
{
    return cursorNumber(a.w);
}
Status setMousePointer(const Access &a, const PropertyValue &v)
{
    return setCursorNumber(a.w, v);
}

Result<PropertyValue> getDragMode(const Access &a)
{
    return integer(a.w->property("DragMode").toInt());
}
Status setDragMode(const Access &a, const PropertyValue &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    if (*n != 0 && *n != 1)
        return errors::invalidValue();
    armDrag(a.w, *n == 1);
    return {};
}

// The property is what draggable() looks for, the filter is what delivers the presses: both are
// needed. The parts are those present at the call, at any depth; one created later is not watched
// until the control is armed again. Arming twice is harmless, as Qt keeps a filter once per
// object.
void armDrag(QWidget *w, bool on)
{
    w->setProperty("DragMode", on ? 1 : 0);
    const auto parts = w->findChildren<QWidget *>();
    if (on) {
        w->installEventFilter(dragStarter());
        for (QWidget *part : parts)
            part->installEventFilter(dragStarter());
    } else {
        w->removeEventFilter(dragStarter());
        for (QWidget *part : parts)
            part->removeEventFilter(dragStarter());
    }
}

// An empty runner brings back the default move drag, so dragRunner() always holds something
// callable.
void setDragRunner(QtHostForm::DragRunner runner)
{
    dragRunner() = runner ? std::move(runner) : [](QDrag &drag) { drag.exec(Qt::MoveAction); };
}

QWidget *droppedWidget(QtHostForm::Private &f, const QMimeData *mime)
{
    if (!mime || !f.widget || !mime->hasFormat(QtHostForm::DragMimeType))
        return nullptr;
    const QString name = QString::fromUtf8(mime->data(QtHostForm::DragMimeType));
    if (name.isEmpty())
        return nullptr;
    // Drag data can come from another program: it names one of the form's
    // controls, never another widget (a scroll area's viewport, a part of a
    // control), and a name two controls share names neither.
    f.prune();
    QWidget *named = nullptr;
    for (const auto &c : f.controls) {
        QWidget *w = c->widget();
        if (!w || w->objectName() != name)
            continue;
        if (named)
            return nullptr;
        named = w;
    }
    return named;
}

// Reads back the "x,y" text the drag starter wrote: "12,7" gives (12, 7). Anything but two parts
// gives (0, 0), and a part that is no number counts as 0.
QPoint droppedHotSpot(const QMimeData *mime)
{
    if (!mime)
        return {};
    const QList<QByteArray> parts = mime->data(QtHostForm::HotSpotMimeType).split(',');
    if (parts.size() != 2)
        return {};
    // Bounded, so that no drop point computed from it overflows.
    const auto bounded = [](const QByteArray &n) {
        return std::clamp(n.toInt(), -bounds::FormSide, bounds::FormSide);
    };
    return {bounded(parts[0]), bounded(parts[1])};
}

} // namespace morvane::detail
