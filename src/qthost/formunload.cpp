/*
 * Takes a form back to its designed state: controls loaded at run time go first, then databases
 * close, and only the controls that remain get their design values back. The form itself is
 * restored, marked unsettled and hidden last.
 */
#include "qthost/formunload_p.h"

#include "qthost/datacontrol.h"
#include "qthost/designvalues_p.h"
#include "qthost/formsettling_p.h"
#include "qthost/pendingrecords_p.h"
#include "qthost/qthostcontrol_p.h"
#include "qthost/qthostform_p.h"

namespace morvane::detail {

Status unloadForm(QtHostForm::Private &f)
{
    if (!f.widget)
        return errors::noObject();
    f.prune();
    for (auto &c : f.controls) {
        QtHostControl::Private &d = QtHostControl::Private::of(*c);
        if (d.loaded) {
            c->widget()->hide();
            c->widget()->deleteLater();
            // The deletion is only queued by deleteLater, so the pointer is cleared now for the
            // control to count as gone at once.
            d.widget.clear();
            f.someDied = true;
        }
    }
    f.prune();
    for (DataControl *data : f.widget->findChildren<DataControl *>())
        data->close();
    for (auto &c : f.controls)
        restoreDesignValues(QtHostControl::Private::of(*c));
    restoreDesignValues(QtHostControl::Private::of(*f.self));
    f.focusOrderChanged = false;
    // The next load reads its layout again, records of missing controls included.
    if (f.pending)
        f.pending->clear();
    unsettle(f);
    f.widget->hide();
    return {};
}

} // namespace morvane::detail
