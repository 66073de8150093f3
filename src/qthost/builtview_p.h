#pragma once

// Not part of the API: read-only views of a form: as the host built it,
// read from what the adapter kept in order to undo its changes, and as the
// library changed it, which a save writes.

#include "hostmodel/hostform.h"

#include <memory>
#include <vector>

namespace morvane {
class QtHostControl;
class QtHostForm;
} // namespace morvane

namespace morvane::detail {

// What a view reads.
enum class FormReading {
    // As the host built it: a value the adapter changed reads as it was
    // before the first change, any other as it is now.
    Built,
    // As the library changed it: what the library changed reads as it is
    // now, anything else as built, so that what the application changed
    // while it runs is never taken for the user's. An element the library
    // loaded is the library's whole.
    Designed,
};

// A control seen through a view. Nothing can be set.
class ControlView final : public HostControl
{
public:
    ControlView(const QtHostControl &live, FormReading reading)
        : m_live(live)
        , m_reading(reading)
    {
    }

    std::string controlName() const override;
    Result<int> controlIndex() const override;
    Result<PropertyValue> getProperty(std::string_view name) const override;
    Status setProperty(std::string_view name, const PropertyValue &value) override;
    Result<PropertyValue> getIndexed(std::string_view name, int n) const override;
    Status setIndexed(std::string_view name, int n, const PropertyValue &value) override;
    Result<PropertyValue> getItemProperty(
        std::string_view collection, int n, std::string_view name) const override;
    Status setItemProperty(std::string_view collection, int n, std::string_view name,
        const PropertyValue &value) override;
    Status moveControl(double left, std::optional<double> top, std::optional<double> width,
        std::optional<double> height) override;
    Status addItem(std::string_view text) override;
    std::string controlClass() const override;
    std::string containerName() const override;

private:
    Result<PropertyValue> builtProperty(std::string_view name) const;
    Result<PropertyValue> builtIndexed(std::string_view name, int n) const;
    Result<PropertyValue> builtItem(
        std::string_view collection, int n, std::string_view name) const;

    const QtHostControl &m_live;
    FormReading m_reading;
};

// A form seen through a view: built, its own values and the controls the
// host built, without the elements loaded since or the controls the
// application added after the form was kept; designed, the controls the
// host built, the elements the library loaded and the controls added later
// that the library changed. Read only; valid until the
// live form's controls change.
class FormView final : public HostForm
{
public:
    FormView(QtHostForm &live, FormReading reading);

    // Takes the live form's controls as they are now.
    void refresh();

    int controlCount() const override { return int(m_controls.size()); }
    Result<HostControl *> controlAt(int i) override;
    std::string formName() const override;
    Result<PropertyValue> getProperty(std::string_view name) const override;
    Status setProperty(std::string_view name, const PropertyValue &value) override;
    Status loadElement(std::string_view arrayName, int n) override;
    Result<int> elementCount(std::string_view arrayName) const override;
    Result<PropertyValue> callMember(std::span<const MemberCall> chain) override;
    Status showForm() override;
    Status unloadForm() override;
    Status printForm() override;

private:
    QtHostForm &m_live;
    FormReading m_reading;
    std::unique_ptr<ControlView> m_self;
    std::vector<std::unique_ptr<ControlView>> m_controls;
};

} // namespace morvane::detail
