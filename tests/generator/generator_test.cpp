/*
 * Runs generateSource on a description and a template placed in a directory of the test's own,
 * then checks the files and messages it leaves. The fixture writes the inputs, queues the answers,
 * starts the run and reads the directory back. A completed run puts its result in Morvane.new,
 * keeps the old Morvane.FRM as Morvane.bak and then replaces Morvane.FRM, so most checks compare
 * those three. Answers and messages pile up in the scripted prompts, which is why a test that runs
 * more than once assigns fresh ones in between. The last test covers askGeneratorFiles alone,
 * without the fixture.
 */
#include "generator/generator.h"
#include "prompts/scriptedprompts.h"

#include "generatortestutil.h"
#include "support/filetesting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>

namespace morvane {
namespace {

namespace fs = std::filesystem;
using namespace morvane::testing;
using Answer = Prompts::Answer;

// A fixed date keeps the generated text independent of the day the tests run.
const FixedClock testClock("12/14/2026");

class GeneratorRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both inputs are built with CRLF line ends, and the tests compare bytes, so the line ends
        // count too.
        m_template = crlf(templateLines());
        m_description = crlf(descriptionLines({"Level Integer"}));
    }

    void put(const std::string &name, const std::string &bytes) { writeBytes(m_dir / name, bytes); }
    std::string get(const std::string &name) const { return readBytes(m_dir / name); }
    bool has(const std::string &name) const { return fs::exists(m_dir / name); }
    // Keeps just the file names of the snapshot, spelled as on disk; comparing the whole set also
    // catches stray files and second spellings of a name.
    std::set<std::string> names() const
    {
        std::set<std::string> result;
        for (const auto &[name, bytes] : snapshot(m_dir))
            result.insert(name);
        return result;
    }

    GeneratorOutcome run(
        const std::string &description, const std::string &templ, Answer force = Answer::No)
    {
        // The queue is set before the run: `force` answers the first question and No the second. A
        // run that stops earlier leaves answers unused.
        m_prompts.answer(force).answer(Answer::No);
        return generateSource({description, templ, m_dir, {}, &m_files}, m_prompts, testClock);
    }
    // The message boxes after the two questions.
    std::vector<std::string> shownAfterQuestions() const
    {
        // A run that failed before asking has fewer than two messages; the min keeps the erase
        // within the vector.
        auto messages = m_prompts.messages();
        messages.erase(messages.begin(), messages.begin() + std::min<size_t>(2, messages.size()));
        return messages;
    }

    TempDir m_temp;
    // Bound to m_temp's path, so m_temp has to be declared first: members are initialised in order
    // of declaration.
    const fs::path &m_dir = m_temp.path();
    FaultyFileLayer m_files;
    std::string m_template;
    std::string m_description;
    ScriptedPrompts m_prompts;
};

TEST_F(GeneratorRun, CompleteRunBacksUpAndReplacesTheTemplate)
{
    put("Output.prn", m_description);
    put("Morvane.FRM", m_template);
    const GeneratorOutcome outcome = run("", "Morvane.FRM");
    ASSERT_EQ(outcome.end, GeneratorOutcome::End::Completed) << outcome.message;
    EXPECT_TRUE(shownAfterQuestions().empty());
    EXPECT_EQ(get("Morvane.bak"), m_template);
    const std::string result = get("Morvane.FRM");
    EXPECT_EQ(result, get("Morvane.new"));
    EXPECT_NE(result.find("t$=\"Level\""), std::string::npos);
    // Lines after "++END SEARCH++" are not carried over; the backup keeps them.
    EXPECT_EQ(result.substr(result.size() - 18), "' ++END SEARCH++\r\n");
    // The exact set shows that no temporary file stays behind.
    EXPECT_EQ(names(),
        (std::set<std::string> {"Output.prn", "Morvane.FRM", "Morvane.bak", "Morvane.new"}));
}

TEST_F(GeneratorRun, FixedNamesMatchExistingFilesWhateverTheirCase)
{
    put("output.PRN", m_description);
    put("Morvane.Frm", m_template);
    put("MORVANE.BAK", "old backup");
    put("morvane.NEW", "left from an earlier run");
    const GeneratorOutcome outcome = run("Output.prn", "Morvane.FRM");
    ASSERT_EQ(outcome.end, GeneratorOutcome::End::Completed) << outcome.message;
    // Still four names: the run reused each file under its existing spelling instead of adding
    // Output.prn or Morvane.bak beside it.
    EXPECT_EQ(names(),
        (std::set<std::string> {"output.PRN", "Morvane.Frm", "MORVANE.BAK", "morvane.NEW"}));
    EXPECT_EQ(get("MORVANE.BAK"), m_template);
    EXPECT_EQ(get("Morvane.Frm"), get("morvane.NEW"));
    EXPECT_NE(get("Morvane.Frm").find("t$=\"Level\""), std::string::npos);
}

// The chosen template is only read. Backup and replacement concern Morvane.FRM, whatever it held
// before.
TEST_F(GeneratorRun, OtherTemplateStillReplacesMorvaneFrm)
{
    put("kiv.prn", m_description);
    put("other.frm", m_template);
    put("Morvane.FRM", "the designer's source");
    const GeneratorOutcome outcome = run("kiv.prn", "other.frm");
    ASSERT_EQ(outcome.end, GeneratorOutcome::End::Completed) << outcome.message;
    EXPECT_EQ(get("Morvane.bak"), "the designer's source");
    EXPECT_EQ(get("Morvane.FRM"), get("Morvane.new"));
    EXPECT_EQ(get("other.frm"), m_template);
}

TEST_F(GeneratorRun, FailuresShowTheirNumberAndText)
{
    // No description: nothing is asked and Morvane.new is not created.
    put("Morvane.FRM", m_template);
    GeneratorOutcome outcome = run("missing.prn", "Morvane.FRM");
    EXPECT_EQ(outcome.end, GeneratorOutcome::End::Failed);
    // All messages are compared here, not just those after the questions, to prove that no
    // question came first. The number has a leading space and runs straight into its text.
    EXPECT_EQ(m_prompts.messages(),
        (std::vector<std::string> {" 53File not found Occurred during source build."}));
    EXPECT_FALSE(has("Morvane.new"));

    // Without Morvane.FRM the run cannot end with its copies.
    m_prompts = ScriptedPrompts();
    fs::remove(m_dir / "Morvane.FRM");
    put("kiv.prn", m_description);
    put("other.frm", m_template);
    outcome = run("kiv.prn", "other.frm");
    EXPECT_EQ(outcome.end, GeneratorOutcome::End::Failed);
    EXPECT_EQ(shownAfterQuestions(),
        (std::vector<std::string> {" 53File not found Occurred during source build."}));
    // The build itself succeeded, so its output stays in Morvane.new even though the final copies
    // failed.
    EXPECT_NE(get("Morvane.new").find("t$=\"Level\""), std::string::npos);
    EXPECT_FALSE(has("Morvane.bak"));
    EXPECT_FALSE(has("Morvane.FRM"));
}

TEST_F(GeneratorRun, IncompleteRunsLeaveMorvaneFrmAlone)
{
    std::vector<std::string> entries;
    for (int i = 0; i < 102; ++i)
        entries.push_back("Prop" + std::to_string(i) + " Single");
    auto withoutRead = templateLines();
    // Erases whole lines equal to this label, leaving the rest of the template intact.
    std::erase(withoutRead, "' ++START READ++");
    struct Case
    {
        const char *name;
        std::string description;
        std::string templ;
        Answer force;
        // Empty means the run ends without a message of its own, so just the one question is
        // expected.
        std::string message;
        bool newHasOutput;
    };
    const std::vector<Case> cases = {
        {"102 properties", crlf(descriptionLines(entries)), m_template, Answer::No,
            " 9Subscript out of range Occurred during source build.", true},
        {"no START READ", m_description, crlf(withoutRead), Answer::No,
            "Missing label:++START READ++ in Morvane.FRM, can't complete.", true},
        {"cancel", m_description, m_template, Answer::Cancel, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cancelled run never uses its second answer, and messages from the previous case
        // would upset the count of one.
        m_prompts = ScriptedPrompts();
        fs::remove(m_dir / "Morvane.bak");
        put("Output.prn", c.description);
        put("Morvane.FRM", c.templ);
        put("Morvane.new", "left from an earlier run");
        run("Output.prn", "Morvane.FRM", c.force);
        const auto shown = m_prompts.messages();
        if (c.message.empty())
            EXPECT_EQ(shown.size(), 1u);
        else
            EXPECT_EQ(shown.back(), c.message);
        EXPECT_EQ(get("Morvane.FRM"), c.templ);
        EXPECT_FALSE(has("Morvane.bak"));
        // A build that fails midway keeps the output written so far; a cancelled one still loses
        // the earlier run's text.
        if (c.newHasOutput)
            EXPECT_TRUE(get("Morvane.new").starts_with("Sub head ()\r\n"));
        else
            EXPECT_EQ(get("Morvane.new"), "");
    }
}

TEST_F(GeneratorRun, FailedReplacementKeepsTheOldTemplate)
{
    put("Output.prn", m_description);
    put("Morvane.FRM", m_template);
    // Renames: Morvane.new created, Morvane.new written, the backup, then the
    // replacement of Morvane.FRM, which fails.
    m_files.failAt(FaultyFileLayer::Call::Rename, EACCES, 4);
    // The count of 4 covers every rename of the run, so a further file write before the
    // replacement would shift the failure to another step.
    const GeneratorOutcome outcome = run("Output.prn", "Morvane.FRM");
    EXPECT_EQ(outcome.end, GeneratorOutcome::End::Failed);
    EXPECT_EQ(outcome.message, " 70Permission denied Occurred during source build.");
    EXPECT_EQ(shownAfterQuestions(), std::vector<std::string> {outcome.message});
    EXPECT_EQ(get("Morvane.FRM"), m_template);
    // The backup was the third rename and is already complete, so the old template now exists
    // under both names.
    EXPECT_EQ(get("Morvane.bak"), m_template);
}

TEST_F(GeneratorRun, EmptyDescriptionNameReadsOutputPrn)
{
    put("Output.prn", m_description);
    put("Morvane.FRM", m_template);
    run("", "Morvane.FRM");
    EXPECT_TRUE(m_prompts.messages().front().starts_with(
        "Going to generate source code from file:Output.prn Do you want"));
    EXPECT_NE(get("Morvane.FRM").find("t$=\"Level\""), std::string::npos);
}

TEST(GeneratorDialogue, AsksForBothFilesProposingTheUsualNames)
{
    ScriptedPrompts prompts;
    prompts.answer(Answer::Ok)
        .answer(std::optional<std::string>("/src/grid.prn"))
        .answer(std::optional<std::string>());
    const morvane::GeneratorFiles files = askGeneratorFiles(prompts);
    EXPECT_EQ(files.descriptionFile, "/src/grid.prn");
    EXPECT_EQ(files.templateFile, "Morvane.FRM");
    const auto &shown = prompts.shown();
    // Stops the test here if an entry is missing, since the lines below index up to shown[2].
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, ScriptedPrompts::Kind::Message);
    EXPECT_NE(shown[0].text.find("rebuilt"), std::string::npos);
    EXPECT_EQ(shown[1].kind, ScriptedPrompts::Kind::OpenFile);
    EXPECT_EQ(shown[1].text, "Output.prn");
    EXPECT_EQ(shown[2].kind, ScriptedPrompts::Kind::OpenFile);
    EXPECT_EQ(shown[2].text, "Morvane.FRM");
}

} // namespace
} // namespace morvane
