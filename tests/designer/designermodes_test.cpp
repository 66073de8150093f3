// Move, Resize, Lock, Show all and new controls on the real order form, driven
// by the designer's control names and, end to end, through Show and KivRead.
#include "access/masterpassword.h"
#include "activation/kivrun.h"
#include "designer/designer.h"
#include "designer/layoutmodes.h"
#include "designerdriver.h"
#include "files/filelayer.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "settings/settings.h"
#include "support/tempcwd.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Only the start of the title: the form's own caption and a closing bracket follow, so the tests
// compare with this text + "Order Entry)".
const QString MoveReminder
    = QStringLiteral("Move Controls Feature On - Remember to Lock and Save (");
const QString NewReminder
    = QStringLiteral("Drag New Controls to desired location, return to Morvane to lock and save (");

// Every test here starts with the defaults file already written. A test that needs the first
// opening has to delete that file itself.
struct ModesOnQtForm : testing::OrderFormTest
{
    void SetUp() override
    {
        OrderFormTest::SetUp();
        // The relative name lands in the fixture's temporary folder, because the TempCurrentDir
        // member is built before SetUp runs. Without this file the first open() would record the
        // defaults and close.
        std::ofstream("frmOrders.def") << " 0 \r\n"; // past the first opening
    }
    // Pages count from 0: 1 is the settings page with the mode buttons, 3 the advanced page.
    void page(int index) { child<QTabWidget>("SSTab1")->setCurrentIndex(index); }
    // DragMode of every control that has one, as the adapter reports it.
    std::set<std::int64_t> dragModes()
    {
        // A set folds equal values together, so comparing it with {1} proves that no control was
        // left at 0: a single stray one would give {0, 1}. Controls without the property are
        // skipped.
        std::set<std::int64_t> modes;
        for (int i = 0; i < form.controlCount(); ++i)
            if (auto mode = (*form.controlAt(i))->getProperty("DragMode"))
                modes.insert(int64_t(mode->asFloating()));
        return modes;
    }
};

TEST_F(ModesOnQtForm, MoveThenReopenThenResizeThenLock)
{
    // Each open() replaces the window but keeps the fixture's state, so the next window meets the
    // flags the last one left.
    open();
    page(1);
    click("SSPanel1");
    EXPECT_FALSE(window->isVisible()); // Move hands over to the form
    EXPECT_EQ(state.moveModeOn, DesignState::True);
    EXPECT_EQ(widget->windowTitle(), MoveReminder + "Order Entry)");
    EXPECT_EQ(dragModes(), std::set<std::int64_t> {1});
    // Must stop the test on failure, since the next line reads element 0.
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_NE(prompts.messages()[0].find("screen.  Finally"), std::string::npos);

    open(); // reopening clears the flags, the reminder and the dragging
    EXPECT_EQ(state.moveModeOn, DesignState::False);
    EXPECT_EQ(widget->windowTitle(), "Order Entry");
    EXPECT_EQ(dragModes(), std::set<std::int64_t> {0});
    page(1);
    click("SSPanel13");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(state.resizeModeOn, DesignState::True);
    EXPECT_EQ(state.moveModeOn, DesignState::False);

    open();
    page(1);
    (void)runModeCommand(state, prompts, ModeCommand::Move); // armed again, then locked
    // Clicking SSPanel1 would have hidden the window, so Move was armed by a direct call. The lock
    // can then be clicked in a window still on show, and must leave it open.
    click("movecom");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(state.moveModeOn, DesignState::False);
    EXPECT_EQ(dragModes(), std::set<std::int64_t> {0});
}

// Opened through an attachment that has keys, the notice names them beside
// the right click, and the Move instructions say how the keys move controls.
TEST_F(ModesOnQtForm, TheNoticeAndTheInstructionsNameTheKeys)
{
    open();
    const QString byMouse = child<QLabel>("Label1")->text();
    EXPECT_EQ(byMouse, "Right-click the form to come back; Save Settings keeps your changes.");
    window.reset();
    // Set before the second open(), whose window is expected to show the keys; the first one gave
    // the wording without them.
    state.designerKeys = "Ctrl+Shift+D";
    state.keysMoveControls = true;
    open();
    auto *notice = child<QLabel>("Label1");
    EXPECT_EQ(notice->text(),
        "Right-click the form or press Ctrl+Shift+D to come back; Save Settings keeps your "
        "changes.");
    EXPECT_LE(notice->sizeHint().width(), notice->width()) << "the whole notice shows";
    // Pictures are saved only when the variable is set. Saving does not create the folder, so it
    // must exist.
    if (const char *folder = std::getenv("MORVANE_DESIGNER_PICTURES"))
        window->grab().save(QString::fromLocal8Bit(folder) + "/notice-keys.png");
    page(1);
    click("SSPanel1");
    ASSERT_EQ(prompts.messages().size(), 1u);
    const std::string message = prompts.messages()[0];
    // Position 0 means the message begins with this sentence; the checks below accept their text
    // anywhere.
    EXPECT_EQ(message.find("All fields/controls have been unlocked so they can be moved."), 0u);
    EXPECT_NE(message.find("\nWith the keyboard: Tab to a control; an arrow key moves it"),
        std::string::npos);
    EXPECT_NE(message.find("Press Ctrl+Shift+D to return to Morvane."), std::string::npos);
}

TEST_F(ModesOnQtForm, ShowAllReachesTheLastControlAndACaptionOfItsOwnStays)
{
    widget->setWindowTitle(QStringLiteral("Orders (test)"));
    // Hiding the control at the highest index, count - 1, catches a loop that stops one short.
    HostControl *last = *form.controlAt(form.controlCount() - 1);
    ASSERT_TRUE(last->setProperty("Visible", PropertyValue::boolean(false)));
    open();
    EXPECT_EQ(widget->windowTitle(), "Orders (test)");
    page(1);
    click("SSPanel9");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(last->getProperty("Visible")->toText(), "True");
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(ModesOnQtForm, ANewTextBoxIsSavedAndCreatedAgainByKivRead)
{
    ASSERT_TRUE(
        MasterPassword(defaultFileLayer(), MasterPassword::defaultPath(), "nopwd").store("pw"));
    // Undoes what SetUp wrote, so that the next open() is a first opening.
    std::remove("frmOrders.def");
    open(); // records the defaults and closes
    ASSERT_FALSE(window->isVisible());

    open();
    page(3);
    auto *arrays = child<QComboBox>("Combo2");
    const int entry = arrays->findText(QStringLiteral("Text1"));
    ASSERT_GE(entry, 0);
    arrays->setCurrentIndex(entry);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the signal
    // is sent by hand.
    emit arrays->activated(entry);
    auto *created = widget->findChild<QLineEdit *>(QStringLiteral("Text1_1"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->pos(), QPoint(0, 0));
    // isVisible would also be false while the form itself is not shown; isHidden tells of this
    // control alone.
    EXPECT_FALSE(created->isHidden());
    EXPECT_EQ(created->property("Tag").toString(), ",create.Text1");
    EXPECT_EQ(widget->windowTitle(), NewReminder + "Order Entry)");
    EXPECT_EQ(state.moveModeOn, DesignState::True);
    created->move(40, 24); // dragged into place

    // Queued before the click, because the prompt is answered while the command runs.
    prompts.answer(std::optional<std::string> {"Orders.ini"});
    click("SSPanel8");
    auto *password = child<QLineEdit>("kivpass");
    QTest::keyClicks(password, "pw");
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_FALSE(window->isVisible());

    // A second form from the same .ui file lacks Text1_1, so the box found after KivRead can only
    // come from what was saved.
    std::unique_ptr<QWidget> fresh = testing::loadOrderForm();
    ASSERT_EQ(fresh->findChild<QLineEdit *>(QStringLiteral("Text1_1")), nullptr);
    KivRun kiv;
    ASSERT_TRUE(kiv.KivRead(&QtHostForm::forWidget(fresh.get()), "Orders"));
    auto *again = fresh->findChild<QLineEdit *>(QStringLiteral("Text1_1"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pos(), QPoint(40, 24));
    EXPECT_EQ(again->property("Tag").toString(), ",create.Text1");
}

// Show runs the window modally: the command is clicked once it is up.
std::string showAndClick(HostForm &form, std::function<void(QWidget &)> act)
{
    // Must be queued before Show, which blocks in its own event loop; that loop then fires the
    // timer. `act` has to end by closing the window, or Show does not return.
    QTimer::singleShot(0, [act] {
        if (QWidget *modal = QApplication::activeModalWidget())
            act(*modal);
    });
    KivRun kiv;
    Result<std::string> answer = kiv.Show(&form, "Orders");
    EXPECT_TRUE(answer);
    return answer ? *answer : "failed";
}

TEST_F(ModesOnQtForm, ShowAnswersTheModeEndToEnd)
{
    // Show builds its own window, so the scripted prompts reach it through this setting. It is
    // cleared at the end because `prompts` dies with the fixture.
    setDesignerPrompts(&prompts);
    auto press = [](const char *name) {
        return [name](QWidget &designer) {
            if (auto *window = qobject_cast<DesignerWindow *>(&designer))
                window->buildAllPages(); // the button may stand on a page not shown yet
            QTest::mouseClick(
                designer.findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
        };
    };
    EXPECT_EQ(showAndClick(form, press("SSPanel1")), "MOVEON");
    EXPECT_EQ(showAndClick(form, press("SSPanel13")), "RESIZE");
    EXPECT_EQ(showAndClick(form, press("SScanc")), ""); // loading cleared the flags
    EXPECT_EQ(showAndClick(form,
                  [press](QWidget &designer) {
                      // Locking leaves the window open, so SScanc must follow to end the modal
                      // Show. The empty answer shows that no mode was left on.
                      press("movecom")(designer);
                      press("SScanc")(designer);
                  }),
        "");
    setDesignerPrompts(nullptr);
}

} // namespace
} // namespace morvane
