// The designer and the help-list editor as a screen reader sees them: every
// control that takes the focus has a name of its own on its page, labels name
// their boxes, the control selector keeps its name whatever is chosen, and the
// property grid tells the property and its value as the user moves through it.
#include "designerdriver.h"
#include "helpeditor/helpeditorwindow.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace morvane {
namespace {

QString accessibleTextOf(QObject *object, QAccessible::Text text)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(text) : QString();
}

QString accessWidgetName(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// The controls of `window` that Tab can reach as it stands (the focus of a
// control with a focus proxy goes to that proxy).
std::vector<QWidget *> reachableControls(QWidget *window)
{
    std::vector<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->isVisibleTo(window) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
            && w->window() == window)
            controls.push_back(w);
    return controls;
}

// None without a name, and no two alike: a user who hears a name knows
// which control it is.
void expectNamedApart(QWidget *window, const std::string &state)
{
    SCOPED_TRACE(state);
    QCoreApplication::processEvents();
    std::map<QString, QString> seen;
    const std::vector<QWidget *> controls = reachableControls(window);
    EXPECT_FALSE(controls.empty());
    for (QWidget *w : controls) {
        const QString name = accessibleTextOf(w, QAccessible::Name).trimmed();
        EXPECT_FALSE(name.isEmpty()) << accessWidgetName(w).toStdString() << " has no name";
        if (name.isEmpty())
            continue;
        const auto [at, fresh] = seen.emplace(name, accessWidgetName(w));
        EXPECT_TRUE(fresh) << accessWidgetName(w).toStdString() << " and "
                           << at->second.toStdString() << " are both named " << name.toStdString();
    }
}

struct AccessTest : testing::OrderFormTest
{
    void SetUp() override
    {
        OrderFormTest::SetUp();
        std::ofstream("frmOrders.def") << " 0 \r\n";
        open();
    }
    QTabWidget *tabs() { return child<QTabWidget>("SSTab1"); }
};

TEST_F(AccessTest, EveryControlThatTakesTheFocusHasANameOfItsOwn)
{
    const char *pages[] = {"Colors", "Settings", "Properties", "Advanced", "Tools"};
    for (int page = 0; page < 5; ++page) {
        tabs()->setCurrentIndex(page);
        expectNamedApart(window.get(), pages[page]);
    }
    // The Properties page in each of its states: the help and column
    // buttons, the element number and its label, each value editor open.
    tabs()->setCurrentIndex(2);
    choose(QStringLiteral("Combo1"));
    expectNamedApart(window.get(), "Properties, a combo box chosen");
    choose(QStringLiteral("TDBGrid1"));
    expectNamedApart(window.get(), "Properties, a grid chosen");
    clickRow(rowOf(QStringLiteral("Tag")));
    ASSERT_TRUE(child<QLineEdit>("Text1")->isVisible());
    expectNamedApart(window.get(), "Properties, the text editor open");
    grid()->setFocus();
    clickRow(rowOf(QStringLiteral("Visible")));
    ASSERT_TRUE(child<QComboBox>("Combo1")->isVisible());
    expectNamedApart(window.get(), "Properties, the list editor open");
    EXPECT_EQ(accessibleTextOf(child<QComboBox>("Combo1"), QAccessible::Name).toStdString(),
        "Value of Visible");

    // The Advanced page's new field, then the generator's file names.
    tabs()->setCurrentIndex(3);
    click("SSPanel6");
    expectNamedApart(window.get(), "Advanced, a new field");
    prompts.answer(Prompts::Answer::Ok);
    prompts.answer(std::optional<std::string> {"describe.txt"});
    prompts.answer(std::optional<std::string> {"template.txt"});
    click("SSPanel12(0)");
    expectNamedApart(window.get(), "Advanced, source files");

    // The password prompt below the pages.
    tabs()->setCurrentIndex(0);
    window->showPasswordPrompt();
    expectNamedApart(window.get(), "password prompt");
}

TEST_F(AccessTest, LabelsNameTheBoxesTheyDescribe)
{
    tabs()->setCurrentIndex(3);
    click("SSPanel6");
    const std::pair<const char *, const char *> labelled[] = {
        {"Label2", "kivpass"},
        {"Label4(0)", "dbType"},
        {"Label4(1)", "dbname"},
        {"Label4(2)", "dbsize"},
        {"Label5(0)", "Combo2"},
        {"Label5(1)", "Tabnam"},
        {"Label4(3)", "Text2(0)"},
    };
    for (auto [labelName, boxName] : labelled) {
        SCOPED_TRACE(boxName);
        auto *label = child<QLabel>(labelName);
        QWidget *box = child<QWidget>(boxName);
        ASSERT_TRUE(label && box);
        EXPECT_EQ(label->buddy(), box);
        EXPECT_EQ(accessibleTextOf(box, QAccessible::Name), label->text());
        // The screen reader is told which label it is.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        bool found = false;
        for (const auto &[other, relation] : iface->relations(QAccessible::Label))
            found = found || other->object() == label;
        EXPECT_TRUE(found);
    }
}

TEST_F(AccessTest, TheControlSelectorKeepsItsNameWhateverIsChosen)
{
    showProperties();
    auto *selector = child<QComboBox>("CboAll");
    const QString name = accessibleTextOf(selector, QAccessible::Name);
    EXPECT_FALSE(name.trimmed().isEmpty());
    choose(QStringLiteral("Text1"));
    EXPECT_EQ(accessibleTextOf(selector, QAccessible::Name), name);
    EXPECT_EQ(accessibleTextOf(selector, QAccessible::Value), selector->currentText());
    EXPECT_TRUE(selector->currentText().startsWith(QStringLiteral("Text1")));
    // Its list is there to be read.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(selector);
    ASSERT_GE(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->object(), selector->view());
    EXPECT_EQ(iface->indexOfChild(iface->child(0)), 0);
}

TEST_F(AccessTest, TheGridTellsThePropertyAndItsValueAsTheUserMovesThroughIt)
{
    showProperties();
    choose(QStringLiteral("Text1"));
    QTableWidget *cells = grid();
    cells->setFocus(Qt::TabFocusReason);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(cells);
    ASSERT_TRUE(iface);
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
    const auto current = [&] {
        QAccessibleInterface *cell = iface->focusChild();
        return cell ? std::pair(cell->text(QAccessible::Name), cell->text(QAccessible::Description))
                    : std::pair(QString(), QString());
    };
    const int first = cells->currentRow() + 1;
    ASSERT_GT(first, 0);
    for (int step = 0; step < 3; ++step) {
        const int row = cells->currentRow() + 1;
        SCOPED_TRACE(row);
        const auto [name, description] = current();
        EXPECT_EQ(name, rowNames().at(row - 1) + QStringLiteral(": ") + valueAt(row));
        EXPECT_FALSE(description.isEmpty());
        EXPECT_EQ(description, child<QPlainTextEdit>("Text2(1)")->toPlainText());
        QTest::keyClick(cells, Qt::Key_Down);
    }
    // The property column tells the same.
    QTest::keyClick(cells, Qt::Key_Left);
    EXPECT_EQ(current().first,
        rowNames().at(cells->currentRow()) + QStringLiteral(": ")
            + valueAt(cells->currentRow() + 1));

    // A changed value is what the grid tells next.
    const int tag = rowOf(QStringLiteral("Tag"));
    clickRow(tag);
    auto *editor = child<QLineEdit>("Text1");
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(accessibleTextOf(editor, QAccessible::Name).toStdString(), "Value of Tag");
    editor->setText(QStringLiteral("customer"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cells->currentRow() + 1, tag);
    EXPECT_EQ(current().first.toStdString(), "Tag: customer");
}

std::vector<std::pair<QAccessible::Event, QString>> g_accessEvents;

void recordAccessEvent(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    g_accessEvents.emplace_back(event->type(), iface ? iface->text(QAccessible::Name) : QString());
}

// What a screen reader is sent, where one listens (Qt sends nothing
// otherwise): ctest runs it so under X with the accessibility bus
// (tests/support/screenreaderbus.sh).
TEST_F(AccessTest, MovingThroughTheGridAnnouncesThePropertyAndItsValue)
{
    if (!QAccessible::isActive()) {
        // Run through tests/support/screenreaderbus.sh, it must listen.
        ASSERT_FALSE(qEnvironmentVariableIsSet("MORVANE_ON_SCREEN_READER_BUS"));
        GTEST_SKIP() << "no screen reader listens here";
    }
    showProperties();
    choose(QStringLiteral("Text1"));
    grid()->setFocus(Qt::TabFocusReason);
    g_accessEvents.clear();
    const QAccessible::UpdateHandler previous
        = QAccessible::installUpdateHandler(recordAccessEvent);
    QTest::keyClick(grid(), Qt::Key_Down);
    QAccessible::installUpdateHandler(previous);
    const int row = grid()->currentRow() + 1;
    const QString expected = rowNames().at(row - 1) + QStringLiteral(": ") + valueAt(row);
    bool announced = false;
    for (const auto &[type, name] : g_accessEvents)
        announced = announced || (type == QAccessible::Focus && name == expected);
    EXPECT_TRUE(announced) << expected.toStdString();
}

TEST_F(AccessTest, TheHelpListEditorNamesItsControls)
{
    showProperties();
    choose(QStringLiteral("Combo1"));
    HelpEditorWindow editor(state, prompts);
    editor.load();
    editor.show();
    expectNamedApart(&editor, "help-list editor");
    auto *name = editor.findChild<QLineEdit *>(QStringLiteral("Text2"));
    ASSERT_TRUE(name);
    EXPECT_EQ(accessibleTextOf(name, QAccessible::Name).toStdString(), "Combo Text File Name:");
}

} // namespace
} // namespace morvane
