#pragma once

#include "hostmodel/result.h"

#include <string>

namespace morvane {

class HostForm;
class LayoutStore;
struct DesignState;
struct StoredDocument;

// A shared layout saved since the form was read (on another desk, or by the
// command-line tool), applied to the live form as one step of its history:
// the form as built, the new shared layout, then what the user changed over
// the old one (their own layer and what they have not saved), which wins
// for the properties it holds. True when one arrived; `arrived` then holds
// it (who saved it and when, where the store knows).
bool applyArrivedSharedLayout(
    HostForm &form, DesignState &state, LayoutStore &store, StoredDocument &arrived);
// What the user is told of a shared layout that arrived, in their language.
std::string arrivalNotice(const StoredDocument &arrived);

// "Reset My Changes" on the live form once the user's own layer is gone
// from the store: the form shown with the shared layout alone, as one step
// that can be undone (the changes then come back unsaved).
void showSharedLayoutAlone(HostForm &form, DesignState &state, LayoutStore &store);

// Notes the shared layout the store holds now as the one the form was read
// with (after a save of this desk's own).
void noteSharedLayout(DesignState &state, LayoutStore &store);

} // namespace morvane
