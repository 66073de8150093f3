#pragma once

#include "layout/formshape.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// One thing a re-basing carried over in a way the user should know of, or
// could not carry: the layout's line it is about (0 for none) and a sentence.
struct RebaseNote
{
    int line = 0;
    std::string text;
};

struct RebaseInput
{
    std::string_view layout; // the user's layout, written against the old defaults
    std::string_view oldDefaults; // the full dump the layout was saved against
    std::string_view newDefaults; // the full dump of the new form as built
    // The shapes recorded with each; without them, controls are matched by
    // name and by the labels they report, and no place is translated.
    const FormShape *oldShape = nullptr;
    const FormShape *newShape = nullptr;
    // The layout's places are counted in the new form's containers already
    // (a save's difference, taken from the live new version of the form).
    bool placesAreCurrent = false;
    // Notes also each of the user's lines that the new version made its own
    // value (dropped either way), for a check of the layout.
    bool noteNowDefault = false;
};

struct RebaseResult
{
    std::string layout; // the layout against the new defaults, CR LF lines
    std::vector<RebaseNote> notes; // in the layout's line order
};

// Carries a user's layout onto a new version of its form. A line is the
// user's only where it differs from the old defaults; it is kept where its
// control and property still exist and it differs from the new default. A
// value both sides changed keeps the user's. A place whose control now sits
// in another container is counted from the new one while it lies inside it,
// and dropped otherwise. A control that vanished while exactly one control
// of its class appeared in its container is taken as renamed. Everything
// but a kept or dropped line is noted.
RebaseResult rebaseLayout(const RebaseInput &input);

} // namespace morvane
