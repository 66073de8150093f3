#pragma once

#include "morvane_export.h"

#include <string>
#include <string_view>

namespace morvane {

// A failure reported by a host form or by the library: the number and the text
// that user messages print side by side. The library's own errors are those of
// the catalogue (hostmodel/errorcatalogue.h, included below). Static texts
// cost no allocation, so a failing property probe stays cheap.
class MORVANE_EXPORT HostError
{
public:
    constexpr HostError(int number, const char *staticText) noexcept
        : m_number(number)
        , m_static(staticText)
    {
    }
    HostError(int number, std::string text)
        : m_number(number)
        , m_owned(std::move(text))
    {
    }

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

} // namespace morvane

// The errors the library reports, which every user of HostError may build.
#include "hostmodel/errorcatalogue.h"
