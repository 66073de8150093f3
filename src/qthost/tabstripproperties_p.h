#pragma once

// Not part of the API: the tab strip and its pages.
// The accessors for the property table.

#include "qthost/propertytable_p.h"

namespace morvane::detail {

Result<PropertyValue> getTab(const Access &a);
Status setTab(const Access &a, const PropertyValue &v);
Result<PropertyValue> getTabs(const Access &a);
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

} // namespace morvane::detail
