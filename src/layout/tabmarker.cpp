/*
 * Parses a control's Tag by two independent notations, so one Tag can give no marker, one, or two:
 * "%SSTab1(3)" yields SSTab1 with page 3 twice.
 */
#include "layout/tabmarker.h"

#include "layout/valuetext.h"

namespace morvane {

namespace {

constexpr std::string_view CreationText = ",create.";

// The page text without its closing parentheses.
double pageNumber(std::string_view text)
{
    char page[8];
    size_t length = 0;
    for (char c : text)
        if (c != ')' && length < sizeof page)
            page[length++] = c;
    return numberOf(std::string_view(page, length));
}

} // namespace

std::vector<TabMarker> tabMarkersOf(std::string_view tag)
{
    std::vector<TabMarker> markers;
    // Not in a creation marker: a new SSTab1's own name names no page.
    const std::string_view head = tag.substr(0, tag.find(CreationText));
    // A "Tab" nearer the start than two characters is passed over, since p - 2 would wrap around.
    if (const size_t p = head.find("Tab"); p != std::string_view::npos && p >= 2) {
        const std::string_view pageText
            = p + 5 < head.size() ? head.substr(p + 5, 2) : std::string_view();
        markers.push_back({head.substr(p - 2, 6), pageNumber(pageText)});
    }
    if (tag.starts_with('%')) {
        std::string_view box = tag.substr(1);
        // Cut before the parenthesis is sought, so that an index in the creation text, as in
        // "%box,create.Text1(3)", is not read as a page.
        box = box.substr(0, box.find(CreationText));
        const size_t open = box.find('(');
        if (open != std::string_view::npos && open > 0) {
            const std::string_view inside = box.substr(open + 1);
            const std::string_view page = inside.substr(0, inside.find(')'));
            if (page.size() <= 6)
                markers.push_back({box.substr(0, open), numberOf(page)});
        }
    }
    return markers;
}

} // namespace morvane
