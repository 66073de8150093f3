#pragma once

// Not part of the API: the members a layout file may call on a form's
// controls (QtHostForm::callMember).

#include "hostmodel/hostform.h"
#include "qthost/qthostform.h"

#include <span>

namespace morvane::detail {

// {Grid(0), Add(k)}, {Control, AddItem(text)}, {Control, Refresh()}; a
// single step names a control.
Result<PropertyValue> callMember(QtHostForm::Private &form, std::span<const MemberCall> chain);

} // namespace morvane::detail
