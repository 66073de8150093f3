#pragma once

#include "morvane_export.h"

#include <QString>

class QIODevice;
class QWidget;

namespace morvane {

// How deep the elements of a .ui file may nest: far beyond any real form
// (a widget in a layout item is three levels), far below what would exhaust
// the stack of Qt's form loader.
inline constexpr int MaxUiDepth = 512;

// Builds a form from a Qt Designer .ui file with QUiLoader, which also knows
// the data control (class DataControl or morvane::DataControl in the file).
// Returns null and sets `error` when the file cannot be read or built, or
// when its elements nest deeper than MaxUiDepth (checked before building).
MORVANE_EXPORT QWidget *loadUiForm(
    const QString &path, QWidget *parent = nullptr, QString *error = nullptr);
MORVANE_EXPORT QWidget *loadUiForm(
    QIODevice *device, QWidget *parent = nullptr, QString *error = nullptr);

} // namespace morvane
