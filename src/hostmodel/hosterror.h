#pragma once

#include <string>
#include <string_view>

namespace morvane {

// A failure reported by a host form or by the library: the number and the text
// that user messages print side by side. Static texts cost no allocation, so a
// failing property probe stays cheap.
class HostError
{
public:
    constexpr HostError(int number, const char *staticText) noexcept
        : m_number(number), m_static(staticText)
    {
    }
    HostError(int number, std::string text) : m_number(number), m_owned(std::move(text)) {}

    int number() const noexcept { return m_number; }
    std::string_view description() const noexcept
    {
        return m_static ? std::string_view(m_static) : std::string_view(m_owned);
    }

    friend bool operator==(const HostError &a, const HostError &b)
    {
        return a.m_number == b.m_number && a.description() == b.description();
    }

private:
    int m_number;
    const char *m_static = nullptr;
    std::string m_owned;
};

// The errors hosts report most; the numbers follow the classic automation codes.
namespace errors {
inline constexpr int NoSuchProperty = 438;
inline constexpr int InvalidValue = 380;
inline constexpr int ReadOnly = 383;
inline constexpr int OutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int BadFileName = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int PathAccess = 75;
inline constexpr int AlreadyLoaded = 360;
inline constexpr int NotAnArray = 343;
inline constexpr int NoObject = 91;
inline constexpr int Unsupported = 445;

inline HostError noSuchProperty() noexcept { return {NoSuchProperty, "Object doesn't support this property or method"}; }
inline HostError invalidValue() noexcept { return {InvalidValue, "Invalid property value"}; }
inline HostError readOnly() noexcept { return {ReadOnly, "Property is read-only"}; }
inline HostError outOfRange() noexcept { return {OutOfRange, "Subscript out of range"}; }
inline HostError typeMismatch() noexcept { return {TypeMismatch, "Type mismatch"}; }
inline HostError alreadyLoaded() noexcept { return {AlreadyLoaded, "Object already loaded"}; }
inline HostError notAnArray() noexcept { return {NotAnArray, "Object not an array"}; }
inline HostError noObject() noexcept { return {NoObject, "Object variable not set"}; }
} // namespace errors

} // namespace morvane
