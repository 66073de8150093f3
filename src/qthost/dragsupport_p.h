#pragma once

// Not part of the API: the cursor numbers of MousePointer and the automatic
// drag of DragMode 1.

#include "hostmodel/propertyvalue.h"
#include "hostmodel/result.h"
#include "qthost/propertytable_p.h"
#include "qthost/qthostform.h"

class QMimeData;
class QWidget;

namespace morvane::detail {

// The accessors for the property table.
Result<PropertyValue> getMousePointer(const Access &a);
Status setMousePointer(const Access &a, const PropertyValue &v);
Result<PropertyValue> getDragMode(const Access &a);
Status setDragMode(const Access &a, const PropertyValue &v);

// Arms w (and its inner parts) for the automatic drag, or disarms it.
void armDrag(QWidget *w, bool on);

// QtHostForm::setDragRunner, droppedWidget and droppedHotSpot.
void setDragRunner(QtHostForm::DragRunner runner);
QWidget *droppedWidget(QtHostForm::Private &form, const QMimeData *mime);
QPoint droppedHotSpot(const QMimeData *mime);

} // namespace morvane::detail
