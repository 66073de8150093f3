#include "designer/datacommands.h"

#include "qthost/database.h"
#include "qthost/datacontrol.h"
#include "qthost/fileencoding.h"

namespace morvane {

namespace {

// The number with the blank a non-negative number is written with, then the
// error's text, then the command's own words, all run together.
std::string failureMessage(const HostError &error, const char *ending)
{
    const QString text = QStringLiteral(" %1").arg(error.number())
        + QString::fromStdString(std::string(error.description())) + QLatin1String(ending);
    return toFileBytes(text);
}

} // namespace

std::string newFieldWarning(const DesignState &state)
{
    return "Warning**- You are about to add a new field to a the data base:" + state.currentDatabase
        + " to the record source:" + state.currentRecordSource
        + " Be sure you have already selected the desired table/recordsource by first clicking on "
          "the Data Control object(otherwise data1 is assumed). Data controls are typically "
          "listed near the top of  the drop down box under the properties tab. It is a good idea "
          "to first check the data fields by selecting a control (like Text1) and looking at the "
          "data fields to be sure the field you are about to add is not already on file.";
}

bool createDatabaseField(HostForm &form, const DesignState &state, Prompts &prompts,
    const QString &typeText, const QString &name, const QString &sizeText)
{
    const QString database = fromFileBytes(state.currentDatabase);
    const NewFieldRequest request {
        database, fromFileBytes(state.currentRecordSource), typeText, name, sizeText};
    QList<QPointer<DataControl>> released;
    const Status added = addNewField(request, [&] { released = DataControl::release(database); });
    if (!added) {
        for (const QPointer<DataControl> &data : released)
            if (data)
                data->resume();
        prompts.messageBox(failureMessage(added.error(),
            "Creation failed, besure that you first selected the desired data control first and "
            "completed all entries before clicking on OK. Another problem may be that another "
            "user has the file open, you must have exclusive rights to the file."));
        return false;
    }
    (void)form.unloadForm();
    // Data controls of other windows go on; the unloaded form's open again when it is shown.
    for (const QPointer<DataControl> &data : released)
        if (data && data->isVisible())
            data->resume();
    return true;
}

void addGridColumn(HostForm &form, Prompts &prompts)
{
    prompts.messageBox("Will attempt to add a column to the TDBGrid1.");
    const MemberCall add[]
        = {{"TDBGrid1", {PropertyValue::integer(0)}}, {"Add", {PropertyValue::integer(0)}}};
    if (Result<PropertyValue> done = form.callMember(add); !done)
        prompts.messageBox(failureMessage(done.error(), "Unable to create new column."));
}

} // namespace morvane
