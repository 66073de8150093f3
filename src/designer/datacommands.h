#pragma once

#include "hostmodel/hostform.h"
#include "prompts/prompts.h"
#include "session/designstate.h"

#include <QString>

class QWidget;

#include <string>

namespace morvane {

// The warning "Create New Data Base Field" shows, naming the database and the
// record source of the design state.
std::string newFieldWarning(const DesignState &state);
// The line under that warning: unlike the designer's other changes, a field
// is not taken back by Undo.
inline constexpr const char *NewFieldNotUndoable = MORVANE_TRANSLATE_NOOP(
    "morvane::DataCommands", "A new field cannot be undone: Undo does not take it off the table.");

// Apply for a new field: adds a field of the type entry `typeText`, named
// `name`, of the size typed in `sizeText` (text fields only) to the table
// `currentRecordSource` of the database `currentDatabase`. The field is
// checked and appended first; only once it is on file is the target form
// unloaded and true returned (the designer then closes). A refusal shows the
// creation failure message and changes nothing. Data controls on that database
// let go of it for the change and take it up again when it is refused.
bool createDatabaseField(HostForm &form, const DesignState &state, Prompts &prompts,
    const QString &typeText, const QString &name, const QString &sizeText);

// "Add Column to Grid": says it will try, then calls `TDBGrid1` with the
// argument 0 and its `Add` with 0 on the target form; a failure shows its
// message. The caller refreshes the property page whatever happened.
void addGridColumn(HostForm &form, Prompts &prompts);

// The Advanced page's controls for a new field, found by name under `page`.
// Fills `dbType` with the type list's entries in order.
void fillFieldTypes(QWidget *page);
// Click on SSPanel6: the generator's labels give way to the field's controls
// and the warning is shown.
void showNewFieldControls(QWidget *page, const DesignState &state, Prompts &prompts);
// Click on dbType: "dbText" shows the size box and its label.
void fieldTypeChosen(QWidget *page);
// Apply with the generator's labels hidden: creates the field from dbType,
// dbname and dbsize; true when it is on file and the designer is to close.
bool applyNewField(QWidget *page, HostForm &form, const DesignState &state, Prompts &prompts);

} // namespace morvane
