#pragma once

// Not part of the API: alignment, borders and the edit fields' flags.
// The accessors for the property table.

#include "qthost/propertytable_p.h"

#include <Qt>

namespace morvane::detail {

// Alignment numbers 0 left, 1 right, 2 centre, as Qt flags.
inline constexpr Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};

Result<PropertyValue> getAlignment(const Access &a);
Status setAlignment(const Access &a, const PropertyValue &v);
Result<PropertyValue> getBorderStyle(const Access &a);
Status setBorderStyle(const Access &a, const PropertyValue &v);
Result<PropertyValue> getLocked(const Access &a);
Status setLocked(const Access &a, const PropertyValue &v);
Result<PropertyValue> getMaxLength(const Access &a);
Status setMaxLength(const Access &a, const PropertyValue &v);
Result<PropertyValue> getPasswordChar(const Access &a);
Status setPasswordChar(const Access &a, const PropertyValue &v);
Result<PropertyValue> getWordWrap(const Access &a);
Status setWordWrap(const Access &a, const PropertyValue &v);

} // namespace morvane::detail
