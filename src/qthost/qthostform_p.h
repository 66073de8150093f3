#pragma once

// Not part of the API: what a QtHostForm keeps of its form, for the
// adapter's own files.

#include "qthost/focusorder_p.h"
#include "qthost/layoutslots_p.h"
#include "qthost/qthostform.h"

#include <QPointer>
#include <QSize>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace morvane {

namespace detail {
class FormView;
class PendingRecords;
} // namespace detail

class QtHostForm::Private
{
public:
    Private(QtHostForm &form, QWidget *widget);
    ~Private();

    static Private &of(const QtHostForm &f) { return *f.d; }

    // Drops the controls whose widget or action was destroyed.
    void prune();
    // Forgets findControl's index, after the list changed other than by
    // controls added at its end.
    void forgetNames();

    QtHostForm &form;
    QPointer<QWidget> widget;
    std::vector<std::unique_ptr<QtHostControl>> controls;
    // Told when a control's widget is destroyed, so that the list is only
    // searched for dead controls after one died.
    std::unique_ptr<QObject> watch;
    bool someDied = false;
    bool scanned = false; // the form as the host built it has been named
    // findControl's index of `controls`, for the first `namedControls`
    // entries, so that creating N elements looks each up at once: by name
    // (controls that are no element), by name and element number, and by
    // name alone whatever the element. A key two controls hold is kept as
    // shared, so that a look-up never settles on one of them.
    struct Named
    {
        size_t position;
        bool shared;
    };
    std::unordered_map<std::string, Named> byName;
    std::unordered_map<std::string, Named> byElement;
    std::unordered_map<std::string, Named> byAnyElement;
    size_t namedControls = 0;
    std::unique_ptr<QtHostControl> self; // the form's own properties
    detail::FocusOrder focus;
    std::unique_ptr<detail::FormView> built;
    std::unique_ptr<detail::FormView> designed;
    bool settled = false;
    // Set when only these controls changed since the form was settled.
    std::unique_ptr<detail::ChangedControls> changed;
    bool holdSettling = false; // while design values are kept
    bool applying = false;
    // Geometry reads as the user set it (a save's dump, the design values
    // kept), not where the layouts now show it.
    bool geometryAsSet = false;
    // A file being applied set a TabIndex other than the control's place
    // then: its moves leave the focus order as the file has it, and its
    // TabIndex values apply at its end, lowest first, so that each control
    // ends where the file says whatever the order of its records.
    bool tabIndexFromFile = false;
    std::vector<std::pair<QPointer<QWidget>, int>> tabIndexes;
    // The library set a TabIndex since the form was built or unloaded.
    bool focusOrderChanged = false;
    // A grid's current cell a file gave, made current once the whole file
    // applied: the file's Cols and Rows come after Col and Row and may grow
    // the grid to hold it.
    struct PendingCell
    {
        QPointer<QWidget> grid;
        std::optional<int> row, column;
    };
    std::vector<PendingCell> pendingCells;
    // The form's size a file asked for while the form could not shrink to it.
    std::optional<QSize> sizeAfterApply;
    // The least size the form's layout gave the form when it last ran, kept
    // while the layout waits to run again: asking the layout then would
    // measure every control of the form.
    std::optional<QSize> layoutMinimum;
    // Records of the layout read at load for controls the application makes later.
    std::unique_ptr<detail::PendingRecords> pending;
};

} // namespace morvane
