#include "qthost/focusorder_p.h"

#include "qthost/layoutslots_p.h"
#include "qthost/qthostform.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>

#include <QWidget>

#include <algorithm>
#include <climits>
#include <unordered_set>

namespace morvane::detail {

namespace {

bool takesFocus(const QWidget *w)
{
    return w && w->focusPolicy() != Qt::NoFocus && !w->isHidden();
}

// The widgets of a layout that take the focus, in the order it shows them:
// along a box, row by row in a grid, label then field in a form layout.
void inLayoutOrder(QLayout *l, std::vector<QWidget *> &out)
{
    auto add = [&out](QLayoutItem *item) {
        if (!item)
            return;
        if (QWidget *w = item->widget()) {
            if (takesFocus(w))
                out.push_back(w);
        } else if (QLayout *sub = item->layout()) {
            inLayoutOrder(sub, out);
        }
    };
    if (auto *fl = qobject_cast<QFormLayout *>(l)) {
        for (int r = 0; r < fl->rowCount(); ++r)
            for (auto role :
                {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                add(fl->itemAt(r, role));
        return;
    }
    if (auto *grid = qobject_cast<QGridLayout *>(l)) {
        struct Cell
        {
            int row, column;
            QLayoutItem *item;
        };
        std::vector<Cell> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            cells.push_back({row, column, grid->itemAt(i)});
        }
        std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (const Cell &c : cells)
            add(c.item);
        return;
    }
    const auto *box = qobject_cast<QBoxLayout *>(l);
    const bool reversed = box
        && (box->direction() == QBoxLayout::RightToLeft
            || box->direction() == QBoxLayout::BottomToTop);
    for (int i = 0; i < l->count(); ++i)
        add(l->itemAt(reversed ? l->count() - 1 - i : i));
}

// Makes w the first of the form's controls that take the focus: those before
// it follow it, in their order. Qt's chain is a ring through the form, and
// Qt links only widgets that take the focus, taking the last control as
// linked to the first already: the form takes the focus while they move.
void putFirst(QWidget *form, QWidget *w)
{
    std::vector<QWidget *> before;
    for (QWidget *x = form->nextInFocusChain(); x && x != form && x != w;
         x = x->nextInFocusChain()) {
        // A compound control moves with what lies inside it.
        const bool inside = std::any_of(
            before.begin(), before.end(), [x](QWidget *b) { return b->isAncestorOf(x); });
        if (!inside && x->focusPolicy() != Qt::NoFocus && !x->isAncestorOf(w))
            before.push_back(x);
    }
    const Qt::FocusPolicy policy = form->focusPolicy();
    form->setFocusPolicy(Qt::TabFocus);
    QWidget *last = w;
    for (QWidget *x : before) {
        QWidget::setTabOrder(last, x);
        last = x;
    }
    form->setFocusPolicy(policy);
}

} // namespace

void FocusOrder::holdersFirst(QWidget *form, std::vector<QWidget *> &order) const
{
    // A control inside another of the chain (a tab strip's page, a group of
    // its own) cannot come before the control that holds it, which moves
    // with its insides: Qt's ring would break. The holder goes just before.
    std::unordered_set<const QWidget *> placed; // the controls before i
    size_t i = 0;
    while (i < order.size()) {
        QWidget *holder = nullptr;
        for (QWidget *p = order[i]->parentWidget(); p && p != form && !holder;
             p = p->parentWidget()) {
            if (position.count(p) && !placed.count(p))
                holder = p;
        }
        const auto at = holder
            ? std::find(order.begin() + std::ptrdiff_t(i) + 1, order.end(), holder)
            : order.end();
        if (at == order.end()) {
            placed.insert(order[i++]);
            continue;
        }
        order.erase(at);
        order.insert(order.begin() + std::ptrdiff_t(i), holder); // its own holders next
    }
}

int FocusOrder::indexOf(
    QWidget *form, const std::vector<std::unique_ptr<QtHostControl>> &controls, QWidget *w)
{
    auto it = position.find(w);
    bool fresh = !chain.empty() && it != position.end();
    if (fresh) {
        // Still the chain we know: the next control after w is the one recorded.
        const size_t i = size_t(it->second);
        QWidget *expected = i + 1 < chain.size() ? chain[i + 1] : nullptr;
        QWidget *next = w->nextInFocusChain();
        for (int guard = 0; next && next != w && guard < 64; ++guard) {
            if (position.count(next) || next == form)
                break;
            next = next->nextInFocusChain();
        }
        if (next == form)
            next = nullptr;
        fresh = next == expected || (expected && !position.count(next));
    }
    if (!fresh) {
        // Only controls that take the focus have a place in the order Qt can change.
        std::unordered_set<QWidget *> focusable;
        for (const auto &c : controls) {
            if (c->widget() && c->widget()->focusPolicy() != Qt::NoFocus)
                focusable.insert(c->widget());
        }
        chain.clear();
        position.clear();
        const size_t limit = form->findChildren<QWidget *>().size() + 2;
        QWidget *x = form->nextInFocusChain();
        size_t guard = 0;
        for (; x && x != form && guard < limit; ++guard) {
            if (focusable.count(x) && !position.count(x)) {
                position.emplace(x, int(chain.size()));
                chain.push_back(x);
            }
            x = x->nextInFocusChain();
        }
        ringLength = guard + 2;
        it = position.find(w);
        if (it == position.end())
            return -1;
    }
    return it->second;
}

void FocusOrder::keepBuilt(
    QWidget *form, const std::vector<std::unique_ptr<QtHostControl>> &controls)
{
    if (built || !form)
        return;
    for (const auto &c : controls) {
        if (c->widget()) {
            (void)indexOf(form, controls, c->widget()); // brings the chain up to date
            break;
        }
    }
    built = position;
}

Status FocusOrder::move(QWidget *form, QWidget *w, int current, int index)
{
    if (!built)
        built = position;
    std::vector<QWidget *> order = chain;
    order.erase(order.begin() + current);
    const size_t at = std::min<size_t>(size_t(index), order.size());
    order.insert(order.begin() + std::ptrdiff_t(at), w);
    // One move puts w after its new predecessor; re-linking every pair
    // instead confuses Qt's chain where a page's controls follow their tab strip.
    if (at > 0)
        QWidget::setTabOrder(order[at - 1], w);
    else
        putFirst(form, w);
    chain.clear();
    position.clear();
    return {};
}

void FocusOrder::arrange(QWidget *form, const std::vector<std::unique_ptr<QtHostControl>> &controls,
    const std::vector<std::pair<QWidget *, int>> &wanted)
{
    if (wanted.empty() || !form)
        return;
    // The chain as the whole file left it: a TabStop it set after a TabIndex
    // takes a control into the chain or out of it.
    chain.clear();
    position.clear();
    (void)indexOf(form, controls, wanted.front().first);
    if (!built)
        built = position;
    const size_t n = chain.size();
    // The last entry of each widget in the chain, lowest position first.
    std::vector<std::pair<QWidget *, int>> asked;
    std::unordered_set<QWidget *> seen;
    for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) {
        if (it->first && position.count(it->first) && seen.insert(it->first).second)
            asked.push_back(*it);
    }
    // Two asking for one place: the earlier record takes it.
    std::reverse(asked.begin(), asked.end());
    std::stable_sort(asked.begin(), asked.end(),
        [](const auto &a, const auto &b) { return a.second < b.second; });
    if (asked.empty())
        return;
    std::vector<QWidget *> order(n, nullptr);
    for (const auto &[w, index] : asked) {
        // Two asking for one place (or one past the end): the next free one,
        // else the last free one before it.
        size_t at = std::min(size_t(std::max(index, 0)), n - 1);
        while (at < n && order[at])
            ++at;
        if (at == n) {
            at = n - 1;
            while (order[at])
                --at;
        }
        order[at] = w;
    }
    size_t free = 0;
    for (QWidget *x : chain) {
        if (seen.count(x))
            continue;
        while (order[free])
            ++free;
        order[free] = x;
    }
    holdersFirst(form, order);
    // Position by position from the first: each move only shifts controls
    // after the positions already right.
    size_t i = arrangeAlong(form, order);
    for (; i < n; ++i) {
        const int current = indexOf(form, controls, order[i]);
        if (current >= 0 && size_t(current) != i)
            (void)move(form, order[i], current, int(i));
    }
}

size_t FocusOrder::arrangeAlong(QWidget *form, const std::vector<QWidget *> &order)
{
    // Where no control of the chain holds another, a move carries no other
    // control with it, so the positions before it stay right and whether a
    // control stands where it should is told by the control before it: no
    // reading of the whole chain after each move, which made a file of many
    // TabIndex lines take time by the square of the form's controls.
    // The chain's controls stay the same ones while they move: `position`
    // tells them apart, its numbers no longer right after the first move.
    const auto inChain = [this](QWidget *x) { return position.count(x) != 0; };
    for (QWidget *x : chain) {
        for (QWidget *p = x->parentWidget(); p && p != form; p = p->parentWidget()) {
            if (inChain(p))
                return 0;
        }
    }
    // The next control of the chain after x in Qt's ring; null at the form.
    auto nextControl = [&](QWidget *x) -> QWidget * {
        x = x->nextInFocusChain();
        for (size_t guard = 0; x && x != form && guard < ringLength; ++guard) {
            if (inChain(x))
                return x;
            x = x->nextInFocusChain();
        }
        return nullptr;
    };
    const size_t n = order.size();
    bool moved = false;
    size_t i = 0;
    for (; i < n; ++i) {
        QWidget *before = i > 0 ? order[i - 1] : form;
        QWidget *w = order[i];
        if (nextControl(before) == w)
            continue;
        if (i > 0)
            QWidget::setTabOrder(before, w);
        else
            putFirst(form, w);
        moved = true;
        // Not where it should be after all: the chain is read again from here.
        if (nextControl(before) != w) {
            ++i;
            break;
        }
    }
    if (moved) {
        chain.clear();
        position.clear();
    }
    return i;
}

void FocusOrder::followLayout(
    QWidget *form, const std::vector<std::unique_ptr<QtHostControl>> &controls, QWidget *w)
{
    QLayout *l = placingLayout(w);
    if (!l)
        return;
    // The outermost layout of the container: a form layout's row may hold a box.
    while (auto *outer = qobject_cast<QLayout *>(l->parent()))
        l = outer;
    std::vector<QWidget *> order;
    inLayoutOrder(l, order);
    if (order.size() < 2)
        return;
    // The chain as it is, known before the first change to it.
    (void)indexOf(form, controls, order.front());
    if (!built)
        built = position;
    const auto rank = [this](QWidget *x) {
        const auto it = position.find(x);
        return it == position.end() ? INT_MAX : it->second;
    };
    QWidget *earliest = *std::min_element(
        order.begin(), order.end(), [&](QWidget *a, QWidget *b) { return rank(a) < rank(b); });
    if (earliest != order.front()) {
        // The first one takes the place of the earliest: after the control
        // before it, or first of all.
        QWidget *before = earliest->previousInFocusChain();
        while (before && before != form && !takesFocus(before))
            before = before->previousInFocusChain();
        if (before && before != form && before != order.front()) {
            QWidget::setTabOrder(before, order.front());
        } else {
            putFirst(form, order.front());
        }
    }
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    chain.clear();
    position.clear();
}

} // namespace morvane::detail
