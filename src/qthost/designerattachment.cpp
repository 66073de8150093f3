#include "qthost/designerattachment.h"

#include "activation/kivrun.h"
#include "designer/designer.h"
#include "designer/formhistory.h"
#include "designer/layerchanges.h"
#include "designer/undocommands.h"
#include "qthost/droptarget_p.h"
#include "qthost/fileencoding.h"
#include "qthost/labeltext_p.h"
#include "qthost/layoutslots_p.h"
#include "qthost/qthostform.h"
#include "qthost/qtprompts.h"
#include "qthost/translations.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "store/layoutstore.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace morvane {

namespace {

const QString MoveMode = QStringLiteral("MOVEON");
const QString ResizeMode = QStringLiteral("RESIZE");

// Drawn over the form while a control is dragged: where it will land and the
// lines it shares with its neighbours. Its "qt_" name keeps it out of the
// form's controls.
class GuideOverlay : public QWidget
{
public:
    explicit GuideOverlay(QWidget *form)
        : QWidget(form)
    {
        setObjectName(QStringLiteral("qt_morvane_dropguides"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

    // `outline` and the guides in the form's coordinates; an empty outline
    // draws none (a resize shows the control itself).
    void showLanding(const QRect &outline, const QList<detail::Guide> &guides)
    {
        m_outline = outline;
        m_guides = guides;
        setGeometry(parentWidget()->rect());
        raise();
        show();
        update();
    }

    // Where a laid-out control would land: the line it would be inserted at
    // in a box or form layout, or the grid cell it would take.
    void showSlot(const detail::SlotPreview &slot)
    {
        m_slot = slot;
        showLanding({}, {});
    }

    const QRect &outline() const { return m_outline; }
    const QList<detail::Guide> &guides() const { return m_guides; }

protected:
    void hideEvent(QHideEvent *) override { m_slot = {}; }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor mark = palette().color(QPalette::Highlight);
        if (m_slot.cell.isValid()) {
            QColor fill = mark;
            fill.setAlpha(60);
            p.fillRect(m_slot.cell, fill);
            p.setPen(QPen(mark, 2));
            p.drawRect(m_slot.cell.adjusted(1, 1, -1, -1));
        }
        if (!m_slot.line.isNull()) {
            // A bar with short end caps, as Qt Designer marks an insertion.
            const QLine &l = m_slot.line;
            const bool across = l.dx() == 0;
            constexpr int cap = 4;
            p.setPen(QPen(mark, 3, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(l);
            p.setPen(QPen(mark, 2, Qt::SolidLine, Qt::FlatCap));
            for (const QPoint &end : {l.p1(), l.p2()}) {
                if (across)
                    p.drawLine(end.x() - cap, end.y(), end.x() + cap, end.y());
                else
                    p.drawLine(end.x(), end.y() - cap, end.x(), end.y() + cap);
            }
        }
        if (!m_outline.isEmpty()) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
            p.drawRect(m_outline.adjusted(0, 0, -1, -1));
        }
        p.setPen(QPen(QColor(0xd0, 0x20, 0x90), 1));
        // A guide reaches a little past both controls, as far as the form allows.
        constexpr int overhang = 6;
        for (const detail::Guide &g : m_guides) {
            if (g.orientation == Qt::Vertical)
                p.drawLine(g.position, g.from - overhang, g.position, g.to + overhang);
            else
                p.drawLine(g.from - overhang, g.position, g.to + overhang, g.position);
        }
    }

private:
    QRect m_outline;
    QList<detail::Guide> m_guides;
    detail::SlotPreview m_slot;
};

// The frame around the armed control that has the focus in the move and
// resize modes, where the arrow keys act. Painted over the form (its "qt_"
// name keeps it out of the form's controls), so the control itself is not
// restyled: a dark ring outside a white one, which keeps 3:1 against any colour
// around it.
class FocusFrame : public QWidget
{
public:
    static constexpr int Width = 3;

    explicit FocusFrame(QWidget *form)
        : QWidget(form)
    {
        setObjectName(QStringLiteral("qt_morvane_focusframe"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    // Around `control`, or hidden for none.
    void frame(QWidget *control)
    {
        if (!control || !control->isVisible()) {
            hide();
            return;
        }
        const QRect around(control->mapTo(parentWidget(), QPoint()), control->size());
        setGeometry(around.adjusted(-Width, -Width, Width, Width));
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = rect();
        const QColor dark(0x0b, 0x3d, 0x91);
        p.fillRect(r.x(), r.y(), r.width(), Width - 1, dark);
        p.fillRect(r.x(), r.bottom() - Width + 2, r.width(), Width - 1, dark);
        p.fillRect(r.x(), r.y(), Width - 1, r.height(), dark);
        p.fillRect(r.right() - Width + 2, r.y(), Width - 1, r.height(), dark);
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r.adjusted(Width - 1, Width - 1, -Width + 1, -Width + 1));
    }
};

// How long the guides of a key move stay.
constexpr int KeyGuideMilliseconds = 1200;

Qt::CursorShape edgeCursor(unsigned edges)
{
    using namespace detail;
    const bool left = edges & LeftEdge, right = edges & RightEdge;
    const bool top = edges & TopEdge, bottom = edges & BottomEdge;
    if ((left && top) || (right && bottom))
        return Qt::SizeFDiagCursor;
    if ((right && top) || (left && bottom))
        return Qt::SizeBDiagCursor;
    return (left || right) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

class DesignerAttachment::Private
{
public:
    Private(DesignerAttachment *q, QWidget *form, QString baseName, DesignerOptions options)
        : q(q)
        , form(form)
        , host(QtHostForm::forWidget(form))
        , baseName(std::move(baseName))
        , options(std::move(options))
    {
    }

    bool onForm(QObject *o) const
    {
        auto *w = qobject_cast<QWidget *>(o);
        return w && form && (w == form || form->isAncestorOf(w));
    }

    // The armed control (DragMode 1) that `o` is or is part of.
    QWidget *armedControl(QObject *o) const
    {
        for (auto *w = qobject_cast<QWidget *>(o); w && w != form; w = w->parentWidget()) {
            if (w->isWindow())
                break;
            if (isFormControl(w) && w->property("DragMode").toInt() == 1)
                return w;
        }
        return nullptr;
    }

    bool resizing() const { return options.handleDrops && mode == ResizeMode; }

    // Whether a right click at `at` on `o` opens the designer: not where a
    // widget shows a context menu of its own (Qt's text widgets, and any
    // widget the host gave a custom or actions menu), unless Ctrl is held.
    // A click that a widget left to its container is judged where it landed.
    bool rightClickOpens(QObject *o, QPoint at, Qt::KeyboardModifiers modifiers) const
    {
        if (!options.rightClickOpens || !onForm(o))
            return false;
        if (modifiers & Qt::ControlModifier)
            return true;
        auto *clicked = static_cast<QWidget *>(o);
        if (QWidget *child = clicked->childAt(at))
            clicked = child;
        for (QWidget *w = clicked; w; w = w->parentWidget()) {
            const Qt::ContextMenuPolicy policy = w->contextMenuPolicy();
            if (policy == Qt::CustomContextMenu || policy == Qt::ActionsContextMenu)
                return false;
            if (policy == Qt::DefaultContextMenu
                && (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w)
                    || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)))
                return false;
            if (w == form || w->isWindow())
                break;
        }
        return true;
    }

    bool mouse(QObject *watched, QMouseEvent *e);
    bool drag(QObject *watched, QDropEvent *e);
    bool dragInLayout(QWidget *control, QPoint point, QDropEvent *e);
    void place(QWidget *control, const detail::DropLanding &landing);
    void hover(QObject *watched, QMouseEvent *e);
    void setCursor(std::optional<Qt::CursorShape> shape);
    void endEdgeDrag(bool keep);
    void showLanding(QWidget *control, const detail::DropLanding &landing, bool outline);
    // The control the host model knows for `w` or the nearest widget above
    // it, and its position; -1 for none (the form itself).
    int controlPosition(QObject *o) const;
    std::optional<ControlGeometry> geometryOf(QWidget *control) const;
    void recordGeometry(QWidget *control, GeometryCommand::Kind kind,
        const std::optional<ControlGeometry> &before, bool mergeable = false);
    void sayWhy(QPoint inForm, const Status &refused);
    bool historyKey(QObject *watched, QKeyEvent *e);
    bool keyStep(QObject *watched, QKeyEvent *e);
    bool keysMove() const
    {
        return options.handleDrops && (mode == MoveMode || mode == ResizeMode) && !designerOpen;
    }
    void updateFocusFrame();
    void lendTabFocus(bool lend);
    bool closing(QObject *watched, QCloseEvent *e);
    // Looks in the store for a shared layout saved since the form was read
    // and applies one that arrived (see settings().sharedLayoutCheckMs).
    void lookForSharedLayout();
    bool sharedLookDue() const
    {
        return sharedLook
            && (!lastSharedLook.isValid() || lastSharedLook.elapsed() >= sharedLook->interval());
    }
    void hideOverlay()
    {
        if (overlay)
            overlay->hide();
    }

    DesignerAttachment *q;
    QPointer<QWidget> form;
    QtHostForm &host;
    QString baseName;
    DesignerOptions options;
    QString mode;
    bool designerOpen = false;
    QPointer<QShortcut> shortcut;
    QPointer<GuideOverlay> overlay;
    // Hides the guides a key move showed.
    QPointer<QTimer> guideTimer;
    QPointer<FocusFrame> focusFrame;
    QPointer<QWidget> framed;
    // Controls that take no focus (labels, frames) are reached by Tab while
    // the keys move them; their own policies come back after.
    std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> lentFocus;
    bool cursorSet = false;
    // Where the next opening starts (a right click on a control), and
    // whether it shows the password prompt at once (Save on closing).
    int openOnControl = -1;
    bool saveOnOpen = false;

    // A resize by an edge, from the press to the release.
    struct EdgeDrag
    {
        QPointer<QWidget> control;
        detail::DropRequest request;
        std::optional<ControlGeometry> before; // as the press found it
    };
    std::optional<EdgeDrag> edgeDrag;

    // The looks for a shared layout saved elsewhere: at an interval, and as
    // the form's window is activated when the last look is that long ago.
    QPointer<QTimer> sharedLook;
    QElapsedTimer lastSharedLook;
    bool looking = false;
};

void DesignerAttachment::Private::lookForSharedLayout()
{
    // Not while the designer is open (it looks as it opens), a control is
    // being resized or a question is open; nor within a look (its message).
    if (looking || designerOpen || edgeDrag || !form || !form->isVisible()
        || QApplication::activeModalWidget())
        return;
    const QScopedValueRollback<bool> inLook(looking, true);
    lastSharedLook.start();
    DesignState &state = designState();
    const QScopedValueRollback<HostForm *> target(state.targetForm, &host);
    const QScopedValueRollback<std::string> base(state.baseName, baseName.toStdString());
    LayoutStore &store = layoutStore();
    StoredDocument arrived;
    const bool applied = applyArrivedSharedLayout(host, state, store, arrived);
    // A store that had to wait (a server that does not answer) is asked
    // less often, up to sixteen times the interval, until it answers again.
    const int usual = std::max(1, settings().sharedLayoutCheckMs);
    const bool waited = lastSharedLook.elapsed() >= std::max(1, settings().queryTimeLimitMs) / 2;
    if (sharedLook)
        sharedLook->setInterval(waited ? std::min(sharedLook->interval() * 2, usual * 16) : usual);
    std::string notice = applied ? arrivalNotice(arrived) : std::string();
    if (const std::string fromStore = store.takeNotice(); !fromStore.empty())
        notice += (notice.empty() ? "" : "\n") + fromStore;
    if (!notice.empty())
        tellNotice(notice);
}

void DesignerAttachment::Private::setCursor(std::optional<Qt::CursorShape> shape)
{
    // The application's override cursor, so that no control's own cursor
    // (its MousePointer) is touched.
    if (shape && cursorSet) {
        QApplication::changeOverrideCursor(*shape);
    } else if (shape) {
        QApplication::setOverrideCursor(*shape);
        cursorSet = true;
    } else if (cursorSet) {
        QApplication::restoreOverrideCursor();
        cursorSet = false;
    }
}

void DesignerAttachment::Private::hover(QObject *watched, QMouseEvent *e)
{
    QWidget *control = onForm(watched) ? armedControl(watched) : nullptr;
    const unsigned edges = control ? detail::grabbedEdges(control->size(),
                               control->mapFromGlobal(e->globalPosition().toPoint()))
                                   : detail::NoEdge;
    setCursor(edges ? std::optional(edgeCursor(edges)) : std::nullopt);
}

void DesignerAttachment::Private::showLanding(
    QWidget *control, const detail::DropLanding &landing, bool outline)
{
    if (!overlay)
        overlay = new GuideOverlay(form);
    const QPoint offset = control->parentWidget()->mapTo(form, QPoint(0, 0));
    QList<detail::Guide> guides = landing.guides;
    for (detail::Guide &g : guides) {
        const bool vertical = g.orientation == Qt::Vertical;
        g.position += vertical ? offset.x() : offset.y();
        g.from += vertical ? offset.y() : offset.x();
        g.to += vertical ? offset.y() : offset.x();
    }
    overlay->showLanding(outline ? landing.geometry.translated(offset) : QRect(), guides);
}

void DesignerAttachment::Private::endEdgeDrag(bool keep)
{
    if (edgeDrag && edgeDrag->control && !keep)
        edgeDrag->control->setGeometry(edgeDrag->request.start);
    edgeDrag.reset();
    hideOverlay();
    setCursor(std::nullopt);
}

bool DesignerAttachment::Private::mouse(QObject *watched, QMouseEvent *e)
{
    const bool rightButton = e->button() == Qt::RightButton || (e->buttons() & Qt::RightButton);
    if (rightButton && rightClickOpens(watched, e->position().toPoint(), e->modifiers())) {
        if (e->type() == QEvent::MouseButtonPress && !designerOpen) {
            // Show is modal: it opens once this click has been handled, on
            // the control clicked.
            openOnControl = controlPosition(watched);
            QTimer::singleShot(0, q, [q = q] { q->openDesigner(); });
        }
        return true;
    }
    if (edgeDrag) {
        if (!edgeDrag->control) {
            endEdgeDrag(false);
            return false;
        }
        detail::DropRequest r = edgeDrag->request;
        r.point = edgeDrag->control->parentWidget()->mapFromGlobal(e->globalPosition().toPoint());
        const detail::DropLanding landing = detail::landing(r);
        detail::placeControl(edgeDrag->control, landing);
        if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton) {
            // The drag showed the size as it went; the change is made from
            // where the control started.
            if (!detail::placingLayout(edgeDrag->control))
                edgeDrag->control->setGeometry(edgeDrag->request.start);
            place(edgeDrag->control, landing);
            recordGeometry(edgeDrag->control, GeometryCommand::Kind::Resize, edgeDrag->before);
            endEdgeDrag(true);
        } else {
            showLanding(edgeDrag->control, landing, false);
        }
        return true;
    }
    if (!resizing())
        return false;
    if (e->type() == QEvent::MouseMove && e->buttons() == Qt::NoButton) {
        hover(watched, e);
        return false;
    }
    if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
        && e->button() == Qt::LeftButton && onForm(watched)) {
        QWidget *control = armedControl(watched);
        if (!control)
            return false;
        const QPoint grabbed = control->mapFromGlobal(e->globalPosition().toPoint());
        const unsigned edges = detail::grabbedEdges(control->size(), grabbed);
        // Away from the edges the press starts the control's own drag.
        if (!edges)
            return false;
        setCursor(edgeCursor(edges));
        edgeDrag = EdgeDrag {control,
            detail::dropRequest(form, control, detail::DropMode::Resize, grabbed,
                control->mapTo(form, grabbed), edges, settings().gridSize),
            geometryOf(control)};
        return true;
    }
    return false;
}

bool DesignerAttachment::Private::drag(QObject *watched, QDropEvent *e)
{
    if (!options.handleDrops || (mode != MoveMode && mode != ResizeMode) || !onForm(watched))
        return false;
    QWidget *control = host.droppedWidget(e->mimeData());
    if (!control || control == form || !control->parentWidget())
        return false;
    const QPoint point = static_cast<QWidget *>(watched)->mapTo(form, e->position().toPoint());
    // The control was grabbed somewhere on itself, whatever the drag data says.
    const QPoint hotSpot = QtHostForm::droppedHotSpot(e->mimeData());
    const QPoint grabbed(std::clamp(hotSpot.x(), 0, std::max(0, control->width() - 1)),
        std::clamp(hotSpot.y(), 0, std::max(0, control->height() - 1)));
    const auto dropMode = mode == ResizeMode ? detail::DropMode::Resize : detail::DropMode::Move;
    const unsigned edges = dropMode == detail::DropMode::Resize
        ? detail::grabbedEdges(control->size(), grabbed)
        : detail::NoEdge;
    if (dropMode == detail::DropMode::Move && detail::placedInSlots(control))
        return dragInLayout(control, point, e);
    const detail::DropLanding landing = detail::whereDropLands(
        form, control, dropMode, grabbed, point, edges, settings().gridSize);
    if (e->type() == QEvent::Drop) {
        const std::optional<ControlGeometry> before = geometryOf(control);
        place(control, landing);
        recordGeometry(control,
            dropMode == detail::DropMode::Resize ? GeometryCommand::Kind::Resize
                                                 : GeometryCommand::Kind::Move,
            before);
        hideOverlay();
    } else {
        showLanding(control, landing, true);
    }
    e->setDropAction(Qt::MoveAction);
    e->accept();
    return true;
}

// A control that a layout places lands in the slot under the pointer, which
// the drag shows; a drop that cannot land there is refused and says why.
bool DesignerAttachment::Private::dragInLayout(QWidget *control, QPoint point, QDropEvent *e)
{
    const detail::SlotPreview slot = detail::previewSlot(form, control, point);
    bool taken = slot.onSlot();
    if (e->type() == QEvent::Drop) {
        hideOverlay();
        const std::optional<ControlGeometry> before = geometryOf(control);
        const Status landed
            = taken ? host.dropIntoSlot(control, point) : Status(errors::noLayoutSlot());
        taken = bool(landed);
        if (!landed)
            sayWhy(point, landed);
        else
            recordGeometry(control, GeometryCommand::Kind::Move, before);
    } else if (taken) {
        if (!overlay)
            overlay = new GuideOverlay(form);
        overlay->showSlot(slot);
    } else {
        hideOverlay();
    }
    // Entering is always taken, so that the moves that follow still come.
    if (!taken && e->type() != QEvent::DragEnter) {
        e->ignore();
        return true;
    }
    e->setDropAction(Qt::MoveAction);
    e->accept();
    return true;
}

// A resize: a control that a layout places keeps the new size as a fixed
// size (the layout keeps its place); any other takes the geometry.
void DesignerAttachment::Private::place(QWidget *control, const detail::DropLanding &landing)
{
    QtHostControl *c = host.controlOf(control);
    if (!c) {
        detail::placeControl(control, landing);
        return;
    }
    if (!detail::placedInSlots(control)) {
        // Through the host model, so that the move is the user's change.
        const QRect r = landing.geometry;
        (void)c->place(r.x(), r.y(), r.width(), r.height());
        return;
    }
    // The drag showed the control at its new size outside its layout: the
    // layout places it again, so the new size is compared with its own.
    detail::placeAgain(control);
    const QRect was = c->reportedGeometry();
    const QSize size = landing.geometry.size();
    (void)c->place(std::nullopt, std::nullopt,
        size.width() != was.width() ? std::optional(size.width()) : std::nullopt,
        size.height() != was.height() ? std::optional(size.height()) : std::nullopt);
}

int DesignerAttachment::Private::controlPosition(QObject *o) const
{
    for (auto *w = qobject_cast<QWidget *>(o); w && w != form; w = w->parentWidget()) {
        QtHostControl *c = host.controlOf(w);
        if (!c)
            continue;
        for (int i = 0; i < host.controlCount(); ++i)
            if (Result<HostControl *> at = host.controlAt(i); at && *at == c)
                return i;
    }
    return -1;
}

std::optional<ControlGeometry> DesignerAttachment::Private::geometryOf(QWidget *control) const
{
    const QtHostControl *c = control ? host.controlOf(control) : nullptr;
    return c ? ControlGeometry::of(*c) : std::nullopt;
}

// A move or resize made by the mouse is one step of the form's history; those
// made by keys merge while they follow one another on one control.
void DesignerAttachment::Private::recordGeometry(QWidget *control, GeometryCommand::Kind kind,
    const std::optional<ControlGeometry> &before, bool mergeable)
{
    const int position = controlPosition(control);
    Result<HostControl *> c = host.controlAt(position);
    if (before && c)
        GeometryCommand::record(host, **c, position, kind, *before, mergeable);
}

// Why a move could not land, shown where it was aimed.
void DesignerAttachment::Private::sayWhy(QPoint inForm, const Status &refused)
{
    // The reason can name what a layout or the host called a control.
    QToolTip::showText(form->mapToGlobal(inForm),
        detail::plainToolTip(fromFileBytes(shownDescription(refused.error()))), form);
}

// The arrow keys on the armed control that has the focus, in the move and
// resize modes: a step of a move, or (with Shift, and always in the resize
// mode) of its size, by one grid step, or by one pixel with Ctrl. Each press
// lands as a drop would: in a layout's neighbouring slot, as a fixed size,
// or snapped; and is a step of the history.
bool DesignerAttachment::Private::keyStep(QObject *watched, QKeyEvent *e)
{
    if (!keysMove() || edgeDrag || !onForm(watched))
        return false;
    const Qt::KeyboardModifiers keys = e->modifiers() & ~Qt::KeypadModifier;
    if (keys & ~(Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    Qt::ArrowType direction = Qt::NoArrow;
    QPoint towards;
    switch (e->key()) {
    case Qt::Key_Left:
        direction = Qt::LeftArrow;
        towards = {-1, 0};
        break;
    case Qt::Key_Right:
        direction = Qt::RightArrow;
        towards = {1, 0};
        break;
    case Qt::Key_Up:
        direction = Qt::UpArrow;
        towards = {0, -1};
        break;
    case Qt::Key_Down:
        direction = Qt::DownArrow;
        towards = {0, 1};
        break;
    default:
        return false;
    }
    QWidget *control = armedControl(watched);
    if (!control || !control->parentWidget())
        return false;
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept(); // the arrows are the mode's, not a shortcut's or a text box's
        return true;
    }
    const bool sizing = mode == ResizeMode || (keys & Qt::ShiftModifier);
    const bool pixel = (keys & Qt::ControlModifier) || settings().gridSize <= 0;
    const std::optional<ControlGeometry> before = geometryOf(control);
    if (!sizing && detail::placingLayout(control)) {
        const bool focused = control->hasFocus();
        const Status landed = host.stepIntoSlot(control, direction);
        // A move into another container takes the focus from it: the next
        // key is still its.
        if (focused && !control->hasFocus())
            control->setFocus(Qt::OtherFocusReason);
        if (landed)
            recordGeometry(control, GeometryCommand::Kind::Move, before, true);
        else
            sayWhy(control->mapTo(form, control->rect().center()), landed);
        updateFocusFrame();
        return true;
    }
    const auto dropMode = sizing ? detail::DropMode::Resize : detail::DropMode::Move;
    const unsigned edges = !sizing ? detail::NoEdge
        : towards.x() != 0         ? unsigned(detail::RightEdge)
                                   : unsigned(detail::BottomEdge);
    const QPoint from = control->mapTo(form, QPoint());
    detail::DropRequest r = detail::dropRequest(form, control, dropMode, QPoint(),
        from + towards * (pixel ? 1 : settings().gridSize), edges, pixel ? 0 : settings().gridSize);
    // A pixel step is exact; a grid step snaps, and is pulled onto a
    // neighbour's edge only where that still goes the way of the key (a grid
    // finer than the pull could hold it in place).
    const QList<QRect> neighbours = r.neighbours;
    if (pixel)
        r.neighbours.clear();
    const auto along = [&](const QRect &g) {
        const QPoint end = sizing ? g.bottomRight() : g.topLeft();
        return towards.x() != 0 ? end.x() * towards.x() : end.y() * towards.y();
    };
    detail::DropLanding landing = detail::landing(r);
    if (!r.neighbours.isEmpty() && along(landing.geometry) <= along(r.start)) {
        r.neighbours.clear();
        landing = detail::landing(r);
    }
    place(control, landing);
    recordGeometry(control, sizing ? GeometryCommand::Kind::Resize : GeometryCommand::Kind::Move,
        before, true);
    // The lines the new place shares with its neighbours, as a drag shows
    // them, for a moment: however the step came there, snapped or by a pixel.
    r.neighbours = neighbours;
    landing.geometry = control->geometry();
    landing.guides = detail::guidesAt(landing.geometry, r);
    if (landing.guides.isEmpty()) {
        hideOverlay();
    } else {
        showLanding(control, landing, false);
        if (!guideTimer) {
            guideTimer = new QTimer(form);
            guideTimer->setSingleShot(true);
            QObject::connect(guideTimer, &QTimer::timeout, form, [this] { hideOverlay(); });
        }
        guideTimer->start(KeyGuideMilliseconds);
    }
    updateFocusFrame();
    return true;
}

void DesignerAttachment::Private::updateFocusFrame()
{
    QWidget *control = keysMove() ? armedControl(QApplication::focusWidget()) : nullptr;
    if (control && !onForm(control))
        control = nullptr;
    framed = control;
    if (!control && !focusFrame)
        return;
    if (!focusFrame)
        focusFrame = new FocusFrame(form);
    focusFrame->frame(control);
}

void DesignerAttachment::Private::lendTabFocus(bool lend)
{
    for (const auto &[w, policy] : std::exchange(lentFocus, {}))
        if (w)
            w->setFocusPolicy(policy);
    if (!lend)
        return;
    for (int i = 0; i < host.controlCount(); ++i) {
        Result<HostControl *> c = host.controlAt(i);
        QWidget *w = c ? static_cast<QtHostControl *>(*c)->widget() : nullptr;
        if (!w || w->isWindow() || w->property("DragMode").toInt() != 1
            || (w->focusPolicy() & Qt::TabFocus))
            continue;
        lentFocus.emplace_back(w, w->focusPolicy());
        w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() | Qt::TabFocus));
    }
}

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y on the form while it is in the move or
// resize mode: the designer's keys, as the form is where the work is done.
bool DesignerAttachment::Private::historyKey(QObject *watched, QKeyEvent *e)
{
    if ((mode != MoveMode && mode != ResizeMode) || !onForm(watched) || designerOpen)
        return false;
    const QKeyCombination keys = e->keyCombination();
    const bool undo = keys == (Qt::CTRL | Qt::Key_Z);
    const bool redo = keys == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z) || keys == (Qt::CTRL | Qt::Key_Y);
    FormHistory *history = FormHistory::of(host);
    if ((!undo && !redo) || !history)
        return false;
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept(); // not a line edit's own undo: the form's
        return true;
    }
    endEdgeDrag(false);
    if (undo)
        history->undo();
    else
        history->redo();
    return true;
}

// Closing the form's window while it holds changes that were not saved:
// Save (through the designer's password prompt), Discard or Cancel.
bool DesignerAttachment::Private::closing(QObject *watched, QCloseEvent *e)
{
    if (!form || watched != form->window() || designerOpen || QCoreApplication::closingDown())
        return false;
    FormHistory *history = FormHistory::of(host);
    if (!history || !history->unsaved())
        return false;
    QtPrompts qtPrompts(form->window());
    Prompts &prompts = designerPrompts() ? *designerPrompts() : qtPrompts;
    const std::string question
        = toFileBytes(QCoreApplication::translate("morvane::DesignerAttachment",
            "The changes made to %1 with Morvane have not been saved. Save them before it closes?")
                          .arg(form->windowTitle()));
    switch (prompts.messageBox(
        question, {}, Prompts::Buttons::SaveDiscardCancel, Prompts::Answer::Save)) {
    case Prompts::Answer::Discard:
        return false;
    case Prompts::Answer::Save: {
        saveOnOpen = true;
        QPointer<DesignerAttachment> alive(q);
        q->openDesigner();
        if (!alive)
            return false;
        if (!FormHistory::of(host) || !FormHistory::of(host)->unsaved())
            return false; // saved: the window closes
        e->ignore();
        return true;
    }
    default:
        e->ignore();
        return true;
    }
}

DesignerAttachment::DesignerAttachment(
    QWidget *form, const QString &baseName, const DesignerOptions &options)
    : QObject(form)
    , d(std::make_unique<Private>(this, form, baseName, options))
{
    if (options.handleDrops)
        form->setAcceptDrops(true);
    const QKeySequence keys = options.shortcut.value_or(QKeySequence::fromString(
        QString::fromStdString(settings().designerShortcut), QKeySequence::PortableText));
    if (!keys.isEmpty()) {
        d->shortcut = new QShortcut(keys, form);
        d->shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(d->shortcut, &QShortcut::activated, this, [this] {
            if (!d->designerOpen)
                QTimer::singleShot(0, this, [this] { openDesigner(); });
        });
    }
    // The application's filter sees a press before the control it lands on
    // (and before the drag of an armed control starts).
    qApp->installEventFilter(this);
    if (options.readLayout) {
        KivRun kiv;
        designState().personalLayouts = options.personalLayouts;
        // The application learns why nothing was read (a base name that
        // cannot name a file, a removed current directory).
        if (const auto read = kiv.KivRead(&d->host, baseName.toStdString()); !read)
            qWarning("morvane: %.*s", int(read.error().description().size()),
                read.error().description().data());
        // A shared layout saved elsewhere while the form is open arrives.
        if (settings().sharedLayoutCheckMs > 0) {
            d->sharedLook = new QTimer(this);
            d->sharedLook->setInterval(settings().sharedLayoutCheckMs);
            connect(d->sharedLook, &QTimer::timeout, this, [this] { d->lookForSharedLayout(); });
            d->sharedLook->start();
        }
    }
}

DesignerAttachment::~DesignerAttachment()
{
    d->setCursor(std::nullopt);
    d->lendTabFocus(false);
    delete d->shortcut;
    delete d->overlay;
    delete d->focusFrame;
}

QWidget *DesignerAttachment::form() const
{
    return d->form;
}
const QString &DesignerAttachment::baseName() const
{
    return d->baseName;
}
const QString &DesignerAttachment::mode() const
{
    return d->mode;
}

QString DesignerAttachment::openDesigner(QString *error)
{
    if (d->designerOpen || !d->form)
        return d->mode;
    d->endEdgeDrag(true);
    d->designerOpen = true;
    d->lendTabFocus(false);
    d->updateFocusFrame();
    QPointer<DesignerAttachment> alive(this);
    const bool wasVisible = d->form->isVisible();
    designState().openOnControl = std::exchange(d->openOnControl, -1);
    designState().openOnSave = std::exchange(d->saveOnOpen, false);
    designState().designerKeys = d->shortcut
        ? toFileBytes(d->shortcut->key().toString(QKeySequence::NativeText))
        : std::string();
    designState().keysMoveControls = d->options.handleDrops;
    // The named controls the application made since are the user's to
    // design too; what waited for them applies first.
    d->host.rescan();
    KivRun kiv;
    designState().personalLayouts = d->options.personalLayouts;
    const auto result = kiv.Show(&d->host, d->baseName.toStdString());
    // A host's own Show, without an attachment, has neither.
    designState().designerKeys.clear();
    designState().keysMoveControls = false;
    if (!alive || !d->form)
        return QString();
    d->designerOpen = false;
    // A new database field unloads the form: it loads again, as it did at
    // start, with the work not saved yet on top, as the user left it.
    if (wasVisible && !d->form->isVisible()) {
        if (d->options.readLayout)
            (void)kiv.KivRead(&d->host, d->baseName.toStdString());
        if (FormHistory *history = FormHistory::of(d->host))
            (void)history->restoreWork();
        d->form->show();
    }
    d->mode = result ? QString::fromStdString(*result) : QString();
    d->lendTabFocus(d->keysMove());
    d->updateFocusFrame();
    if (!result && error)
        *error = fromFileBytes(shownDescription(result.error()));
    emit designerClosed(d->mode);
    return d->mode;
}

bool DesignerAttachment::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return d->mouse(watched, static_cast<QMouseEvent *>(event));
    case QEvent::ContextMenu: {
        // The right press has opened the designer: no control's own menu.
        auto *menu = static_cast<QContextMenuEvent *>(event);
        return menu->reason() == QContextMenuEvent::Mouse
            && d->rightClickOpens(watched, menu->pos(), menu->modifiers());
    }
    case QEvent::ShortcutOverride:
        return d->historyKey(watched, static_cast<QKeyEvent *>(event))
            || d->keyStep(watched, static_cast<QKeyEvent *>(event));
    case QEvent::KeyPress:
        if (d->edgeDrag && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            d->endEdgeDrag(false);
            return true;
        }
        return d->historyKey(watched, static_cast<QKeyEvent *>(event))
            || d->keyStep(watched, static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (d->keysMove() || d->framed)
            d->updateFocusFrame();
        return false;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // A layout moved the framed control, or what holds it.
        if (d->framed && watched->isWidgetType()
            && (watched == d->framed || static_cast<QWidget *>(watched)->isAncestorOf(d->framed)))
            d->updateFocusFrame();
        return false;
    case QEvent::WindowActivate:
        // Looked at once the activation is over, not within it.
        if (d->form && watched == d->form->window() && d->sharedLookDue())
            QTimer::singleShot(0, this, [this] { d->lookForSharedLayout(); });
        return false;
    case QEvent::Close:
        return d->closing(watched, static_cast<QCloseEvent *>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return d->drag(watched, static_cast<QDropEvent *>(event));
    case QEvent::DragLeave:
        if (d->onForm(watched))
            d->hideOverlay();
        return false;
    default:
        return false;
    }
}

DesignerAttachment *attachDesigner(
    QWidget *form, const QString &baseName, const DesignerOptions &options)
{
    Q_ASSERT(form);
    installTranslations();
    for (QWidget *w : options.notDesignable) {
        if (w)
            w->setProperty(DesignableProperty, false);
    }
    const auto earlier = form->findChildren<DesignerAttachment *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(earlier);
    return new DesignerAttachment(form, baseName, options);
}

} // namespace morvane
