// The designer's side of the layers, through the real window: "Save for Me"
// and "Reset My Changes" for the user's own layer, a shared layout saved on
// another desk arriving as one step of the history, and what the store has
// to tell the user.
#include "activation/kivrun.h"
#include "designer/designer.h"
#include "designer/formhistory.h"
#include "designerdriver.h"
#include "files/filelayer.h"
#include "layout/personallayer.h"
#include "layout/saveengine.h"
#include "qthost/qtunits.h"
#include "store/filesstore.h"
#include "support/filetesting.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <utility>

namespace morvane {
namespace {

// A files store whose next notice the test chooses.
class NoticeTellingStore : public FilesStore
{
public:
    using FilesStore::FilesStore;
    std::string notice;
    std::string takeNotice() override { return std::exchange(notice, {}); }
};

struct PersonalDesignerTest : testing::OrderFormTest
{
    testing::TempDir own;
    NoticeTellingStore *store = nullptr;

    void SetUp() override
    {
        OrderFormTest::SetUp();
        state.personalLayouts = true;
        auto files = std::make_unique<NoticeTellingStore>(defaultFileLayer(), "app");
        files->setPersonalDirectory(own.path());
        store = files.get();
        setLayoutStore(std::move(files));
        ASSERT_TRUE(recordMissingDefaults(form, state.baseName, *store));
        readLayers(form, *store, state.baseName, state);
    }
    void TearDown() override
    {
        OrderFormTest::TearDown();
        setLayoutStore(nullptr);
    }

    QWidget *onForm(const char *name) { return widget->findChild<QWidget *>(name); }
    QString caption() { return static_cast<QLabel *>(onForm("Label2"))->text(); }
    std::uint32_t backColor(const char *name)
    {
        return std::uint32_t(colorToNumber(onForm(name)->palette().color(QPalette::Base)));
    }
    void showSettings() { child<QTabWidget>("SSTab1")->setCurrentIndex(1); }
    QString undoText() { return spoken("cmdUndo"); }
    FormHistory *history() { return FormHistory::of(form); }

    // Another desk saves the shared layout: Text3 yellow, Label2 "Kunde:".
    void sharedLayoutSavedElsewhere()
    {
        std::unique_ptr<QWidget> other = testing::loadOrderForm();
        QtHostForm &desk = QtHostForm::forWidget(other.get());
        ASSERT_TRUE(desk.find("Text3")->setProperty("BackColor", PropertyValue::integer(0x80FFFF)));
        ASSERT_TRUE(desk.find("Label2")->setProperty("Caption", PropertyValue::text("Kunde:")));
        ASSERT_TRUE(store->write(StoreKey::layout(state.baseName), unsavedLayoutOf(desk)));
    }
    // The form as the next start shows it, with or without the user's own layer.
    QString captionAtNextStart(bool personal)
    {
        std::unique_ptr<QWidget> fresh = testing::loadOrderForm();
        DesignState reading;
        reading.personalLayouts = personal;
        readLayers(QtHostForm::forWidget(fresh.get()), *store, state.baseName, reading);
        return fresh->findChild<QLabel *>("Label2")->text();
    }
};

TEST_F(PersonalDesignerTest, TheButtonsShowOnlyWithPersonalLayouts)
{
    for (const bool personal : {false, true}) {
        SCOPED_TRACE(personal ? "personal layouts" : "one shared layout");
        state.personalLayouts = personal;
        open();
        showSettings();
        EXPECT_EQ(child<QPushButton>("cmdSaveForMe")->isVisible(), personal);
        EXPECT_EQ(child<QPushButton>("cmdResetMine")->isVisible(), personal);
    }
}

TEST_F(PersonalDesignerTest, SaveForMeKeepsTheChangeForTheUserAloneWithoutAPassword)
{
    open();
    typeInRow(QStringLiteral("Label2"), QStringLiteral("Caption"), QStringLiteral("Client:"));
    ASSERT_TRUE(history()->unsaved());
    showSettings();
    click("cmdSaveForMe");
    EXPECT_TRUE(prompts.shown().empty()) << "no password, no dialog, no message";
    EXPECT_FALSE(window->isVisible()) << "closed as after a save";
    EXPECT_FALSE(history()->unsaved());
    EXPECT_NE(testing::readBytes(own / "Orders.ini").find("Client:"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("Orders.ini")) << "the shared layout is untouched";
    EXPECT_EQ(captionAtNextStart(true), "Client:");
    EXPECT_EQ(captionAtNextStart(false), "Customer:");
}

TEST_F(PersonalDesignerTest, ResetMyChangesShowsTheSharedLayoutAloneAsOneStep)
{
    sharedLayoutSavedElsewhere();
    readLayers(form, *store, state.baseName, state);
    ASSERT_EQ(backColor("Text3"), 0x80FFFFu);
    open();
    typeInRow(QStringLiteral("Label2"), QStringLiteral("Caption"), QStringLiteral("Client:"));
    showSettings();
    click("cmdSaveForMe");
    ASSERT_TRUE(std::filesystem::exists(own / "Orders.ini"));

    open();
    showSettings();
    click("cmdResetMine");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(std::filesystem::exists(own / "Orders.ini"));
    EXPECT_EQ(caption(), "Kunde:") << "the shared layout's caption, at once";
    EXPECT_EQ(backColor("Text3"), 0x80FFFFu);
    EXPECT_EQ(undoText(), "Undo Reset My Changes");
    EXPECT_NE(child<QLabel>("Label1")->text().indexOf(QStringLiteral("Undo")), -1);
    EXPECT_FALSE(history()->unsaved()) << "as the next start shows it";
    EXPECT_TRUE(prompts.shown().empty());

    click("cmdUndo");
    EXPECT_EQ(caption(), "Client:");
    EXPECT_EQ(backColor("Text3"), 0x80FFFFu);
    EXPECT_TRUE(history()->unsaved()) << "the user's layer is no longer saved";
    click("cmdRedo");
    EXPECT_EQ(caption(), "Kunde:");
}

// What the user changed over the old shared layout (saved for them or not
// saved at all) wins over the new one, and the arrival can be taken back.
TEST_F(PersonalDesignerTest, ASharedLayoutSavedElsewhereArrivesAsOneStepUnderTheUsersChanges)
{
    const std::uint32_t built = backColor("Text3");
    open();
    typeInRow(QStringLiteral("Label2"), QStringLiteral("Caption"), QStringLiteral("Client:"));
    sharedLayoutSavedElsewhere();

    open();
    EXPECT_EQ(backColor("Text3"), 0x80FFFFu);
    EXPECT_EQ(caption(), "Client:");
    EXPECT_EQ(undoText(), "Undo Shared layout");
    EXPECT_NE(child<QLabel>("Label1")->text().indexOf(QStringLiteral("newer shared layout")), -1);
    EXPECT_TRUE(history()->unsaved());
    const int steps = history()->count();

    click("cmdUndo");
    EXPECT_EQ(backColor("Text3"), built);
    EXPECT_EQ(caption(), "Client:");
    click("cmdRedo");
    EXPECT_EQ(backColor("Text3"), 0x80FFFFu);

    // Once applied it has arrived: the next opening finds nothing new.
    open();
    EXPECT_EQ(history()->count(), steps);
    EXPECT_EQ(child<QLabel>("Label1")->text().indexOf(QStringLiteral("newer shared layout")), -1);
}

TEST_F(PersonalDesignerTest, AnArrivalOnAFormWithNothingUnsavedLeavesItSaved)
{
    sharedLayoutSavedElsewhere();
    open();
    ASSERT_EQ(caption(), "Kunde:");
    EXPECT_FALSE(history()->unsaved()) << "the form is as a restart shows it";
    click("cmdUndo");
    EXPECT_EQ(caption(), "Customer:");
    EXPECT_TRUE(history()->unsaved());
}

TEST_F(PersonalDesignerTest, TheStoresNoticeIsToldOnce)
{
    open();
    const QString usual = child<QLabel>("Label1")->text();
    const std::string offline
        = "The layout store cannot be reached; the layouts last read are used.";
    // On the designer's notice line, once...
    store->notice = offline;
    open();
    EXPECT_EQ(child<QLabel>("Label1")->text().toStdString(), offline);
    open();
    EXPECT_EQ(child<QLabel>("Label1")->text(), usual);
    // ...and in a message as a form is read.
    setDesignerPrompts(&prompts);
    store->notice = offline;
    KivRun kiv;
    EXPECT_TRUE(kiv.KivRead(&form, "Orders"));
    setDesignerPrompts(nullptr);
    EXPECT_EQ(prompts.messages(), std::vector<std::string> {offline});
}

} // namespace
} // namespace morvane
