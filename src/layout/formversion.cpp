#include "layout/formversion.h"

#include "layout/dumpwriter.h"

#include <algorithm>

namespace morvane {

namespace {

// Carries each layer from the recorded defaults onto the form as built:
// backups first, then the layers, then the new defaults and shape. The shared
// layer of a store on a server reaches it only through a save behind the
// master password: until then it is re-based in memory, on every desk.
FormVersionReport rebase(HostForm &built, const StoredDocument &oldDefaults,
    const std::string &newDefaults, const std::optional<FormShape> &oldShape,
    const StoreKey &defaults, std::span<const StoreKey> layouts, LayoutStore &store,
    bool newStructure)
{
    FormVersionReport report;
    const FormShape newShape = formShapeOf(built);
    struct Layer
    {
        const StoreKey *key;
        StoredDocument before;
        RebaseResult after;
    };
    std::vector<Layer> layers;
    for (const StoreKey &key : layouts) {
        Result<StoredDocument> current = store.read(key);
        if (!current && current.error().number() != errors::FileNotFound) {
            report.error = current.error();
            return report;
        }
        if (!current)
            continue;
        RebaseResult after = rebaseLayout({current->bytes, oldDefaults.bytes, newDefaults,
            oldShape ? &*oldShape : nullptr, &newShape});
        layers.push_back({&key, *std::move(current), std::move(after)});
    }
    // A new structure is told whenever a layout was carried onto it; new
    // values only when a layer's records or notes changed. A layer's first
    // line is written whole and takes the new defaults where the user set
    // nothing: a title the application gives each run is no new version.
    const auto records = [](std::string_view bytes) {
        const size_t end = bytes.find('\n');
        return end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    };
    const bool carried = std::any_of(layers.begin(), layers.end(), [&](const Layer &layer) {
        return newStructure || !layer.after.notes.empty()
            || records(layer.after.layout) != records(layer.before.bytes);
    });
    auto fail = [&](const HostError &e) {
        report.error = e;
        return report;
    };
    if (Result<std::string> w = store.write(defaults.as(StoreKind::OldDefaults), oldDefaults.bytes);
        !w)
        return fail(w.error());
    for (Layer &layer : layers) {
        const StoreKey &key = *layer.key;
        const bool own = key.layer == StoreLayer::Personal;
        for (RebaseNote &note : layer.after.notes) {
            if (own)
                note.text = "Your own layout: " + note.text;
            report.notes.push_back(std::move(note));
        }
        if (!own && store.storeName() != "files") {
            report.inMemory.emplace_back(key, std::move(layer.after.layout));
            continue;
        }
        if (Result<std::string> w = store.write(key.as(StoreKind::OldLayout), layer.before.bytes);
            !w)
            return fail(w.error());
        if (Result<std::string> w
            = store.write(key, layer.after.layout, BaseVersion::of(layer.before.version));
            !w)
            return fail(w.error());
    }
    if (Result<std::string> w = store.write(defaults, newDefaults); !w)
        return fail(w.error());
    if (Result<std::string> w
        = store.write(defaults.as(StoreKind::Shape), writeFormShape(newShape));
        !w)
        return fail(w.error());
    report.rebased = true;
    report.carried = carried;
    return report;
}

} // namespace

Status recordDefaults(HostForm &form, const StoreKey &defaults, LayoutStore &store)
{
    HostForm &built = form.asBuilt();
    if (Result<std::string> w = store.write(defaults, fullDumpOf(built)); !w)
        return w.error();
    if (Result<std::string> w
        = store.write(defaults.as(StoreKind::Shape), writeFormShape(formShapeOf(built)));
        !w)
        return w.error();
    return {};
}

FormVersionReport followFormStructure(
    HostForm &form, const StoreKey &defaults, const StoreKey &layout, LayoutStore &store)
{
    return followFormStructure(form, defaults, std::span<const StoreKey>(&layout, 1), store);
}

FormVersionReport followFormStructure(
    HostForm &form, const StoreKey &defaults, std::span<const StoreKey> layouts, LayoutStore &store)
{
    Result<StoredDocument> shapeDoc = store.read(defaults.as(StoreKind::Shape));
    if (!shapeDoc)
        return {};
    HostForm &built = form.asBuilt();
    // The recorded hash answers a form that did not change without reading
    // the rest of the file; the whole shape then tells a mere reordering.
    if (recordedStructureHash(shapeDoc->bytes) == structureHash(built))
        return {};
    const std::optional<FormShape> recorded = readFormShape(shapeDoc->bytes);
    if (recorded && recorded->sameStructure(formShapeOf(built, ShapeDetail::Structure)))
        return {};
    Result<StoredDocument> oldDefaults = store.read(defaults);
    if (!oldDefaults)
        return {};
    return rebase(built, *oldDefaults, fullDumpOf(built), recorded, defaults, layouts, store, true);
}

FormVersionReport followFormVersion(
    HostForm &form, const StoreKey &defaults, std::span<const StoreKey> layouts, LayoutStore &store)
{
    FormVersionReport structural = followFormStructure(form, defaults, layouts, store);
    if (structural.rebased || structural.error)
        return structural;
    HostForm &built = form.asBuilt();
    if (&built == &form)
        return {}; // a host that keeps no record of its changes cannot tell
    Result<StoredDocument> oldDefaults = store.read(defaults);
    if (!oldDefaults)
        return {};
    std::string current = fullDumpOf(built);
    if (current == oldDefaults->bytes)
        return {};
    std::optional<FormShape> recorded;
    if (Result<StoredDocument> shape = store.read(defaults.as(StoreKind::Shape)))
        recorded = readFormShape(shape->bytes);
    return rebase(built, *oldDefaults, current, recorded, defaults, layouts, store, false);
}

std::string rebaseMessage(const std::vector<RebaseNote> &notes)
{
    if (notes.empty())
        return shownText("morvane::Rebase",
            "This form has changed since its layout was saved. Your changes were carried over "
            "to the new version.");
    std::string text = shownText("morvane::Rebase",
        "This form has changed since its layout was saved. Your changes were carried over to the "
        "new version, with these exceptions:");
    constexpr size_t Shown = 8;
    for (size_t i = 0; i < notes.size() && i < Shown; ++i)
        text += "\n- " + notes[i].text;
    if (notes.size() > Shown)
        text += "\n"
            + fillText(shownText("morvane::Rebase", "(and %1 more)"),
                {std::to_string(notes.size() - Shown)});
    return text;
}

} // namespace morvane
