/*
 * Checks that KivRun::KivRead finds a layout file from its base name, applies the header and
 * control records to a form, records the defaults, and leaves the form as it was when there is
 * nothing to read. The tests write small files by relative name, run KivRead on a sample form and
 * compare property values and the design state. Tests that write files hold a TempCurrentDir
 * first, since the relative names resolve against the current directory. designState() and
 * settings() are shared between the tests, so one that sets the layout directory clears it again.
 */
#include "activation/kivrun.h"
#include "layout/dumpwriter.h"
#include "layout/saveengine.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/layoutfuzz.h"
#include "support/memoryhost.h"
#include "support/printers.h"
#include "support/tempcwd.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace morvane {
namespace {

using P = PropertyValue;

void writeFile(const std::string &name, const std::string &bytes)
{
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // KivRead opens it. Binary mode keeps the \r\n pairs as given.
    std::ofstream(name, std::ios::binary) << bytes;
}

std::string readFile(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    // A file that cannot be opened gives an empty string and no failure of its own.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The header has 17 fields: the first, 255, is the background colour and the 13th the caption,
// whose quoted comma must not split it. The records then set a control on the form, create Text1
// with index 2 and fill Combo1 from a file.
const std::string Layout
    = " 255 ,True, 13 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 3600 , 4800 ,\"Orders, 2026\", 0 ,\"\", 0 , 0 "
      "\r\n"
      "BEGIN Label2\r\nLabel2,Name\r\n\"\",Tag\r\n\"Customer:\",Caption\r\n\" 480 \",Left\r\n"
      "END_CONTROL\r\n"
      "BEGIN Text1\r\nText1,Name\r\n\",create.Text1\",Tag\r\n 2 ,Index\r\n\" 1440 \",Top\r\n"
      "\"*typed\",Text\r\nEND_CONTROL\r\n"
      "BEGIN Combo1\r\nCombo1,Name\r\n\"*colours.txt\",Tag\r\nEND_CONTROL\r\n";

TEST(KivRead, AppliesThePropertiesFileEndToEnd)
{
    testing::TempCurrentDir dir;
    writeFile("Orders.ini", Layout);
    writeFile("colours.txt", "Red\r\nGreen\r\n");
    auto form = testing::makeSampleForm();
    KivRun run;
    auto result = run.KivRead(form.get(), "Orders");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, "");

    EXPECT_EQ(designState().targetForm, form.get());
    EXPECT_EQ(designState().baseName, "Orders");
    // The index is the control count less one: 6 means seven controls, and counting the created
    // Text1 would give 7.
    EXPECT_EQ(designState().lastControlIndex, 6) << "counted before the created element";
    EXPECT_EQ(form->value("Caption"), P::text("Orders, 2026"));
    EXPECT_EQ(form->value("BackColor"), P::integer(255));
    EXPECT_EQ(form->find("Label2")->value("Caption"), P::text("Customer:"));
    EXPECT_EQ(form->find("Label2")->value("Left"), P::integer(480));
    ASSERT_NE(form->find("Text1", 2), nullptr);
    EXPECT_EQ(form->find("Text1", 2)->value("Top"), P::integer(1440));
    // The leading star in the file marks the text and is not part of it.
    EXPECT_EQ(form->find("Text1", 2)->value("Text"), P::text("typed"));
    // The star in Combo1's Tag names a list file, and each of its lines becomes an item without
    // its line end.
    EXPECT_EQ(form->find("Combo1")->items(), (std::vector<std::string> {"Red", "Green"}));
}

TEST(KivRead, BaseNameGivenAsANumber)
{
    testing::TempCurrentDir dir;
    writeFile("42.ini", Layout);
    auto form = testing::makeSampleForm();
    KivRun run;
    // The number must become "42" with no blanks around it, or 42.ini would not be found.
    ASSERT_TRUE(run.KivRead(form.get(), 42).has_value());
    EXPECT_EQ(designState().baseName, "42");
    EXPECT_EQ(form->value("Caption"), P::text("Orders, 2026"));
}

TEST(KivRead, MissingFileChangesNothing)
{
    testing::TempCurrentDir dir;
    auto form = testing::makeSampleForm();
    auto untouched = testing::makeSampleForm();
    // A value no sample form would give shows that KivRead sets the index even when the file is
    // missing.
    designState().lastControlIndex = 99;
    KivRun run;
    auto result = run.KivRead(form.get(), "Nothing");
    ASSERT_TRUE(result.has_value());
    // A missing file is a success with an empty result, not an error.
    EXPECT_EQ(*result, "");
    EXPECT_EQ(designState().lastControlIndex, form->controlCount() - 1);
    EXPECT_EQ(form->value("Caption"), untouched->value("Caption"));
    EXPECT_EQ(form->controlCount(), untouched->controlCount());
}

// The defaults are the form as the host built it: recorded before the layout
// applies, once, and never over a defaults file already there.
TEST(KivRead, RecordsMissingDefaultsBeforeTheLayoutApplies)
{
    testing::TempCurrentDir dir;
    writeFile("Orders.ini", Layout);
    auto form = testing::makeSampleForm();
    // Taken from a second fresh form, because KivRead changes the one under test.
    const std::string defaults = fullDumpOf(*testing::makeSampleForm());
    const std::string name = SaveEngine::defaultsFileOf(*form, "Orders").value();
    KivRun run;
    ASSERT_TRUE(run.KivRead(form.get(), "Orders").has_value());
    EXPECT_EQ(readFile(name), defaults);
    EXPECT_EQ(form->value("Caption"), P::text("Orders, 2026"));

    // Text that no dump would produce shows whether the second read rewrites the file.
    writeFile(name, "kept\r\n");
    ASSERT_TRUE(run.KivRead(testing::makeSampleForm().get(), "Orders").has_value());
    EXPECT_EQ(readFile(name), "kept\r\n");
}

TEST(KivRead, NullFormFailsBeforeAnyFileIsOpened)
{
    KivRun run;
    auto result = run.KivRead(nullptr, "Orders");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().number(), 91);
    EXPECT_EQ(result.error().description(), "Object variable not set");
}

// The layout directory setting: the file and its help lists are read there,
// and the host's current directory is the same afterwards.
TEST(KivRead, ReadsFromTheLayoutDirectoryWhenOneIsSet)
{
    testing::TempCurrentDir host;
    std::filesystem::create_directory("layouts");
    writeFile("layouts/Orders.ini", Layout);
    writeFile("layouts/colours.txt", "Red\r\nGreen\r\n");
    writeFile("Orders.ini", ""); // the current directory's file is not the one read
    settings().layoutDirectory = host.path() / "layouts";
    auto form = testing::makeSampleForm();
    KivRun run;
    auto result = run.KivRead(form.get(), "Orders");
    // Cleared before the first ASSERT, which returns from the test on failure and would leave the
    // setting to later tests.
    settings().layoutDirectory.clear();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(std::filesystem::current_path(), host.path());
    EXPECT_EQ(form->value("Caption"), P::text("Orders, 2026"));
    EXPECT_EQ(form->find("Combo1")->items(), (std::vector<std::string> {"Red", "Green"}));
}

TEST(KivRead, AMissingLayoutDirectoryAppliesNothing)
{
    testing::TempCurrentDir host;
    // A usable file in the current directory shows that KivRead does not fall back to it.
    writeFile("Orders.ini", Layout);
    settings().layoutDirectory = host.path() / "missing";
    auto form = testing::makeSampleForm();
    auto untouched = testing::makeSampleForm();
    KivRun run;
    auto result = run.KivRead(form.get(), "Orders");
    settings().layoutDirectory.clear();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, "");
    EXPECT_EQ(std::filesystem::current_path(), host.path());
    EXPECT_EQ(form->value("Caption"), untouched->value("Caption"));
    EXPECT_EQ(designState().lastControlIndex, form->controlCount() - 1);
}

} // namespace
} // namespace morvane
