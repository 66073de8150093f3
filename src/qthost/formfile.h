#pragma once

#include "qthost/qthostform.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace morvane {

// A form built from a .ui file, with its adapter: what the tool works on.
struct FormFile
{
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QtHostForm> host;
};

// Reads a .ui file through the file layer (regular files only) and builds
// it with loadUiForm. With `createDatabases`, a data control's missing
// database is made from the .sql script of the same name beside the form
// (that runs the script: only for forms the user trusts). Empty, with the
// file layer's message or "cannot load form <path>: <why>" in `error`, when
// the file cannot be read or built.
std::optional<FormFile> openFormFile(
    const std::string &path, bool createDatabases, std::string &error);

// The form shown and rendered as PNG bytes; empty when it cannot be encoded.
std::optional<std::string> renderFormPng(QWidget &form);

} // namespace morvane
