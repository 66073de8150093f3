/*
 * Declares the functions that read and write one property each, in the shapes the table's entries
 * store as plain function pointers. A simple accessor gets only an Access, which carries the
 * widget or action, the form and the kind; a per-element accessor also gets n, counted from 0. The
 * per-element ones rely on IndexedEntry::read and write having compared n with tabCount or
 * columnCount, so a direct call has to make that check itself. Errors travel back in the Result or
 * Status.
 */
#pragma once

// Not part of the API: the accessors of the property families that live in
// files of their own, for the table in propertytable.cpp.

#include "qthost/propertytable_p.h"

#include <Qt>

namespace morvane::detail {

// Alignment numbers 0 left, 1 right, 2 centre, as Qt flags.
inline constexpr Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};

// Whether a picture property shows the handle v already (pictures of labels,
// buttons and tab pages).
bool showsHandle(const Result<PropertyValue> &current, const PropertyValue &v);

// ---- geometry (geometryproperties.cpp) --------------------------------------

Result<PropertyValue> getLeft(const Access &a);
Result<PropertyValue> getTop(const Access &a);
Result<PropertyValue> getWidth(const Access &a);
Result<PropertyValue> getHeight(const Access &a);
// The table flags the four geometry entries as Geometry, so QtHostControl::setProperty returns
// straight after these setters and does not compare values; the placement has to note its own
// change.
Status setLeft(const Access &a, const PropertyValue &v);
Status setTop(const Access &a, const PropertyValue &v);
Status setWidth(const Access &a, const PropertyValue &v);
Status setHeight(const Access &a, const PropertyValue &v);

// ---- the tab strip (tabstripproperties.cpp) ---------------------------------

Result<PropertyValue> getTab(const Access &a);
Status setTab(const Access &a, const PropertyValue &v);
Result<PropertyValue> getTabs(const Access &a);
// Flagged PageCount in the table, because a new value changes which n the per-page accessors below
// may be given.
Status setTabs(const Access &a, const PropertyValue &v);
Result<PropertyValue> getTabOrientation(const Access &a);
Status setTabOrientation(const Access &a, const PropertyValue &v);
Result<PropertyValue> getTabHeight(const Access &a);
Status setTabHeight(const Access &a, const PropertyValue &v);

// Per page; the table checks n against tabCount first.
int tabCount(const Access &a);
Result<PropertyValue> getTabCaption(const Access &a, int n);
Status setTabCaption(const Access &a, int n, const PropertyValue &v);
Result<PropertyValue> getTabEnabled(const Access &a, int n);
Status setTabEnabled(const Access &a, int n, const PropertyValue &v);
Result<PropertyValue> getTabVisible(const Access &a, int n);
Status setTabVisible(const Access &a, int n, const PropertyValue &v);
Result<PropertyValue> getTabPicture(const Access &a, int n);
Status setTabPicture(const Access &a, int n, const PropertyValue &v);

// ---- menus and actions (actionproperties.cpp) -------------------------------

Result<PropertyValue> getActionName(const Access &a);
// Serves menus and actions alike, since a menu is reached through its menu action.
Result<PropertyValue> getActionCaption(const Access &a);
Status setActionCaption(const Access &a, const PropertyValue &v);
Result<PropertyValue> getActionVisible(const Access &a);
Status setActionVisible(const Access &a, const PropertyValue &v);
Result<PropertyValue> getActionEnabled(const Access &a);
Status setActionEnabled(const Access &a, const PropertyValue &v);
// Registered for actions but not for menus, so on a menu the name finds no entry in the table.
Result<PropertyValue> getActionChecked(const Access &a);
Status setActionChecked(const Access &a, const PropertyValue &v);

// ---- the grid (gridproperties.cpp) ------------------------------------------

Result<PropertyValue> getCols(const Access &a);
// Flagged ColumnCount: after a change, an n that passed the columnCount check before may no longer
// pass it.
Status setCols(const Access &a, const PropertyValue &v);
Result<PropertyValue> getRows(const Access &a);
Status setRows(const Access &a, const PropertyValue &v);
Result<PropertyValue> getCol(const Access &a);
// Col and Row share the CurrentCell flag, so PropertyEntry::sharesValue treats them as two names
// of one value.
Status setCol(const Access &a, const PropertyValue &v);
Result<PropertyValue> getRow(const Access &a);
Status setRow(const Access &a, const PropertyValue &v);

// Per column; the table checks n against columnCount first.
int columnCount(const Access &a);
// Reads Columns(n) itself. The same table entry writes through setColumnValue, so assigning to the
// column sets its value and does not replace an object.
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
// Has no setter: the table holds a null one for this and for getColIndex, and a write is answered
// with readOnly.
Result<PropertyValue> getColumnLeft(const Access &a, int n);
Result<PropertyValue> getColIndex(const Access &a, int n);
// Registered under both Value and Text, so the two names read and write the same thing.
Result<PropertyValue> getColumnValue(const Access &a, int n);
Status setColumnValue(const Access &a, int n, const PropertyValue &v);

} // namespace morvane::detail
