#include "designer/databaselists.h"

#include "qthost/database.h"

namespace morvane {

Result<QStringList> databaseTables(const QString &databaseName)
{
    Database db;
    if (Status s = db.open(databaseName, Database::Access::ReadOnly); !s)
        return s.error();
    return db.tables();
}

Result<QStringList> databaseFields(const QString &databaseName, const QString &table)
{
    Database db;
    if (Status s = db.open(databaseName, Database::Access::ReadOnly); !s)
        return s.error();
    // The record source finds its table as a new field does, letter case aside.
    Result<TableDefinition> found = db.table(table);
    if (!found)
        return errors::noSuchItem();
    return found->fields;
}

} // namespace morvane
