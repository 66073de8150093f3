#pragma once

// Not part of the API: which widgets, menus and actions of a form are its
// controls, and looking them up.

#include "qthost/qthostform.h"

#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace morvane::detail {

// A plain QWidget: a container the controls below it pass through.
bool isPlainWidget(const QWidget *w);

// Looks for the form's controls again, keeping the adapters (and design
// values) of those it knew and the elements it loaded, last.
void rescan(QtHostForm::Private &form);
// What a look-up by name finds: the one control of that name (and element),
// or none, or that several share it (`shared`, with no control).
struct NameLookup
{
    QtHostControl *control = nullptr;
    bool shared = false;
};
// Without an element number, a name names the control of that name that is
// no element, else element 0 of the array of that name, else its only
// element. Never one of several controls that share the name.
NameLookup lookUpControl(
    QtHostForm::Private &form, std::string_view name, std::optional<int> index);
// The control lookUpControl finds; null if none or shared.
QtHostControl *findControl(
    QtHostForm::Private &form, std::string_view name, std::optional<int> index = std::nullopt);
// The control of that widget; null if it is none.
QtHostControl *controlOfWidget(QtHostForm::Private &form, const QWidget *w);
// The name of the nearest control that holds a widget whose parent is
// `parent`, up to the form; empty when the form itself holds it.
std::string containerNameOf(const QWidget *parent, const QWidget *form);
// How many elements the array of that name has; 0 if it is none.
int countElements(QtHostForm::Private &form, std::string_view arrayName);

} // namespace morvane::detail
