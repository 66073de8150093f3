/*
 * Turns store kinds and layers into text and back, hashes content into versions, and chooses the
 * store the process uses. The openers and the current store sit in one registry behind a mutex.
 * layoutStore() opens the configured store on first use and keeps it, so an opener must be
 * registered before that call; otherwise the files store is chosen and stays until setLayoutStore
 * replaces it.
 */
#include "store/layoutstore.h"

#include "files/filelayer.h"
#include "hostmodel/translation.h"
#include "settings/settings.h"
#include "store/filesstore.h"

#include <sodium.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace morvane {

namespace {

// Read in both directions, so the texts must stay distinct; a kind without a row would give an
// empty text.
constexpr std::pair<StoreKind, std::string_view> KindTexts[] = {
    {StoreKind::Layout, "layout"},
    {StoreKind::Backup, "backup"},
    {StoreKind::PreviousLayout, "previous"},
    {StoreKind::Merged, "merged"},
    {StoreKind::Defaults, "defaults"},
    {StoreKind::Password, "password"},
    {StoreKind::Shape, "shape"},
    {StoreKind::OldDefaults, "olddefaults"},
    {StoreKind::OldLayout, "oldlayout"},
};

struct Registry
{
    std::mutex mutex;
    std::map<std::string, StoreOpener> openers;
    std::unique_ptr<LayoutStore> store;
};

// Built on the first call, so an opener can be registered even while other static objects are
// being initialised.
Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

StoreKey StoreKey::layout(std::string name, StoreLayer layer, std::string owner)
{
    return {StoreKind::Layout, std::move(name), layer, std::move(owner)};
}

StoreKey StoreKey::as(StoreKind other) const
{
    StoreKey key = *this;
    key.kind = other;
    return key;
}

std::string_view kindText(StoreKind kind)
{
    for (const auto &[k, text] : KindTexts)
        if (k == kind)
            return text;
    return {};
}

std::optional<StoreKind> kindFromText(std::string_view text)
{
    for (const auto &[k, t] : KindTexts)
        if (t == text)
            return k;
    return std::nullopt;
}

std::string_view layerText(StoreLayer layer)
{
    return layer == StoreLayer::Shared ? "shared" : "personal";
}

std::optional<StoreLayer> layerFromText(std::string_view text)
{
    if (text == "shared")
        return StoreLayer::Shared;
    if (text == "personal")
        return StoreLayer::Personal;
    return std::nullopt;
}

// A read that failed for whatever reason counts as absent, so a checked write from this base can't
// replace a document that exists.
BaseVersion BaseVersion::of(const Result<StoredDocument> &read)
{
    if (read)
        return of(read->version);
    return absent();
}

Status LayoutStore::checkReadable(const StoreKey &key)
{
    Result<StoredDocument> doc = read(key);
    if (!doc)
        return doc.error();
    return {};
}

Status LayoutStore::copy(const StoreKey &from, const StoreKey &to)
{
    Result<StoredDocument> doc = read(from);
    if (!doc)
        return doc.error();
    // The default base is any(), so the target is replaced whatever version it holds.
    Result<std::string> written = write(to, doc->bytes);
    if (!written)
        return written.error();
    return {};
}

// The 16 hash bytes become 32 hex digits. Empty content has a hash too, so an empty document still
// differs from an absent one, whose version is empty.
std::string contentVersion(std::string_view bytes)
{
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    unsigned char hash[16];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(bytes.data()),
        bytes.size(), nullptr, 0);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * sizeof hash);
    for (unsigned char b : hash) {
        // High half first: byte 0x3f gives "3", then "f".
        text += Hex[b >> 4];
        text += Hex[b & 15];
    }
    return text;
}

HostError conflictError(const StoreKey &key, const StoredDocument &current)
{
    return errors::storeConflict(key.name, key.layer == StoreLayer::Personal,
        current.version.empty(), current.savedBy, current.savedAt);
}

// The result is never empty: an account without a usable name falls through to USER and then to
// the user number. FilesStore compares it with a key's owner.
std::string currentUserName()
{
    if (!settings().userName.empty())
        return settings().userName;
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found
        && found->pw_name && *found->pw_name)
        return found->pw_name;
    if (const char *user = std::getenv("USER"); user && *user)
        return user;
    return std::to_string(::geteuid());
}

void registerStoreOpener(std::string scheme, StoreOpener opener)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.openers[std::move(scheme)] = std::move(opener);
}

Result<std::unique_ptr<LayoutStore>> openLayoutStore(std::string_view connection)
{
    if (connection.empty() || connection == "files")
        return std::unique_ptr<LayoutStore>(std::make_unique<FilesStore>(defaultFileLayer()));
    if (connection.starts_with("files:")) {
        auto files = std::make_unique<FilesStore>(defaultFileLayer());
        files->setDirectory(std::string(connection.substr(6)));
        return std::unique_ptr<LayoutStore>(std::move(files));
    }
    const size_t colon = connection.find("://");
    StoreOpener opener;
    if (colon != std::string_view::npos) {
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        auto found = r.openers.find(std::string(connection.substr(0, colon)));
        // The opener is copied out and called after the mutex is free, so a slow connection
        // doesn't block other users of the registry.
        if (found != r.openers.end())
            opener = found->second;
    }
    if (!opener)
        return errors::noStoreFor(connection);
    return opener(connection);
}

LayoutStore &layoutStore()
{
    Registry &r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (r.store)
            return *r.store;
    }
    // Opened without the mutex, because openLayoutStore takes the same one and would deadlock.
    Result<std::unique_ptr<LayoutStore>> opened = openLayoutStore(settings().layoutStore);
    // A store text that names nothing this build can open leaves the layouts
    // where they have always been, rather than nowhere.
    std::unique_ptr<LayoutStore> store = opened
        ? std::move(opened).value()
        : std::unique_ptr<LayoutStore>(std::make_unique<FilesStore>(defaultFileLayer()));
    std::lock_guard lock(r.mutex);
    // Two threads may both have opened a store; the first one in is kept and the other is
    // destroyed on return.
    if (!r.store)
        r.store = std::move(store);
    return *r.store;
}

// The replaced store is destroyed here, so references that layoutStore() gave out earlier must no
// longer be used.
void setLayoutStore(std::unique_ptr<LayoutStore> store)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.store = std::move(store);
}

} // namespace morvane
