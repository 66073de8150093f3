#pragma once

#include "morvane_export.h"

#include "hostmodel/propertyvalue.h"
#include "hostmodel/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// One control of a host form, reached only by property names as text.
// Every operation reports failure as a value; none throws.
class MORVANE_EXPORT HostControl
{
public:
    virtual ~HostControl() = default;

    // The name shared by all elements of a control array.
    virtual std::string controlName() const = 0;
    // The element number; fails when the control is no array element.
    virtual Result<int> controlIndex() const = 0;

    // Fails when the control has no such property or it cannot be read.
    virtual Result<PropertyValue> getProperty(std::string_view name) const = 0;
    // Fails, leaving the control unchanged, when the property is missing,
    // read-only or the value unsuitable. Text is converted to the property's type.
    virtual Status setProperty(std::string_view name, const PropertyValue &value) = 0;

    // One-argument properties (TabCaption, Columns, DataField...); fail past the last element.
    virtual Result<PropertyValue> getIndexed(std::string_view name, int n) const = 0;
    virtual Status setIndexed(std::string_view name, int n, const PropertyValue &value) = 0;

    // A property of element n of a sub-collection (Columns); fail past the last element.
    virtual Result<PropertyValue> getItemProperty(
        std::string_view collection, int n, std::string_view name) const = 0;
    virtual Status setItemProperty(
        std::string_view collection, int n, std::string_view name, const PropertyValue &value)
        = 0;

    // Positions and sizes in twips; an absent argument keeps its current value.
    virtual Status moveControl(double left, std::optional<double> top = {},
        std::optional<double> width = {}, std::optional<double> height = {})
        = 0;
    // Appends one line to a list or combo box.
    virtual Status addItem(std::string_view text) = 0;
    // Takes out of a list or combo box the lines addItem added, leaving the
    // host's own. A host that cannot tell them apart fails.
    virtual Status removeAddedItems() { return errors::noSuchProperty(); }

    // The control's class as the host names it, and the name of the control
    // that holds it (empty when the form itself does). A host that does not
    // tell answers empty: a new version of its form is then recognised by
    // names alone.
    virtual std::string controlClass() const { return {}; }
    virtual std::string containerName() const { return {}; }

    // What a move or resize changes beside Left, Top, Width and Height (a
    // size a layout is told to keep), as text only this host reads, so that
    // an undo can put it back exactly; empty where the host keeps nothing more.
    virtual std::string placementState() const { return {}; }
    virtual Status restorePlacement(std::string_view state)
    {
        (void)state;
        return {};
    }
};

} // namespace morvane
