// The designer on a real Qt form through the host adapter: the example order form.
#include "access/masterpassword.h"
#include "activation/kivrun.h"
#include "designer/designerwindow.h"
#include "designerdriver.h"
#include "prompts/scriptedprompts.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/filetesting.h"
#include "support/tempcwd.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace morvane {
namespace {

namespace fs = std::filesystem;

using testing::loadOrderForm;

struct QtFormTest : testing::OrderFormTest
{
    void type(const char *editorName, const QString &text)
    {
        auto *editor = child<QLineEdit>(editorName);
        ASSERT_TRUE(editor->isVisible());
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

TEST_F(QtFormTest, TextBoxAndGridGetTheirRows)
{
    std::ofstream("frmOrders.def") << " 0 \r\n";
    open();
    showProperties();
    choose(QStringLiteral("Text2"));
    const QStringList textBox = rowNames();
    for (const char *name : {"BackColor", "DataField", "Enabled", "Font", "FontSize", "ForeColor",
             "Height", "Left", "MaxLength", "Name", "Tag", "Text", "Top", "Visible", "Width"})
        EXPECT_TRUE(textBox.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(textBox.contains(QStringLiteral("ColumnS(Cycle).Caption")));
    EXPECT_FALSE(child<QLineEdit>("Text2(0)")->isVisible());

    choose(QStringLiteral("TDBGrid1"));
    const QStringList gridRows = rowNames();
    for (const char *name : {"Cols", "ColumnS(Cycle).Caption", "ColumnS(Cycle).Width", "Name"})
        EXPECT_TRUE(gridRows.contains(QLatin1String(name))) << name;
    EXPECT_TRUE(child<QLineEdit>("Text2(0)")->isVisible());
    auto *cells = child<QTableWidget>("kivprop");
    const QString first = cells->item(rowOf("ColumnS(Cycle).Caption") - 1, 1)->text();
    QTest::mouseClick(child<QPushButton>("SSPanel11(0)"), Qt::LeftButton);
    EXPECT_NE(cells->item(rowOf("ColumnS(Cycle).Caption") - 1, 1)->text(), first);
}

TEST_F(QtFormTest, EditedCaptionSavedAndReadBackOnAFreshForm)
{
    open(); // the first opening records the defaults
    ASSERT_TRUE(fs::exists("frmOrders@Orders.def")); // the form frmOrders attached as Orders
    ASSERT_FALSE(window->isVisible());
    ASSERT_TRUE(
        MasterPassword(defaultFileLayer(), MasterPassword::defaultPath(), "nopwd").store("pw"));

    open();
    showProperties();
    choose(QStringLiteral("Label2"));
    clickRow(rowOf(QStringLiteral("Caption")));
    type("Text1", QStringLiteral("Client:"));
    EXPECT_EQ(widget->findChild<QLabel *>(QStringLiteral("Label2"))->text(), "Client:");

    prompts.answer(std::optional<std::string> {"Orders.ini"});
    QTest::mouseClick(child<QPushButton>("SSPanel8"), Qt::LeftButton);
    auto *password = child<QLineEdit>("kivpass");
    QTest::keyClicks(password, "pw");
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    const std::string saved = testing::readBytes("Orders.ini");
    EXPECT_NE(saved.find("\"Client:\",Caption"), std::string::npos) << saved;

    std::unique_ptr<QWidget> fresh = loadOrderForm();
    EXPECT_EQ(fresh->findChild<QLabel *>(QStringLiteral("Label2"))->text(), "Customer:");
    KivRun kiv;
    ASSERT_TRUE(kiv.KivRead(&QtHostForm::forWidget(fresh.get()), "Orders"));
    EXPECT_EQ(fresh->findChild<QLabel *>(QStringLiteral("Label2"))->text(), "Client:");
}

// The designer on a form with a tree: its top-level items are in the control
// list, their texts in the grid as columns; an edited text is saved and read
// back on a fresh form.
struct TreeFormTest : testing::DesignedFormTest
{
    static std::unique_ptr<QWidget> loadTree()
    {
        QString error;
        std::unique_ptr<QWidget> w(
            loadUiForm(QStringLiteral(MORVANE_TEST_DATA "/layouts/tree.ui"), nullptr, &error));
        EXPECT_TRUE(w) << error.toStdString();
        return w;
    }
    TreeFormTest()
        : DesignedFormTest(loadTree(), "Files")
    {
    }
};

TEST_F(TreeFormTest, AnItemsTextIsEditedInTheGridAndSaved)
{
    open(); // the first opening records the defaults
    ASSERT_TRUE(
        MasterPassword(defaultFileLayer(), MasterPassword::defaultPath(), "nopwd").store("pw"));
    open();
    showProperties();
    choose(QStringLiteral("files_Item1"));
    const QStringList rows = rowNames();
    for (const char *name : {"Name", "Tag", "ColumnS(Cycle).Caption"})
        EXPECT_TRUE(rows.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(rows.contains(QStringLiteral("Left")));
    EXPECT_EQ(valueAt(rowOf(QStringLiteral("ColumnS(Cycle).Caption"))), "Documents");
    // The next column's text, as a grid's next column.
    QTest::mouseClick(child<QPushButton>("SSPanel11(0)"), Qt::LeftButton);
    EXPECT_EQ(valueAt(rowOf(QStringLiteral("ColumnS(Cycle).Caption"))), "4 KB");

    // Another item keeps the column shown.
    choose(QStringLiteral("files_Item2"));
    EXPECT_EQ(valueAt(rowOf(QStringLiteral("ColumnS(Cycle).Caption"))), "");
    clickRow(rowOf(QStringLiteral("ColumnS(Cycle).Caption")));
    auto *editor = child<QLineEdit>("Text1");
    ASSERT_TRUE(editor->isVisible());
    editor->setText(QStringLiteral("2 MB"));
    QTest::keyClick(editor, Qt::Key_Return);
    auto *tree = widget->findChild<QTreeWidget *>(QStringLiteral("files"));
    EXPECT_EQ(tree->topLevelItem(1)->text(1), "2 MB");

    prompts.answer(std::optional<std::string> {"Files.ini"});
    clickWithPassword("SSPanel8", "pw");
    EXPECT_FALSE(window->isVisible());
    const std::string saved = testing::readBytes("Files.ini");
    EXPECT_NE(saved.find("BEGIN files_Item2\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"2 MB\",ColumnS( 1 ).Caption"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("files_Item1"), std::string::npos) << saved;

    std::unique_ptr<QWidget> fresh = loadTree();
    KivRun kiv;
    ASSERT_TRUE(kiv.KivRead(&QtHostForm::forWidget(fresh.get()), "Files"));
    auto *freshTree = fresh->findChild<QTreeWidget *>(QStringLiteral("files"));
    EXPECT_EQ(freshTree->topLevelItem(1)->text(1), "2 MB");
    EXPECT_EQ(freshTree->topLevelItem(1)->text(0), "Pictures");
    EXPECT_EQ(freshTree->topLevelItem(0)->text(1), "4 KB");
}

// A new control's reminder wraps the caption while the designer is open; a
// save in that session writes the form's own caption, and the reminder
// stays on the form for the drag that follows.
TEST_F(QtFormTest, ANewControlsReminderIsNeverSaved)
{
    open(); // the first opening records the defaults
    ASSERT_TRUE(
        MasterPassword(defaultFileLayer(), MasterPassword::defaultPath(), "nopwd").store("pw"));
    const QString own = widget->windowTitle();
    open();
    auto *arrays = child<QComboBox>("Combo2");
    const int entry = arrays->findText(QStringLiteral("Text1"));
    ASSERT_GE(entry, 0);
    arrays->setCurrentIndex(entry);
    emit arrays->activated(entry);
    const QString reminded = widget->windowTitle();
    ASSERT_NE(reminded, own);

    prompts.answer(std::optional<std::string> {"Orders.ini"});
    QTest::mouseClick(child<QPushButton>("SSPanel8"), Qt::LeftButton);
    auto *password = child<QLineEdit>("kivpass");
    QTest::keyClicks(password, "pw");
    QTest::keyClick(password, Qt::Key_Return);
    const std::string saved = testing::readBytes("Orders.ini");
    EXPECT_EQ(saved.find("Drag New Controls"), std::string::npos) << saved;
    EXPECT_NE(saved.find(",create.Text1"), std::string::npos) << saved;
    EXPECT_EQ(widget->windowTitle(), reminded);
}

TEST_F(QtFormTest, CommitTablesOnTheFormAndAControl)
{
    std::ofstream("frmOrders.def") << " 0 \r\n";
    open();
    showProperties();
    // The form itself: its caption goes to the window title.
    choose(QStringLiteral("frmOrders"));
    EXPECT_TRUE(rowNames().contains(QStringLiteral("Caption")));
    EXPECT_FALSE(rowNames().contains(QStringLiteral("Text")));
    clickRow(rowOf(QStringLiteral("Caption")));
    type("Text1", QStringLiteral("Orders (test)"));
    EXPECT_EQ(widget->windowTitle(), "Orders (test)");

    // A control: Text gets its marker, Left moves the widget.
    choose(QStringLiteral("Text3"));
    clickRow(rowOf(QStringLiteral("Text")));
    type("Text1", QStringLiteral("2"));
    EXPECT_EQ(widget->findChild<QLineEdit *>(QStringLiteral("Text3"))->text(), "*2");
    const int x = widget->findChild<QLineEdit *>(QStringLiteral("Text3"))->x();
    clickRow(rowOf(QStringLiteral("Left")));
    const int left = child<QLineEdit>("Text1")->text().toInt();
    type("Text1", QString::number(left + 150));
    EXPECT_EQ(widget->findChild<QLineEdit *>(QStringLiteral("Text3"))->x(), x + 10);
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(QtFormTest, PictureRowLoadsTheChosenFile)
{
    std::ofstream("frmOrders.def") << " 0 \r\n";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save("logo.png"));
    std::ofstream("notapicture.png") << "text";
    open();
    showProperties();
    choose(QStringLiteral("Label2"));
    const int row = rowOf(QStringLiteral("Picture"));
    ASSERT_NE(row, 0);
    auto *label = widget->findChild<QLabel *>(QStringLiteral("Label2"));

    prompts.answer(std::optional<std::string> {"notapicture.png"});
    clickRow(row);
    EXPECT_EQ(prompts.messages(),
        std::vector<std::string> {"Error: 481Invalid picture Sorry, can't be set at run time."});
    EXPECT_TRUE(label->pixmap().isNull());

    prompts.answer(std::optional<std::string> {"logo.png"});
    clickRow(row);
    EXPECT_EQ(label->pixmap().size(), QSize(8, 8));
    EXPECT_EQ(prompts.messages().size(), 1u);
}

// The value editor of a row, found the way a user finds it: the yellow box
// laid over the row's value cell.
struct EditingTest : QtFormTest
{
    QLabel *label2 = nullptr;

    void SetUp() override
    {
        QtFormTest::SetUp();
        std::ofstream("frmOrders.def") << " 0 \r\n";
        label2 = widget->findChild<QLabel *>(QStringLiteral("Label2"));
        open();
        showProperties();
        choose(QStringLiteral("Label2"));
    }
    QComboBox *dropdown() { return child<QComboBox>("Combo1"); }
    void clickArrow(QComboBox *combo)
    {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const QRect arrow = combo->style()->subControlRect(
            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
        QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
    }
};

// Mended: the arrow of a row whose value names another item than the list's
// first (a font, "False") closed the editor instead of opening the list.
TEST_F(EditingTest, TheDropdownArrowOpensTheListOnEveryRow)
{
    for (const char *name : {"Font", "FontBold", "FontItalic", "Enabled"}) {
        SCOPED_TRACE(name);
        const QFont before = label2->font();
        clickRow(rowOf(QLatin1String(name)));
        QComboBox *combo = dropdown();
        ASSERT_TRUE(combo->isVisible());
        EXPECT_EQ(combo->currentText(), valueAt(rowOf(QLatin1String(name))));
        clickArrow(combo);
        EXPECT_TRUE(combo->isVisible());
        ASSERT_TRUE(combo->view()->isVisible());
        EXPECT_EQ(combo->view()->currentIndex().data().toString(), combo->currentText());
        // Escape closes the list only; Enter then leaves the unchanged editor.
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        EXPECT_FALSE(combo->view()->isVisible());
        EXPECT_TRUE(combo->isVisible());
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        EXPECT_FALSE(combo->isVisible());
        EXPECT_EQ(label2->font(), before);
    }
    // Choosing an item in the open list (the mouse's release is ignored so
    // soon after the list opened) writes it and leaves the editor.
    clickRow(rowOf(QStringLiteral("FontBold")));
    clickArrow(dropdown());
    QAbstractItemView *list = dropdown()->view();
    ASSERT_TRUE(list->isVisible());
    const QModelIndex yes = list->model()->index(0, 0);
    ASSERT_EQ(yes.data().toString(), "True");
    QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->currentIndex(), yes);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(dropdown()->isVisible());
    EXPECT_TRUE(label2->font().bold());
    EXPECT_EQ(valueAt(rowOf(QStringLiteral("FontBold"))), "True");
    EXPECT_TRUE(prompts.messages().empty());
}

// Mended: after FontName changed, the Font row kept the old family, and
// opening and leaving it wrote the old family back.
TEST_F(EditingTest, RowsShowTheCurrentValueAndAnUnchangedEditorWritesNothing)
{
    const QString family = QStringLiteral("DejaVu Serif");
    ASSERT_NE(label2->font().family(), family);
    clickRow(rowOf(QStringLiteral("FontName")));
    type("Text1", family);
    EXPECT_EQ(label2->font().family(), family);
    EXPECT_EQ(valueAt(rowOf(QStringLiteral("Font"))), family);

    clickRow(rowOf(QStringLiteral("Font")));
    EXPECT_EQ(dropdown()->currentText(), family);
    QTest::keyClick(dropdown()->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(dropdown()->isVisible());
    EXPECT_EQ(label2->font().family(), family);

    // A text row left unchanged by a click elsewhere keeps its value, and so
    // does its cell.
    const int size = rowOf(QStringLiteral("FontSize"));
    clickRow(rowOf(QStringLiteral("Caption")));
    clickRow(size);
    const QString shown = valueAt(size);
    const qreal points = label2->font().pointSizeF();
    clickRow(rowOf(QStringLiteral("Caption")));
    EXPECT_EQ(label2->text(), "Customer:");
    EXPECT_EQ(label2->font().pointSizeF(), points);
    EXPECT_EQ(valueAt(size), shown);

    // A value typed into a row shows in the other rows that read it.
    type("Text1", QStringLiteral("Client:"));
    clickRow(size);
    type("Text1", QStringLiteral("14"));
    EXPECT_EQ(label2->font().pointSizeF(), 14);
    EXPECT_EQ(valueAt(rowOf(QStringLiteral("Font"))), family);
    EXPECT_EQ(valueAt(rowOf(QStringLiteral("Caption"))), "Client:");
    EXPECT_TRUE(prompts.messages().empty());
}

// Mended: the selector kept a control's old caption after it was renamed.
TEST_F(EditingTest, TheSelectorShowsTheNewCaption)
{
    auto *selector = child<QComboBox>("CboAll");
    const int entries = selector->count();
    EXPECT_EQ(selector->currentText(), "Label2[Customer:]  3");
    clickRow(rowOf(QStringLiteral("Caption")));
    type("Text1", QStringLiteral("Client:"));
    EXPECT_EQ(selector->currentText(), "Label2[Client:]  3");
    EXPECT_EQ(selector->count(), entries);
    choose(QStringLiteral("Label2"));
    EXPECT_EQ(state.selectedControlIndex, 3);
    EXPECT_EQ(valueAt(rowOf(QStringLiteral("Caption"))), "Client:");

    choose(QStringLiteral("frmOrders"));
    clickRow(rowOf(QStringLiteral("Caption")));
    type("Text1", QStringLiteral("Orders (test)"));
    EXPECT_EQ(selector->currentText(), QStringLiteral("frmOrders %1").arg(entries - 1, 3));
}

TEST_F(EditingTest, ColourValuesShowTheirColour)
{
    auto swatch = [this](const char *name) {
        const QTableWidgetItem *cell = grid()->item(rowOf(QLatin1String(name)) - 1, 1);
        const QPixmap pixmap = cell->data(Qt::DecorationRole).value<QPixmap>();
        return pixmap.isNull()
            ? QColor()
            : pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
    };
    const QColor back = label2->palette().color(label2->backgroundRole());
    EXPECT_EQ(swatch("BackColor"), back);
    // The decimal first, its &H...& form beside it.
    EXPECT_EQ(valueAt(rowOf(QStringLiteral("BackColor"))).section(QLatin1Char(' '), 0, 0).toUInt(),
        unsigned(back.red() + 256 * back.green() + 65536 * back.blue()));
    EXPECT_FALSE(swatch("Caption").isValid());

    prompts.answer(std::optional<std::uint32_t> {0x0000FF});
    clickRow(rowOf(QStringLiteral("ForeColor")));
    EXPECT_EQ(swatch("ForeColor"), QColor(Qt::red));
    choose(QStringLiteral("Label2"));
    EXPECT_EQ(swatch("ForeColor"), QColor(Qt::red));
}

// The designer on the laid-out customer example: a menu item is a control of
// the form, listed, shown with its own few properties and renamed in place.
struct CustomerFormTest : ::testing::Test, testing::DesignerDriver
{
    testing::TempCurrentDir dir;
    std::unique_ptr<QWidget> widget {
        loadUiForm(QStringLiteral(MORVANE_EXAMPLES "/customer.ui"), nullptr, nullptr)};
    void SetUp() override
    {
        ASSERT_TRUE(widget);
        state.targetForm = &QtHostForm::forWidget(widget.get());
        state.baseName = "Customer";
        std::ofstream("CustomerWindow.def") << " 0 \r\n";
    }
};

TEST_F(CustomerFormTest, AMenuItemIsRenamedOnThePropertiesPage)
{
    open();
    showProperties();
    choose(QStringLiteral("actionSave"));
    const QStringList rows = rowNames();
    for (const char *name : {"Caption", "Enabled", "Name", "Tag", "Visible"})
        EXPECT_TRUE(rows.contains(QLatin1String(name))) << name;
    for (const char *name : {"Left", "BackColor", "FontName"})
        EXPECT_FALSE(rows.contains(QLatin1String(name))) << name;
    EXPECT_EQ(valueAt(rowOf(QStringLiteral("Caption"))), "&Save");

    clickRow(rowOf(QStringLiteral("Caption")));
    auto *editor = child<QLineEdit>("Text1");
    ASSERT_TRUE(editor->isVisible());
    editor->setText(QStringLiteral("Save &customer"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(widget->findChild<QAction *>(QStringLiteral("actionSave"))->text(), "Save &customer");
    EXPECT_TRUE(prompts.messages().empty());
}

} // namespace
} // namespace morvane
