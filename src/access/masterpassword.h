#pragma once

#include "hostmodel/result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

class FileLayer;
class LayoutStore;

// A text that wipes its bytes when it goes away: typed passwords and the
// first line of the master password file live in one.
class SecretText
{
public:
    SecretText() = default;
    explicit SecretText(std::string_view text)
        : m_text(text)
    {
    }
    SecretText(const SecretText &) = delete;
    SecretText &operator=(const SecretText &) = delete;
    SecretText(SecretText &&other) noexcept;
    SecretText &operator=(SecretText &&other) noexcept;
    ~SecretText() { wipe(); }

    // Takes over a string and wipes the caller's copy.
    static SecretText take(std::string &text);

    std::string_view view() const { return m_text; }
    bool operator==(const SecretText &other) const;
    void wipe();

private:
    std::string m_text;
};

// The cost of an argon2id digest line, as its parameters state it.
struct DigestCost
{
    std::uint32_t memoryKiB = 0;
    std::uint32_t passes = 0;
    std::uint32_t lanes = 0;
};

// True when the line is in digest form: it begins with "$argon2id$".
bool isDigestLine(std::string_view line);

// The cost of a well-formed digest line within the bounds the check accepts
// (up to 256 MiB and 4 passes, one lane, version 19, base64 salt and hash);
// nothing for any other line, so a tampered file cannot make the check hang.
std::optional<DigestCost> acceptedDigestCost(std::string_view line);

// The check value stored for a password: libsodium's argon2id string at the
// interactive limits. Fails only when the digest cannot be computed.
Result<std::string> passwordDigest(std::string_view password);

// The master password file and its check.
class MasterPassword
{
public:
    enum class Verdict {
        Match, // the entry is the password
        OpenAccess, // the first line is the open-access marker
        Mismatch, // anything else, a malformed or out-of-bounds digest included
        Damaged, // the first line is empty: no password, plain or digested, is blank
    };

    // The file "Watchdog.exe" in the directory that plays the Windows
    // directory; empty when there is no such directory that only the user
    // can change (see windowsDirectory()).
    static std::filesystem::path defaultPath();

    // The password kept in a file of its own at `path`.
    MasterPassword(FileLayer &files, std::filesystem::path path, std::string openAccessMarker);
    // The password the layout store keeps for the application.
    MasterPassword(LayoutStore &store, std::string openAccessMarker);
    ~MasterPassword();

    // Where the password is kept, for messages; empty when the store has no
    // place for it.
    const std::filesystem::path &path() const { return m_path; }

    // The first line of the file, without its line end; nothing when the
    // file is missing, unreadable or has no line at all.
    std::optional<SecretText> readFirstLine() const;

    // Compares an entry, exactly as typed, with a first line: an empty line
    // is a damaged file, the marker admits anything, a digest line is
    // verified, any other line is an earlier release's plain-text password
    // compared as text.
    Verdict check(std::string_view entry, std::string_view firstLine) const;

    // Writes the file with the digest of `password` as its only line, or the
    // marker itself when `password` is the marker. Mode 0600.
    Status store(std::string_view password) const;

private:
    std::unique_ptr<LayoutStore> m_ownStore;
    LayoutStore &m_store;
    std::filesystem::path m_path;
    std::string m_marker;
};

} // namespace morvane
