/*
 * Runs a short chain of member calls: the first step finds a control on the form, and an optional
 * second step acts on it. A grid gains or loses a column, a control takes an item, or a control is
 * refreshed. Arguments and limits are checked before a grid is touched, so a refused column call
 * leaves it as it was. Around a column change, the design values are kept first and the changes
 * noted afterwards.
 */
#include "qthost/membercalls_p.h"

#include "qthost/controlfinding_p.h"
#include "qthost/datacontrol.h"
#include "qthost/designvalues_p.h"
#include "qthost/fileencoding.h"
#include "qthost/qthostcontrol_p.h"
#include "qthost/qthostform_p.h"

#include <QTableWidget>

#include <cmath>

namespace morvane::detail {

using P = PropertyValue;

Result<PropertyValue> callMember(QtHostForm::Private &f, std::span<const MemberCall> chain)
{
    if (chain.empty() || !f.widget)
        return errors::noObject();
    const MemberCall &first = chain[0];
    QtHostControl *target = nullptr;
    if (first.args.empty()) {
        target = findControl(f, first.name);
    } else if (auto n = numberFrom(first.args[0])) {
        // On an array the argument is the element; a single control is its own element 0.
        target = findControl(f, first.name, int(std::lround(*n)));
        // Grid(0) may mean a lone control. One that carries an index belongs to an array, so it is
        // turned down here: element 0 of an array without one is not found, rather than another
        // element being taken.
        if (!target && *n == 0) {
            target = findControl(f, first.name);
            if (target && QtHostControl::Private::of(*target).index)
                target = nullptr;
        }
    }
    if (!target || !target->object())
        return errors::methodNotFound();
    // A single step yields the control's name, wrapped as an object value.
    if (chain.size() == 1)
        return P::object(P::text(target->controlName()));
    if (chain.size() > 2)
        return errors::noSuchProperty();

    const MemberCall &call = chain[1];
    QtHostControl::Private &d = QtHostControl::Private::of(*target);
    QWidget *w = target->widget();
    if ((call.name == "Add" || call.name == "Remove") && d.kind == WidgetKind::Grid) {
        if (call.args.size() != 1)
            return errors::wrongArguments();
        auto at = numberFrom(call.args[0]);
        if (!at)
            return errors::typeMismatch();
        auto *grid = static_cast<QTableWidget *>(w);
        const int column = int(std::lround(*at));
        // Remove takes out a column Add put in (an undo).
        const bool add = call.name == "Add";
        // With 3 columns, Add takes 0 to 3, where 3 appends, and Remove takes 0 to 2.
        if (column < 0 || column > grid->columnCount() - (add ? 0 : 1))
            return errors::outOfRange();
        if (!add) {
            keepDesignValues(d);
            grid->removeColumn(column);
            noteAllColumnsChanged(d);
            noteChanged(d, "Cols");
            return P();
        }
        if (auto s = withinBound(grid->columnCount() + 1, bounds::GridColumns, "columns"); !s)
            return s.error();
        // Widened to 64 bits before multiplying, so columns times rows cannot overflow an int.
        if (auto s = withinBound(std::int64_t(grid->columnCount() + 1) * grid->rowCount(),
                bounds::GridCells, "cells");
            !s)
            return s.error();
        // Must come after the checks and before the insertion, while the grid still has its old
        // columns.
        keepDesignValues(d);
        grid->insertColumn(column);
        // Without an item the header would show the column's number; an empty one leaves it blank.
        // The grid owns the item.
        grid->setHorizontalHeaderItem(column, new QTableWidgetItem(QString()));
        noteAllColumnsChanged(d);
        noteChanged(d, "Cols");
        return P();
    }
    if (call.name == "AddItem" && call.args.size() == 1) {
        if (auto s = target->addItem(call.args[0].defaultValue().toText()); !s)
            return s.error();
        return P();
    }
    if (call.name == "Refresh" && call.args.empty()) {
        if (auto *data = qobject_cast<DataControl *>(w)) {
            // Only a data control has records to fetch again; other controls are just repainted. A
            // failed fetch returns its error before the repaint.
            if (!data->refresh())
                return errors::recordSourceFailed(toFileBytes(data->lastError()));
        }
        if (w)
            w->update();
        return P();
    }
    return errors::noSuchProperty();
}

} // namespace morvane::detail
