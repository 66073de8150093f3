#pragma once

// Not part of the API: the header line as the writer and the reader share it.

#include <cstddef>

namespace morvane::detail {

// One of the seventeen form values of a layout file's first line, by position.
struct HeaderValue
{
    const char *name;
    enum class Read { Number, Text, Ignored } read;
    bool quoted;
};

inline constexpr HeaderValue HeaderLine[] = {
    {"BackColor", HeaderValue::Read::Number, false},
    {"AutoRedraw", HeaderValue::Read::Text, false},
    {"DrawMode", HeaderValue::Read::Number, false},
    {"DrawStyle", HeaderValue::Read::Number, false},
    {"DrawWidth", HeaderValue::Read::Number, false},
    {"FillColor", HeaderValue::Read::Number, false},
    {"FillStyle", HeaderValue::Read::Number, false},
    {"FontTransparent", HeaderValue::Read::Text, false},
    {"Icon", HeaderValue::Read::Ignored, false}, // a handle, meaningless in another run
    {"WindowState", HeaderValue::Read::Number, false},
    {"Height", HeaderValue::Read::Number, false},
    {"Width", HeaderValue::Read::Number, false},
    {"Caption", HeaderValue::Read::Text, true},
    {"HelpContextID", HeaderValue::Read::Number, false},
    {"Tag", HeaderValue::Read::Text, true},
    {"Left", HeaderValue::Read::Number, false},
    {"Top", HeaderValue::Read::Number, false},
};

// A failure among the first values ends the reading of a file.
inline constexpr std::size_t GuardedHeaderValues = 8;

} // namespace morvane::detail
