#pragma once

#include "morvane_export.h"

#include <QString>

namespace morvane {

// Installs the library's translations for QLocale() (the system's language
// unless the host set another with QLocale::setDefault) into the running
// QApplication: morvane_<language>.qm from settings().translationsDirectory
// (the host's own, MORVANE_TRANSLATIONS_DIR) first, else from the folder the
// package installs. The designer, the help-list editor and attachDesigner call
// it as they are first used; a host that changes the language or the folder
// later calls it again. Returns the file loaded, empty for none (English).
MORVANE_EXPORT QString installTranslations();

} // namespace morvane
