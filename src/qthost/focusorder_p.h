#pragma once

// Not part of the API: the focus chain among a form's controls (TabIndex).

#include "hostmodel/result.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QWidget;

namespace morvane {
class QtHostControl;
} // namespace morvane

namespace morvane::detail {

// The focus chain among the form's controls, rebuilt when it no longer
// matches the widgets' own chain.
struct FocusOrder
{
    std::vector<QWidget *> chain;
    std::unordered_map<QWidget *, int> position;
    // The positions before the first TabIndex change, as the host built them.
    std::optional<std::unordered_map<QWidget *, int>> built;
    // How many widgets Qt's ring held when the chain was last read: a bound
    // on a walk along it.
    size_t ringLength = 0;

    // Position of w, a control of `form` that takes the focus, among the
    // controls in the focus chain; -1 when it has none.
    int indexOf(
        QWidget *form, const std::vector<std::unique_ptr<QtHostControl>> &controls, QWidget *w);
    // Keeps the positions as they are now as those the host built, unless
    // kept already: the first change to a form calls it, since a change of a
    // control's TabStop or visibility moves the others in the chain.
    void keepBuilt(QWidget *form, const std::vector<std::unique_ptr<QtHostControl>> &controls);
    // Moves w, a control of `form`, from position `current` to `index`.
    Status move(QWidget *form, QWidget *w, int current, int index);
    // Puts each widget of `wanted` at the position it names, all at once:
    // the other controls keep their order in the positions left over, so a
    // file's TabIndex values give the chain they were saved from, whatever
    // the order they come in. A later entry for the same widget wins.
    void arrange(QWidget *form, const std::vector<std::unique_ptr<QtHostControl>> &controls,
        const std::vector<std::pair<QWidget *, int>> &wanted);
    // The moves of arrange made along `order`, the whole chain as it is to
    // be, while each leaves the positions before it as they were; the first
    // position that arrange must still check.
    size_t arrangeAlong(QWidget *form, const std::vector<QWidget *> &order);
    // Takes each control of the chain that holds another in `order` to just
    // before the first it holds.
    void holdersFirst(QWidget *form, std::vector<QWidget *> &order) const;
    // After w moved in its layout: the controls of that layout that take the
    // focus follow one another in the order the layout shows them, from
    // where the first of them was in the chain.
    void followLayout(
        QWidget *form, const std::vector<std::unique_ptr<QtHostControl>> &controls, QWidget *w);
};

} // namespace morvane::detail
