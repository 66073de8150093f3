#pragma once

// Not part of the API: the designer's conversion between the host's text
// values (bytes in the layout files' encoding) and what its widgets show.

#include <QString>

#include <string>
#include <string_view>

namespace morvane::detail {

QString fromHostText(std::string_view bytes);
std::string toHostText(const QString &text);

} // namespace morvane::detail
