#pragma once

#include <string_view>
#include <vector>

namespace morvane {

// A tab strip and a page of it, as a control's Tag names them.
struct TabMarker
{
    std::string_view container;
    double page = 0;
};

// The tab strips a Tag's tab marker may name, to be tried in this order (the
// first that is on the form counts): as the files have always read it, the
// six characters that start two before the first "Tab", with the page in
// the two after them ("SSTab1(3)"), read before any creation marker (whose
// array may be an SSTab); then, so that a strip of any name can be
// named, the text after a leading "%" up to "(", with the page between "("
// and ")" ("%tabWidget(12),create.Text1"). Views into `tag`.
std::vector<TabMarker> tabMarkersOf(std::string_view tag);

} // namespace morvane
