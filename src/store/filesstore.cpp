/*
 * Keeps layouts and their companion documents as plain files; placeOf turns a key into a path, or
 * into an error the callers pass on. Reads return the bytes with their content hash as version,
 * plus the file's owner and modification time. Writes and removals start in beginChange, which for
 * a checked base takes the layout's save lock and compares hashes before the file is changed. The
 * paths in m_held show that a caller's save already holds that lock, and m_versions spares hashing
 * the same bytes again.
 */
#include "store/filesstore.h"

#include "files/filelayer.h"
#include "settings/settings.h"

#include <ctime>
#include <pwd.h>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace morvane {

namespace {

// A password has no suffix, because placeOf settles its path before it asks for one.
std::string_view suffixOf(StoreKind kind)
{
    switch (kind) {
    case StoreKind::Layout:
        return ".ini";
    case StoreKind::Backup:
        return ".sav";
    case StoreKind::PreviousLayout:
        return ".in2";
    case StoreKind::Merged:
        return ".opt";
    case StoreKind::Defaults:
        return ".def";
    case StoreKind::Shape:
        return ".shape";
    case StoreKind::OldDefaults:
        return ".def.bak";
    case StoreKind::OldLayout:
        return ".ini.bak";
    case StoreKind::Password:
        break;
    }
    return {};
}

std::string ownerName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found
        && found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

// Time 0 gives "1970-01-01 00:00:00". The buffer starts zeroed, so a time that gmtime_r can't
// convert gives an empty text.
std::string utcText(std::time_t when)
{
    std::tm tm {};
    char text[32] = {};
    if (::gmtime_r(&when, &tm))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// Who last changed a file and when, as far as the file system tells.
void describeFile(const fs::path &path, StoredDocument &doc)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return;
    doc.savedBy = ownerName(st.st_uid);
    doc.savedAt = utcText(st.st_mtime);
}

} // namespace

FilesStore::FilesStore(FileLayer &files, std::string application)
    : m_files(files)
    , m_application(std::move(application))
{
    // The parameter has been moved from, so the member is tested. A later change of
    // settings().application doesn't move this store's personal folder.
    if (m_application.empty())
        m_application = settings().application;
    if (m_application.empty())
        m_application = "default";
}

// A password key's name, layer and owner play no part, and a shared key's owner is ignored. Name
// "Orders" with kind PreviousLayout gives "Orders.in2" in the shared folder; a personal layout
// with no folder set gives "layouts/default/Orders.ini" under the config directory when the
// application is "default".
Result<fs::path> FilesStore::placeOf(const StoreKey &key) const
{
    if (key.kind == StoreKind::Password) {
        if (!m_passwordPath.empty())
            return m_passwordPath;
        const fs::path dir = windowsDirectory();
        if (dir.empty())
            return errors::noPasswordFolder();
        return dir / "Watchdog.exe";
    }
    const std::string file = key.name + std::string(suffixOf(key.kind));
    if (key.layer == StoreLayer::Shared)
        return m_directory.empty() ? fs::path(file) : m_directory / file;
    // A user's own layer lives in that user's folder, which only they may change.
    if (!key.owner.empty() && key.owner != currentUserName())
        return errors::layoutsOfAnotherUser(key.owner);
    if (keptPerDesk(key.kind))
        return errors::noPersonalDefaults();
    fs::path dir = m_personalDirectory;
    if (dir.empty()) {
        const fs::path config = userConfigDirectory();
        if (config.empty())
            return errors::noPersonalFolder();
        dir = config / "layouts" / m_application;
    }
    return dir / file;
}

fs::path FilesStore::pathOf(const StoreKey &key) const
{
    Result<fs::path> place = placeOf(key);
    return place ? *place : fs::path();
}

std::string FilesStore::where(const StoreKey &key) const
{
    return pathOf(key).string();
}

Result<StoredDocument> FilesStore::read(const StoreKey &key)
{
    Result<fs::path> path = placeOf(key);
    if (!path)
        return path.error();
    Result<std::string> bytes = m_files.readFile(*path);
    if (!bytes)
        return bytes.error();
    StoredDocument doc;
    doc.bytes = std::move(bytes).value();
    doc.version = versionOf(*path, doc.bytes);
    describeFile(*path, doc);
    return doc;
}

Status FilesStore::checkReadable(const StoreKey &key)
{
    Result<fs::path> path = placeOf(key);
    if (!path)
        return path.error();
    return m_files.checkReadable(*path);
}

Status FilesStore::checkBase(const StoreKey &key, const fs::path &path, const BaseVersion &base)
{
    if (!base.checked)
        return {};
    Result<std::string> bytes = m_files.readFile(path);
    // A missing file is a state to compare, not a failure: it counts as the empty version, which
    // matches BaseVersion::absent() and conflicts with a base that names a hash.
    if (!bytes && bytes.error().number() != errors::FileNotFound)
        return bytes.error();
    const std::string now = bytes ? versionOf(path, *bytes) : std::string();
    if (now == base.version)
        return {};
    StoredDocument current;
    current.version = now;
    describeFile(path, current);
    return conflictError(key, current);
}

// Gives an empty lock, whose release does nothing, when this store already holds the layout's
// lock, so a write inside a save neither asks for it twice nor frees it early. The path must come
// out as it did in lock(), so the folders must stay as set while a lock is held.
Result<StoreLock> FilesStore::lockUnlessHeld(const StoreKey &key)
{
    const StoreKey layout = key.as(StoreKind::Layout);
    if (m_held.count(pathOf(layout).lexically_normal().string()))
        return StoreLock();
    return lock(layout);
}

// A checked change holds the save's lock (its own, unless the caller's save
// holds it already) while it compares the file's hash with the writer's.
Result<FilesStore::Change> FilesStore::beginChange(const StoreKey &key, const BaseVersion &base)
{
    Result<fs::path> path = placeOf(key);
    if (!path)
        return path.error();
    Change change {*path, {}};
    if (!base.checked)
        return change;
    Result<StoreLock> held = lockUnlessHeld(key);
    if (!held)
        return held.error();
    // The lock lives in the returned Change, so it is held until the caller has written or removed
    // the file. Without it another save could slip in after the comparison.
    change.held = std::move(held).value();
    if (Status same = checkBase(key, change.path, base); !same)
        return same.error();
    return change;
}

Result<std::string> FilesStore::write(
    const StoreKey &key, std::string_view bytes, const BaseVersion &base)
{
    Result<Change> change = beginChange(key, base);
    if (!change)
        return change.error();
    const fs::path *path = &change->path;
    Status written;
    if (key.kind == StoreKind::Password) {
        written = m_files.writeFile(*path, bytes, 0600, FileLayer::Permissions::Exact);
    } else {
        // The personal folder may not exist before a user's first save. A failure to make it isn't
        // reported here; the write's status decides.
        if (key.layer == StoreLayer::Personal) {
            std::error_code ec;
            fs::create_directories(path->parent_path(), ec);
        }
        written = m_files.writeFile(*path, bytes);
    }
    if (!written)
        return written.error();
    return versionOf(*path, bytes);
}

std::string FilesStore::versionOf(const fs::path &path, std::string_view bytes)
{
    // Hashing is most of a read: a layout read again as it was (every form
    // that loads, every look for one saved elsewhere) is compared instead.
    constexpr size_t KeptFiles = 32;
    // With 32 files of at most 256 KiB each, the kept bytes stay within 8 MiB.
    constexpr size_t KeptBytes = 256 * 1024;
    const std::string name = path.lexically_normal().string();
    const std::lock_guard<std::mutex> guard(m_versionsMutex);
    const auto known = m_versions.find(name);
    if (known != m_versions.end() && known->second.bytes == bytes)
        return known->second.version;
    std::string version = contentVersion(bytes);
    // A document past the limit is hashed at each call, and the entry from when it was smaller is
    // dropped.
    if (bytes.size() > KeptBytes) {
        if (known != m_versions.end())
            m_versions.erase(known);
        return version;
    }
    // Only a path not yet kept needs room; a known one is overwritten in place. The entry that
    // goes is the first by path, not the oldest, and losing it costs one more hash.
    if (known == m_versions.end() && m_versions.size() >= KeptFiles)
        m_versions.erase(m_versions.begin());
    m_versions[name] = {std::string(bytes), version};
    return version;
}

Status FilesStore::copy(const StoreKey &from, const StoreKey &to)
{
    Result<fs::path> source = placeOf(from);
    if (!source)
        return source.error();
    Result<fs::path> target = placeOf(to);
    if (!target)
        return target.error();
    return m_files.copyFile(*source, *target);
}

Status FilesStore::remove(const StoreKey &key, const BaseVersion &base)
{
    Result<Change> change = beginChange(key, base);
    if (!change)
        return change.error();
    return m_files.removeFile(change->path);
}

Result<std::vector<StoreEntry>> FilesStore::list()
{
    std::vector<StoreEntry> entries;
    auto scan = [&](const fs::path &dir, StoreLayer layer) {
        std::error_code ec;
        // A folder that can't be opened sets ec and gives no items, so it adds nothing to the
        // list.
        for (const auto &item : fs::directory_iterator(dir.empty() ? fs::path(".") : dir, ec)) {
            std::error_code typeError;
            if (!item.is_regular_file(typeError))
                continue;
            const fs::path file = item.path().filename();
            for (StoreKind kind : {StoreKind::Layout, StoreKind::Backup, StoreKind::PreviousLayout,
                     StoreKind::Merged, StoreKind::Defaults}) {
                // extension() is the last part alone: "Orders.def.bak" gives ".bak" and matches no
                // kind here. Personal defaults are passed over because placeOf refuses them.
                if (file.extension() != suffixOf(kind)
                    || (layer == StoreLayer::Personal && kind == StoreKind::Defaults))
                    continue;
                StoreEntry entry;
                entry.key = {kind, file.stem().string(), layer,
                    layer == StoreLayer::Personal ? currentUserName() : std::string()};
                // The version is a content hash, so the whole file is read; one that can't be read
                // is left out.
                Result<StoredDocument> doc = read(entry.key);
                if (!doc)
                    continue;
                entry.version = doc->version;
                entry.savedBy = doc->savedBy;
                entry.savedAt = doc->savedAt;
                entry.size = doc->bytes.size();
                entries.push_back(std::move(entry));
            }
        }
    };
    scan(m_directory, StoreLayer::Shared);
    // The name "x" only serves to learn the personal folder from placeOf; no such file is needed.
    const fs::path personal = pathOf(StoreKey::layout("x", StoreLayer::Personal));
    if (!personal.empty())
        scan(personal.parent_path(), StoreLayer::Personal);
    return entries;
}

Result<std::vector<StoredDocument>> FilesStore::history(const StoreKey &key)
{
    // The files keep the current layout and the two copies a save makes of
    // the one it replaces.
    std::vector<StoredDocument> versions;
    Result<StoredDocument> current = read(key);
    // When the current layout is missing, its older copies are still listed.
    if (!current && current.error().number() != errors::FileNotFound)
        return current.error();
    if (current)
        versions.push_back(std::move(current).value());
    if (key.kind != StoreKind::Layout)
        return versions;
    for (StoreKind older : {StoreKind::PreviousLayout, StoreKind::Backup}) {
        Result<StoredDocument> copy = read(key.as(older));
        if (!copy)
            continue;
        bool known = false;
        // Versions are content hashes, so copies with the same bytes are listed once.
        for (const StoredDocument &v : versions)
            known = known || v.version == copy->version;
        if (!known)
            versions.push_back(std::move(copy).value());
    }
    return versions;
}

Result<StoreLock> FilesStore::lock(const StoreKey &key)
{
    // Any kind of key locks its layout's path, so "Orders.sav" and "Orders.ini" share one lock.
    Result<fs::path> path = placeOf(key.as(StoreKind::Layout));
    if (!path)
        return path.error();
    Result<FileLayer::Lock> held = m_files.lock(*path);
    if (!held)
        return held.error();
    const std::string name = path->lexically_normal().string();
    m_held.insert(name);
    // std::function needs a copyable callable, so its copies share the file lock through a
    // pointer. The closure also uses this store, which must therefore outlive the StoreLock.
    auto fileLock = std::make_shared<FileLayer::Lock>(std::move(held).value());
    return StoreLock([this, name, fileLock] {
        // The name goes first, so m_held doesn't list a file lock that was already given up.
        m_held.erase(name);
        fileLock->release();
    });
}

} // namespace morvane
