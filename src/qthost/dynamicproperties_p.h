#pragma once

// Not part of the API: values the widgets have no place for, kept as dynamic properties (Tag,
// DataField, DataSource, the form's drawing values).
// The accessors for the property table.

#include "qthost/propertytable_p.h"

namespace morvane::detail {

Result<PropertyValue> getDynamicText(const Access &a);
Status setDynamicText(const Access &a, const PropertyValue &v);
Status setTag(const Access &a, const PropertyValue &v);
Status setDataSource(const Access &a, const PropertyValue &v);
Result<PropertyValue> getDynamicNumber(const Access &a);
Status setDynamicNumber(const Access &a, const PropertyValue &v);
Result<PropertyValue> getDynamicBoolean(const Access &a);
Status setDynamicBoolean(const Access &a, const PropertyValue &v);

} // namespace morvane::detail
