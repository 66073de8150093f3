#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/layoutstore.h"

namespace morvane {

class HostForm;
class LayoutStore;
struct DesignState;

// A user's own layer from their difference with the defaults: the lines the
// shared layout already holds are left out, so that a shared layout saved
// later still applies under the user's own changes, which win for the
// properties they changed. The header line is kept (a layout begins with
// it); a record keeps its opening, name, tag and index lines. Appended to
// `out` with CR LF line ends.
void personalDifference(std::string_view difference, std::string_view shared, std::string &out);

// The keys of a form's layers in the order they apply: the shared layout,
// then (with state.personalLayouts) the user's own.
std::vector<StoreKey> layerKeysOf(const std::string &baseName, const DesignState &state);

// Reads a form's layers from the store and applies them in order, each
// through the layout reader: the shared layout, then (with
// state.personalLayouts) the user's own. Help lists from the current directory.
// A layer in `inMemory` (one re-based onto a new version of the form and not
// yet saved) is applied in place of the stored one.
void readLayers(HostForm &form, LayoutStore &store, const std::string &baseName, DesignState &state,
    const std::vector<std::pair<StoreKey, std::string>> &inMemory = {});

} // namespace morvane
