#include "activation/kivrun.h"

#include "layout/formversion.h"
#include "layout/layoutreader.h"
#include "layout/personallayer.h"
#include "layout/saveengine.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "store/layoutstore.h"

#include <atomic>
#include <filesystem>
#include <system_error>
#include <utility>

namespace morvane {

namespace {

std::atomic<int> g_instances {0};

DesignerWindowRunner &designerRunner()
{
    static DesignerWindowRunner runner;
    return runner;
}

NoticeRunner &noticeRunner()
{
    static NoticeRunner runner;
    return runner;
}

Status storeTarget(DesignState &state, HostForm *form, const PassIni &passIni)
{
    if (!form)
        return errors::noObject();
    // A base name that cannot name its files is refused before anything is
    // read or written under it.
    if (Status usable = SaveEngine::checkBaseName(passIni.text()); !usable)
        return usable;
    state.targetForm = form;
    state.baseName = passIni.text();
    return {};
}

// Makes the layout directory current for one call, when one is set, and gives
// the host its own current directory back when the call ends. Without a
// layout directory the files are the current directory's, which must exist.
class InLayoutDirectory
{
public:
    InLayoutDirectory()
    {
        const std::filesystem::path &dir = settings().layoutDirectory;
        if (dir.empty()) {
            (void)std::filesystem::current_path(m_error);
            m_hostDirectoryGone = bool(m_error);
            return;
        }
        // A host directory that was removed cannot be given back.
        std::error_code gone;
        m_hostDirectory = std::filesystem::current_path(gone);
        std::filesystem::current_path(dir, m_error);
        if (m_error)
            m_hostDirectory.clear();
    }
    ~InLayoutDirectory()
    {
        std::error_code ec;
        if (!m_hostDirectory.empty())
            std::filesystem::current_path(m_hostDirectory, ec);
    }
    InLayoutDirectory(const InLayoutDirectory &) = delete;
    InLayoutDirectory &operator=(const InLayoutDirectory &) = delete;

    bool failed() const { return bool(m_error); }
    bool hostDirectoryGone() const { return m_hostDirectoryGone; }
    // Why no file can be reached. That the current directory is gone is also
    // told to the user, since nothing else would show it.
    HostError error() const
    {
        if (!m_hostDirectoryGone)
            return errors::withDetail(errors::pathAccess(), settings().layoutDirectory.string());
        const HostError gone = errors::currentDirectoryGone(m_error.message());
        if (noticeRunner())
            noticeRunner()(gone.description());
        return gone;
    }

private:
    std::filesystem::path m_hostDirectory;
    std::error_code m_error;
    bool m_hostDirectoryGone = false;
};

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
    if (auto s = storeTarget(state, passForm, passIni); !s) {
        // Opening the designer was asked for: the user is told why not.
        if (s.error().number() == errors::BadFileName && noticeRunner())
            noticeRunner()(s.error().description());
        return s.error();
    }

    const DesignerWindowRunner &runner = designerRunner();
    if (!runner)
        return errors::designerNotBuilt();
    InLayoutDirectory inLayoutDirectory;
    if (inLayoutDirectory.failed())
        return inLayoutDirectory.error();
    if (auto s = runner(state); !s)
        return s.error();

    std::error_code ec;
    std::filesystem::current_path(state.startDirectory, ec);
    if (ec)
        return errors::withDetail(errors::pathAccess(), state.startDirectory);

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
    // What a save compares with and what the library changes are told apart
    // from what the application changes from here on.
    passForm->keepAsBuilt();
    // A layout directory that cannot be entered holds no file to apply.
    InLayoutDirectory inLayoutDirectory;
    if (inLayoutDirectory.failed()) {
        if (inLayoutDirectory.hostDirectoryGone())
            return inLayoutDirectory.error();
        return std::string();
    }
    // The form is as the host built it only now, before its layout and the
    // application change it; a store that cannot take the defaults leaves
    // them to the designer's first opening.
    (void)recordMissingDefaults(*passForm, state.baseName, layoutStore());
    const std::vector<StoreKey> layers = layerKeysOf(state.baseName, state);
    FormVersionReport version;
    if (const auto defaults = SaveEngine::defaultsKeyOf(*passForm, state.baseName)) {
        version = followFormStructure(*passForm, *defaults, layers, layoutStore());
        if (version.carried && noticeRunner())
            noticeRunner()(rebaseMessage(version.notes));
    }
    readLayers(*passForm, layoutStore(), state.baseName, state, version.inMemory);
    if (const std::string notice = layoutStore().takeNotice(); !notice.empty() && noticeRunner())
        noticeRunner()(notice);
    return std::string();
}

DesignerWindowRunner setDesignerWindowRunner(DesignerWindowRunner runner)
{
    return std::exchange(designerRunner(), std::move(runner));
}

NoticeRunner setNoticeRunner(NoticeRunner runner)
{
    return std::exchange(noticeRunner(), std::move(runner));
}

void tellNotice(std::string_view text)
{
    if (noticeRunner())
        noticeRunner()(text);
}

} // namespace morvane
