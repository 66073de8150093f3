#pragma once

// Not part of the API: pictures of labels and buttons, and the form's Icon.
// The accessors for the property table.

#include "qthost/propertytable_p.h"

namespace morvane::detail {

// Whether a picture property shows the handle v already (pictures of labels,
// buttons and tab pages).
bool showsHandle(const Result<PropertyValue> &current, const PropertyValue &v);
Result<PropertyValue> getPicture(const Access &a);
Status setPicture(const Access &a, const PropertyValue &v);
Result<PropertyValue> getIcon(const Access &a);

} // namespace morvane::detail
