#pragma once

// A Qt form attached to the library with what a save needs, in a temporary
// current folder, for the tests that save a form and build it again.

#include "files/filelayer.h"
#include "layout/layoutreader.h"
#include "prompts/scriptedprompts.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"
#include "support/recordingindicator.h"
#include "support/tempcwd.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace morvane::testing {

struct FormSaving
{
    using Builder = std::function<std::unique_ptr<QWidget>()>;

    FormSaving(Builder builder, std::string baseName)
        : build(std::move(builder))
        , widget(build())
        , form(QtHostForm::forWidget(widget.get()))
    {
        state.targetForm = &form;
        state.baseName = std::move(baseName);
        state.lastControlIndex = form.controlCount() - 1;
    }

    // The form built anew, as on the application's next start, with the
    // saved layout `file` read into it.
    std::unique_ptr<QWidget> restarted(const std::string &file) const
    {
        std::unique_ptr<QWidget> again = build();
        QtHostForm &host = QtHostForm::forWidget(again.get());
        DesignState reading;
        host.beginApply();
        readLayoutFile(host, file, reading);
        (void)host.finishApply();
        return again;
    }

    TempCurrentDir dir;
    Builder build;
    std::unique_ptr<QWidget> widget;
    QtHostForm &form;
    DesignState state;
    ScriptedPrompts prompts;
    RecordingIndicator indicator;
    FileLayer files;
};

} // namespace morvane::testing
