#pragma once

#include "hostmodel/result.h"

#include <QStringList>

namespace morvane {

// The names of the tables and views of the database a DatabaseName names
// (an SQLite file or a PostgreSQL connection text), in the database's order.
// Fails (3024) when the file is missing or is no database, (3151) when the
// server cannot be reached.
Result<QStringList> databaseTables(const QString &databaseName);

// The field names of one table, in field order. Fails like databaseTables,
// or (3265) when the database has no such table.
Result<QStringList> databaseFields(const QString &databaseName, const QString &table);

} // namespace morvane
