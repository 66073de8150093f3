#pragma once

// Not part of the API: the form's layouts as places a control can be moved to.

#include "hostmodel/result.h"

#include <QPoint>

#include <unordered_set>

class QLayout;
class QWidget;

namespace morvane::detail {

// Polishes the form (style sheets applied) and runs its layouts at the
// form's own size, whether it is shown or not, top-down, as showing it would.
void settleLayouts(QWidget *form);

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

} // namespace morvane::detail
