#include "activation/kivrun.h"

#include "layout/layoutreader.h"
#include "session/designstate.h"

#include <atomic>
#include <filesystem>
#include <system_error>

namespace morvane {

namespace {

std::atomic<int> g_instances {0};

DesignerWindowRunner &designerRunner()
{
    static DesignerWindowRunner runner;
    return runner;
}

Status storeTarget(DesignState &state, HostForm *form, const PassIni &passIni)
{
    if (!form)
        return errors::noObject();
    state.targetForm = form;
    state.baseName = passIni.text();
    return {};
}

} // namespace

KivRun::KivRun()
{
    ++g_instances;
}
KivRun::~KivRun()
{
    --g_instances;
}

int KivRun::instanceCount()
{
    return g_instances.load();
}

void KivRun::main() { }

Result<std::string> KivRun::Show(HostForm *passForm, const PassIni &passIni)
{
    std::string result;
    DesignState &state = designState();
    if (auto s = storeTarget(state, passForm, passIni); !s)
        return s.error();

    const DesignerWindowRunner &runner = designerRunner();
    if (!runner)
        return HostError(429, "The designer window is not available in this build");
    if (auto s = runner(state); !s)
        return s.error();

    std::error_code ec;
    std::filesystem::current_path(state.startDirectory, ec);
    if (ec)
        return HostError(errors::PathAccess, "Path/File access error: " + state.startDirectory);

    if (state.moveModeOn)
        result = "MOVEON";
    else if (state.resizeModeOn)
        result = "RESIZE";
    return result;
}

Result<std::string> KivRun::KivRead(HostForm *passForm, const PassIni &passIni)
{
    DesignState &state = designState();
    if (auto s = storeTarget(state, passForm, passIni); !s)
        return s.error();
    state.lastControlIndex = passForm->controlCount() - 1;
    readLayoutFile(*passForm, state.baseName + ".ini", state);
    return std::string();
}

void setDesignerWindowRunner(DesignerWindowRunner runner)
{
    designerRunner() = std::move(runner);
}

} // namespace morvane
