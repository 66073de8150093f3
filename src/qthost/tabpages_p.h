#pragma once

// Not part of the API: controls created at run time on the pages of the
// form's tab strips, as their Tag's tab marker names them.

#include "hostmodel/hostcontrol.h"
#include "qthost/propertytable_p.h"

namespace morvane::detail {

// Whether `tabs` is a tab strip of the form with page `page`, without
// showing that page: a created element goes onto its page by its Tag, and
// the form keeps showing the page it was designed to open on.
Status checkMarkedPage(HostControl &tabs, const PropertyValue &page);

// After the Tag of `a` changed: an element created at run time whose Tag
// names a tab strip of the form and a page of it moves onto that page,
// keeping its place (its Left and Top count from the page), and the strip
// shows the page unless a layout file is being applied. Host-built controls
// stay where the host put them.
void putOnMarkedPage(const Access &a);

} // namespace morvane::detail
