#pragma once

// Not part of the API: the form's layouts as places a control can be moved to.

#include "hostmodel/result.h"

#include <QLine>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

class QLayout;
class QSplitter;
class QWidget;

namespace morvane::detail {

// Polishes the form (style sheets applied) and runs its layouts at the
// form's own size, whether it is shown or not, top-down, as showing it would.
void settleLayouts(QWidget *form);
// Runs w's layouts and those of everything inside it, as settleLayouts does.
void settleInside(QWidget *w);

// What a container's own layout asks of the layout above it. While these
// stay, that layout need not run again; reading them spares asking the
// container itself, which may measure its text.
struct LayoutNeeds
{
    bool laidOut = false;
    QSize hint, minimum, maximum;
    Qt::Orientations expanding;
    bool heightForWidth = false;
    bool operator==(const LayoutNeeds &) const = default;
    static LayoutNeeds of(const QWidget *container);
};

// Controls changed since their form was last laid out, and what their
// containers' layouts asked for before the first change inside them.
struct ChangedControls
{
    std::vector<QPointer<QWidget>> widgets;
    std::vector<std::pair<QPointer<QWidget>, LayoutNeeds>> containers;
    // Anything may have moved since (a change to the form itself): the
    // whole form is laid out again, and nothing more is listed.
    bool everything = false;
    // Before w, a control inside the form, changes.
    void add(QWidget *w, const QWidget *form);
    // Before a container (the form, too) changes its size.
    void addContainer(QWidget *container, const QWidget *form);
};

// A series of layout changes on one form, such as the moves of a layout
// file: after each, only what it changed is laid out again. One at a time,
// on the GUI thread.
class MoveSeries
{
public:
    explicit MoveSeries(QWidget *form);
    ~MoveSeries();
    MoveSeries(const MoveSeries &) = delete;
    MoveSeries &operator=(const MoveSeries &) = delete;

    // What a container's layout asked for before a change inside it (the
    // first note of a container counts). moveToSlot notes its two.
    void note(QWidget *container, const LayoutNeeds &before);
    void noteBefore(QWidget *from, QWidget *into);
    // After a move out of container `from` into `into`, or changes to the
    // controls of some containers: runs their layouts, and those above as
    // far as what they ask for changed (a container not noted counts as
    // changed), and settles what they resized, as settleLayouts would for
    // the whole form.
    void settleAfterMove(QWidget *from, QWidget *into);
    void settleContainers(const std::vector<QWidget *> &changed);

    QWidget *form() const { return m_form; }
    // The geometry of a layout that running a layout inside it marked to run
    // again although what that asks of it stayed the same: the place it
    // gives stands. Null for any other layout.
    QRect standingGeometry(const QLayout *l) const;

private:
    struct NotedNeeds
    {
        QWidget *container;
        LayoutNeeds before;
    };
    QWidget *m_form;
    std::vector<NotedNeeds> m_noted;
    std::vector<std::pair<QLayout *, QRect>> m_standing;
    MoveSeries *m_outer;
};

// The box, grid or form layout that places w, or null: w is placed
// absolutely, or by a layout of another kind (a main window's, a tab widget's).
QLayout *placingLayout(const QWidget *w);
// The splitter whose pane w is, or null. Its panes are slots as a box
// layout's items are: a move reorders them, a size sets the pane's share.
QSplitter *placingSplitter(const QWidget *w);
// w is placed by a layout of a movable kind or a splitter.
bool placedInSlots(const QWidget *w);
// Places w again where its layout or splitter puts it, after w was shown
// elsewhere (a drag's preview).
void placeAgain(QWidget *w);
// Gives w, a splitter's pane, `size` pixels along the splitter; the other
// panes keep their shares of the rest.
Status setPaneShare(QWidget *w, int size);
// Every widget of the form that some layout manages (and so undoes a plain
// setGeometry), found in one pass over the form's layouts.
std::unordered_set<const QWidget *> laidOutWidgets(QWidget *form);

// Moves w into the layout slot under `point` (in the form's pixels): along a
// box, into a grid cell (the occupant takes w's old place) or a form layout
// row (a field's label moving with it), in w's own layout or another of the
// form. A point on no slot changes nothing and fails with a text that says
// so. `moved` tells whether w changed its slot.
Status moveToSlot(QWidget *form, QWidget *w, QPoint point, bool &moved);

// Moves w one slot in `direction` (an arrow key) within the layout that
// places it, as a drop on that slot would: along a box in its own direction,
// to the next cell of a grid (the occupant takes w's place), to the next row
// of a form layout. Where its own layout has none that way (across a box's
// direction, past its end), beside the item holding that layout in the first
// layout around it that has a place that way, as a drop there would (a free
// grid cell only). Fails, changing nothing, where there is no slot that way.
Status moveToNeighbourSlot(QWidget *form, QWidget *w, Qt::ArrowType direction, bool &moved);

// Where w stands in the box, grid or form layout that places it, as text
// that moveToRecordedSlot reads back (its container by name, the layout by
// its path from the container's own layout, the place in it); empty when no
// such layout of a named container places it.
std::string recordedSlot(const QWidget *w);
Status moveToRecordedSlot(QWidget *form, QWidget *w, std::string_view slot, bool &moved);

// Where moveToSlot would put w, to be shown before it does: the line between
// a box's or form layout's items where w would be inserted, or the grid cell
// it would take; in the form's pixels. Neither when the point is on no slot.
struct SlotPreview
{
    QLine line;
    QRect cell;
    bool onSlot() const { return !line.isNull() || cell.isValid(); }
};
SlotPreview previewSlot(QWidget *form, QWidget *w, QPoint point);

} // namespace morvane::detail
