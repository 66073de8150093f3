#pragma once

#include <string>

namespace morvane {

// Where the source generator takes the date it stamps on generated lines.
class Clock
{
public:
    virtual ~Clock() = default;
    // Today's date in the system's short date form.
    virtual std::string shortDate() const = 0;
};

// Today's local date, formatted by the C library's "%x" in the current
// LC_TIME locale.
class SystemClock final : public Clock
{
public:
    std::string shortDate() const override;
};

// Always the same date text; for tests and reproducible runs.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(std::string date)
        : m_date(std::move(date))
    {
    }
    std::string shortDate() const override { return m_date; }

private:
    std::string m_date;
};

} // namespace morvane
