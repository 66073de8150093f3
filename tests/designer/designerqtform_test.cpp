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

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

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
    ASSERT_TRUE(fs::exists("frmOrders.def"));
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

} // namespace
} // namespace morvane
