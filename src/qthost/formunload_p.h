#pragma once

// Not part of the API: unloading a form (QtHostForm::unloadForm).

#include "hostmodel/result.h"
#include "qthost/qthostform.h"

namespace morvane::detail {

// Removes the elements loaded at run time, closes the data controls'
// databases, hides the form and puts back the design values of every
// property changed through the adapter.
Status unloadForm(QtHostForm::Private &form);

} // namespace morvane::detail
