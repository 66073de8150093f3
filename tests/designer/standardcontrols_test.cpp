// New controls on a form the application did not prepare: no control array
// at all. The Advanced page offers the standard kinds; each is built from
// its kind in the form's font, saved, and built again by the layout reader
// from its creation marker. The form's caption carries one reminder at most.
#include "designer/controlcreation.h"
#include "designer/layoutmodes.h"
#include "formsaving.h"
#include "layout/layoutreader.h"
#include "layout/saveengine.h"
#include "prompts/scriptedprompts.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace morvane {
namespace {

// A form as an application builds it: named widgets, no control array.
std::unique_ptr<QWidget> plainForm()
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("Viewer"));
    form->setWindowTitle(QStringLiteral("Settings"));
    form->setFont(QFont(QStringLiteral("DejaVu Serif"), 13));
    form->resize(600, 400);
    auto *zoom = new QLineEdit(form.get());
    zoom->setObjectName(QStringLiteral("zoom"));
    zoom->setGeometry(300, 200, 100, 24);
    return form;
}

// The same form with a tab strip of two pages, the second laid out.
std::unique_ptr<QWidget> formWithPages()
{
    std::unique_ptr<QWidget> form = plainForm();
    auto *pages = new QTabWidget(form.get());
    pages->setObjectName(QStringLiteral("pages"));
    pages->setGeometry(10, 10, 500, 300);
    pages->addTab(new QWidget, QStringLiteral("First"));
    auto *second = new QWidget;
    second->setLayout(new QVBoxLayout);
    second->layout()->addWidget(new QLineEdit(QStringLiteral("laid out")));
    pages->addTab(second, QStringLiteral("Second"));
    return form;
}

struct Kind
{
    const char *array;
    const char *className;
};

const Kind Standard[] = {{"Text1", "QLineEdit"}, {"Label1", "QLabel"}, {"Check1", "QCheckBox"},
    {"Option1", "QRadioButton"}, {"Command1", "QPushButton"}, {"Combo1", "QComboBox"},
    {"List1", "QListWidget"}, {"Picture1", "QLabel"}, {"Image1", "QLabel"},
    {"Grid1", "QTableWidget"}, {"DBGrid1", "QTableWidget"}, {"DBCombo1", "QComboBox"},
    {"Data1", "morvane::DataControl"}, {"SSTab1", "QTabWidget"}, {"SSCheck1", "QCheckBox"},
    {"SSCommand1", "QPushButton"}};

// The form saved as Viewer.ini and built anew with it read.
std::unique_ptr<QWidget> savedAndBuiltAgain(testing::FormSaving &f)
{
    f.prompts.answer(std::optional<std::string>("Viewer.ini"));
    EXPECT_EQ(SaveEngine(f.state, f.prompts, f.indicator, f.files).save().outcome,
        SaveReport::Outcome::Saved);
    return f.restarted("Viewer.ini");
}

// Element 1 of the kind on the form built again, of the kind's class.
QWidget *builtAgain(QWidget *again, const Kind &k)
{
    auto *built = again->findChild<QWidget *>(QString::fromLatin1(k.array) + "_1");
    EXPECT_NE(built, nullptr);
    if (built)
        EXPECT_STREQ(built->metaObject()->className(), k.className);
    return built;
}

struct StandardControls : ::testing::Test, testing::FormSaving
{
    StandardControls()
        : FormSaving(plainForm, "Viewer")
    {
        state.savedCaption = "Settings";
    }
};

TEST_F(StandardControls, EveryFormOffersTheStandardKinds)
{
    std::vector<std::string> offered = controlArraysOf(form, state.lastControlIndex);
    std::vector<std::string> expected;
    for (const Kind &k : Standard)
        expected.emplace_back(k.array);
    EXPECT_EQ(offered, expected);
}

TEST_F(StandardControls, EachKindIsBuiltSavedAndBuiltAgainFromItsMarker)
{
    ASSERT_EQ(SaveEngine(state, prompts, indicator, files).buildDefaults().outcome,
        SaveReport::Outcome::DefaultsBuilt);
    for (const Kind &k : Standard) {
        SCOPED_TRACE(k.array);
        ASSERT_EQ(createControl(state, k.array, ""), 1);
        auto *made = widget->findChild<QWidget *>(QString::fromLatin1(k.array) + "_1");
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->metaObject()->className(), k.className);
        EXPECT_TRUE(made->isVisibleTo(widget.get()));
        EXPECT_EQ(made->pos(), QPoint(0, 0));
        EXPECT_EQ(made->font().family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(made->font().pointSize(), 13);
        EXPECT_EQ(made->property("Tag").toString(), QStringLiteral(",create.") + k.array);
    }
    // A second one of a kind is element 2.
    EXPECT_EQ(createControl(state, "Text1", ""), 2);
    HostControl *moved = form.controlAt(form.controlCount() - 1).value();
    ASSERT_TRUE(moved->setProperty("Left", PropertyValue::integer(1500)));
    ASSERT_TRUE(moved->setProperty("Top", PropertyValue::integer(900)));

    std::unique_ptr<QWidget> again = savedAndBuiltAgain(*this);
    for (const Kind &k : Standard) {
        SCOPED_TRACE(k.array);
        auto *original = widget->findChild<QWidget *>(QString::fromLatin1(k.array) + "_1");
        QWidget *built = builtAgain(again.get(), k);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->geometry(), original->geometry());
        EXPECT_TRUE(built->isVisibleTo(again.get()));
        EXPECT_EQ(built->font(), original->font());
    }
    auto *second = again->findChild<QLineEdit *>(QStringLiteral("Text1_2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->pos(), widget->findChild<QLineEdit *>(QStringLiteral("Text1_2"))->pos());
    EXPECT_NE(second->pos(), QPoint(0, 0));
}

// Each kind created on a tab page (named by the text after "%", as the
// Tab Name(#) box gives it) is on that page, and built there again.
struct StandardControlsOnAPage : ::testing::Test, testing::FormSaving
{
    StandardControlsOnAPage()
        : FormSaving(formWithPages, "Viewer")
    {
        state.savedCaption = "Settings";
    }
};

TEST_F(StandardControlsOnAPage, EachKindIsBuiltOnItsPageAndBuiltThereAgain)
{
    ASSERT_EQ(SaveEngine(state, prompts, indicator, files).buildDefaults().outcome,
        SaveReport::Outcome::DefaultsBuilt);
    auto pageOf = [](QWidget *form) {
        return form->findChild<QTabWidget *>(QStringLiteral("pages"))->widget(1);
    };
    for (const Kind &k : Standard) {
        SCOPED_TRACE(k.array);
        ASSERT_EQ(createControl(state, k.array, "pages(1)"), 1);
        auto *made = widget->findChild<QWidget *>(QString::fromLatin1(k.array) + "_1");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->parentWidget(), pageOf(widget.get()));
    }
    std::unique_ptr<QWidget> again = savedAndBuiltAgain(*this);
    for (const Kind &k : Standard) {
        SCOPED_TRACE(k.array);
        QWidget *built = builtAgain(again.get(), k);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->parentWidget(), pageOf(again.get()));
        EXPECT_EQ(built->geometry(),
            widget->findChild<QWidget *>(QString::fromLatin1(k.array) + "_1")->geometry());
    }
    EXPECT_EQ(again->findChild<QTabWidget *>(QStringLiteral("pages"))->currentIndex(), 0);
}

// A host's own element 0 is still the model of its array.
TEST_F(StandardControls, AHostsOwnElementZeroStillWins)
{
    auto *own = new QLineEdit(QStringLiteral("host's"), widget.get());
    own->setObjectName(QStringLiteral("Text1_0"));
    own->setProperty("Index", 0);
    own->setMaxLength(7);
    own->hide();
    form.rescan();
    state.lastControlIndex = form.controlCount() - 1;
    const std::vector<std::string> offered = controlArraysOf(form, state.lastControlIndex);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "Text1"), 1);
    ASSERT_EQ(createControl(state, "Text1", ""), 1);
    auto *made = widget->findChild<QLineEdit *>(QStringLiteral("Text1_1"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->text(), QStringLiteral("host's"));
    EXPECT_EQ(made->maxLength(), 7);
}

// Creating a control and then switching the move mode on in the same
// session leaves one reminder around the form's own caption.
TEST_F(StandardControls, TheCaptionCarriesOneReminderAtMost)
{
    ASSERT_TRUE(createControl(state, "Label1", ""));
    EXPECT_EQ(widget->windowTitle().toStdString(), std::string(NewControlsReminder) + "Settings)");
    for (ModeCommand mode : {ModeCommand::Move, ModeCommand::Resize, ModeCommand::Move}) {
        (void)runModeCommand(state, prompts, mode);
        const std::string caption = widget->windowTitle().toStdString();
        EXPECT_EQ(std::count(caption.begin(), caption.end(), '('), 1) << caption;
        EXPECT_EQ(captionWithoutReminder(caption), "Settings");
    }
    ASSERT_TRUE(createControl(state, "Label1", ""));
    EXPECT_EQ(widget->windowTitle().toStdString(), std::string(NewControlsReminder) + "Settings)");
}

} // namespace
} // namespace morvane
