/*
 * Lets a host create, destroy and count KivRun objects through plain C calls, and records the
 * library in a text file under the user's configuration directory. Registering and unregistering
 * both take the path from registrationFile(), so they act on the same file.
 */
#include "activation/entrypoints.h"

#include "activation/identifiers.h"
#include "activation/kivrun.h"
#include "files/filelayer.h"
#include "settings/settings.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>

namespace morvane {

namespace {

// The file this code was loaded from.
std::string libraryPath()
{
    Dl_info info {};
    // Asks the loader which file holds a function of this library. That name may be relative, so
    // it is made absolute; a failed lookup leaves the Library entry empty.
    if (dladdr(reinterpret_cast<void *>(&MorvaneRegisterServer), &info) && info.dli_fname)
        return std::filesystem::absolute(info.dli_fname).string();
    return {};
}

} // namespace

std::filesystem::path registrationFile()
{
    return userConfigDirectory() / "components"
        / (std::string(identity::TypeLibraryName) + "." + identity::ClassName);
}

} // namespace morvane

using namespace morvane;

extern "C" {

void *MorvaneCreateInstance(const char *classId)
{
    // The match is exact, braces and letter case included; null is tested first because strcmp
    // cannot take it.
    if (!classId || std::strcmp(classId, identity::ClassId) != 0)
        return nullptr;
    return new KivRun;
}

void MorvaneDestroyInstance(void *instance)
{
    // The cast back matters: only a typed delete runs the destructor that lowers the instance
    // count.
    delete static_cast<KivRun *>(instance);
}

int MorvaneCanUnloadNow(void)
{
    return KivRun::instanceCount() == 0 ? 0 : 1;
}

int MorvaneRegisterServer(void)
{
    const auto file = registrationFile();
    std::error_code ec;
    // A directory that already exists is no error here, so registering again works.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec)
        return 1;
    std::ostringstream out;
    out << "Library=" << libraryPath() << "\n"
        << "TypeLibrary=" << identity::TypeLibraryName << " " << identity::TypeLibraryMajor << "."
        << identity::TypeLibraryMinor << " " << identity::TypeLibraryId << "\n"
        << "Locale=0x" << std::hex << identity::TypeLibraryLocale << std::dec << "\n"
        << "HelpString=" << identity::HelpString << "\n"
        << "HelpFile=" << identity::HelpFile << "\n"
        << "Class=" << identity::ClassName << " " << identity::ClassId << "\n"
        << "Interface=" << identity::InterfaceName << " " << identity::InterfaceId << "\n";
    // Replaced whole or not at all, and only a regular file (or a new one).
    return writeTextFileAtomically(file, out.str()) ? 0 : 1;
}

int MorvaneUnregisterServer(void)
{
    // Nothing registered is nothing to undo.
    const Status removed = defaultFileLayer().removeFile(registrationFile());
    return removed || removed.error().number() == errors::FileNotFound ? 0 : 1;
}
}
