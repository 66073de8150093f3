/*
 * Carries either the outcome of a call or the HostError that replaced it. Callers test has_value()
 * first and then take value() or error(); asking for the wrong side breaks the precondition that
 * the asserts check. Status is the form without a value, where an absent error means success.
 */
#pragma once

#include "hostmodel/hosterror.h"

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

namespace morvane {

// A value or a HostError, shaped like std::expected (which needs C++23).
template <typename T> class [[nodiscard]] Result
{
public:
    // The alternative is chosen by position, so a conversion between T and HostError cannot select
    // the wrong one.
    Result(T value)
        : m_data(std::in_place_index<0>, std::move(value))
    {
    }
    Result(HostError error)
        : m_data(std::in_place_index<1>, std::move(error))
    {
    }

    bool has_value() const noexcept { return m_data.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    T &value() &
    {
        assert(has_value());
        // With asserts compiled out, std::get still throws std::bad_variant_access when an error
        // is held.
        return std::get<0>(m_data);
    }
    const T &value() const &
    {
        assert(has_value());
        return std::get<0>(m_data);
    }
    T &&value() &&
    {
        assert(has_value());
        return std::get<0>(std::move(m_data));
    }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }

    template <typename U> T value_or(U &&fallback) const &
    {
        return has_value() ? std::get<0>(m_data) : static_cast<T>(std::forward<U>(fallback));
    }

    const HostError &error() const &
    {
        assert(!has_value());
        return std::get<1>(m_data);
    }

private:
    std::variant<T, HostError> m_data;
};

// Success or a HostError.
template <> class [[nodiscard]] Result<void>
{
public:
    // A default-constructed Status holds no error and so reports success.
    Result() = default;
    Result(HostError error)
        : m_error(std::move(error))
    {
    }

    bool has_value() const noexcept { return !m_error.has_value(); }
    explicit operator bool() const noexcept { return has_value(); }
    const HostError &error() const &
    {
        assert(!has_value());
        return *m_error;
    }

private:
    std::optional<HostError> m_error;
};

using Status = Result<void>;

} // namespace morvane
