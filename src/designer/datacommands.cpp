/*
 * Adds a field to a database table or a column to a form's grid. For a field, the page functions
 * fill and show the entry controls, then applyNewField hands their texts to createDatabaseField.
 * Data controls let go of the database during the change; a refusal resumes them, while success
 * keeps the form's work and unloads it. addGridColumn goes through the form's own members and
 * records a success in its history.
 */
#include "designer/datacommands.h"

#include "designer/formhistory.h"
#include "designer/undocommands.h"

#include "qthost/database.h"
#include "qthost/datacontrol.h"
#include "qthost/fileencoding.h"

#include <QCoreApplication>

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace morvane {

namespace {

// The number with the blank a non-negative number is written with, then the
// error's text, then the command's own words, all run together.
// The ending is marked for translation under the commands' context.
std::string failureMessage(const HostError &error, const char *ending)
{
    // Error 3265 gives a blank and 3265, with the description following directly. The ending
    // arrives as marked English and is translated only here.
    const QString text = QStringLiteral(" %1").arg(error.number())
        + fromFileBytes(shownDescription(error))
        + QCoreApplication::translate("morvane::DataCommands", ending);
    return toFileBytes(text);
}

// A control of the page by its name; the page is built with all of them.
template <typename T = QWidget> T *named(QWidget *page, const char *name)
{
    // The search covers all depths and matches both name and class. Callers use the result at
    // once, so the page must already hold its controls.
    T *w = page->findChild<T *>(QLatin1String(name));
    Q_ASSERT(w);
    return w;
}

} // namespace

std::string newFieldWarning(const DesignState &state)
{
    // Both values go in as the file bytes the state holds; createDatabaseField has to convert the
    // same two for its request.
    return fillText(
        shownText("morvane::DataCommands",
            "Warning**- You are about to add a new field to a the data base:%1 to the record "
            "source:%2 Be sure you have already selected the desired table/recordsource by first "
            "clicking on the Data Control object(otherwise data1 is assumed). Data controls are "
            "typically listed near the top of  the drop down box under the properties tab. It is "
            "a good idea to first check the data fields by selecting a control (like Text1) and "
            "looking at the data fields to be sure the field you are about to add is not already "
            "on file."),
        {state.currentDatabase, state.currentRecordSource});
}

bool createDatabaseField(HostForm &form, const DesignState &state, Prompts &prompts,
    const QString &typeText, const QString &name, const QString &sizeText)
{
    const QString database = fromFileBytes(state.currentDatabase);
    const NewFieldRequest request {
        database, fromFileBytes(state.currentRecordSource), typeText, name, sizeText};
    // Filled only if addNewField runs the callback; otherwise it stays empty and both loops below
    // do nothing. A QPointer turns null when its control is destroyed, hence the checks before
    // each resume.
    QList<QPointer<DataControl>> released;
    const Status added = addNewField(request, [&] { released = DataControl::release(database); });
    if (!added) {
        for (const QPointer<DataControl> &data : released)
            if (data)
                data->resume();
        prompts.messageBox(failureMessage(added.error(),
            QT_TRANSLATE_NOOP("morvane::DataCommands",
                "Creation failed, besure that you first selected the desired data control first "
                "and "
                "completed all entries before clicking on OK. Another problem may be that another "
                "user has the file open, you must have exclusive rights to the file.")));
        return false;
    }
    // The unsaved work comes back when the form is shown again.
    if (FormHistory *history = FormHistory::of(form))
        history->keepWork();
    (void)form.unloadForm();
    // Data controls of other windows go on; the unloaded form's open again when it is shown.
    for (const QPointer<DataControl> &data : released)
        if (data && data->isVisible())
            data->resume();
    return true;
}

void fillFieldTypes(QWidget *page)
{
    auto *types = named<QComboBox>(page, "dbType");
    for (const FieldType &type : fieldTypes())
        types->addItem(QString::fromLatin1(type.entry));
    // The first item added to an empty combo box becomes current, so without this the box would
    // show a type nobody picked.
    types->setEditText(QString());
}

void showNewFieldControls(QWidget *page, const DesignState &state, Prompts &prompts)
{
    named(page, "Label7(0)")->hide();
    named(page, "Label7(1)")->hide();
    for (const char *name : {"ok", "dbType", "dbname"})
        named(page, name)->show();
    // The two labels below wait until messageBox returns; the size box and its label wait for
    // "dbText".
    prompts.messageBox(
        newFieldWarning(state) + "\n" + shownText("morvane::DataCommands", NewFieldNotUndoable));
    named(page, "Label4(0)")->show();
    named(page, "Label4(1)")->show();
}

void fieldTypeChosen(QWidget *page)
{
    // Another type afterwards hides nothing; Apply passes the size for text only.
    if (named<QComboBox>(page, "dbType")->currentText() == QLatin1String("dbText")) {
        named(page, "dbsize")->show();
        named(page, "Label4(2)")->show();
    }
}

bool applyNewField(QWidget *page, HostForm &form, const DesignState &state, Prompts &prompts)
{
    // The type goes on as its text, not its place in the list, and the size as it stands, even if
    // its box was not shown.
    return createDatabaseField(form, state, prompts,
        named<QComboBox>(page, "dbType")->currentText(), named<QLineEdit>(page, "dbname")->text(),
        named<QLineEdit>(page, "dbsize")->text());
}

void addGridColumn(HostForm &form, Prompts &prompts)
{
    prompts.messageBox(
        shownText("morvane::DataCommands", "Will attempt to add a column to the TDBGrid1."));
    const MemberCall add[]
        = {{"TDBGrid1", {PropertyValue::integer(0)}}, {"Add", {PropertyValue::integer(0)}}};
    // Only a column that was added is recorded; where recorderOf gives null, the column stays
    // without an undo step.
    if (Result<PropertyValue> done = form.callMember(add); !done)
        prompts.messageBox(failureMessage(done.error(),
            QT_TRANSLATE_NOOP("morvane::DataCommands", "Unable to create new column.")));
    else if (FormHistory *history = recorderOf(form))
        history->push(new GridColumnCommand(form));
}

} // namespace morvane
