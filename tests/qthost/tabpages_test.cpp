// A layout file's controls created on tab pages: each is built on the page
// its Tag names (by the six characters round "Tab" or by the text after
// "%"), in its place there, and reading the file leaves every strip on the
// page it was built to show unless the strip's own record chooses one.
#include "layout/layoutreader.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"

#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace morvane {
namespace {

const std::string Header = " 0 ,False, 0 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 4950 , 6600 ,\"Order "
                           "options\", 0 ,\"\", 0 , 0 \r\n";

std::string createdText(const std::string &tag, int n)
{
    return "BEGIN Text1\r\nText1,Name\r\n\"" + tag + "\",Tag\r\n " + std::to_string(n)
        + " ,Index\r\n\" 300 \",Left\r\n\" 150 \",Top\r\nEND_CONTROL\r\n";
}

TEST(TabPages, AFilesCreatedControlsGoOntoTheirPagesAndTheStripsKeepTheirOwn)
{
    struct Case
    {
        const char *name;
        std::string records;
        const char *strip; // where Text1_1 goes; null: onto the form itself
        int page;
        int firstShown, detailsShown; // the pages the strips show after reading
    };
    const Case cases[] = {
        {"the six characters round Tab", createdText("%SSTab1(1),create.Text1", 1), "SSTab1", 1, 0,
            1},
        {"a strip of any name", createdText("%detailTabs(2),create.Text1", 1), "detailTabs", 2, 0,
            1},
        {"a page past the last", createdText("%SSTab1(7),create.Text1", 1), nullptr, 0, 0, 1},
        {"a marker on a host's own control moves nothing",
            "BEGIN carrier\r\ncarrier,Name\r\n\"SSTab1(1)\",Tag\r\nEND_CONTROL\r\n"
                + createdText(",create.Text1", 1),
            nullptr, 0, 0, 1},
        {"the strip's own record chooses its page",
            "BEGIN SSTab1\r\nSSTab1,Name\r\n\"\",Tag\r\n\" 1 \",Tab\r\nEND_CONTROL\r\n"
                + createdText("%SSTab1(0),create.Text1", 1),
            "SSTab1", 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        std::unique_ptr<QWidget> widget(
            loadUiForm(QStringLiteral(MORVANE_TEST_DATA "/layouts/tabpages.ui"), nullptr, &error));
        ASSERT_TRUE(widget) << error.toStdString();
        QtHostForm &host = QtHostForm::forWidget(widget.get());
        DesignState state;
        applyLayout(host, Header + c.records, state, [](std::string_view) { return std::nullopt; });

        auto *made = widget->findChild<QLineEdit *>(QStringLiteral("Text1_1"));
        ASSERT_NE(made, nullptr);
        auto *first = widget->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        auto *details = widget->findChild<QTabWidget *>(QStringLiteral("detailTabs"));
        QWidget *expected = c.strip
            ? widget->findChild<QTabWidget *>(QString::fromLatin1(c.strip))->widget(c.page)
            : widget.get();
        EXPECT_EQ(made->parentWidget(), expected);
        EXPECT_EQ(made->pos(), QPoint(20, 10)) << "300 and 150 twips from the page";
        EXPECT_EQ(widget->findChild<QWidget *>(QStringLiteral("carrier"))->parentWidget(),
            first->widget(0));
        EXPECT_EQ(first->currentIndex(), c.firstShown);
        EXPECT_EQ(details->currentIndex(), c.detailsShown);
    }
}

} // namespace
} // namespace morvane
