#include "designer/layerchanges.h"

#include "designer/formhistory.h"
#include "designer/undocommands.h"
#include "hostmodel/errorcatalogue.h"
#include "hostmodel/hostform.h"
#include "layout/dumpwriter.h"
#include "layout/personallayer.h"
#include "session/designstate.h"
#include "store/layoutstore.h"

#include <string_view>

namespace morvane {

namespace {

std::string_view headerOf(std::string_view layout)
{
    const size_t end = layout.find_first_of("\r\n");
    return layout.substr(0, end == std::string_view::npos ? layout.size() : end);
}

// The shared layout now, or nothing when the store cannot tell (a missing
// one is an empty layout of no version).
std::optional<StoredDocument> sharedNow(DesignState &state, LayoutStore &store)
{
    Result<StoredDocument> now = store.read(StoreKey::layout(state.baseName));
    if (now)
        return std::move(now).value();
    if (now.error().number() == errors::FileNotFound)
        return StoredDocument {};
    return std::nullopt;
}

// Shows the form as built with `layers` applied in order, as one step named
// `text` that can be undone. The clean state stays where it was when the
// form held nothing unsaved: the form is then as a restart would show it.
void replaceLayout(HostForm &form, const std::string &text,
    std::initializer_list<std::string_view> layers, const std::string &before)
{
    FormHistory *history = recorderOf(form);
    const bool clean = history && !history->unsaved();
    showFormDefaults(form);
    for (std::string_view layer : layers)
        if (!layer.empty())
            applyLayoutText(form, std::string(layer));
    if (!history)
        return;
    history->push(new LayoutReplacedCommand(form, text, before, unsavedLayoutOf(form)));
    if (clean)
        history->setClean();
}

} // namespace

void noteSharedLayout(DesignState &state, LayoutStore &store)
{
    if (std::optional<StoredDocument> now = sharedNow(state, store))
        state.sharedLayoutsRead[state.baseName] = {now->version, std::move(now->bytes)};
}

bool applyArrivedSharedLayout(
    HostForm &form, DesignState &state, LayoutStore &store, StoredDocument &arrived)
{
    const auto seen = state.sharedLayoutsRead.find(state.baseName);
    if (seen == state.sharedLayoutsRead.end())
        return false; // never read through the layers: nothing to compare with
    std::optional<StoredDocument> now = sharedNow(state, store);
    if (!now || now->version == seen->second.version)
        return false;
    const std::string before = unsavedLayoutOf(form);
    // What the user changed over the old shared layout; the form's own
    // settings (the header line) count as theirs only where they changed them.
    std::string own;
    personalDifference(before, seen->second.bytes, own);
    const std::string oldHeader(seen->second.bytes.empty() ? headerOf(fullDumpOf(form.asBuilt()))
                                                           : headerOf(seen->second.bytes));
    if (headerOf(before) == oldHeader && !now->bytes.empty())
        own.replace(0, headerOf(own).size(), headerOf(now->bytes));
    else if (headerOf(before) == oldHeader)
        own.replace(0, headerOf(own).size(), headerOf(fullDumpOf(form.asBuilt())));
    replaceLayout(
        form, shownText("morvane::UndoSteps", "Shared layout"), {now->bytes, own}, before);
    seen->second = {now->version, now->bytes};
    arrived = std::move(*now);
    return true;
}

std::string arrivalNotice(const StoredDocument &arrived)
{
    // The designer's texts: it tells of an arrival on its notice line.
    if (arrived.savedBy.empty() || arrived.savedAt.empty())
        return shownText("morvane::DesignerWindow",
            "A newer shared layout of this form now applies under your own changes; Undo "
            "takes it back.");
    return fillText(shownText("morvane::DesignerWindow",
                        "A newer shared layout of this form, saved by %1 at %2 UTC, now applies "
                        "under your own changes; Undo takes it back."),
        {arrived.savedBy, arrived.savedAt});
}

void showSharedLayoutAlone(HostForm &form, DesignState &state, LayoutStore &store)
{
    std::optional<StoredDocument> shared = sharedNow(state, store);
    const std::string before = unsavedLayoutOf(form);
    const std::string layout = shared ? shared->bytes : std::string();
    replaceLayout(form, shownText("morvane::UndoSteps", "Reset My Changes"), {layout}, before);
    if (shared)
        state.sharedLayoutsRead[state.baseName] = {shared->version, layout};
}

} // namespace morvane
