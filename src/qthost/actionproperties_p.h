#pragma once

// Not part of the API: the properties of menus and actions.
// The accessors for the property table.

#include "qthost/propertytable_p.h"

namespace morvane::detail {

Result<PropertyValue> getActionName(const Access &a);
Result<PropertyValue> getActionCaption(const Access &a);
Status setActionCaption(const Access &a, const PropertyValue &v);
Result<PropertyValue> getActionVisible(const Access &a);
Status setActionVisible(const Access &a, const PropertyValue &v);
Result<PropertyValue> getActionEnabled(const Access &a);
Status setActionEnabled(const Access &a, const PropertyValue &v);
Result<PropertyValue> getActionChecked(const Access &a);
Status setActionChecked(const Access &a, const PropertyValue &v);

} // namespace morvane::detail
