// The password prompt on the designer window and the saves it starts.
#include "access/masterpassword.h"
#include "activation/kivrun.h"
#include "designer/designer.h"
#include "designer/designerwindow.h"
#include "designerdriver.h"
#include "files/filelayer.h"
#include "layout/dumpwriter.h"
#include "layout/saveengine.h"
#include "prompts/scriptedprompts.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/filetesting.h"
#include "support/memoryhost.h"
#include "support/recordingindicator.h"
#include "support/tempcwd.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace morvane {
namespace {

using testing::MemoryForm;
using P = PropertyValue;
namespace fs = std::filesystem;

const std::string WrongPassword
    = "Incorrect password, try again, exit form or call your system administrator.";

// The order of the calls fixes the positions the tests use: Label1 is 0, Label2 is 1, Label3 is 2
// and Text1 is 3. A second form filled here has the same controls with their unedited values,
// which is how a test imitates a restart of the application.
void buildForm(MemoryForm &form)
{
    for (const char *name : {"Label1", "Label2", "Label3"})
        form.add(name)
            .declare("Caption", P::text(std::string(name) + ":"))
            .declare("Left", P::integer(120))
            .declare("Visible", P::boolean(true));
    form.add("Text1").declare("Text", P::text("Smith")).declare("Visible", P::boolean(true));
}

// The driver's window is a base class member, so without help it would outlive the form declared
// here; TearDown therefore drops it by hand. State and scripted prompts also come from the driver
// and last for one test, across several openings of the designer.
struct SaveTest : ::testing::Test, testing::DesignerDriver
{
    testing::TempCurrentDir dir;
    MemoryForm form {"Orders"};
    // Read while the fixture is constructed, before SetUp overwrites the setting, so that TearDown
    // can put the old value back for the tests that follow.
    fs::path previousWindowsDirectory = settings().windowsDirectory;

    void SetUp() override
    {
        settings().windowsDirectory = dir.path();
        buildForm(form);
        state.targetForm = &form;
        // The base name gives the file names: the defaults go to Orders.def, and KivRead is later
        // asked for the same "Orders".
        state.baseName = "Orders";
    }
    void TearDown() override
    {
        // The window goes first, while the form that state.targetForm points to still exists.
        window.reset();
        settings().windowsDirectory = previousWindowsDirectory;
    }

    // Stores the master password without any prompt. A test that skips this gets the set-up
    // questions at its first save instead. A failed ASSERT leaves only this helper, and the test
    // body carries on.
    void setPassword(const std::string &password)
    {
        ASSERT_TRUE(MasterPassword(defaultFileLayer(), MasterPassword::defaultPath(), "nopwd")
                        .store(password));
    }
    // Types into the password box and ends the entry with Enter (or Ctrl+Enter).
    void enterPassword(const char *typed, Qt::KeyboardModifiers modifiers = {})
    {
        // The box has to be on screen already, so a click on SSPanel8, SSPanel7 or SSPanel12(1)
        // comes first. The focus is checked because keyClicks sends its keys straight to the box
        // and would work without it.
        auto *box = child<QLineEdit>("kivpass");
        ASSERT_TRUE(box->isVisible());
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return, modifiers);
    }
    // Edits the caption of the control at `position` through the grid.
    void editCaption(int position, const char *caption)
    {
        showProperties();
        choose(position);
        // Rows count from 1, so this asks for Caption in the first row, the one the fixed number
        // in the next click relies on.
        ASSERT_EQ(rowOf("Caption"), 1);
        clickRow(1);
        // This Text1 is the designer's own editor box, not the control of the same name that
        // buildForm adds to the form.
        auto *editor = child<QLineEdit>("Text1");
        ASSERT_TRUE(editor->isVisible());
        editor->setText(QString::fromLatin1(caption));
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

TEST_F(SaveTest, FirstOpeningWritesTheDefaultsFileAndCloses)
{
    open();
    EXPECT_TRUE(fs::exists("Orders.def"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompts.shown().empty()); // no password is asked for the defaults
    // An empty mode means that no save is left pending once the defaults have been written.
    EXPECT_EQ(state.saveMode, "");
    const std::string defaults = testing::readBytes("Orders.def");
    EXPECT_NE(defaults.find("BEGIN Label2\r\n"), std::string::npos);

    // The next opening leaves the defaults file alone and stays open.
    open();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(testing::readBytes("Orders.def"), defaults);
}

// A FIFO in the defaults file's place is no defaults file: the designer
// neither waits on it nor replaces it.
TEST_F(SaveTest, AFifoInPlaceOfTheDefaultsFileBlocksNothing)
{
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a designer
    // that simply opened the file would hang this test instead of failing it.
    ASSERT_EQ(mkfifo("Orders.def", 0600), 0);
    open();
    EXPECT_TRUE(fs::is_fifo("Orders.def"));
}

TEST_F(SaveTest, EditedCaptionSavedWithThePasswordComesBackOnAFreshForm)
{
    // With no Orders.def yet, this opening only writes it and closes. The second opening, below,
    // is the one that stays open for editing.
    open(); // defaults
    setPassword("Secret");
    open();
    editCaption(1, "Customer:");
    // The edit reaches the form as soon as Enter is pressed, before anything is saved.
    EXPECT_EQ(form.control(1).value("Caption"), P::text("Customer:"));

    // The spy counts only signals emitted after it is made, so it has to exist before the save
    // starts.
    QSignalSpy progress(child<QProgressBar>("ProgressBar1"), &QProgressBar::valueChanged);
    // The scripted answer has to be waiting before the click, since the file prompt is asked and
    // answered inside the calls that follow.
    prompts.answer(std::optional<std::string> {"Orders.ini"});
    click("SSPanel8");
    // This is a label of the designer window; the form's Label2 is a MemoryForm entry and has no
    // widget.
    EXPECT_TRUE(child<QLabel>("Label2")->isVisible());
    enterPassword("Secret");

    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(child<QLineEdit>("kivpass")->isVisible());
    EXPECT_FALSE(child<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_GE(progress.count(), 1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, ScriptedPrompts::Kind::SaveFile);
    EXPECT_EQ(prompts.shown()[0].text, "Orders.ini");

    const std::string saved = testing::readBytes("Orders.ini");
    // Only differences from the defaults are saved. Label2's block goes from its name and tag
    // straight to the changed caption and END_CONTROL, without the unchanged Left and Visible, and
    // the untouched Label1 gets no block.
    EXPECT_NE(saved.find("BEGIN Label2\r\nLabel2,Name\r\n\"\",Tag\r\n\"Customer:\",Caption\r\n"
                         "END_CONTROL\r\n"),
        std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("Label1"), std::string::npos);

    // The new form starts with "Label2:" again, so "Customer:" can only come from the saved file.
    // Label1, which has no block there, keeps its built caption.
    MemoryForm fresh("Orders");
    buildForm(fresh);
    KivRun kiv;
    ASSERT_TRUE(kiv.KivRead(&fresh, "Orders"));
    EXPECT_EQ(fresh.control(1).value("Caption"), P::text("Customer:"));
    EXPECT_EQ(fresh.control(0).value("Caption"), P::text("Label1:"));
}

TEST_F(SaveTest, WrongPasswordShowsItsMessageSavesNothingAndCloses)
{
    open();
    setPassword("Secret");
    // Taken after the defaults and the password file are written, so any difference at the end
    // comes from the refused attempt alone.
    const auto before = testing::snapshot(dir.path());
    open();
    editCaption(0, "Changed");
    // Emptied first, so that the value checked after the click is known to come from the click.
    state.restoreRequest.clear();
    click("SSPanel7"); // restore defaults asks for the password too
    EXPECT_EQ(state.restoreRequest, "DEFAULT");
    // Differs from the stored "Secret" only in the case of its first letter, so this also shows
    // that passwords are compared with case.
    enterPassword("secret");
    EXPECT_EQ(prompts.messages(), std::vector<std::string> {WrongPassword});
    EXPECT_FALSE(window->isVisible());
    // A refusal leaves nothing behind: the typed text is wiped and the restore request is dropped.
    EXPECT_EQ(child<QLineEdit>("kivpass")->text(), "");
    EXPECT_EQ(state.restoreRequest, "");
    EXPECT_EQ(testing::snapshot(dir.path()), before);
}

TEST_F(SaveTest, FirstSaveSetsUpTheMasterPassword)
{
    open();
    open();
    // The answers are used in order: "one" is the new password, "two" fails as its repetition, and
    // the second "one" matches. A mismatch asks only for the repetition again, hence one "new"
    // prompt and two "reenter" prompts below. The last answer names the file.
    prompts.answer(std::string("one"))
        .answer(std::string("two"))
        .answer(std::string("one"))
        .answer(std::optional<std::string> {"Orders.ini"});
    click("SSPanel8");
    // No master password is stored yet, so there is nothing to compare this text with; entering it
    // starts the set-up.
    enterPassword("whatever");
    std::vector<std::string> asked;
    for (const auto &s : prompts.shown())
        if (s.kind == ScriptedPrompts::Kind::Password) // the typing hidden
            asked.push_back(s.text);
    EXPECT_EQ(asked,
        (std::vector<std::string> {"Please enter the new master password.",
            "Please reenter master password so that you will be sure "
            "you entered it correctly.",
            "Please reenter master password so that you will be sure "
            "you entered it correctly."}));
    EXPECT_TRUE(fs::exists(MasterPassword::defaultPath()));
    EXPECT_TRUE(fs::exists("Orders.ini"));
    EXPECT_FALSE(window->isVisible());
}

// The rebuilt defaults are the form as the host built it: a customised
// caption stays a difference that the next save keeps.
TEST_F(SaveTest, RebuildWritesTheDefaultsWhateverIsTyped)
{
    open();
    open();
    // Set directly on the form, past the designer, so the live caption differs from the built one
    // when the defaults are rebuilt.
    ASSERT_TRUE(form.control(0).setProperty("Caption", P::text("Moved")));
    click("SSPanel12(1)");
    // Checked before the password entry, because the finished rebuild empties the mode again.
    EXPECT_EQ(state.saveMode, "BUILD DEFAULT");
    enterPassword("anything", Qt::ControlModifier);
    EXPECT_TRUE(prompts.shown().empty());
    const std::string defaults = testing::readBytes("Orders.def");
    EXPECT_EQ(defaults.find("\"Moved\",Caption"), std::string::npos);
    EXPECT_NE(defaults.find("BEGIN Label1\r\nLabel1,Name\r\n\"\",Tag\r\n\"Label1:\",Caption\r\n"),
        std::string::npos);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(state.saveMode, "");
}

} // namespace
} // namespace morvane

namespace morvane {
namespace {

// The order form as a later version of the application ships it: `change`
// applied to the .ui text.
std::unique_ptr<QWidget> orderFormVersion(const std::function<void(QString &)> &change)
{
    // Each call starts from the original .ui text, so changes do not add up from version to
    // version. A replacement that finds no match leaves the text as it was without any error.
    QFile file(testing::OrderForm);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QString ui = QString::fromUtf8(file.readAll());
    change(ui);
    QFile next(QStringLiteral("next.ui"));
    EXPECT_TRUE(next.open(QIODevice::WriteOnly));
    next.write(ui.toUtf8());
    // Closing flushes the text to disk before loadUiForm reads the file by name. Later calls
    // overwrite the same next.ui in the current directory.
    next.close();
    return std::unique_ptr<QWidget>(loadUiForm(next.fileName()));
}

// Holds no form of its own: each test loads one widget per application version, while the files in
// the temporary directory carry the layout and defaults from one version to the next.
struct UpgradeTest : ::testing::Test, testing::DesignerDriver
{
    testing::TempCurrentDir dir;
    fs::path previousWindowsDirectory = settings().windowsDirectory;
    void SetUp() override
    {
        settings().windowsDirectory = dir.path();
        ASSERT_TRUE(MasterPassword(defaultFileLayer(), MasterPassword::defaultPath(), "nopwd")
                        .store("Secret"));
        // Routes the messages of code that is given no prompts, such as KivRead, into the scripted
        // ones, where the tests count them.
        setDesignerPrompts(&prompts);
    }
    void TearDown() override
    {
        // The prompts belong to this fixture, so the global pointer is cleared before they are
        // destroyed.
        setDesignerPrompts(nullptr);
        window.reset();
        settings().windowsDirectory = previousWindowsDirectory;
    }

    // Opens the designer on the form, edits a caption if asked, saves.
    void saveThroughTheDesigner(QtHostForm &form, const char *control, const char *caption)
    {
        state.targetForm = &form;
        state.baseName = "Orders";
        // The index of the last control, counted from 0. It is set again for each form because one
        // state serves several forms in turn.
        state.lastControlIndex = form.controlCount() - 1;
        open();
        // A null control means a save without any edit.
        if (control) {
            showProperties();
            choose(QString::fromLatin1(control));
            clickRow(rowOf("Caption"));
            auto *editor = child<QLineEdit>("Text1");
            ASSERT_TRUE(editor->isVisible());
            editor->setText(QString::fromLatin1(caption));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // Only a save over an existing layout asks this extra question, so its answer is queued
        // only then, ahead of the file name.
        if (fs::exists("Orders.ini"))
            prompts.answer(Prompts::Answer::Ok); // kept as Orders.sav
        prompts.answer(std::optional<std::string> {"Orders.ini"});
        click("SSPanel8");
        auto *box = child<QLineEdit>("kivpass");
        QTest::keyClicks(box, "Secret");
        QTest::keyClick(box, Qt::Key_Return);
        // Dropped here so that the caller may destroy its form afterwards.
        window.reset();
    }
    static std::string caption(QtHostForm &form, const char *control)
    {
        // An unknown name gives null, and "(missing)" then makes the comparison fail with a
        // readable text. A control that is found must have a Caption, as the result is used
        // unchecked.
        HostControl *c = form.find(control);
        return c ? c->getProperty("Caption")->toText() : "(missing)";
    }
};

TEST_F(UpgradeTest, ANewVersionKeepsTheUsersCaptionAndShowsTheVendorsOwn)
{
    {
        // The inner block destroys version 1 before version 2 is loaded, as a restart would; only
        // the files remain.
        auto v1 = testing::loadOrderForm();
        QtHostForm &host = QtHostForm::forWidget(v1.get());
        state.targetForm = &host;
        state.baseName = "Orders";
        open(); // the first opening records the defaults
        window.reset();
        saveThroughTheDesigner(host, "Label2", "Client:");
    }
    ASSERT_NE(testing::readBytes("Orders.ini").find("\"Client:\",Caption"), std::string::npos);

    // Version 2 renames Label2 and rewords both labels; the user is told once.
    prompts.clear();
    // In version 2 the control Label2 with "Customer:" becomes lblClient with "Customer name:",
    // and Label3's "Product:" becomes "Item:".
    auto v2 = orderFormVersion([](QString &ui) {
        ui.replace("name=\"Label2\"", "name=\"lblClient\"")
            .replace("Customer:", "Customer name:")
            .replace("Product:", "Item:");
    });
    QtHostForm &second = QtHostForm::forWidget(v2.get());
    KivRun kiv;
    ASSERT_TRUE(kiv.KivRead(&second, "Orders"));
    // The user had edited this caption, so "Client:" wins over the vendor's "Customer name:" even
    // under the new control name. Label3 was never edited and follows the vendor.
    EXPECT_EQ(caption(second, "lblClient"), "Client:");
    EXPECT_EQ(caption(second, "Label3"), "Item:");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_NE(
        prompts.messages()[0].find("Label2 is taken as renamed to lblClient"), std::string::npos)
        << prompts.messages()[0];

    // A save with no edit keeps the user's caption and none of the vendor's.
    saveThroughTheDesigner(second, nullptr, nullptr);
    const std::string saved = testing::readBytes("Orders.ini");
    EXPECT_NE(saved.find("BEGIN lblClient\r\nlblClient,Name\r\n\"\",Tag\r\n\"Client:\",Caption"),
        std::string::npos)
        << saved;
    // Had "Item:" been saved as if it were the user's choice, it would hide the new wording in
    // version 3.
    EXPECT_EQ(saved.find("Item:"), std::string::npos) << saved;

    // Version 3 rewords Label3 again: it shows through.
    auto v3 = orderFormVersion([](QString &ui) {
        // The rename is repeated because the text starts again from the original form.
        ui.replace("name=\"Label2\"", "name=\"lblClient\"")
            .replace("Customer:", "Customer name:")
            .replace("Product:", "Article:");
    });
    QtHostForm &third = QtHostForm::forWidget(v3.get());
    ASSERT_TRUE(kiv.KivRead(&third, "Orders"));
    EXPECT_EQ(caption(third, "Label3"), "Article:");
    EXPECT_EQ(caption(third, "lblClient"), "Client:");
}

// The defaults the store keeps for the form.
std::string recordedDefaults(QtHostForm &form)
{
    // A failed read comes back as an empty string, not as an error.
    const Result<StoredDocument> doc
        = layoutStore().read(*SaveEngine::defaultsKeyOf(form, "Orders"));
    return doc ? doc->bytes : std::string();
}

// A version that only rewords captions keeps its structure, so a load does
// not notice it; the designer's opening and a restore of the defaults do.
TEST_F(UpgradeTest, TheOpeningAndARestoreFollowValuesTheVendorChanged)
{
    {
        auto v1 = testing::loadOrderForm();
        QtHostForm &host = QtHostForm::forWidget(v1.get());
        state.targetForm = &host;
        state.baseName = "Orders";
        open();
        window.reset();
        saveThroughTheDesigner(host, "Label2", "Client:");
    }
    const std::string layoutV1 = testing::readBytes("Orders.ini");
    auto reworded = [](QString &ui) {
        ui.replace("Customer:", "Customer name:").replace("Product:", "Item:");
    };

    prompts.clear();
    auto v2 = orderFormVersion(reworded);
    QtHostForm &second = QtHostForm::forWidget(v2.get());
    KivRun kiv;
    ASSERT_TRUE(kiv.KivRead(&second, "Orders"));
    EXPECT_EQ(prompts.messages(), std::vector<std::string> {});
    // The load has left the stored defaults at version 1, which still say "Customer:" and
    // "Product:".
    EXPECT_FALSE(recordedDefaults(second) == fullDumpOf(second.asBuilt()));

    state.targetForm = &second;
    state.lastControlIndex = second.controlCount() - 1;
    open();
    // The opening has replaced them with the values version 2 was built with, not with the user's
    // "Client:" that the form now shows.
    EXPECT_TRUE(recordedDefaults(second) == fullDumpOf(second.asBuilt()));
    // Only Label2 is reported, since both the user and the vendor changed it. Label3 changed on
    // the vendor's side alone and takes its new text silently.
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_NE(
        prompts.messages()[0].find(
            "Caption of Label2 was changed in the new version of the form too; yours is kept"),
        std::string::npos)
        << prompts.messages()[0];
    // The layout as it stood before this opening is kept byte for byte in the .bak file.
    EXPECT_EQ(testing::readBytes("Orders.ini.bak"), layoutV1);
    EXPECT_EQ(caption(second, "Label2"), "Client:");
    EXPECT_EQ(caption(second, "Label3"), "Item:");
    window.reset();
    open(); // told once: the defaults are now those of this version
    EXPECT_EQ(prompts.messages().size(), 1u);
    window.reset();

    // A restore on a third version records that version's defaults at once.
    auto v3 = orderFormVersion([](QString &ui) { ui.replace("Product:", "Article:"); });
    QtHostForm &third = QtHostForm::forWidget(v3.get());
    ASSERT_TRUE(kiv.KivRead(&third, "Orders"));
    state.targetForm = &third;
    state.lastControlIndex = third.controlCount() - 1;
    // The request is set by hand and the engine is called directly, so neither a designer window
    // nor a password entry takes part in this restore.
    state.restoreRequest = RestoreDefaultRequest;
    prompts.answer(Prompts::Answer::Ok); // the layout is kept as Orders.sav
    testing::RecordingIndicator indicator;
    FileLayer files;
    const SaveReport report = SaveEngine(state, prompts, indicator, layoutStore(), files).save();
    EXPECT_EQ(report.outcome, SaveReport::Outcome::Restored);
    EXPECT_FALSE(fs::exists("Orders.ini"));
    EXPECT_TRUE(recordedDefaults(third) == fullDumpOf(third.asBuilt()));
    EXPECT_EQ(caption(third, "Label3"), "Article:");
}

// A title the application gives each run (the document it opened) makes no
// new version: the opening tells the user nothing, and the title stays.
TEST_F(UpgradeTest, ATitleTheApplicationGivesEachRunIsNoNewVersion)
{
    {
        auto first = testing::loadOrderForm();
        // Set before forWidget wraps the form, so each run's title is already in place when the
        // host first sees the widget.
        first->setWindowTitle(QStringLiteral("Orders - March"));
        QtHostForm &host = QtHostForm::forWidget(first.get());
        state.targetForm = &host;
        state.baseName = "Orders";
        open(); // the first opening records the defaults
        window.reset();
        saveThroughTheDesigner(host, "Label2", "Client:");
    }
    prompts.clear();
    auto next = testing::loadOrderForm();
    next->setWindowTitle(QStringLiteral("Orders - April"));
    QtHostForm &second = QtHostForm::forWidget(next.get());
    KivRun kiv;
    ASSERT_TRUE(kiv.KivRead(&second, "Orders"));
    state.targetForm = &second;
    state.lastControlIndex = second.controlCount() - 1;
    open();
    EXPECT_EQ(prompts.messages(), std::vector<std::string> {});
    // The title recorded with the first run's defaults, "Orders - March", is not written over this
    // run's title.
    EXPECT_EQ(next->windowTitle(), "Orders - April");
    EXPECT_EQ(caption(second, "Label2"), "Client:");
}

} // namespace
} // namespace morvane
