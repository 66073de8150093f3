#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace morvane::testing {

// Lines joined with CR LF after each, as the generator writes them.
inline std::string crlf(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

// Splits on CR LF only, so that the lines shown in a failure are the generator's.
inline std::vector<std::string> crlfLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start) + "<no CR LF>");
    return lines;
}

// Names the section each output line stands in ("TRY", "SAVE", ...; "" outside)
// and returns, in order, the sections of the lines that contain `text`.
inline std::vector<std::string> sectionsMentioning(
    const std::string &output, const std::string &text)
{
    static const std::map<std::string, std::string> starts = {
        {"++START CODE++", "TRY"},
        {"++START NOT BOOLEAN++", "NOT BOOLEAN"},
        {"++START BOOLEAN++", "BOOLEAN"},
        {"++START SAVE++", "SAVE"},
        {"++START CONSTANTS++", "CONSTANTS"},
        {"++START COMBO SET++", "COMBO SET"},
        {"++START ADD++", "ADD"},
        {"++START LOAD++", "LOAD"},
        {"++START READ++", "READ"},
        {"++START TEXT SET++", "TEXT SET"},
    };
    std::vector<std::string> found;
    std::string section;
    for (const std::string &line : crlfLines(output)) {
        if (line.find("++END") != std::string::npos)
            section.clear();
        for (const auto &[marker, name] : starts)
            if (line.find(marker) != std::string::npos)
                section = name;
        if (line.find(text) != std::string::npos)
            found.push_back(section);
    }
    return found;
}

// A template holding all eleven markers in order with the given lines inside
// each section (keyed by section name), a head and a tail after "++END SEARCH++".
inline std::vector<std::string> templateLines(
    const std::map<std::string, std::vector<std::string>> &inside = {})
{
    static const std::vector<std::pair<std::string, std::string>> sections = {
        {"CODE", "TRY"},
        {"NOT BOOLEAN", "NOT BOOLEAN"},
        {"BOOLEAN", "BOOLEAN"},
        {"SAVE", "SAVE"},
        {"CONSTANTS", "CONSTANTS"},
        {"COMBO SET", "COMBO SET"},
        {"ADD", "ADD"},
        {"LOAD", "LOAD"},
        {"READ", "READ"},
        {"TEXT SET", "TEXT SET"},
    };
    std::vector<std::string> lines = {"Sub head ()"};
    for (const auto &[start, end] : sections) {
        lines.push_back("' ++START " + start + "++");
        if (auto it = inside.find(end); it != inside.end())
            lines.insert(lines.end(), it->second.begin(), it->second.end());
        lines.push_back("' ++END " + end + "++");
    }
    lines.push_back("' ++END SEARCH++");
    lines.push_back("Sub tail ()");
    return lines;
}

// A description of object `object` (also its control base name) with one entry
// line per item ("Name Type"), each with a one-line description, then the
// method list and `tail` (by default an empty constant group section).
inline std::vector<std::string> descriptionLines(const std::vector<std::string> &entries,
    const std::string &object = "Kiv", const std::vector<std::string> &tail = {"Constant Groups"})
{
    std::vector<std::string> lines = {"Library KivLib", "\n" + object + " Createable Object",
        "Members of " + object, "\nProperties (" + std::to_string(entries.size()) + ")"};
    for (const std::string &entry : entries) {
        lines.push_back("\n" + entry);
        lines.push_back("  About " + entry.substr(0, entry.find(' ')) + ".");
    }
    lines.push_back("\n" + object + " Methods (0)");
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

} // namespace morvane::testing
