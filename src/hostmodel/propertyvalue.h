#pragma once

#include "morvane_export.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// A property value as a host form reports it: empty, a number (integer or
// floating), a boolean, a text, or an object that shows itself by its default
// value (a font by its name, a picture by its handle number).
// Texts are bytes in the layout files' encoding; the Qt adapter converts them.
class MORVANE_EXPORT PropertyValue
{
public:
    enum class Kind { Empty, Integer, Floating, Boolean, Text, Object };

    PropertyValue() = default;
    static PropertyValue integer(std::int64_t v);
    static PropertyValue floating(double v);
    static PropertyValue boolean(bool v);
    static PropertyValue text(std::string v);
    // An object whose default value is `defaultValue` (itself no object).
    static PropertyValue object(PropertyValue defaultValue);

    // Replace the value in place. A text keeps the storage of the one before,
    // so a reader that fills one value line after line does not allocate.
    void assignInteger(std::int64_t v) noexcept;
    void assignFloating(double v) noexcept;
    void assignText(std::string_view v);

    Kind kind() const noexcept { return m_kind; }
    bool isEmpty() const noexcept { return m_kind == Kind::Empty; }
    bool isNumber() const noexcept { return m_kind == Kind::Integer || m_kind == Kind::Floating; }

    std::int64_t asInteger() const noexcept { return m_int; }
    double asFloating() const noexcept
    {
        return m_kind == Kind::Integer ? double(m_int) : m_double;
    }
    bool asBoolean() const noexcept { return m_int != 0; }
    const std::string &asText() const noexcept { return m_text; }
    // The object's default value; the value itself for any other kind.
    const PropertyValue &defaultValue() const noexcept;

    // The value as a host converts it to text: numbers in plain decimal
    // without blanks, booleans as "True"/"False", objects by their default.
    std::string toText() const;

    friend bool operator==(const PropertyValue &a, const PropertyValue &b);

private:
    Kind m_kind = Kind::Empty;
    std::int64_t m_int = 0;
    double m_double = 0;
    std::string m_text;
    std::shared_ptr<const PropertyValue> m_default;
};

// Plain decimal of a number: integers without a point, fractions with as few
// digits as read back the same value (8.25, not 8.2500001).
MORVANE_EXPORT std::string formatNumber(double v);

// A whole text as a host converts it to a number on assignment: blanks
// around, an optional sign, decimal digits or &H / &O digits; nothing when
// anything else is left over.
MORVANE_EXPORT std::optional<double> parseAssignedNumber(std::string_view text);

} // namespace morvane
