#pragma once

#include "hostmodel/hostform.h"
#include "layout/rebase.h"
#include "store/layoutstore.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane {

// Records the defaults of a form from the form as the host built it, with
// the shape of that form beside them, so that a later version of the form
// is recognised.
Status recordDefaults(HostForm &form, const StoreKey &defaults, LayoutStore &store);

// What following a new version of a form did to its layout.
struct FormVersionReport
{
    bool rebased = false; // the defaults were recorded again from the form as built now
    bool carried = false; // and a layout was carried onto it in a way the user sees
    std::vector<RebaseNote> notes;
    std::optional<HostError> error; // nothing was written when set
    // Re-based layers to apply instead of the stored ones: the shared layer
    // of a store on a server, which only a save behind the master password
    // replaces there.
    std::vector<std::pair<StoreKey, std::string>> inMemory;
};

// Compares the shape recorded with the defaults with the form as the host
// built it (controls added, removed, renamed or moved into another
// container; places and values are not looked at, so that it is cheap
// enough for every load). When the structure changed, the layout is carried
// onto the new form, the old defaults and layout are kept as backups, and
// the defaults are recorded again; the layout is replaced only once the
// re-based one is whole. Defaults recorded without a shape are left alone.
FormVersionReport followFormStructure(
    HostForm &form, const StoreKey &defaults, const StoreKey &layout, LayoutStore &store);
// The same for every layer of the form's layout (the shared one, the user's own).
FormVersionReport followFormStructure(HostForm &form, const StoreKey &defaults,
    std::span<const StoreKey> layouts, LayoutStore &store);

// The same, values included: a caption or a colour of the new version, or
// this desk's fonts and scale. It reads the whole form, which the designer's
// opening and a restore of the defaults can afford and a load cannot.
FormVersionReport followFormVersion(HostForm &form, const StoreKey &defaults,
    std::span<const StoreKey> layouts, LayoutStore &store);

// What the user is told of a re-basing, once, in a few lines.
std::string rebaseMessage(const std::vector<RebaseNote> &notes);

} // namespace morvane
