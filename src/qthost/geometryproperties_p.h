#pragma once

// Not part of the API: Left, Top, Width and Height, in twips.
// The accessors for the property table.

#include "qthost/propertytable_p.h"

namespace morvane::detail {

Result<PropertyValue> getLeft(const Access &a);
Result<PropertyValue> getTop(const Access &a);
Result<PropertyValue> getWidth(const Access &a);
Result<PropertyValue> getHeight(const Access &a);
Status setLeft(const Access &a, const PropertyValue &v);
Status setTop(const Access &a, const PropertyValue &v);
Status setWidth(const Access &a, const PropertyValue &v);
Status setHeight(const Access &a, const PropertyValue &v);

} // namespace morvane::detail
