#pragma once

// Not part of the API: names the property table does not know fall back to the
// widget's own Qt property of that name, so custom widgets take part by declaring them.

#include "hostmodel/propertyvalue.h"
#include "hostmodel/result.h"

#include <string_view>

class QObject;

namespace morvane::detail {

// The widget's own Qt property of that name (declared, or dynamic and present).
Result<PropertyValue> getQtProperty(QObject *w, std::string_view name);
Status setQtProperty(QObject *w, std::string_view name, const PropertyValue &value);

} // namespace morvane::detail
