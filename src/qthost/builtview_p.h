#pragma once

// Not part of the API: the form as the host built it, read from what the
// adapter kept in order to undo its changes.

#include "hostmodel/hostform.h"

#include <memory>
#include <vector>

namespace morvane {
class QtHostControl;
class QtHostForm;
} // namespace morvane

namespace morvane::detail {

// A control as the host built it: a value the adapter changed reads as it
// was before the first change, any other as it is now. Nothing can be set.
class BuiltControl final : public HostControl
{
public:
    explicit BuiltControl(const QtHostControl &live)
        : m_live(live)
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
    const QtHostControl &m_live;
};

// The form as the host built it: its own values and the controls it made,
// without the elements loaded since. Read only; valid until the live form's
// controls change.
class BuiltForm final : public HostForm
{
public:
    explicit BuiltForm(QtHostForm &live);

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
    std::unique_ptr<BuiltControl> m_self;
    std::vector<std::unique_ptr<BuiltControl>> m_controls;
};

} // namespace morvane::detail
