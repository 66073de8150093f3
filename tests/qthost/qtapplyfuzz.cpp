/*
 * Runs one fuzz input through the Qt adapter. prepareQtApplyFuzzDirectory has to come first, since
 * it makes the database. Each run then builds a new form, applies the layout, shows, dumps and
 * unloads it, so no widget carries over to the next input. A form or database that cannot be set
 * up aborts the process.
 */
#include "qthost/qtapplyfuzz.h"

#include "layout/dumpwriter.h"
#include "layout/layoutreader.h"
#include "qthost/datacontrol.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>

#include <cstdlib>
#include <memory>
#include <string>

namespace morvane::testing {

namespace {

const QString FormDirectory = QStringLiteral(MORVANE_TEST_DATA "/qtapply/");

const QByteArray &formBytes()
{
    // Read once per process; later runs take the bytes from memory.
    static const QByteArray bytes = [] {
        QFile file(FormDirectory + "form.ui");
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        return file.readAll();
    }();
    return bytes;
}

} // namespace

void prepareQtApplyFuzzDirectory(const std::filesystem::path &dir)
{
    const QString database = QString::fromStdString((dir / "fuzz.db").string());
    if (!DataControl::createFromScript(database, FormDirectory + "form.sql"))
        std::abort();
}

void runQtApplyFuzzInput(std::string_view data)
{
    // With no marker, split is npos: substr(0, npos) takes the whole input as the layout and the
    // help list is empty. "A\xff\xfeB" gives layout "A" and help list "B".
    const size_t split = data.find("\xff\xfe");
    const std::string_view layout = data.substr(0, split);
    const std::string helpList(
        split == std::string_view::npos ? std::string_view() : data.substr(split + 2));

    QByteArray ui = formBytes();
    QBuffer device(&ui);
    std::unique_ptr<QWidget> form(loadUiForm(&device));
    if (!form)
        std::abort();
    QtHostForm &host = QtHostForm::forWidget(form.get());
    DesignState state;
    state.lastControlIndex = host.controlCount() - 1;
    applyLayout(host, layout, state,
        [&](std::string_view) -> std::optional<std::string> { return helpList; });

    form->show();
    QApplication::processEvents();
    state.lastControlIndex = host.controlCount() - 1;
    (void)fullDumpOf(host);
    (void)host.unloadForm();
    form.reset();
    // Widgets deleted later (a cloned element's parts) go now, not at the end of the run.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace morvane::testing
