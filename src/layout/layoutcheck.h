#pragma once

#include "layout/layoutreader.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// What in a layout would not apply to the form, found by applying it to the
// form with the reader itself: one "line N: ..." line, CR LF ended, for each
// control that is not on the form, each value the form refuses (unless the
// property holds that value already), each label the reader passes over and
// each element that cannot be created; and where a refused header value stops
// the reading. Empty when everything applies. The form is left as the layout
// made it.
std::string checkLayout(HostForm &form, std::string_view layout, const HelpListSource &helpLists);

// For each position of the form, whether another control has the same name
// and element number: a layout record of it names neither, so that what is
// saved of either is not read back.
std::vector<bool> sharedNames(HostForm &form);

} // namespace morvane
