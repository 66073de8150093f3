#pragma once

#include "hostmodel/result.h"

#include <QStringList>

namespace morvane {

// The names of the tables and views of an SQLite database file, in the
// database's order. Fails (3024) when the file is missing or is no database.
Result<QStringList> databaseTables(const QString &databaseFile);

// The field names of one table, in field order. Fails (3024) like
// databaseTables, or (3265) when the database has no such table.
Result<QStringList> databaseFields(const QString &databaseFile, const QString &table);

} // namespace morvane
