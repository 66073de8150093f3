// Where the designer opens: on the control a right click chose, and with
// the size and place it had the last time for that form.
#include "designerdriver.h"

#include <QComboBox>
#include <QSettings>
#include <QTabWidget>

#include <fstream>

namespace morvane {
namespace {

struct OpeningTest : testing::OrderFormTest
{
    void SetUp() override
    {
        OrderFormTest::SetUp();
        std::ofstream("frmOrders.def") << " 0 \r\n";
    }
    void TearDown() override
    {
        QSettings().remove(QStringLiteral("Morvane"));
        OrderFormTest::TearDown();
    }
    int positionOf(const char *name)
    {
        for (int i = 0; i < form.controlCount(); ++i)
            if ((*form.controlAt(i))->controlName() == name)
                return i;
        return -1;
    }
};

TEST_F(OpeningTest, OnTheClickedControlOnThePropertiesPage)
{
    const struct
    {
        const char *control;
        int position;
    } rows[] = {
        {"Text3", positionOf("Text3")},
        {"Label2", positionOf("Label2")},
        {"the form itself", form.controlCount()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.control);
        ASSERT_GE(row.position, 0);
        state.openOnControl = row.position;
        open();
        EXPECT_EQ(child<QTabWidget>("SSTab1")->currentIndex(), 2);
        auto *selector = child<QComboBox>("CboAll");
        EXPECT_EQ(selector->currentIndex(), row.position);
        EXPECT_EQ(state.selectedControlIndex, row.position);
        EXPECT_GT(rowOf(QStringLiteral("Caption")) + rowOf(QStringLiteral("Text")), 0)
            << "the grid is filled";
        EXPECT_EQ(state.openOnControl, -1) << "once";
    }
    // As usual otherwise: the Colors page, nothing chosen.
    open();
    EXPECT_EQ(child<QTabWidget>("SSTab1")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>("CboAll")->currentIndex(), -1);
}

TEST_F(OpeningTest, RemembersItsSizeAndPlacePerForm)
{
    open();
    const QRect first(40, 50, window->width() + 60, window->height() + 30);
    window->setGeometry(first);
    click("SScanc");
    ASSERT_FALSE(window->isVisible());
    EXPECT_TRUE(QSettings().contains(QStringLiteral("Morvane/Designer/frmOrders/geometry")));

    open();
    EXPECT_EQ(window->geometry(), first);

    // Another form has a place of its own.
    widget->setObjectName(QStringLiteral("frmOther"));
    std::ofstream("frmOther.def") << " 0 \r\n";
    open();
    EXPECT_NE(window->geometry(), first);
}

} // namespace
} // namespace morvane
