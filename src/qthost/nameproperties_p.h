#pragma once

// Not part of the API: a control's Name and its Index in an array.
// The accessors for the property table.

#include "qthost/propertytable_p.h"

namespace morvane::detail {

Result<PropertyValue> getName(const Access &a);
Result<PropertyValue> getIndex(const Access &a);

} // namespace morvane::detail
