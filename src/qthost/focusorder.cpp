#include "qthost/focusorder_p.h"

#include "qthost/qthostform.h"

#include <QWidget>

#include <algorithm>
#include <unordered_set>

namespace morvane::detail {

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
        for (size_t guard = 0; x && x != form && guard < limit; ++guard) {
            if (focusable.count(x) && !position.count(x)) {
                position.emplace(x, int(chain.size()));
                chain.push_back(x);
            }
            x = x->nextInFocusChain();
        }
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

Status FocusOrder::move(QWidget *w, int current, int index)
{
    if (!built)
        built = position;
    std::vector<QWidget *> order = chain;
    order.erase(order.begin() + current);
    const size_t at = std::min<size_t>(size_t(index), order.size());
    order.insert(order.begin() + std::ptrdiff_t(at), w);
    // One move puts w after its new predecessor; re-linking every pair
    // instead confuses Qt's chain where a page's controls follow their tab strip.
    if (at > 0) {
        QWidget::setTabOrder(order[at - 1], w);
    } else {
        for (size_t i = 0; i + 1 < order.size(); ++i)
            QWidget::setTabOrder(order[i], order[i + 1]);
    }
    chain.clear();
    position.clear();
    return {};
}

} // namespace morvane::detail
