#pragma once

#include "hostmodel/propertyvalue.h"

#include <string>
#include <string_view>

namespace morvane {

// A value as the layout files write it: a number with a blank before it when
// not negative and one after it always (" 600 ", "-120 "), a boolean as
// True/False, a text unchanged, an object by its default value, empty as nothing.
std::string valueText(const PropertyValue &value);
void appendValueText(std::string &out, const PropertyValue &value);

// The number at the start of a text: blanks ignored, optional sign, digits,
// fraction and exponent (E or D), or &H / &O followed by hexadecimal or octal
// digits (up to &HFFFF a 16-bit signed value, up to &HFFFFFFFF a 32-bit one).
// 0 when the text does not begin with a number; a number too large for a
// double gives the largest double of its sign.
double numberOf(std::string_view text);

} // namespace morvane
