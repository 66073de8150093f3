/*
 * Reads test data and compares output with golden files. expectMatchesGolden either rewrites the
 * golden file or reads it whole and, on a difference, reports the line diff that lineDiff builds.
 * The reading is binary throughout, so line endings count in the comparison.
 */
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace morvane::testing {

namespace {

std::string dataPath(std::string_view relativePath)
{
    return std::string(MORVANE_TEST_DATA) + "/" + std::string(relativePath);
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    // The views point into `text`, which must outlive them. A final newline adds no empty line:
    // "a\nb\n" gives "a" and "b", just as "a\nb" does.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string visible(std::string_view line)
{
    std::string out;
    for (char c : line) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return out;
}

} // namespace

std::string readTestData(std::string_view relativePath)
{
    std::ifstream in(dataPath(relativePath), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::map<std::string, std::string> fuzzRegressions(std::string_view target)
{
    std::map<std::string, std::string> cases;
    const std::string folder = "fuzz-regressions/" + std::string(target) + "/";
    std::error_code ec;
    // With the error code, a missing folder gives an end iterator rather than an exception, and so
    // an empty map.
    for (const auto &entry : std::filesystem::directory_iterator(dataPath(folder), ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file())
            cases[name] = readTestData(folder + name);
    }
    return cases;
}

// A longest-common-subsequence diff: golden files are small.
std::string lineDiff(std::string_view expected, std::string_view actual)
{
    const auto a = splitLines(expected);
    const auto b = splitLines(actual);
    // common[i][j] is the length of the longest common subsequence of the lines from a[i] and from
    // b[j] on. The extra row and column of zeros stand for a text that has run out, and filling
    // from the end has the entries for i + 1 and j + 1 ready when they are needed.
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1
                                        : std::max(common[i + 1][j], common[i][j + 1]);
    std::string out;
    size_t i = 0, j = 0;
    // Walks forward, taking equal lines together and otherwise the side that keeps the longer
    // match. A tie takes the actual line first: "x", "y" against "x", "z" prints "  x", "+ z", "-
    // y". The size checks come before the table lookups, which keeps the indexes inside it.
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            out += "  " + visible(a[i]) + "\n";
            ++i, ++j;
        } else if (j < b.size() && (i == a.size() || common[i][j + 1] >= common[i + 1][j])) {
            out += "+ " + visible(b[j++]) + "\n";
        } else {
            out += "- " + visible(a[i++]) + "\n";
        }
    }
    return out;
}

void expectMatchesGolden(std::string_view actual, std::string_view relativePath)
{
    // Any value that starts with 1 switches to rewriting. Nothing is compared then, so the test
    // does not fail here.
    if (const char *update = std::getenv("MORVANE_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(dataPath(relativePath), std::ios::binary) << actual;
        return;
    }
    const std::string expected = readTestData(relativePath);
    // ADD_FAILURE records the failure without leaving the test, so later comparisons still run.
    if (expected != actual)
        ADD_FAILURE() << "output differs from " << relativePath << " (- expected, + actual):\n"
                      << lineDiff(expected, actual);
}

} // namespace morvane::testing
