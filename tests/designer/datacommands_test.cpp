/*
 * Checks adding a field to a database table and a column to a grid, first by calling the commands
 * directly and then through the designer window. The database tests run on SQLite and PostgreSQL
 * and are skipped where the engine is not ready. A form's data control may hold the database open
 * exclusively, so adding a field means closing it first: success leaves the form unloaded, refusal
 * leaves it open on its record. DesignState carries the database and record source to the
 * commands, and ScriptedPrompts records the messages the tests compare. One grid test follows
 * added columns through dump, merge and KivRead into a fresh form.
 */
#include "designer/datacommands.h"
#include "designer/formhistory.h"
#include "qthost/designerattachment.h"
#include "qthost/qtunits.h"

#include "activation/kivrun.h"
#include "designerdriver.h"
#include "layout/dumpwriter.h"
#include "layout/merge.h"
#include "prompts/scriptedprompts.h"
#include "qthost/datacontrol.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "support/tempcwd.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <fstream>

using namespace morvane;
using morvane::testing::TestDatabase;

namespace {

// Follows the specific reason directly, with no separator between them, so expected messages are
// built by plain concatenation.
const std::string CreationFailed
    = "Creation failed, besure that you first selected the desired data control first and "
      "completed all entries before clicking on OK. Another problem may be that another user has "
      "the file open, you must have exclusive rights to the file.";

// A shown form whose data control stands on the second record of the orders
// table, holding the database open (on SQLite in exclusive mode, which locks
// the file against every other connection).
class NewFieldTest : public ::testing::TestWithParam<DatabaseEngine>
{
protected:
    void SetUp() override
    {
        source.create(GetParam());
        // Skipping inside SetUp returns at once, and the test body is not run either. The pointers
        // below are then still null, so teardown must not use them.
        if (!source.ready())
            GTEST_SKIP();
        form = std::make_unique<QWidget>();
        form->setObjectName("frmOrders");
        data = new DataControl(form.get());
        data->setObjectName("Data1");
        data->setDatabaseName(source.name());
        data->setRecordSource("Orders");
        // Name, source and mode are set before show(), because showing the form is what opens the
        // data control.
        data->setExclusive(true);
        customer = new QLineEdit(form.get());
        customer->setObjectName("Text1");
        // QLineEdit has no such properties of its own, so Qt stores them as dynamic ones. They tie
        // the field by name to Data1 and its Customer column.
        customer->setProperty("DataSource", "Data1");
        customer->setProperty("DataField", "Customer");
        form->show();
        ASSERT_TRUE(data->isOpen()) << data->lastError().toStdString();
        // Standing on the second record matters: a control that was closed and reopened at the
        // first record would show another customer.
        ASSERT_TRUE(data->moveNext());
        ASSERT_EQ(customer->text(), "Alan Turing");
        state.currentDatabase = source.name().toStdString();
        state.currentRecordSource = "Orders";
    }

    // Passes the size as text, as it would be typed on the page, so bad sizes can be tried too.
    bool create(const char *type, const QString &name, const char *size)
    {
        return createDatabaseField(
            QtHostForm::forWidget(form.get()), state, prompts, type, name, size);
    }

    // Declared before form, so it is destroyed after it, and the data control is gone before its
    // database.
    TestDatabase source;
    std::unique_ptr<QWidget> form;
    // This and customer are children of form, which deletes them; they must not be deleted here.
    DataControl *data = nullptr;
    QLineEdit *customer = nullptr;
    DesignState state;
    ScriptedPrompts prompts;
};

} // namespace

TEST_P(NewFieldTest, TheFieldIsOnFileBeforeTheFormIsUnloaded)
{
    ASSERT_TRUE(create("dbText", "Phone", "20"));
    EXPECT_TRUE(prompts.messages().empty());
    // Asked of the table itself, not of the form's data control, which is closed by now.
    EXPECT_TRUE(source.fields("Orders").contains("Phone"));
    EXPECT_FALSE(form->isVisible()) << "unloaded once the field is on file";
    EXPECT_FALSE(data->isOpen());
    // Shown again, the form's data control reads the table with its new field.
    form->show();
    ASSERT_TRUE(data->isOpen()) << data->lastError().toStdString();
    EXPECT_TRUE(data->currentRecord().contains("Phone"));
}

// The rows share one form, so a refusal that left it closed or on another record would also upset
// the rows after it.
TEST_P(NewFieldTest, ARefusedFieldLeavesFormDataAndDatabaseAsTheyWere)
{
    // One request that must be refused, together with the reason expected in front of the common
    // text.
    struct Case
    {
        const char *row;
        std::string database; // empty: the test database
        const char *source;
        const char *type;
        const char *name;
        const char *size;
        std::string message; // before "Creation failed, ..."
    };
    // PostgreSQL folds unquoted names to lower case, so its message names 'customer' and 'orders'
    // where SQLite keeps the capitals.
    const bool sqlite = GetParam() == DatabaseEngine::SQLite;
    // Each row breaks one thing. For example 32768 is one more than 32767, the largest signed
    // 16-bit number, and gives Overflow; "Text" is not a known type name, so its code is 0.
    const Case cases[] = {
        {"NameOnFile", "", "Orders", "dbText", "Customer", "",
            sqlite ? " 3191Field 'Customer' is already on file in table 'Orders'."
                   : " 3191Field 'customer' is already on file in table 'orders'."},
        {"SizeBeyond16Bits", "", "Orders", "dbText", "Fax", "32768", " 6Overflow"},
        {"TypeCodeZero", "", "Orders", "Text", "Fax", "", " 3259Invalid field data type."},
        {"NoSuchTable", "", "Customers", "dbText", "Fax", "",
            " 3265Item not found in this collection."},
        {"SelectRecordSource", "", "SELECT * FROM Orders", "dbText", "Fax", "",
            " 3265The record source is a SELECT statement, not a table: a new field needs a "
            "table."},
        // No control named Data1 was looked at: no database at all.
        {"NoDatabase", "-", "", "dbText", "Fax", "", " 3024Couldn't find file ''."},
    };
    // Taken once before the loop, so a field slipped in by any row shows up as a difference.
    const QStringList before = source.fields("Orders");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        prompts.clear();
        // An empty database in a row already means the test database, so "-" is used for having
        // none.
        state.currentDatabase = c.database == "-" ? std::string() : source.name().toStdString();
        state.currentRecordSource = c.source;
        EXPECT_FALSE(create(c.type, c.name, c.size));
        // Comparing the whole list also proves that a refusal gives one message and not several.
        EXPECT_EQ(prompts.messages(), std::vector<std::string> {c.message + CreationFailed});
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(data->isOpen()) << "taken up again";
        EXPECT_EQ(customer->text(), "Alan Turing") << "on the record it stood on";
        EXPECT_EQ(source.fields("Orders"), before);
    }
}

// Makes each test of the suite once per engine, with EngineNames supplying the last part of the
// test names.
INSTANTIATE_TEST_SUITE_P(Engines, NewFieldTest,
    ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
    morvane::testing::EngineNames());

// The warning is built from the state alone, so no form or database is needed. Both names follow
// their colon without a blank.
TEST(NewFieldWarning, NamesTheDatabaseAndTheRecordSource)
{
    DesignState state;
    state.currentDatabase = "orders.db";
    state.currentRecordSource = "Orders";
    EXPECT_EQ(newFieldWarning(state),
        "Warning**- You are about to add a new field to a the data base:orders.db to the record "
        "source:Orders Be sure you have already selected the desired table/recordsource by first "
        "clicking on the Data Control object(otherwise data1 is assumed). Data controls are "
        "typically listed near the top of  the drop down box under the properties tab. It is a "
        "good idea to first check the data fields by selecting a control (like Text1) and looking "
        "at the data fields to be sure the field you are about to add is not already on file.");
}

TEST(GridColumn, AddsOneColumnToTDBGrid1OrSaysWhyNot)
{
    QString error;
    std::unique_ptr<QWidget> orders(loadUiForm(MORVANE_EXAMPLES "/orders.ui", nullptr, &error));
    ASSERT_TRUE(orders) << error.toStdString();
    auto *grid = orders->findChild<QTableWidget *>("TDBGrid1");
    ASSERT_NE(grid, nullptr);
    const int columns = grid->columnCount();
    // Remembered before the call, because the new column takes index 0 and pushes the old first
    // one to index 1.
    const QString first = grid->horizontalHeaderItem(0)->text();
    ScriptedPrompts prompts;
    addGridColumn(QtHostForm::forWidget(orders.get()), prompts);
    EXPECT_EQ(prompts.messages(),
        std::vector<std::string> {"Will attempt to add a column to the TDBGrid1."});
    // The announcement comes on success as well, so the count is what shows that a column was
    // added.
    EXPECT_EQ(grid->columnCount(), columns + 1);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), first) << "the new column comes first";

    // A form without TDBGrid1. The announcement is still shown first, and the failure follows as a
    // second message.
    QWidget bare;
    bare.setObjectName("frmBare");
    new QLineEdit(&bare);
    prompts.clear();
    addGridColumn(QtHostForm::forWidget(&bare), prompts);
    EXPECT_EQ(prompts.messages(),
        (std::vector<std::string> {"Will attempt to add a column to the TDBGrid1.",
            " 438Method or data member not foundUnable to create new column."}));
}

// A column added from the designer and given a caption is saved past the
// grid's own columns; KivRead on a freshly loaded form brings it back.
TEST(GridColumn, AnAddedColumnComesBackWithKivRead)
{
    // Orders.ini is written below under a relative name and read back by KivRead, so both need the
    // same current directory.
    morvane::testing::TempCurrentDir cwd;
    QString error;
    std::unique_ptr<QWidget> designed(loadUiForm(MORVANE_EXAMPLES "/orders.ui", nullptr, &error));
    // A second copy of the same form stands for the next start of a program: it has the built-in
    // columns and none of the added ones.
    std::unique_ptr<QWidget> fresh(loadUiForm(MORVANE_EXAMPLES "/orders.ui", nullptr, &error));
    ASSERT_TRUE(designed && fresh) << error.toStdString();
    QtHostForm &a = QtHostForm::forWidget(designed.get());
    // Has to be taken before the columns are added, since the merge needs the layout as it was to
    // set against the changed one.
    const std::string defaults = fullDumpOf(a);
    ScriptedPrompts prompts;
    addGridColumn(a, prompts);
    addGridColumn(a, prompts);
    HostControl *grid = a.find("TDBGrid1");
    // New columns go in front, so after two additions indexes 0 and 1 are the added ones and the
    // grid's own start at 2. One gets a caption, the other a width, to try both kinds of value.
    ASSERT_TRUE(grid->setItemProperty("Columns", 0, "Caption", PropertyValue::text("Phone")));
    ASSERT_TRUE(grid->setItemProperty("Columns", 1, "Width", PropertyValue::integer(900)));
    const std::string changed = fullDumpOf(a);
    std::string saved;
    mergeLayouts(changed, defaults, saved);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before KivRead opens it. Binary mode keeps the line ends as they are.
    std::ofstream("Orders.ini", std::ios::binary) << saved;

    QtHostForm &b = QtHostForm::forWidget(fresh.get());
    KivRun kiv;
    ASSERT_TRUE(kiv.KivRead(&b, "Orders"));
    auto *restored = fresh->findChild<QTableWidget *>("TDBGrid1");
    auto *original = designed->findChild<QTableWidget *>("TDBGrid1");
    // Has to hold before the header is read, because horizontalHeaderItem gives null for a column
    // that is not there.
    ASSERT_EQ(restored->columnCount(), original->columnCount());
    EXPECT_EQ(restored->horizontalHeaderItem(0)->text(), "Phone");
    // Comparing the full dumps covers the width of 900 and whatever else the dump holds, not just
    // the caption.
    EXPECT_EQ(fullDumpOf(b), changed);
}

namespace {

// The designer open on the example order form, its Data1 on a test database.
class DesignerDataTest : public ::testing::TestWithParam<DatabaseEngine>,
                         public morvane::testing::DesignerDriver
{
protected:
    void SetUp() override
    {
        source.create(GetParam());
        if (!source.ready())
            GTEST_SKIP();
        QString error;
        widget.reset(loadUiForm(MORVANE_EXAMPLES "/orders.ui", nullptr, &error));
        ASSERT_TRUE(widget) << error.toStdString();
        // Set before show(), so that the control opens the test database and not the one named in
        // the example form.
        widget->findChild<DataControl *>("Data1")->setDatabaseName(source.name());
        widget->show();
        std::ofstream("frmOrders.def") << " 0 \r\n"; // the defaults are on record
        state.targetForm = &QtHostForm::forWidget(widget.get());
        state.baseName = "Orders";
        open();
        // Widgets on a tab page that is not current count as invisible, so the visibility checks
        // need this page in front.
        child<QTabWidget>("SSTab1")->setCurrentIndex(3);
    }

    // The window belongs to the driver base and would otherwise outlive the form and the database.
    void TearDown() override { window.reset(); }

    // Acts as a user's choice would. setCurrentIndex does not emit activated, so the signal is
    // sent by hand. For text that is no entry findText gives -1; the typed text is set after the
    // index, because index -1 clears the edit field.
    void chooseType(const QString &type)
    {
        auto *types = child<QComboBox>("dbType");
        const int i = types->findText(type);
        types->setCurrentIndex(i);
        if (i < 0)
            types->setEditText(type); // typed, not chosen
        emit types->activated(i);
    }

    morvane::testing::TempCurrentDir cwd;
    TestDatabase source;
    std::unique_ptr<QWidget> widget;
};

} // namespace

TEST_P(DesignerDataTest, NewFieldFromTheAdvancedPage)
{
    auto *types = child<QComboBox>("dbType");
    QStringList entries;
    for (int i = 0; i < types->count(); ++i)
        entries << types->itemText(i);
    EXPECT_EQ(entries,
        (QStringList {"dbDate", "dbText", "dbMemo", "dbBoolean", "dbInteger", "dbLong",
            "dbCurrency", "dbSingle", "dbDouble", "dbByte", "dbLongBinary"}));
    // The entry fields stay hidden until SSPanel6 is clicked.
    for (const char *name :
        {"ok", "dbType", "dbname", "dbsize", "Label4(0)", "Label4(1)", "Label4(2)"})
        EXPECT_FALSE(child<QWidget>(name)->isVisible()) << name;

    click("SSPanel6");
    // A state of its own with the expected names. SetUp never filled these in for the window, so a
    // matching warning shows that the window took them from Data1.
    DesignState shown;
    shown.currentDatabase = source.name().toStdString();
    shown.currentRecordSource = "Orders";
    // The warning as it always read, and under it a line of its own: no undo.
    EXPECT_EQ(prompts.messages(),
        std::vector<std::string> {newFieldWarning(shown) + "\n" + NewFieldNotUndoable});
    for (const char *name : {"ok", "dbType", "dbname", "Label4(0)", "Label4(1)"})
        EXPECT_TRUE(child<QWidget>(name)->isVisible()) << name;
    // The size field stays hidden until a type that takes a size is chosen, as dbText does below.
    EXPECT_FALSE(child<QWidget>("dbsize")->isVisible());
    EXPECT_FALSE(child<QWidget>("Label7(0)")->isVisible());

    chooseType("dbText");
    EXPECT_TRUE(child<QWidget>("dbsize")->isVisible());
    EXPECT_TRUE(child<QWidget>("Label4(2)")->isVisible());
    chooseType("dbLong");
    EXPECT_TRUE(child<QWidget>("dbsize")->isVisible()) << "another type hides nothing";

    // A name on file: the message, and nothing closes.
    prompts.clear();
    chooseType("dbText");
    child<QLineEdit>("dbname")->setText("Customer");
    child<QLineEdit>("dbsize")->setText("20");
    click("ok");
    ASSERT_EQ(prompts.messages().size(), 1u);
    // Only the common ending is compared, because the reason before it spells the names
    // differently on the two engines.
    EXPECT_TRUE(prompts.messages()[0].ends_with(CreationFailed)) << prompts.messages()[0];
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(widget->isVisible());

    // Typed text that is no entry is type code 0.
    prompts.clear();
    chooseType("Text");
    child<QLineEdit>("dbname")->setText("Phone");
    click("ok");
    EXPECT_EQ(prompts.messages(),
        std::vector<std::string> {" 3259Invalid field data type." + CreationFailed});

    prompts.clear();
    // The name Phone and the size 20 are still in their fields from the attempts above; changing
    // the type is enough to succeed.
    chooseType("dbText");
    click("ok");
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_TRUE(source.fields("Orders").contains("Phone"));
    EXPECT_FALSE(window->isVisible()) << "the designer closes";
    EXPECT_FALSE(widget->isVisible()) << "the form is unloaded";

    // Shown again, the form's bound text box offers the new field.
    widget->show();
    open();
    showProperties();
    choose(QStringLiteral("Text2"));
    clickRow(rowOf("DataField"));
    auto *values = child<QComboBox>("Combo1");
    QStringList fields;
    for (int i = 0; i < values->count(); ++i)
        fields << values->itemText(i);
    EXPECT_EQ(fields, source.fields("Orders"));
    // The added field stands last, in the order the table itself gives.
    EXPECT_EQ(fields.last(), "Phone");
}

// As a user meets it through the attachment: a recolour not saved yet, then
// a new field; the form shown again keeps the colour, which Undo still
// takes back.
TEST_P(DesignerDataTest, ANewFieldKeepsTheUnsavedColour)
{
    window.reset(); // the attachment opens its own
    auto *text3 = widget->findChild<QLineEdit *>("Text3");
    // The colour before any change, needed at the end to show that undo goes back to it.
    const QColor built = text3->palette().color(QPalette::Base);
    // Takes the place of the usual way of showing the window. openDesigner calls it with the
    // attachment's state, and the lambda plays the whole session before it returns.
    const DesignerWindowRunner previous = setDesignerWindowRunner([&](DesignState &shown) {
        // Built here rather than by open(), because it must work on the state it is handed, not on
        // the fixture's own.
        window = std::make_unique<DesignerWindow>(shown, prompts);
        window->load();
        window->show();
        prompts.answer(std::optional<std::uint32_t>(0x80FFFF));
        click("SSPanel3(0)");
        child<QTabWidget>("SSTab1")->setCurrentIndex(3);
        click("SSPanel6");
        chooseType("dbLong");
        child<QLineEdit>("dbname")->setText("Remark");
        click("ok");
        EXPECT_FALSE(window->isVisible()) << "the field is on file";
        return Status {};
    });
    DesignerOptions options;
    options.rightClickOpens = false;
    DesignerAttachment *attachment = attachDesigner(widget.get(), "Orders", options);
    attachment->openDesigner();
    // The lambda refers to this test's locals, so it must not stay installed once the test has
    // ended.
    setDesignerWindowRunner(previous);

    EXPECT_TRUE(source.fields("Orders").contains("Remark"));
    EXPECT_TRUE(widget->isVisible()) << "shown again";
    EXPECT_EQ(colorToNumber(text3->palette().color(QPalette::Base)), 0x80FFFF);
    FormHistory *history = FormHistory::of(QtHostForm::forWidget(widget.get()));
    // The null check comes first, so a form without a history fails here and does not crash.
    ASSERT_TRUE(history && history->canUndo());
    // The colour change is the newest step, so adding the field left no undo step of its own.
    EXPECT_EQ(history->undoText(), "BackColor of all text fields");
    history->undo();
    EXPECT_EQ(text3->palette().color(QPalette::Base), built);
}

TEST_P(DesignerDataTest, AddColumnToGridRefreshesThePropertyPage)
{
    showProperties();
    choose(QStringLiteral("TDBGrid1"));
    ASSERT_TRUE(child<QWidget>("SSPanel11(2)")->isVisible());
    auto *grid = widget->findChild<QTableWidget *>("TDBGrid1");
    const int columns = grid->columnCount();
    // Hidden behind the designer's back: the page can say "False" for Visible only if it has read
    // the control again after the click.
    grid->hide(); // the refresh fills the page again from the live control
    click("SSPanel11(2)");
    EXPECT_EQ(prompts.messages(),
        std::vector<std::string> {"Will attempt to add a column to the TDBGrid1."});
    EXPECT_EQ(grid->columnCount(), columns + 1);
    // The refresh must also keep the grid selected, not fall back to another control.
    EXPECT_TRUE(child<QComboBox>("CboAll")->currentText().startsWith("TDBGrid1"));
    EXPECT_EQ(valueAt(rowOf("Visible")), "False");
    EXPECT_TRUE(child<QWidget>("SSPanel11(2)")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, DesignerDataTest,
    ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
    morvane::testing::EngineNames());
