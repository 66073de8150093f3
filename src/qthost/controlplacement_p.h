#pragma once

// Not part of the API: geometry as the user sees it, and controls that
// layouts place: moved by slot, sized by fixed sizes, reported as the user
// chose them.

#include "hostmodel/result.h"
#include "qthost/qthostform.h"

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <optional>
#include <string>
#include <string_view>

namespace morvane::detail {

// Where a control that a layout manages was first seen and what of its
// geometry the user set since.
struct Placement
{
    bool known = false; // seen by a settling of the form
    bool laidOut = false; // a layout manages it
    QPointer<QWidget> designParent; // its positions are in this widget's pixels
    QRect first; // its geometry when first laid out, in designParent's pixels
    // designParent's top-left in the form's pixels then: a control moved into
    // another container counts its place from there, so that a file read on
    // a fresh form finds the same point of the form again, however far the
    // move shifted the containers.
    QPoint designOrigin;
    bool moved = false;
    bool widthSet = false;
    bool heightSet = false;
    std::optional<QPoint> pending; // a move waiting for the end of a layout file
};

// A settling of the form saw the control, laid out by a layout or not.
void notePlacement(QtHostControl::Private &c, bool laidOut);
// QtHostControl::reportedGeometry and QtHostControl::place.
QRect reportedGeometry(QtHostControl::Private &c);
Status place(QtHostControl::Private &c, std::optional<int> x, std::optional<int> y,
    std::optional<int> width, std::optional<int> height);
// QtHostControl::placementState and restorePlacement: for a control that a
// layout places, its minimum and maximum size and which sizes the user set.
std::string placementState(const QtHostControl::Private &c);
Status restorePlacement(QtHostControl::Private &c, std::string_view state);
// QtHostForm::dropIntoSlot.
Status dropIntoSlot(QtHostForm::Private &form, QWidget *control, QPoint point);
// QtHostForm::stepIntoSlot.
Status stepIntoSlot(QtHostForm::Private &form, QWidget *control, Qt::ArrowType direction);
// The end of a layout file: the form's size it asked for, then the moves
// into layout slots it asked for, ordered by where they go.
std::vector<HostError> finishApply(QtHostForm::Private &form);

} // namespace morvane::detail
