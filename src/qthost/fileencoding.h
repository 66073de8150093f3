#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace morvane {

// Converts between the bytes of the layout and help list files and Qt text,
// in the encoding that settings().fileEncoding names: "System" (the locale's
// charset), "UTF-8", "Windows-1252" (also "CP1252"), "ISO-8859-1" or any
// other name Qt's string converter knows. An unknown name falls back to
// "System". Characters the encoding cannot hold become "?".
QString fromFileBytes(std::string_view bytes);
std::string toFileBytes(const QString &text);

} // namespace morvane
