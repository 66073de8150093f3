#include "layout/formversion.h"

#include "layout/dumpwriter.h"

namespace morvane {

namespace {

// The shape for comparing structure only: no property is read.
FormShape structureOf(HostForm &form)
{
    FormShape shape;
    const int count = form.controlCount();
    shape.controls.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto control = form.controlAt(i);
        if (!control)
            continue;
        HostControl &c = **control;
        ControlShape s;
        s.name = c.controlName();
        if (const auto index = c.controlIndex())
            s.index = *index;
        s.className = c.controlClass();
        s.container = c.containerName();
        shape.controls.push_back(std::move(s));
    }
    return shape;
}

// Carries the layout from the recorded defaults onto the form as built:
// backups first, then the layout, then the new defaults and shape.
FormVersionReport rebase(HostForm &built, const StoredDocument &oldDefaults,
    const std::optional<FormShape> &oldShape, const StoreKey &defaults, const StoreKey &layout,
    LayoutStore &store)
{
    FormVersionReport report;
    const std::string newDefaults = fullDumpOf(built);
    const FormShape newShape = formShapeOf(built);
    Result<StoredDocument> current = store.read(layout);
    if (!current && current.error().number() != errors::FileNotFound) {
        report.error = current.error();
        return report;
    }
    std::optional<RebaseResult> result;
    if (current) {
        result = rebaseLayout({current->bytes, oldDefaults.bytes, newDefaults,
            oldShape ? &*oldShape : nullptr, &newShape});
    }
    auto fail = [&](const HostError &e) {
        report.error = e;
        return report;
    };
    if (Result<std::string> w = store.write(defaults.as(StoreKind::OldDefaults), oldDefaults.bytes);
        !w)
        return fail(w.error());
    if (current) {
        if (Result<std::string> w = store.write(layout.as(StoreKind::OldLayout), current->bytes);
            !w)
            return fail(w.error());
        if (Result<std::string> w
            = store.write(layout, result->layout, BaseVersion::of(current->version));
            !w)
            return fail(w.error());
        report.notes = std::move(result->notes);
    }
    if (Result<std::string> w = store.write(defaults, newDefaults); !w)
        return fail(w.error());
    if (Result<std::string> w
        = store.write(defaults.as(StoreKind::Shape), writeFormShape(newShape));
        !w)
        return fail(w.error());
    report.rebased = true;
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
    Result<StoredDocument> shapeDoc = store.read(defaults.as(StoreKind::Shape));
    if (!shapeDoc)
        return {};
    HostForm &built = form.asBuilt();
    // The recorded hash answers a form that did not change without reading
    // the rest of the file; the whole shape then tells a mere reordering.
    if (recordedStructureHash(shapeDoc->bytes) == structureHash(built))
        return {};
    const std::optional<FormShape> recorded = readFormShape(shapeDoc->bytes);
    if (recorded && recorded->sameStructure(structureOf(built)))
        return {};
    Result<StoredDocument> oldDefaults = store.read(defaults);
    if (!oldDefaults)
        return {};
    return rebase(built, *oldDefaults, recorded, defaults, layout, store);
}

FormVersionReport followFormValues(
    HostForm &form, const StoreKey &defaults, const StoreKey &layout, LayoutStore &store)
{
    Result<StoredDocument> oldDefaults = store.read(defaults);
    if (!oldDefaults)
        return {};
    HostForm &built = form.asBuilt();
    if (&built == &form || oldDefaults->bytes == fullDumpOf(built))
        return {};
    std::optional<FormShape> recorded;
    if (Result<StoredDocument> shapeDoc = store.read(defaults.as(StoreKind::Shape)))
        recorded = readFormShape(shapeDoc->bytes);
    return rebase(built, *oldDefaults, recorded, defaults, layout, store);
}

std::string rebaseMessage(const std::vector<RebaseNote> &notes)
{
    std::string text = "This form has changed since its layout was saved. Your changes were "
                       "carried over to the new version";
    if (notes.empty())
        return text + ".";
    text += ", with these exceptions:";
    constexpr size_t Shown = 8;
    for (size_t i = 0; i < notes.size() && i < Shown; ++i)
        text += "\n- " + notes[i].text;
    if (notes.size() > Shown)
        text += "\n(and " + std::to_string(notes.size() - Shown) + " more)";
    return text;
}

} // namespace morvane
