#pragma once

// Not part of the API: font, FontName, FontSize and the font's flags.
// The accessors for the property table.

#include "qthost/propertytable_p.h"

namespace morvane::detail {

Result<PropertyValue> getFont(const Access &a);
Status setFontFamily(const Access &a, const PropertyValue &v);
Result<PropertyValue> getFontName(const Access &a);
Result<PropertyValue> getFontSize(const Access &a);
Status setFontSize(const Access &a, const PropertyValue &v);
Result<PropertyValue> getFontBold(const Access &a);
Status setFontBold(const Access &a, const PropertyValue &v);
Result<PropertyValue> getFontItalic(const Access &a);
Status setFontItalic(const Access &a, const PropertyValue &v);
Result<PropertyValue> getFontUnderline(const Access &a);
Status setFontUnderline(const Access &a, const PropertyValue &v);
Result<PropertyValue> getFontStrikethru(const Access &a);
Status setFontStrikethru(const Access &a, const PropertyValue &v);

} // namespace morvane::detail
