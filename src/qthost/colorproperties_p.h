#pragma once

// Not part of the API: backColor and ForeColor.
// The accessors for the property table.

#include "qthost/propertytable_p.h"

namespace morvane::detail {

Result<PropertyValue> getBackColor(const Access &a);
Status setBackColor(const Access &a, const PropertyValue &v);
Result<PropertyValue> getForeColor(const Access &a);
Status setForeColor(const Access &a, const PropertyValue &v);

} // namespace morvane::detail
