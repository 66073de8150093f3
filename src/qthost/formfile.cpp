/*
 * Builds a form from a .ui file and renders a form to an image. The file is read whole into
 * memory, loaded from a buffer into a widget tree, given its missing databases if asked, and only
 * then wrapped in its host. Failures come back as an empty optional.
 */
#include "qthost/formfile.h"

#include "files/filelayer.h"
#include "qthost/datacontrol.h"
#include "qthost/formloader.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace morvane {

namespace {

void createMissingDatabases(QWidget *form, const QString &formPath)
{
    const QDir beside = QFileInfo(formPath).absoluteDir();
    for (DataControl *data : form->findChildren<DataControl *>()) {
        const QString db = data->databaseName();
        if (db.isEmpty() || QFileInfo::exists(db))
            continue;
        // Only the last suffix is dropped: for "data/shop.v2.db" the script is "shop.v2.sql" in
        // the form's directory, not in the database's.
        const QString script = beside.filePath(QFileInfo(db).completeBaseName() + ".sql");
        if (QFileInfo::exists(script))
            DataControl::createFromScript(db, script);
    }
}

} // namespace

std::optional<FormFile> openFormFile(
    const std::string &path, bool createDatabases, std::string &error)
{
    Result<std::string> bytes = defaultFileLayer().readFile(path);
    if (!bytes) {
        error = std::string(bytes.error().description());
        return std::nullopt;
    }
    QByteArray content = QByteArray::fromStdString(*bytes);
    QBuffer device(&content);
    device.open(QIODevice::ReadOnly);
    QString why;
    FormFile f;
    f.widget.reset(loadUiForm(&device, nullptr, &why));
    if (!f.widget) {
        error = "cannot load form " + path + ": " + why.simplified().toStdString();
        return std::nullopt;
    }
    if (createDatabases)
        createMissingDatabases(f.widget.get(), QString::fromLocal8Bit(path.c_str()));
    // The host gets a plain pointer while f.widget keeps ownership; FormFile declares the host
    // last, so it is destroyed before the widget.
    f.host = std::make_unique<QtHostForm>(f.widget.get());
    return f;
}

std::optional<std::string> renderFormPng(QWidget &form)
{
    form.show();
    // Runs the events that showing the form has queued, so that they are handled before the grab.
    QApplication::processEvents();
    QByteArray png;
    QBuffer device(&png);
    device.open(QIODevice::WriteOnly);
    if (!form.grab().save(&device, "PNG"))
        return std::nullopt;
    return png.toStdString();
}

} // namespace morvane
