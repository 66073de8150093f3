#pragma once

// Not part of the API: the form's layouts as places a control can be moved to.

#include "hostmodel/result.h"

#include <QLine>
#include <QPoint>
#include <QRect>

#include <memory>
#include <unordered_set>
#include <vector>

class QLayout;
class QWidget;

namespace morvane::detail {

// Polishes the form (style sheets applied) and runs its layouts at the
// form's own size, whether it is shown or not, top-down, as showing it would.
void settleLayouts(QWidget *form);

struct LayoutOwner;

// A series of moves on one form, such as those of a layout file: the layouts
// a control may go into are found once (moves change which slot holds a
// control, never which layouts there are), and after each move only what it
// changed is laid out again. One at a time, on the GUI thread.
class MoveSeries
{
public:
    explicit MoveSeries(QWidget *form);
    ~MoveSeries();
    MoveSeries(const MoveSeries &) = delete;
    MoveSeries &operator=(const MoveSeries &) = delete;

    // After a move out of container `from` into `into`: runs the layouts
    // from there up to the form and settles what they resized, as
    // settleLayouts would for the whole form.
    void settleAfterMove(QWidget *from, QWidget *into);

    QWidget *form() const { return m_form; }
    const std::vector<LayoutOwner> &owners() const { return *m_owners; }

private:
    QWidget *m_form;
    std::unique_ptr<std::vector<LayoutOwner>> m_owners;
    const MoveSeries *m_outer;
};

// The box, grid or form layout that places w, or null: w is placed
// absolutely, or by a layout of another kind (a main window's, a tab widget's).
QLayout *placingLayout(const QWidget *w);
// Every widget of the form that some layout manages (and so undoes a plain
// setGeometry), found in one pass over the form's layouts.
std::unordered_set<const QWidget *> laidOutWidgets(QWidget *form);

// Moves w into the layout slot under `point` (in the form's pixels): along a
// box, into a grid cell (the occupant takes w's old place) or a form layout
// row (a field's label moving with it), in w's own layout or another of the
// form. A point on no slot changes nothing and fails with a text that says
// so. `moved` tells whether w changed its slot.
Status moveToSlot(QWidget *form, QWidget *w, QPoint point, bool &moved);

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
