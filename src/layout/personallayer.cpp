#include "layout/personallayer.h"

#include "hostmodel/errorcatalogue.h"
#include "layout/layoutreader.h"
#include "layout/saveengine.h"
#include "layout/textlines.h"
#include "session/designstate.h"
#include "store/layoutstore.h"

#include <algorithm>
#include <map>
#include <set>

namespace morvane {

namespace {

// The lines of a layout, a quoted value with line breaks as one line.
std::vector<std::string> logicalLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string held;
    bool open = false;
    for (std::string_view line : textLines(bytes)) {
        if (open)
            held += "\r\n";
        else
            held.clear();
        held += line;
        if (std::count(line.begin(), line.end(), '"') % 2)
            open = !open;
        if (!open)
            lines.push_back(held);
    }
    if (open)
        lines.push_back(held);
    return lines;
}

bool labelled(std::string_view line, std::string_view label)
{
    return line.size() > label.size() && line.ends_with(label)
        && line[line.size() - label.size() - 1] == ',';
}

struct Record
{
    std::vector<std::string> lines; // opening to closing
    std::string key() const
    {
        std::string key = lines.front();
        for (const std::string &line : lines)
            if (labelled(line, "Index"))
                key += "\n" + line;
        return key;
    }
};

// The header line and the records of a layout.
std::pair<std::string, std::vector<Record>> records(std::string_view bytes)
{
    std::pair<std::string, std::vector<Record>> out;
    bool first = true;
    Record *open = nullptr;
    for (std::string &line : logicalLines(bytes)) {
        if (first) {
            first = false;
            out.first = std::move(line);
            continue;
        }
        if (line.starts_with("BEGIN")) {
            out.second.push_back({});
            open = &out.second.back();
        }
        if (!open)
            continue;
        const bool end = line.starts_with("END");
        open->lines.push_back(std::move(line));
        if (end)
            open = nullptr;
    }
    return out;
}

} // namespace

void personalDifference(std::string_view difference, std::string_view shared, std::string &out)
{
    auto [header, own] = records(difference);
    auto sharedRecords = records(shared).second;
    std::map<std::string, std::set<std::string>> sharedLines;
    for (const Record &r : sharedRecords)
        sharedLines[r.key()].insert(r.lines.begin(), r.lines.end());
    out += header;
    out += "\r\n";
    for (const Record &r : own) {
        auto found = sharedLines.find(r.key());
        std::vector<const std::string *> kept;
        bool changed = found == sharedLines.end();
        for (size_t i = 0; i < r.lines.size(); ++i) {
            const std::string &line = r.lines[i];
            const bool structural = i == 0 || i == 1 || line.starts_with("END")
                || labelled(line, "Index") || labelled(line, "Tag");
            const bool theirs = found != sharedLines.end() && found->second.count(line);
            if (!structural && theirs)
                continue;
            changed = changed || !theirs;
            kept.push_back(&line);
        }
        if (!changed)
            continue;
        for (const std::string *line : kept) {
            out += *line;
            out += "\r\n";
        }
    }
}

void readLayers(HostForm &form, LayoutStore &store, const std::string &baseName, DesignState &state,
    const std::vector<std::pair<StoreKey, std::string>> &inMemory)
{
    auto read = [&](const StoreKey &key) -> std::optional<std::string> {
        for (const auto &[held, bytes] : inMemory) {
            if (held == key)
                return bytes;
        }
        if (Result<StoredDocument> doc = store.read(key))
            return std::move(doc->bytes);
        return std::nullopt;
    };
    const HelpListSource helpLists = helpListsFromCurrentDirectory();
    // The help lists of controls the layout does not name are filled too.
    const StoreKey sharedKey = StoreKey::layout(baseName);
    const Result<StoredDocument> stored = store.read(sharedKey);
    std::optional<std::string> shared;
    for (const auto &[held, bytes] : inMemory)
        if (held == sharedKey)
            shared = bytes;
    if (!shared && stored)
        shared = stored->bytes;
    if (stored || stored.error().number() == errors::FileNotFound)
        state.sharedLayoutsRead[baseName]
            = {stored ? stored->version : std::string(), shared.value_or(std::string())};
    // This desk's defaults tell which of a layout's form values are changes;
    // read only for a layout to apply.
    std::optional<std::string> defaults;
    const auto defaultsBytes = [&]() -> std::string_view {
        if (!defaults) {
            const auto key = SaveEngine::defaultsKeyOf(form, baseName);
            defaults = key ? read(*key).value_or(std::string()) : std::string();
        }
        return *defaults;
    };
    applyLayoutAtLoad(form, shared ? std::optional<std::string_view>(*shared) : std::nullopt, state,
        helpLists, shared ? defaultsBytes() : std::string_view());
    if (!state.personalLayouts)
        return;
    if (const auto own = read(StoreKey::layout(baseName, StoreLayer::Personal, currentUserName())))
        applyLayout(
            form, *own, state, helpLists, nullptr, defaultsBytes(), MissingControls::KeepPending);
}

std::vector<StoreKey> layerKeysOf(const std::string &baseName, const DesignState &state)
{
    std::vector<StoreKey> layers {StoreKey::layout(baseName)};
    if (state.personalLayouts)
        layers.push_back(StoreKey::layout(baseName, StoreLayer::Personal, currentUserName()));
    return layers;
}

} // namespace morvane
