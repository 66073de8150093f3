#pragma once

// Not part of the API: a tree's column headings, which are reported and set
// as a grid's columns are, and its top-level items, controls whose texts are
// their columns.
// The accessors for the property table.

#include "qthost/editproperties_p.h"
#include "qthost/propertytable_p.h"

#include <QString>

#include <functional>
#include <vector>

class QObject;
class QTreeWidget;

namespace morvane::detail {

// Per column; the table checks n against treeColumnCount first.
int treeColumnCount(const Access &a);
Result<PropertyValue> getTreeColumnCaption(const Access &a, int n);
Status setTreeColumnCaption(const Access &a, int n, const PropertyValue &v);
Result<PropertyValue> getTreeColumnWidth(const Access &a, int n);
Status setTreeColumnWidth(const Access &a, int n, const PropertyValue &v);

// A top-level item's text in column n, through the object that stands for it.
int treeItemColumnCount(const Access &a);
Result<PropertyValue> getTreeItemText(const Access &a, int n);
Status setTreeItemText(const Access &a, int n, const PropertyValue &v);

// The objects that stand for the top-level items of `tree`, kept under it and
// made on the first call (`make`), by the item's place: null for an item
// that has none.
std::vector<QObject *> treeItemObjects(
    QTreeWidget *tree, bool make, const std::function<QString()> &name);

} // namespace morvane::detail
