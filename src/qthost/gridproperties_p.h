#pragma once

// Not part of the API: the grid and its columns.
// The accessors for the property table.

#include "qthost/editproperties_p.h"
#include "qthost/propertytable_p.h"

#include <optional>

namespace morvane::detail {

Result<PropertyValue> getCols(const Access &a);
Status setCols(const Access &a, const PropertyValue &v);
Result<PropertyValue> getRows(const Access &a);
Status setRows(const Access &a, const PropertyValue &v);
Result<PropertyValue> getCol(const Access &a);
Status setCol(const Access &a, const PropertyValue &v);
Result<PropertyValue> getRow(const Access &a);
Status setRow(const Access &a, const PropertyValue &v);

// Makes the cell at row and column of the grid `g` current, each one left
// out keeping the current cell's (or the first); fails past the grid's size.
Status setCurrentCell(QWidget *g, std::optional<int> row, std::optional<int> column);

// Per column; the table checks n against columnCount first.
int columnCount(const Access &a);
Result<PropertyValue> getColumnObject(const Access &a, int n);
Result<PropertyValue> getColumnCaption(const Access &a, int n);
Status setColumnCaption(const Access &a, int n, const PropertyValue &v);
Result<PropertyValue> getColumnWidth(const Access &a, int n);
Status setColumnWidth(const Access &a, int n, const PropertyValue &v);
Result<PropertyValue> getColumnVisible(const Access &a, int n);
Status setColumnVisible(const Access &a, int n, const PropertyValue &v);
Result<PropertyValue> getColumnAlignment(const Access &a, int n);
Status setColumnAlignment(const Access &a, int n, const PropertyValue &v);
Result<PropertyValue> getColumnDataField(const Access &a, int n);
Status setColumnDataField(const Access &a, int n, const PropertyValue &v);
Result<PropertyValue> getColumnLocked(const Access &a, int n);
Status setColumnLocked(const Access &a, int n, const PropertyValue &v);
Result<PropertyValue> getColumnNumberFormat(const Access &a, int n);
Status setColumnNumberFormat(const Access &a, int n, const PropertyValue &v);
Result<PropertyValue> getColumnDefaultValue(const Access &a, int n);
Status setColumnDefaultValue(const Access &a, int n, const PropertyValue &v);
Result<PropertyValue> getColumnLeft(const Access &a, int n);
Result<PropertyValue> getColIndex(const Access &a, int n);
Result<PropertyValue> getColumnValue(const Access &a, int n);
Status setColumnValue(const Access &a, int n, const PropertyValue &v);

} // namespace morvane::detail
