#pragma once

#include <QString>

class QIODevice;
class QWidget;

namespace morvane {

// Builds a form from a Qt Designer .ui file with QUiLoader, which also knows
// the data control (class DataControl or morvane::DataControl in the file).
// Returns null and sets `error` when the file cannot be read or built.
QWidget *loadUiForm(const QString &path, QWidget *parent = nullptr, QString *error = nullptr);
QWidget *loadUiForm(QIODevice *device, QWidget *parent = nullptr, QString *error = nullptr);

} // namespace morvane
