#pragma once

// Not part of the API: the cursor numbers of MousePointer and the automatic
// drag of DragMode 1.

#include "hostmodel/propertyvalue.h"
#include "hostmodel/result.h"
#include "qthost/qthostform.h"

class QMimeData;
class QWidget;

namespace morvane::detail {

Status setMousePointer(QWidget *w, const PropertyValue &value);
Result<PropertyValue> mousePointer(QWidget *w);
void armDrag(QWidget *w, bool on);

// QtHostForm::setDragRunner, droppedWidget and droppedHotSpot.
void setDragRunner(QtHostForm::DragRunner runner);
QWidget *droppedWidget(QWidget *form, const QMimeData *mime);
QPoint droppedHotSpot(const QMimeData *mime);

} // namespace morvane::detail
