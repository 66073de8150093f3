#pragma once

// Not part of the API: captions and texts (Caption, Text).
// The accessors for the property table.

#include "qthost/propertytable_p.h"

namespace morvane::detail {

Result<PropertyValue> getCaption(const Access &a);
Status setCaption(const Access &a, const PropertyValue &v);
Result<PropertyValue> getText(const Access &a);
Status setText(const Access &a, const PropertyValue &v);

} // namespace morvane::detail
