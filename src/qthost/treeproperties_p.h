#pragma once

// Not part of the API: a tree's column headings, which are reported and set
// as a grid's columns are.
// The accessors for the property table.

#include "qthost/editproperties_p.h"
#include "qthost/propertytable_p.h"

namespace morvane::detail {

// Per column; the table checks n against treeColumnCount first.
int treeColumnCount(const Access &a);
Result<PropertyValue> getTreeColumnCaption(const Access &a, int n);
Status setTreeColumnCaption(const Access &a, int n, const PropertyValue &v);
Result<PropertyValue> getTreeColumnWidth(const Access &a, int n);
Status setTreeColumnWidth(const Access &a, int n, const PropertyValue &v);

} // namespace morvane::detail
