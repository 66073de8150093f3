#pragma once

// Not part of the API: the form window's WindowState.
// The accessors for the property table.

#include "qthost/propertytable_p.h"

namespace morvane::detail {

Result<PropertyValue> getWindowState(const Access &a);
Status setWindowState(const Access &a, const PropertyValue &v);

} // namespace morvane::detail
