// New controls on the pages of a form's tab strips: the "Tab Name(#)" box
// offers the pages, a control created there belongs to that page alone (on a
// page placed by hand and on one that holds a layout, of a strip the host
// built or one the library created), it is saved so and built there again by
// KivRead, and the form still opens on the pages it was designed to show.
#include "access/masterpassword.h"
#include "activation/kivrun.h"
#include "designerdriver.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "support/filetesting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace morvane {
namespace {

// The form with its first strip named `firstStrip`: SSTab1 as the file has
// it, or another name where a strip the library creates is to be SSTab1.
std::unique_ptr<QWidget> loadTabPages(const char *firstStrip = "SSTab1")
{
    QString error;
    std::unique_ptr<QWidget> form(
        loadUiForm(QStringLiteral(MORVANE_TEST_DATA "/layouts/tabpages.ui"), nullptr, &error));
    EXPECT_TRUE(form) << error.toStdString();
    if (form)
        form->findChild<QTabWidget *>(QStringLiteral("SSTab1"))
            ->setObjectName(QString::fromLatin1(firstStrip));
    return form;
}

struct TabPageControls : testing::DesignedFormTest
{
    TabPageControls()
        : DesignedFormTest(loadTabPages(), "Options")
    {
    }

    void SetUp() override
    {
        DesignedFormTest::SetUp();
        open(); // the first opening records the defaults
        ASSERT_TRUE(
            MasterPassword(defaultFileLayer(), MasterPassword::defaultPath(), "nopwd").store("pw"));
    }

    // Picks an entry of a combo box of the Advanced page as a click does.
    void pick(const char *box, const QString &entry)
    {
        auto *combo = child<QComboBox>(box);
        const int i = combo->findText(entry);
        ASSERT_GE(i, 0) << entry.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    void save()
    {
        // A save over a layout first says that it kept a copy.
        if (std::filesystem::exists("Options.ini"))
            prompts.answer(Prompts::Answer::Ok);
        prompts.answer(std::optional<std::string> {"Options.ini"});
        clickWithPassword("SSPanel8", "pw");
        ASSERT_FALSE(window->isVisible());
    }
    QTabWidget *strip(QWidget *on, const char *name)
    {
        return on->findChild<QTabWidget *>(QString::fromLatin1(name));
    }
};

TEST_F(TabPageControls, TheBoxOffersEveryPageOfEveryStrip)
{
    open();
    QStringList offered;
    auto *tabs = child<QComboBox>("Tabnam");
    for (int i = 0; i < tabs->count(); ++i)
        offered << tabs->itemText(i);
    EXPECT_EQ(offered,
        (QStringList {QString(), "SSTab1(0) Shipping", "SSTab1(1) Notes", "detailTabs(0) General",
            "detailTabs(1) Extras", "detailTabs(2) History"}));
    EXPECT_TRUE(tabs->currentText().isEmpty());
    // A page picked leaves its marker, which any text can still replace.
    pick("Tabnam", QStringLiteral("SSTab1(1) Notes"));
    EXPECT_EQ(tabs->currentText(), "SSTab1(1)");
    // A strip created now is offered at once (a second SSTab1 here, as the
    // host's own is named so), and the box keeps its text.
    pick("Tabnam", QString());
    pick("Combo2", QStringLiteral("SSTab1"));
    EXPECT_EQ(tabs->count(), offered.size() + 3);
    EXPECT_NE(tabs->findText(QStringLiteral("SSTab1(2) Tab 2")), -1);
    EXPECT_TRUE(tabs->currentText().isEmpty());
}

// Created through the designer on a page, moved, saved and read by KivRead
// into the form built anew: the control is on its page alone, in its place,
// and each strip opens on the page it was designed to open on.
TEST_F(TabPageControls, ACreatedControlBelongsToItsPageAfterASaveAndARestart)
{
    struct Case
    {
        const char *name;
        const char *firstStrip; // the name of the form's first strip
        const char *createdStrip; // a strip the library makes first, or null
        const char *page; // the entry picked in the box
        const char *marker;
        const char *strip;
        int index;
    };
    const Case cases[] = {
        {"a page placed by hand", "SSTab1", nullptr, "SSTab1(0) Shipping", "SSTab1(0)", "SSTab1",
            0},
        {"a page holding a layout", "SSTab1", nullptr, "SSTab1(1) Notes", "SSTab1(1)", "SSTab1", 1},
        {"a strip of any name", "SSTab1", nullptr, "detailTabs(2) History", "detailTabs(2)",
            "detailTabs", 2},
        {"a strip the library created", "shippingTabs", "SSTab1", "SSTab1(2) Tab 2", "SSTab1(2)",
            "SSTab1_1", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        widget = loadTabPages(c.firstStrip);
        QtHostForm &host = QtHostForm::forWidget(widget.get());
        state.targetForm = &host;
        if (c.createdStrip) {
            // Another form: its defaults are recorded anew.
            for (const auto &entry : std::filesystem::directory_iterator("."))
                if (entry.path().filename().string().starts_with("OrderOptions"))
                    std::filesystem::remove(entry.path());
            open();
            open();
            pick("Combo2", QString::fromLatin1(c.createdStrip));
            save();
        }
        open();
        pick("Tabnam", QString::fromLatin1(c.page));
        EXPECT_EQ(child<QComboBox>("Tabnam")->currentText(), c.marker);
        pick("Combo2", QStringLiteral("Text1"));
        auto *made = widget->findChild<QLineEdit *>(QStringLiteral("Text1_1"));
        ASSERT_NE(made, nullptr);
        QTabWidget *tabs = strip(widget.get(), c.strip);
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(made->parentWidget(), tabs->widget(c.index));
        EXPECT_EQ(made->pos(), QPoint(0, 0));
        EXPECT_EQ(tabs->currentIndex(), c.index) << "the page it went onto is shown";
        EXPECT_EQ(made->property("Tag").toString(),
            QStringLiteral("%") + c.marker + QStringLiteral(",create.Text1"));

        // Undone and made again, it is back on its page.
        click("cmdUndo");
        EXPECT_EQ(host.find("Text1", 1), nullptr);
        click("cmdRedo");
        ASSERT_NE(host.find("Text1", 1), nullptr);
        made = qobject_cast<QLineEdit *>(host.find("Text1", 1)->widget());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->parentWidget(), tabs->widget(c.index));
        EXPECT_EQ(made->pos(), QPoint(0, 0));

        HostControl *control = host.find("Text1", 1);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->setProperty("Left", PropertyValue::integer(600)));
        ASSERT_TRUE(control->setProperty("Top", PropertyValue::integer(450)));
        const QPoint moved = made->pos();
        save();

        std::unique_ptr<QWidget> again = loadTabPages(c.firstStrip);
        // The pages the strips the host built were designed to open on.
        QTabWidget *first = again->findChild<QTabWidget *>(QString::fromLatin1(c.firstStrip));
        QTabWidget *details = strip(again.get(), "detailTabs");
        const int firstDesigned = first->currentIndex();
        const int detailsDesigned = details->currentIndex();
        KivRun kiv;
        ASSERT_TRUE(kiv.KivRead(&QtHostForm::forWidget(again.get()), "Options"));
        EXPECT_EQ(first->currentIndex(), firstDesigned) << testing::readBytes("Options.ini");
        EXPECT_EQ(details->currentIndex(), detailsDesigned);
        auto *built = again->findChild<QLineEdit *>(QStringLiteral("Text1_1"));
        ASSERT_NE(built, nullptr) << testing::readBytes("Options.ini");
        QTabWidget *builtTabs = strip(again.get(), c.strip);
        ASSERT_NE(builtTabs, nullptr);
        EXPECT_EQ(built->parentWidget(), builtTabs->widget(c.index));
        EXPECT_EQ(built->pos(), moved);
        EXPECT_FALSE(built->isHidden());
        // On its own page alone: another page shown hides it.
        again->show();
        builtTabs->setCurrentIndex(c.index == 0 ? 1 : 0);
        EXPECT_FALSE(built->isVisible());
        builtTabs->setCurrentIndex(c.index);
        EXPECT_TRUE(built->isVisible());
        std::filesystem::remove("Options.ini");
    }
}

// The page a strip opens on is kept when the user chose it in the grid.
TEST_F(TabPageControls, APageChosenInTheGridIsTheOneTheFormOpensOn)
{
    open();
    showProperties();
    choose(QStringLiteral("SSTab1"));
    clickRow(rowOf(QStringLiteral("Tab")));
    auto *editor = child<QLineEdit>("Text1");
    ASSERT_TRUE(editor->isVisible());
    editor->setText(QStringLiteral("1"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(strip(widget.get(), "SSTab1")->currentIndex(), 1);
    save();

    std::unique_ptr<QWidget> again = loadTabPages();
    KivRun kiv;
    ASSERT_TRUE(kiv.KivRead(&QtHostForm::forWidget(again.get()), "Options"));
    EXPECT_EQ(strip(again.get(), "SSTab1")->currentIndex(), 1);
    EXPECT_EQ(strip(again.get(), "detailTabs")->currentIndex(), 1);
}

} // namespace
} // namespace morvane
