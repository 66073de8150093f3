#pragma once

// Not part of the API: running a form's layouts once something changed,
// and only as far as the change reaches.

#include "qthost/qthostform.h"

class QWidget;

namespace morvane::detail {

// Polishes the form and runs its layouts at its own size, shown or not,
// when anything changed through the adapter since the last time.
void settle(QtHostForm::Private &form);
// Something changed that may make any layout of the form run again, or
// only those of changed controls (w's own and its container's).
void unsettle(QtHostForm::Private &form);
void unsettle(QtHostForm::Private &form, QWidget *w, bool placementOnly = false);

} // namespace morvane::detail
