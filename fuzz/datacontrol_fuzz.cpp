// A data control given arbitrary bytes as what a layout or a database hands
// it (RecordSource, Caption, a bound control's DataField, its flags), on a
// real Qt form offscreen: what must hold whatever the input is checked after
// each one, and a break of it ends the run as a finding.
#include "qthost/datacontrolfuzz.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "datacontrol_fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: Qt's own clean-up at exit runs after the SQL driver's statics are gone.
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
    std::string dir
        = (std::filesystem::temp_directory_path() / "morvane-datacontrol-XXXXXX").string();
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0)
        std::abort();
    morvane::testing::prepareDataControlFuzzDirectory(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string fault = morvane::testing::runDataControlFuzzInput(
        std::string_view(reinterpret_cast<const char *>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "datacontrol_fuzz: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
