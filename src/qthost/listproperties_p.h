#pragma once

// Not part of the API: combo and list boxes: Style, Sorted and ListCount.
// The accessors for the property table.

#include "qthost/propertytable_p.h"

namespace morvane::detail {

Result<PropertyValue> getStyle(const Access &a);
Status setStyle(const Access &a, const PropertyValue &v);
Result<PropertyValue> getSorted(const Access &a);
Status setSorted(const Access &a, const PropertyValue &v);
Result<PropertyValue> getListCount(const Access &a);

} // namespace morvane::detail
