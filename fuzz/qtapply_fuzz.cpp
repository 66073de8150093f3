// Applies arbitrary bytes as a layout file to a real Qt form through the
// adapter, offscreen: every property the table maps, layouts, tab pages,
// grid columns, control arrays and the data control.
#include "qthost/qtapplyfuzz.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "qtapply_fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: Qt's own clean-up at exit runs after the SQL driver's statics are gone.
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
    // Files a layout names (databases, pictures, help lists) are looked for
    // in a scratch directory of the run's own; the corpus paths must be absolute.
    std::string dir = (std::filesystem::temp_directory_path() / "morvane-qtapply-XXXXXX").string();
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0)
        std::abort();
    morvane::testing::prepareQtApplyFuzzDirectory(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    morvane::testing::runQtApplyFuzzInput(
        std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
