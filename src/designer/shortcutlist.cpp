/*
 * Keeps a list of program paths in memory and moves it to and from the shortcut file. Both load()
 * and save() find the file through fileIn(), so a list read from a file in another letter case is
 * written back to that same file.
 */
#include "designer/shortcutlist.h"

#include "files/filelayer.h"
#include "layout/textlines.h"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace morvane {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view FileName = "MORV.ini";

// Folds only A to Z. The sizes are compared first because std::equal reads as many characters of b
// as a has.
bool sameNameAnyCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

fs::path ShortcutList::fileIn(const fs::path &directory)
{
    // The name as written comes first, so that two files differing only in
    // case resolve the same way every time.
    const fs::path exact = directory / FileName;
    std::error_code ec;
    if (fs::is_regular_file(exact, ec))
        return exact;
    fs::path found;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The smallest name wins whatever the directory order: "Morv.ini" is taken before
        // "morv.ini".
        if (sameNameAnyCase(name, FileName) && it->is_regular_file(ec)
            && (found.empty() || name < found.filename().string()))
            found = it->path();
    }
    return found.empty() ? exact : found;
}

ShortcutList ShortcutList::load(const fs::path &directory, FileLayer &files)
{
    ShortcutList list;
    Result<std::string> content = files.readFile(fileIn(directory));
    if (!content)
        return list;
    // The lines are copied, as they may point into the local content.
    for (std::string_view line : textLines(*content))
        list.m_entries.emplace_back(line);
    return list;
}

void ShortcutList::add(std::string path)
{
    if (!path.empty())
        m_entries.push_back(std::move(path));
}

bool ShortcutList::remove(int index)
{
    if (index < 0 || size_t(index) >= m_entries.size())
        return false;
    m_entries.erase(m_entries.begin() + index);
    return true;
}

Status ShortcutList::save(const fs::path &directory, FileLayer &files) const
{
    std::string content;
    // Entries "a" and "b" give "a\r\nb\r\n".
    for (const std::string &entry : m_entries)
        content.append(entry).append("\r\n");
    return files.writeFile(fileIn(directory), content);
}

} // namespace morvane
