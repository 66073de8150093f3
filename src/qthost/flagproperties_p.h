#pragma once

// Not part of the API: the flags every control has: Visible, Enabled, TabStop and TabIndex.
// The accessors for the property table.

#include "qthost/propertytable_p.h"

namespace morvane::detail {

Result<PropertyValue> getVisible(const Access &a);
Status setVisible(const Access &a, const PropertyValue &v);
Result<PropertyValue> getEnabled(const Access &a);
Status setEnabled(const Access &a, const PropertyValue &v);
Result<PropertyValue> getTabStop(const Access &a);
Status setTabStop(const Access &a, const PropertyValue &v);
Result<PropertyValue> getTabIndex(const Access &a);
Status setTabIndex(const Access &a, const PropertyValue &v);

} // namespace morvane::detail
