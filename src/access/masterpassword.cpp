/*
 * Keeps a master password as a single line in a layout store and decides whether a typed entry
 * matches it. Storing writes an argon2id digest of the password, or the open-access marker as it
 * is. Reading hands back the first line as a SecretText, which the caller passes to the check with
 * the entry. The check sorts that line into empty, marker, digest or plain text, and lets
 * libsodium hash only for digests whose stated cost is within bounds.
 */
#include "access/masterpassword.h"

#include "files/filelayer.h"
#include "settings/settings.h"
#include "store/filesstore.h"

#include <sodium.h>

namespace morvane {

namespace {

constexpr std::string_view DigestPrefix = "$argon2id$";
constexpr std::uint32_t MaxMemoryKiB = 256 * 1024;
constexpr std::uint32_t MinMemoryKiB = 8;
constexpr std::uint32_t MaxPasses = 4;
constexpr size_t MaxEncodedPart = 128;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads "<key>=<decimal>" followed by `end`; a number of up to nine digits.
std::optional<std::uint32_t> takeParameter(std::string_view &rest, std::string_view key, char end)
{
    if (!rest.starts_with(key) || rest.size() <= key.size() || rest[key.size()] != '=')
        return std::nullopt;
    rest.remove_prefix(key.size() + 1);
    std::uint32_t value = 0;
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        // Nine digits reach at most 999999999, which fits 32 bits; a tenth is refused, so the
        // value cannot wrap.
        if (digits == 9)
            return std::nullopt;
        value = value * 10 + std::uint32_t(rest[digits] - '0');
        ++digits;
    }
    if (digits == 0 || digits >= rest.size() || rest[digits] != end)
        return std::nullopt;
    // From "m=65536,t=2" with key "m" and end ',' this yields 65536 and leaves "t=2".
    rest.remove_prefix(digits + 1);
    return value;
}

bool isBase64Part(std::string_view part)
{
    if (part.empty() || part.size() > MaxEncodedPart)
        return false;
    for (char c : part) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '+' || c == '/';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

SecretText::SecretText(SecretText &&other) noexcept
{
    m_text.swap(other.m_text);
}

SecretText &SecretText::operator=(SecretText &&other) noexcept
{
    if (this != &other) {
        // Wiped before the swap, or the old text would live on in other.
        wipe();
        m_text.swap(other.m_text);
    }
    return *this;
}

SecretText SecretText::take(std::string &text)
{
    SecretText secret(text);
    // clear() alone would only drop the length and leave the characters in the buffer.
    sodium_memzero(text.data(), text.size());
    text.clear();
    return secret;
}

bool SecretText::operator==(const SecretText &other) const
{
    // sodium_memcmp takes one length for both sides, so unequal sizes are settled first; equal
    // sizes are compared in constant time.
    return m_text.size() == other.m_text.size()
        && sodium_memcmp(m_text.data(), other.m_text.data(), m_text.size()) == 0;
}

void SecretText::wipe()
{
    sodium_memzero(m_text.data(), m_text.size());
    m_text.clear();
}

bool isDigestLine(std::string_view line)
{
    return line.starts_with(DigestPrefix);
}

std::optional<DigestCost> acceptedDigestCost(std::string_view line)
{
    // The length limit also lets check() copy an accepted line into a buffer of that size and
    // still have a zero after it, as crypto_pwhash_str_verify needs.
    if (!isDigestLine(line) || line.size() >= crypto_pwhash_STRBYTES)
        return std::nullopt;
    std::string_view rest = line.substr(DigestPrefix.size());
    std::optional<std::uint32_t> version = takeParameter(rest, "v", '$');
    if (version != 19u)
        return std::nullopt;
    DigestCost cost;
    auto m = takeParameter(rest, "m", ',');
    // Each parameter is read only after the one before it succeeded, since all advance the same
    // rest; the order m, t, p is fixed.
    auto t = m ? takeParameter(rest, "t", ',') : std::nullopt;
    auto p = t ? takeParameter(rest, "p", '$') : std::nullopt;
    if (!p)
        return std::nullopt;
    cost = {*m, *t, *p};
    if (cost.memoryKiB < MinMemoryKiB || cost.memoryKiB > MaxMemoryKiB || cost.passes < 1
        || cost.passes > MaxPasses || cost.lanes != 1)
        return std::nullopt;
    size_t dollar = rest.find('$');
    if (dollar == std::string_view::npos || !isBase64Part(rest.substr(0, dollar))
        || !isBase64Part(rest.substr(dollar + 1)))
        return std::nullopt;
    return cost;
}

Result<std::string> passwordDigest(std::string_view password)
{
    char out[crypto_pwhash_STRBYTES];
    if (!sodiumReady()
        || crypto_pwhash_str(out, password.data(), password.size(),
               crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
            != 0)
        return errors::outOfMemory();
    return std::string(out);
}

std::filesystem::path MasterPassword::defaultPath()
{
    const std::filesystem::path dir = windowsDirectory();
    // An empty directory stays empty rather than becoming a relative "Watchdog.exe".
    return dir.empty() ? dir : dir / "Watchdog.exe";
}

namespace {

std::unique_ptr<LayoutStore> passwordFileStore(FileLayer &files, const std::filesystem::path &path)
{
    auto store = std::make_unique<FilesStore>(files);
    store->setPasswordPath(path);
    return store;
}

} // namespace

// The path is copied for the own store before it is moved into m_path. m_ownStore is declared
// before m_store, so the reference binds to a store that already exists; keep that order.
MasterPassword::MasterPassword(
    FileLayer &files, std::filesystem::path path, std::string openAccessMarker)
    : m_ownStore(passwordFileStore(files, path))
    , m_store(*m_ownStore)
    , m_path(std::move(path))
    , m_marker(std::move(openAccessMarker))
{
}

// m_ownStore stays null here; the caller's store must outlive this object.
MasterPassword::MasterPassword(LayoutStore &store, std::string openAccessMarker)
    : m_store(store)
    , m_path(store.where(StoreKey::password()))
    , m_marker(std::move(openAccessMarker))
{
}

MasterPassword::~MasterPassword() = default;

std::optional<SecretText> MasterPassword::readFirstLine() const
{
    Result<StoredDocument> doc = m_store.read(StoreKey::password());
    // A file holding only a line end passes this test and gives an empty first line, which check()
    // reports as Damaged.
    if (!doc || doc->bytes.empty())
        return std::nullopt;
    std::string *bytes = &doc->bytes;
    std::string_view text = *bytes;
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    SecretText first(line);
    // Zeroed only after first has its copy, because line is a view into these bytes.
    sodium_memzero(bytes->data(), bytes->size());
    return first;
}

MasterPassword::Verdict MasterPassword::check(
    std::string_view entry, std::string_view firstLine) const
{
    // No release wrote an empty first line on purpose; taken as an empty
    // password, it would let anyone in who blanked the file.
    if (firstLine.empty())
        return Verdict::Damaged;
    if (firstLine == m_marker)
        return Verdict::OpenAccess;
    if (isDigestLine(firstLine)) {
        if (!acceptedDigestCost(firstLine) || !sodiumReady())
            return Verdict::Mismatch;
        char stored[crypto_pwhash_STRBYTES] = {};
        firstLine.copy(stored, firstLine.size());
        return crypto_pwhash_str_verify(stored, entry.data(), entry.size()) == 0
            ? Verdict::Match
            : Verdict::Mismatch;
    }
    bool same = entry.size() == firstLine.size()
        && sodium_memcmp(entry.data(), firstLine.data(), entry.size()) == 0;
    return same ? Verdict::Match : Verdict::Mismatch;
}

Status MasterPassword::store(std::string_view password) const
{
    std::string line;
    // The marker is stored undigested because check() recognises it by comparing text; a digest of
    // it would be verified like any other password.
    if (password == m_marker) {
        line = m_marker;
    } else {
        Result<std::string> digest = passwordDigest(password);
        if (!digest)
            return digest.error();
        line = std::move(digest).value();
    }
    line += "\r\n";
    Result<std::string> written = m_store.write(StoreKey::password(), line);
    if (!written)
        return written.error();
    return {};
}

} // namespace morvane
