#pragma once

// Not part of the API: the Value of check boxes, option buttons, scroll bars, sliders and spin
// boxes.
// The accessors for the property table.

#include "qthost/propertytable_p.h"

namespace morvane::detail {

Result<PropertyValue> getValue(const Access &a);
Status setValue(const Access &a, const PropertyValue &v);

} // namespace morvane::detail
