#include "layout/helplist.h"

#include "files/filelayer.h"
#include "hostmodel/hostcontrol.h"
#include "settings/settings.h"

#include <algorithm>

namespace morvane {

void boundHelpList(HelpListBytes &list, bool moreFollows)
{
    std::string &bytes = list.bytes;
    const size_t maxBytes = settings().helpListMaxBytes;
    if (bytes.size() > maxBytes) {
        bytes.resize(maxBytes);
        moreFollows = true;
    }
    // Lines end at CR LF, LF or a lone CR, as the reader splits them.
    const int maxLines = std::max(1, settings().helpListMaxLines);
    int lines = 0;
    size_t lastEnd = 0; // just past the last whole line's end
    for (size_t pos = 0; pos < bytes.size(); ++pos) {
        const char c = bytes[pos];
        if (c != '\r' && c != '\n')
            continue;
        if (c == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n')
            ++pos;
        else if (c == '\r' && pos + 1 == bytes.size() && moreFollows)
            break; // its LF may be the next byte of the file
        lastEnd = pos + 1;
        if (++lines == maxLines) {
            if (lastEnd < bytes.size() || moreFollows) {
                bytes.resize(lastEnd);
                list.cut = true;
            }
            return;
        }
    }
    if (moreFollows) {
        // The last line goes on past what was read: it is left out whole.
        bytes.resize(lastEnd);
        list.cut = true;
    }
}

Result<HelpListBytes> readHelpListFile(const std::filesystem::path &path, FileLayer &files)
{
    bool more = false;
    Result<std::string> bytes = files.readFile(path, settings().helpListMaxBytes, &more);
    if (!bytes)
        return bytes.error();
    HelpListBytes list {std::move(bytes).value(), false};
    boundHelpList(list, more);
    return list;
}

void addHelpListLines(HostControl &control, std::string_view bytes)
{
    size_t pos = 0;
    for (int lines = 0; pos < bytes.size() && lines < settings().helpListMaxLines; ++lines) {
        size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        (void)control.addItem(bytes.substr(pos, end - pos));
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size()
            && bytes[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
}

} // namespace morvane
