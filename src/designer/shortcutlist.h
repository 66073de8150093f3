#pragma once

#include "hostmodel/result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace morvane {

class FileLayer;

// The Tools page's list of programs and its file "MORV.ini": one program per
// line, lines as the file holds them (bytes in the file encoding).
class ShortcutList
{
public:
    // The shortcut file of `directory`: an existing file whose name is
    // "MORV.ini" in any letter case, else "MORV.ini" itself.
    static std::filesystem::path fileIn(const std::filesystem::path &directory);

    // Reads the shortcut file of `directory`, a line an entry. A missing or
    // unreadable file gives an empty list; no error is reported.
    static ShortcutList load(const std::filesystem::path &directory, FileLayer &files);

    const std::vector<std::string> &entries() const { return m_entries; }

    // Appends an entry; an empty path (a cancelled dialog) changes nothing.
    void add(std::string path);
    // Removes entry `index`; an index outside the list changes nothing and
    // gives false.
    bool remove(int index);

    // Replaces the shortcut file of `directory` with the entries, each ended
    // by CR LF (an empty list leaves an empty file). Fails with the file
    // layer's error; the old file then stays whole.
    Status save(const std::filesystem::path &directory, FileLayer &files) const;

private:
    std::vector<std::string> m_entries;
};

} // namespace morvane
