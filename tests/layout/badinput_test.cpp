/*
 * Feeds damaged, random and unreadable input to the layout reader and checks that it applies what
 * it can, never blocks and leaves the folder as it was. A dump of a changed sample form is the
 * good file from which most of the damage is made. The tests work in a temporary current directory
 * and compare a snapshot of it from before the reading with one from after. Some tests expect
 * exact values, while others pass simply by running to the end.
 */
#include "layout/layoutreader.h"

#include "layout/dumpwriter.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/golden.h"
#include "support/layoutfuzz.h"
#include "support/memoryhost.h"
#include "support/printers.h"
#include "support/tempcwd.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace morvane {
namespace {

namespace fs = std::filesystem;
using testing::MemoryForm;
using P = PropertyValue;

// A full dump of the sample form with a few changes, as a real file holds.
std::string sampleLayout()
{
    auto form = testing::makeSampleForm();
    (void)form->setProperty("Caption", P::text("Orders"));
    // The comma forces the reader to honour quotes, since a comma also separates a value from its
    // property name.
    form->find("Label2")->declare("Caption", P::text("Changed, twice"));
    form->find("Text1", 0)->declare("Left", P::integer(999));
    form->find("SSTab1")->declare("Tag", P::text("*list.txt"));
    DesignState state;
    // This is the last valid index, not the count.
    state.lastControlIndex = form->controlCount() - 1;
    std::string out;
    writeFullDump(*form, state, out);
    return out;
}

std::map<fs::path, std::string> treeSnapshot(const fs::path &dir)
{
    std::map<fs::path, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(dir)) {
        std::string bytes;
        // Folders and pipes are entered with empty contents. Opening a pipe here would block, as
        // nothing writes to it.
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        files[entry.path()] = bytes;
    }
    return files;
}

void writeFile(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string randomBytes(std::mt19937 &random, size_t maxSize)
{
    // Mostly the file's own vocabulary, so that garbage reaches deep paths.
    static const std::string pieces[] = {",", "\"", "\r\n", "\n", "\r", " ", "BEGIN ", "Text1",
        ",Name", ",Tag", "Tab", "create.", "END_CONTROL", "(", ")", "&H", "&O", "ColumnS( 1 ).",
        "*", " 3 ", "Index", "Left", "Caption", "-", "1E9"};
    std::string out;
    // The length aimed at may be 0, which gives an empty file. The last piece may run past it,
    // since the loop only checks before adding.
    const size_t size = random() % maxSize;
    while (out.size() < size) {
        if (random() % 3 == 0)
            out += char(random() % 256);
        else
            out += pieces[random() % std::size(pieces)];
    }
    return out;
}

// Every kind of damage, applied both as properties files and as help lists.
std::map<std::string, std::string> damagedFiles()
{
    const std::string good = sampleLayout();
    std::map<std::string, std::string> files;
    files["truncated"] = good.substr(0, good.size() / 2);
    // Cuts four letters into the caption: the file ends with an opening quote and "Chan", with no
    // closing quote or line end.
    files["truncated-in-quote"] = good.substr(0, good.find("\"Changed") + 5);
    std::string nuls = good;
    for (size_t i = 3; i < nuls.size(); i += 7)
        nuls[i] = '\0';
    files["nul-bytes"] = nuls;
    std::string binary = good;
    // Every fifth byte becomes one from 80 to FF hex, so no replaced byte is ASCII.
    for (size_t i = 0; i < binary.size(); i += 5)
        binary[i] = char(0x80 + i % 128);
    files["binary"] = binary;
    files["megabyte-line"] = good + "BEGIN Label2\r\nLabel2,Name\r\n\"\",Tag\r\n\""
        + std::string(1 << 20, 'x') + "\",Caption\r\n" + std::string(1 << 20, 'y') + ","
        + std::string(1 << 20, 'z') + "\r\nEND_CONTROL\r\n";
    files["megabyte-of-commas"] = std::string(1 << 20, ',');
    files["unbalanced-quote"] = good
        + "BEGIN Label2\r\nLabel2,Name\r\n\"\",Tag\r\n\"open,Caption\r\n"
          "\" 5 \",Top\r\nEND_CONTROL\r\n"
          "BEGIN Label2\r\nLabel2,Name\r\n\"\",Tag\r\n\" 321 \",Left\r\n"
          "END_CONTROL\r\n";
    // The fixed seed makes each call return the same files. The tests depend on it, because they
    // call this function once to write the files and may call it again to go through them.
    std::mt19937 random(20261214);
    for (int i = 0; i < 20; ++i)
        files["garbage-" + std::to_string(i)] = randomBytes(random, 4096);
    return files;
}

TEST(BadInput, PropertiesFilesApplyWhatTheyCanAndWriteNothing)
{
    testing::TempCurrentDir dir;
    for (const auto &[name, bytes] : damagedFiles()) {
        writeFile(name + ".ini", bytes);
        writeFile("list.txt", bytes);
    }
    // Taken after all the inputs are written and before the first is read, so any file the reader
    // creates, changes or removes shows as a difference.
    const auto before = treeSnapshot(dir.path());
    for (const auto &[name, bytes] : damagedFiles()) {
        SCOPED_TRACE(name);
        auto form = testing::makeSampleForm();
        DesignState state;
        state.lastControlIndex = form->controlCount() - 1;
        readLayoutFile(*form, name + ".ini", state);
        // The form's caption and the first Text1 lie in the first half of the dump, so they must
        // be applied even though the rest is gone.
        if (name == "truncated") {
            EXPECT_EQ(form->value("Caption"), P::text("Orders"));
            EXPECT_EQ(form->find("Text1", 0)->value("Left"), P::integer(999));
        }
        if (name == "megabyte-line")
            EXPECT_EQ(form->find("Label2")->value("Caption").asText().size(), size_t(1) << 20);
        // The open quote spoils Caption and Top of its own record, which keep their earlier
        // values. The damage must end at END_CONTROL, so that the next record still sets Left to
        // 321.
        if (name == "unbalanced-quote") {
            EXPECT_EQ(form->find("Label2")->value("Caption"), P::text("Changed, twice"));
            EXPECT_EQ(form->find("Label2")->value("Top"), P::integer(240));
            EXPECT_EQ(form->find("Label2")->value("Left"), P::integer(321))
                << "next record applied";
        }
    }
    EXPECT_EQ(treeSnapshot(dir.path()), before);
}

TEST(BadInput, EveryPrefixOfAFileIsReadSafely)
{
    const std::string good = sampleLayout();
    // Cuts at every third length, starting from the empty file. Nothing is compared; the test
    // passes if each reading returns.
    for (size_t cut = 0; cut <= good.size(); cut += 3) {
        auto form = testing::makeSampleForm();
        DesignState state;
        applyLayout(*form, std::string_view(good).substr(0, cut), state, {});
    }
}

TEST(BadInput, HelpListFilesAddTheirLinesWhateverTheyHold)
{
    testing::TempCurrentDir dir;
    const auto files = damagedFiles();
    for (const auto &[name, bytes] : files)
        writeFile(name + ".txt", bytes);
    ASSERT_EQ(mkfifo("pipe.txt", 0600), 0) << "a pipe must not block the reading";
    fs::create_directory("folder.txt");
    const auto before = treeSnapshot(dir.path());
    // The bounds are tested apart; here every line of these files is taken.
    const size_t oldBound = settings().helpListMaxBytes;
    // Raised far above the megabyte files, which would otherwise be cut and not match the line
    // count. The old value is put back at the end, because the settings are shared with other
    // tests.
    settings().helpListMaxBytes = size_t(1) << 30;

    auto applyTag = [](const std::string &tag) {
        auto form = testing::makeSampleForm();
        DesignState state;
        state.lastControlIndex = form->controlCount() - 1;
        // Top comes after the Tag in the record, so the check for 55 shows that reading goes on
        // past a help list, whatever the list held.
        writeFile("form.ini",
            " 0 ,False, 0 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 0 , 0 ,\"\", 0 ,\"\", 0 , 0 \r\n"
            "BEGIN Combo1\r\nCombo1,Name\r\n\""
                + tag + "\",Tag\r\n\" 55 \",Top\r\nEND_CONTROL\r\n");
        readLayoutFile(*form, "form.ini", state);
        // Removed again so that the snapshots before and after can be equal.
        fs::remove("form.ini");
        EXPECT_EQ(form->find("Combo1")->value("Top"), P::integer(55));
        return form->find("Combo1")->items();
    };
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        const auto items = applyTag("*" + name + ".txt");
        std::string joined;
        for (const auto &item : items)
            joined += item + "\n";
        // Counts the lines independently of the reader. CR LF is one break, counted at its LF, a
        // lone CR is one too, and a last line without a break counts as well: "a\r\nb" gives 2.
        size_t lines = 0;
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n'
                || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
                ++lines;
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
            ++lines;
        EXPECT_EQ(items.size(), lines);
    }
    // None of these is a regular file, so each must add no items. A pipe would block the reader
    // and /dev/zero never ends.
    for (const char *tag : {"*pipe.txt", "*folder.txt", "*.", "*/dev/zero"}) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(applyTag(tag).empty());
    }
    settings().helpListMaxBytes = oldBound;
    EXPECT_EQ(treeSnapshot(dir.path()), before);
}

TEST(BadInput, PipeAsPropertiesFileIsNotRead)
{
    testing::TempCurrentDir dir;
    ASSERT_EQ(mkfifo("form.ini", 0600), 0);
    auto form = testing::makeSampleForm();
    DesignState state;
    readLayoutFile(*form, "form.ini", state);
    // The form keeps the caption it was made with, and the call returns although nothing ever
    // writes to the pipe.
    EXPECT_EQ(form->value("Caption"), P::text("Sample"));
}

TEST(BadInput, FuzzFindingsStayFixed)
{
    // Runs each stored input through the fuzzing entry point again, with its name in the trace to
    // tell which one failed.
    for (const auto &[name, bytes] : testing::fuzzRegressions("layout")) {
        SCOPED_TRACE(name);
        testing::runLayoutFuzzInput(bytes);
    }
}

} // namespace
} // namespace morvane
