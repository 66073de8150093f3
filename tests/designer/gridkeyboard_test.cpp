// The property grid read and driven as a property editor: names beside
// enumerated numbers, colours in both forms, pixels for twips, a filter, the
// description following the current row, and the whole window walked with
// the keyboard alone.
#include "access/masterpassword.h"
#include "designerdriver.h"
#include "files/filelayer.h"
#include "qthost/qtunits.h"
#include "support/filetesting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include <fstream>

namespace morvane {
namespace {

struct GridKeysTest : testing::OrderFormTest
{
    void SetUp() override
    {
        OrderFormTest::SetUp();
        std::ofstream("frmOrders.def") << " 0 \r\n";
    }
    QWidget *focus() { return QApplication::focusWidget(); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {})
    {
        ASSERT_NE(focus(), nullptr);
        QTest::keyClick(focus(), k, m);
    }
    // The grid's current row on `name`, as the arrow keys would leave it.
    void goTo(const char *name)
    {
        const int row = rowOf(QString::fromLatin1(name));
        ASSERT_GT(row, 0) << name;
        grid()->setFocus(Qt::TabFocusReason);
        grid()->setCurrentCell(row - 1, 1);
    }
    QString description() { return child<QPlainTextEdit>("Text2(1)")->toPlainText(); }
};

TEST_F(GridKeysTest, ValuesReadAsAPropertyEditorShowsThem)
{
    open();
    showProperties();
    choose(QStringLiteral("Label2"));
    // An enumerated number with its name; a colour in both forms.
    const QString alignment = valueAt(rowOf(QStringLiteral("Alignment")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ - \\w+$")).match(alignment).hasMatch())
        << alignment.toStdString();
    const QString back = valueAt(rowOf(QStringLiteral("BackColor")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ &H[0-9A-F]{8}&$")).match(back).hasMatch())
        << back.toStdString();
    // Twips tell their pixels; every row its description.
    const int left = rowOf(QStringLiteral("Left"));
    const QString tip = grid()->item(left - 1, 1)->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("pixels"))) << tip.toStdString();
    const int caption = rowOf(QStringLiteral("Caption"));
    EXPECT_EQ(grid()->item(caption - 1, 0)->toolTip(), grid()->item(caption - 1, 2)->text());
}

TEST_F(GridKeysTest, EditsStartAndEndFromTheKeyboard)
{
    open();
    showProperties();
    choose(QStringLiteral("Label2"));
    auto *label = widget->findChild<QLabel *>(QStringLiteral("Label2"));
    auto *editor = child<QLineEdit>("Text1");

    // The description follows the arrow keys.
    goTo("Caption");
    key(Qt::Key_Down);
    EXPECT_EQ(description(), grid()->item(grid()->currentRow(), 2)->text());
    key(Qt::Key_Up);
    EXPECT_EQ(description(), grid()->item(rowOf(QStringLiteral("Caption")) - 1, 2)->text());

    // F2 opens the editor; Escape ends the edit only.
    key(Qt::Key_F2);
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, "zz");
    key(Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(label->text(), "Customer:");
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(focus(), grid());

    // Typing starts an edit with what was typed; Enter commits.
    key(Qt::Key_C);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "c");
    QTest::keyClicks(editor, "lient:");
    key(Qt::Key_Return);
    EXPECT_EQ(label->text(), "client:");
    EXPECT_EQ(focus(), grid());

    // A colour typed either way.
    const struct
    {
        const char *typed;
        std::uint32_t color;
    } colours[] = {{"&H0080FFFF&", 0x80FFFF}, {"255", 0xFF}};
    for (const auto &c : colours) {
        SCOPED_TRACE(c.typed);
        goTo("BackColor");
        QTest::keyClicks(grid(), QString::fromLatin1(c.typed).left(1));
        ASSERT_TRUE(editor->isVisible());
        QTest::keyClicks(editor, QString::fromLatin1(c.typed).mid(1));
        key(Qt::Key_Return);
        EXPECT_EQ(colorToNumber(label->palette().color(label->backgroundRole())), c.color);
    }
    // Escape with no edit under way is Cancel, with its message.
    key(Qt::Key_Escape);
    EXPECT_EQ(prompts.messages(), std::vector<std::string> {"Changes have not been saved."});
    EXPECT_FALSE(window->isVisible());
}

TEST_F(GridKeysTest, TheFilterHidesTheRowsThatDoNotMatch)
{
    open();
    showProperties();
    choose(QStringLiteral("Text3"));
    auto *bar = child<QScrollBar>("VScroll1");
    const int fullRange = bar->maximum();
    child<QLineEdit>("txtFilter")->setText(QStringLiteral("color"));
    QStringList shown;
    for (int r = 0; r < grid()->rowCount(); ++r)
        if (!grid()->isRowHidden(r))
            shown << grid()->item(r, 0)->text();
    EXPECT_EQ(shown, (QStringList {"BackColor", "ForeColor"}));
    EXPECT_LT(bar->maximum(), fullRange) << "the bar's range follows the rows shown";
    // A new choice keeps the filter; an empty filter shows every row again.
    choose(QStringLiteral("Label2"));
    EXPECT_TRUE(grid()->isRowHidden(rowOf(QStringLiteral("Caption")) - 1));
    child<QLineEdit>("txtFilter")->clear();
    EXPECT_FALSE(grid()->isRowHidden(rowOf(QStringLiteral("Caption")) - 1));
}

// Every page walked with Tab from the tab strip: each control in the order it
// stands, then the bottom strip, and back to the tab strip; nothing traps the
// focus, Shift+Tab goes back the same way.
TEST_F(GridKeysTest, TabWalksEveryPageInTheOrderItStands)
{
    open();
    const QStringList bottom {"SScanc", "cmdUndo", "cmdRedo", "SSPanel8"};
    const struct
    {
        int page;
        QStringList controls;
    } pages[] = {
        {0, {"back", "SSPanel4", "SSPanel2", "SSPanel5", "SSPanel3(0)"}},
        {1, {"SSPanel7", "SSPanel9", "SSPanel1", "SSPanel13", "movecom"}},
        {2, {"CboAll", "txtFilter", "kivprop", "Text2(1)"}},
        {3, {"Combo2", "Tabnam", "SSPanel6", "SSPanel12(0)", "SSPanel12(1)"}},
        {4,
            {"SSPanel14(0)", "SSPanel14(1)", "SSCommand1(0)", "SSCommand1(1)", "SSCommand1(2)",
                "Combo3"}},
    };
    auto *tabs = child<QTabWidget>("SSTab1");
    for (const auto &p : pages) {
        SCOPED_TRACE(p.page);
        tabs->tabBar()->setFocus(Qt::TabFocusReason);
        tabs->setCurrentIndex(p.page);
        QStringList reached;
        for (int i = 0; i < 40 && reached.size() < 40; ++i) {
            key(Qt::Key_Tab);
            if (focus() == tabs->tabBar())
                break;
            reached << focus()->objectName();
        }
        QStringList expected = p.controls;
        expected << bottom;
        // The undo buttons are passed while there is nothing to take back.
        expected.removeAll(QStringLiteral("cmdUndo"));
        expected.removeAll(QStringLiteral("cmdRedo"));
        EXPECT_EQ(reached, expected);
        QStringList back;
        for (int i = 0; i < 40; ++i) {
            key(Qt::Key_Backtab);
            if (focus() == tabs->tabBar())
                break;
            back.prepend(focus()->objectName());
        }
        EXPECT_EQ(back, expected);
    }
    // The grid's own buttons come after it once they show.
    tabs->setCurrentIndex(2);
    choose(QStringLiteral("TDBGrid1"));
    child<QWidget>("kivprop")->setFocus(Qt::TabFocusReason);
    QStringList after;
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        after << focus()->objectName();
    }
    EXPECT_EQ(after, (QStringList {"SSPanel11(2)", "Text2(0)", "SSPanel11(0)", "SSPanel11(1)"}));
}

// A value edited and saved without the mouse.
TEST_F(GridKeysTest, AValueEditedAndSavedWithTheKeyboardAlone)
{
    ASSERT_TRUE(
        MasterPassword(defaultFileLayer(), MasterPassword::defaultPath(), "nopwd").store("pw"));
    open();
    auto *tabs = child<QTabWidget>("SSTab1");
    tabs->tabBar()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    ASSERT_EQ(tabs->currentIndex(), 2);
    key(Qt::Key_Tab);
    ASSERT_EQ(focus()->objectName(), "CboAll");
    auto *selector = child<QComboBox>("CboAll");
    while (!selector->currentText().startsWith(QStringLiteral("Label2")))
        key(Qt::Key_Down);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(focus(), grid());
    while (grid()->item(grid()->currentRow(), 0)->text() != QLatin1String("Caption"))
        key(Qt::Key_Down);
    key(Qt::Key_Return);
    auto *editor = child<QLineEdit>("Text1");
    ASSERT_TRUE(editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, "Client:");
    key(Qt::Key_Return);
    EXPECT_EQ(widget->findChild<QLabel *>(QStringLiteral("Label2"))->text(), "Client:");

    while (focus()->objectName() != QLatin1String("SSPanel8"))
        key(Qt::Key_Tab);
    prompts.answer(std::optional<std::string> {"Orders.ini"});
    key(Qt::Key_Space);
    ASSERT_EQ(focus()->objectName(), "kivpass");
    QTest::keyClicks(focus(), "pw");
    key(Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(testing::readBytes("Orders.ini").find("\"Client:\",Caption"), std::string::npos);
}

} // namespace
} // namespace morvane
