#pragma once

#include "hostmodel/result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane {

// What a stored document is for one form.
enum class StoreKind {
    Layout, // the properties file: baseName + ".ini"
    Backup, // the copy a save keeps first: baseName + ".sav"
    PreviousLayout, // the properties file a save replaced: baseName + ".in2"
    Merged, // the difference a save computed: baseName + ".opt"
    Defaults, // the form as this desk built it: form name + ".def" (always per desk)
    Password, // the master password's check value (the name is empty)
    // Beside the defaults, per desk like them: the shape of the form they were
    // taken from (".shape"), and the defaults and layout that a new version
    // of the form replaced (".def.bak", ".ini.bak").
    Shape,
    OldDefaults,
    OldLayout,
};

// The documents every desk keeps for itself, whichever store keeps the
// layouts: the defaults, taken from this desk's form, and what goes with them.
constexpr bool keptPerDesk(StoreKind kind)
{
    return kind == StoreKind::Defaults || kind == StoreKind::Shape
        || kind == StoreKind::OldDefaults;
}

// Whose layout: the shared one an administrator saves, or one user's own on top.
enum class StoreLayer { Shared, Personal };

struct StoreKey
{
    StoreKind kind = StoreKind::Layout;
    std::string name; // the base name, or the form name of a Defaults key
    StoreLayer layer = StoreLayer::Shared;
    std::string owner; // the user of a personal layer; empty for the shared one

    static StoreKey layout(
        std::string name, StoreLayer layer = StoreLayer::Shared, std::string owner = {});
    static StoreKey defaults(std::string formName)
    {
        return {StoreKind::Defaults, std::move(formName), StoreLayer::Shared, {}};
    }
    static StoreKey password() { return {StoreKind::Password, {}, StoreLayer::Shared, {}}; }
    // The same document in another kind (a layout's backup, its previous copy).
    StoreKey as(StoreKind other) const;
    bool operator==(const StoreKey &) const = default;
};

// The text the store, the CLI and the tables use for a kind or layer, and back.
std::string_view kindText(StoreKind kind);
std::optional<StoreKind> kindFromText(std::string_view text);
std::string_view layerText(StoreLayer layer);
std::optional<StoreLayer> layerFromText(std::string_view text);

// One stored version of a document. The version is opaque text, never empty
// for a document that exists; savedBy and savedAt are empty where the store
// does not know them (savedAt as "YYYY-MM-DD hh:mm:ss" UTC).
struct StoredDocument
{
    std::string bytes;
    std::string version;
    std::string savedBy;
    std::string savedAt;
};

struct StoreEntry
{
    StoreKey key;
    std::string version;
    std::string savedBy;
    std::string savedAt;
    std::size_t size = 0;
};

// The version a writer started from: `absent` when it saw no document, a
// version text, or `any` for documents that are not checked (a working copy).
struct BaseVersion
{
    static BaseVersion any() { return {}; }
    static BaseVersion absent() { return BaseVersion {true, {}}; }
    static BaseVersion of(std::string version) { return {true, std::move(version)}; }
    static BaseVersion of(const Result<StoredDocument> &read);

    bool checked = false;
    std::string version; // empty with `checked`: the document must not exist
};

// Held while a sequence of writes that belongs together (a save) runs; one
// such sequence per document at a time, whichever program runs it.
class StoreLock
{
public:
    StoreLock() = default;
    explicit StoreLock(std::function<void()> release)
        : m_release(std::move(release))
    {
    }
    StoreLock(StoreLock &&other) noexcept
        : m_release(std::exchange(other.m_release, nullptr))
    {
    }
    StoreLock &operator=(StoreLock &&other) noexcept
    {
        if (this != &other) {
            release();
            m_release = std::exchange(other.m_release, nullptr);
        }
        return *this;
    }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;
    ~StoreLock() { release(); }
    void release()
    {
        if (auto f = std::exchange(m_release, nullptr))
            f();
    }

private:
    std::function<void()> m_release;
};

// Where every layout, backup and master password hash of one application is
// kept. Nothing above this knows which store it talks to. Errors carry the
// catalogue's file numbers (errors::FileNotFound for a document that does not
// exist), errors::StoreConflict for a conflict, whose text says who saved
// first and when, and errors::StoreUnreachable for a server that does not
// answer within the time limit.
class LayoutStore
{
public:
    virtual ~LayoutStore() = default;

    // "files" or "postgresql".
    virtual std::string_view storeName() const = 0;
    // Where a document is kept, for messages; empty when the store has no
    // place for it (no private folder for the password file).
    virtual std::string where(const StoreKey &key) const = 0;

    virtual Result<StoredDocument> read(const StoreKey &key) = 0;
    // Whether read could reach the document, without reading it when the
    // store can tell so.
    virtual Status checkReadable(const StoreKey &key);
    // Replaces the document with `bytes` when it is still at `base`, and
    // gives the new version; a conflict otherwise, the document unchanged.
    virtual Result<std::string> write(
        const StoreKey &key, std::string_view bytes, const BaseVersion &base = BaseVersion::any())
        = 0;
    // Makes `to` a copy of `from` (53 when `from` does not exist).
    virtual Status copy(const StoreKey &from, const StoreKey &to);
    virtual Status remove(const StoreKey &key, const BaseVersion &base = BaseVersion::any()) = 0;
    // Every document of the application, in no set order.
    virtual Result<std::vector<StoreEntry>> list() = 0;
    // The versions a document had, newest first (the current one included).
    virtual Result<std::vector<StoredDocument>> history(const StoreKey &key) = 0;
    // Takes the lock of a document's save; waits a bounded time for another
    // holder, then fails.
    virtual Result<StoreLock> lock(const StoreKey &key) = 0;
    // What the user should hear once (a server out of reach, a pending save
    // that met a newer version); empty when there is nothing new.
    virtual std::string takeNotice() { return {}; }
};

// The version of a document kept as bytes: the content's hash, as hex text.
std::string contentVersion(std::string_view bytes);

// The conflict error for a write that started from an older version.
HostError conflictError(const StoreKey &key, const StoredDocument &current);

// The name of the user whose personal layer this process reads and saves:
// settings().userName, else the operating system's login name.
std::string currentUserName();

// The process's store: the files store unless settings().layoutStore names
// another (a "postgresql://" text, opened by the opener the Qt side registers).
LayoutStore &layoutStore();
// Replaces the process's store (a host's own, or a test's); null goes back to
// the one the settings name, opened again on next use.
void setLayoutStore(std::unique_ptr<LayoutStore> store);

// Opens a store from its connection text, or fails saying why.
using StoreOpener = std::function<Result<std::unique_ptr<LayoutStore>>(std::string_view)>;
// Registers the opener for texts that begin with `scheme` + "://".
void registerStoreOpener(std::string scheme, StoreOpener opener);
// A store for a connection text: "files" or empty for the files store (in
// the current directory), "files:" + folder for one in that folder,
// otherwise the registered opener of its scheme.
Result<std::unique_ptr<LayoutStore>> openLayoutStore(std::string_view connection);

} // namespace morvane
