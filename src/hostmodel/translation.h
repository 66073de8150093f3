#pragma once

#include "morvane_export.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text of a table that is translated where it is shown (lupdate reads
// it as QT_TRANSLATE_NOOP); in the code it is the English text itself.
#define MORVANE_TRANSLATE_NOOP(context, text) text

namespace morvane {

// A text the user sees, in the user's language: the translator the Qt side
// installs (setTextTranslator) gives it, in the file encoding as the core
// holds all text; without one it is the English text as written. lupdate
// reads these calls as translate(context, text).
MORVANE_EXPORT std::string shownText(const char *context, const char *text);
MORVANE_EXPORT std::string shownText(const char *context, const std::string &text);

using TextTranslator = std::string (*)(const char *context, const char *text);
// The Qt side's translator; nullptr goes back to the English texts.
MORVANE_EXPORT void setTextTranslator(TextTranslator translator);

// The pattern with %1 to %9 replaced by the arguments, in one pass: an
// argument that itself holds "%2" stays as it is. A translation may put the
// arguments in another order.
MORVANE_EXPORT std::string fillText(
    std::string_view pattern, std::initializer_list<std::string_view> arguments);

} // namespace morvane
