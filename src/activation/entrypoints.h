#pragma once

#include "morvane_export.h"

#include <filesystem>

// C entry points for hosts that load the library at run time (dlopen): the
// class factory, the can-unload query and registration. Results are 0 for
// success and a non-zero code otherwise, as component servers report them.
extern "C" {

// Creates a KivRun for the class identifier (identity::ClassId); null for any other.
MORVANE_EXPORT void *MorvaneCreateInstance(const char *classId);
// Destroys an instance made by MorvaneCreateInstance.
MORVANE_EXPORT void MorvaneDestroyInstance(void *instance);
// 0 when no instance is alive and the library may be unloaded, 1 otherwise.
MORVANE_EXPORT int MorvaneCanUnloadNow(void);
// Writes the registration file naming this library and its identifiers.
MORVANE_EXPORT int MorvaneRegisterServer(void);
// Removes the registration file.
MORVANE_EXPORT int MorvaneUnregisterServer(void);
}

namespace morvane {
// Where registration writes its file: <config dir>/components/MORV.KivRun.
MORVANE_EXPORT std::filesystem::path registrationFile();
} // namespace morvane
