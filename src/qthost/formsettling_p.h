#pragma once

// Not part of the API: running a form's layouts once something changed,
// and only as far as the change reaches.

#include "qthost/qthostform.h"

#include <QSize>

#include <cstddef>

class QLayout;
class QWidget;

namespace morvane::detail {

struct ChangedControls;

// Polishes the form and runs its layouts at its own size, shown or not,
// when anything changed through the adapter since the last time.
void settle(QtHostForm::Private &form);
// Something changed that may make any layout of the form run again, or
// only those of changed controls (w's own and its container's).
void unsettle(QtHostForm::Private &form);
void unsettle(QtHostForm::Private &form, QWidget *w, bool placementOnly = false);

// Keeps the least size the form's layout gives the form, where the layout
// has run; layoutMinimum reads it back, or asks the layout l (the form's)
// where it has run since or nothing is kept.
void noteLayoutMinimum(QtHostForm::Private &form);
QSize layoutMinimum(QtHostForm::Private &form, QLayout *l);

// How far the form is settled at one moment, so that the unsettling of a
// change that came to nothing (a value set to the one it had) is taken
// back: the layouts need not run again for it.
struct SettlingMark
{
    bool settled = false;
    const ChangedControls *changed = nullptr;
    bool everything = false;
    size_t widgets = 0, containers = 0;
    explicit SettlingMark(const QtHostForm::Private &form);
    bool operator==(const SettlingMark &) const = default;
};
// Back to `was`, where what was added since can be told apart.
void takeBackUnsettle(QtHostForm::Private &form, const SettlingMark &was);

} // namespace morvane::detail
