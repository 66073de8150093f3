#pragma once

// Not part of the API: new elements of a control array, made as copies of
// element 0 (QtHostForm::loadElement).

#include "hostmodel/result.h"
#include "qthost/qthostform.h"

#include <string_view>

namespace morvane::detail {

// Element n of the array arrayName, a copy of its element 0; without one,
// for the standard arrays (Text1, Label1, Check1...), built from the kind.
Status loadElement(QtHostForm::Private &form, std::string_view arrayName, int n);
// Removes element n of the array when loadElement made it.
Status unloadElement(QtHostForm::Private &form, std::string_view arrayName, int n);
// Whether arrayName is a standard array that loadElement builds from its kind.
bool buildsStandardElement(std::string_view arrayName);
// How a widget class is created when an element of it is loaded.
void registerWidgetClass(const QByteArray &className, QtHostForm::WidgetFactory factory);

} // namespace morvane::detail
