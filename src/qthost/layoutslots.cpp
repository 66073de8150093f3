#include "qthost/layoutslots_p.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <sstream>
#include <utility>
#include <vector>

namespace morvane::detail {

namespace {

// A hidden tab widget leaves its pages unplaced until it is shown; this is
// the placing its showing does.
struct TabFrame : QTabWidget
{
    static void placePages(QTabWidget *t)
    {
        auto *stack = t->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (!stack)
            return;
        QStyleOptionTabWidgetFrame option;
        (t->*(&TabFrame::initStyleOption))(&option);
        t->tabBar()->setGeometry(
            t->style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, t));
        stack->setGeometry(t->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, t));
    }
};

// Runs w's own layout and places what showing it would place, its
// children's insides aside.
void settleWidget(QWidget *w)
{
    if (QLayout *l = w->layout())
        l->activate();
    // A hidden widget keeps its resize pending until it is shown, and its own
    // layout waits for it: deliver it now, as showing would.
    if (!w->isVisible() && w->testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent resized(w->size(), QSize());
        QCoreApplication::sendEvent(w, &resized);
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(w); tabs && !tabs->isVisible())
        TabFrame::placePages(tabs);
    // A stack places only its current page; the others keep whatever size
    // they were made with until they are shown. Each gets the place showing
    // it would give, so that what it holds is laid out as the user will see it.
    if (auto *stack = qobject_cast<QStackedWidget *>(w)) {
        const QRect place = stack->layout() && !stack->layout()->geometry().isNull()
            ? stack->layout()->geometry()
            : stack->contentsRect();
        for (int i = 0; i < stack->count(); ++i) {
            QWidget *page = stack->widget(i);
            if (page != stack->currentWidget() && page->geometry() != place)
                page->setGeometry(place);
        }
    }
}

void settleTree(QWidget *w)
{
    settleWidget(w);
    for (QObject *o : w->children()) {
        auto *child = qobject_cast<QWidget *>(o);
        if (!child || child->isWindow())
            continue;
        // Showing gives a widget nobody sized and no layout places its size hint.
        if (!child->isVisible() && !child->isHidden() && !child->testAttribute(Qt::WA_Resized)
            && !w->layout()) {
            child->adjustSize();
            child->setAttribute(Qt::WA_Resized, false);
        }
        settleTree(child);
    }
}

QLayout *layoutHolding(QLayout *l, const QWidget *w)
{
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem *item = l->itemAt(i);
        if (item->widget() == w)
            return l;
        if (QLayout *sub = item->layout()) {
            if (QLayout *found = layoutHolding(sub, w))
                return found;
        }
    }
    return nullptr;
}

QLayout *managingLayout(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (!parent || w->isWindow() || !parent->layout())
        return nullptr;
    return layoutHolding(parent->layout(), w);
}

bool movableKind(const QLayout *l)
{
    return qobject_cast<const QBoxLayout *>(l) || qobject_cast<const QGridLayout *>(l)
        || qobject_cast<const QFormLayout *>(l);
}

bool isPlain(const QWidget *w)
{
    return w->metaObject() == &QWidget::staticMetaObject;
}

// Layouts of widgets whose children the host placed: not the inner layout of
// a button box or any other of Qt's own compound widgets.
bool holdsHostWidgets(const QWidget *owner, const QWidget *form)
{
    if (owner == form || isPlain(owner) || qobject_cast<const QGroupBox *>(owner)
        || owner->metaObject() == &QFrame::staticMetaObject)
        return true;
    const char *name = owner->metaObject()->className();
    return name[0] != 'Q' && std::string_view(name).find("::") == std::string_view::npos;
}

void collectLayouts(QLayout *l, std::vector<QLayout *> &out)
{
    if (movableKind(l))
        out.push_back(l);
    for (int i = 0; i < l->count(); ++i) {
        if (QLayout *sub = l->itemAt(i)->layout())
            collectLayouts(sub, out);
    }
}

// The series of layout changes running on the GUI thread, if any.
MoveSeries *g_series = nullptr;

QRect inForm(const QRect &r, const QWidget *owner, const QWidget *form)
{
    return owner == form ? r : QRect(owner->mapTo(form, r.topLeft()), r.size());
}

// A box that runs left to right or right to left.
bool runsAcross(const QBoxLayout *box)
{
    return box->direction() == QBoxLayout::LeftToRight
        || box->direction() == QBoxLayout::RightToLeft;
}

// Distance of a point from a range, 0 inside.
int gap(int v, int from, int to)
{
    return v < from ? from - v : v > to ? v - to : 0;
}

struct Target
{
    QLayout *layout = nullptr;
    int index = -1; // box: position; form layout: row
    int row = 0, column = 0; // grid cell
};

// Runs the layouts from the form down to l's container, outermost first, as
// showing would, where Qt marked them to run again and they have not yet.
void layOutAgain(QLayout *l, QWidget *form)
{
    std::vector<QWidget *> chain;
    for (QWidget *p = l->parentWidget(); p; p = p == form ? nullptr : p->parentWidget())
        chain.push_back(p);
    for (auto p = chain.rbegin(); p != chain.rend(); ++p) {
        if (QLayout *own = (*p)->layout())
            own->activate();
    }
}

// The layout of the form whose area holds the point, the innermost one when
// they nest, among those that may take w: the layouts of the shown widgets
// under the point, and of the containers of w (a hidden page holding w, too).
// A point on a scroll area's viewport is among its contents' widgets, also
// where their layouts leave a margin or the contents end.
QLayout *layoutAt(QWidget *form, const QWidget *w, QPoint point)
{
    std::vector<QLayout *> layouts;
    auto consider = [&](QWidget *owner) {
        if (owner->layout() && holdsHostWidgets(owner, form))
            collectLayouts(owner->layout(), layouts);
    };
    QWidget *scrolled = nullptr; // the contents of the innermost scroll area under the point
    // Only the widgets under the point are entered, so the search does not
    // grow with the size of the form.
    auto descend = [&](auto &self, QWidget *at, QPoint p) -> void {
        consider(at);
        auto *area = qobject_cast<QScrollArea *>(at->parentWidget());
        QWidget *contents = area && area->viewport() == at ? area->widget() : nullptr;
        for (QObject *o : at->children()) {
            if (!o->isWidgetType() || o == w)
                continue;
            auto *child = static_cast<QWidget *>(o);
            if (child->isWindow() || child->isHidden())
                continue;
            if (child == contents)
                scrolled = contents;
            if (child == contents || child->geometry().contains(p))
                self(self, child, p - child->pos());
        }
    };
    descend(descend, form, point);
    for (QWidget *p = w->parentWidget(); p && p != form && !p->isWindow(); p = p->parentWidget()) {
        if (!p->isVisibleTo(form))
            consider(p);
    }
    QLayout *best = nullptr;
    qint64 bestArea = LLONG_MAX;
    for (QLayout *l : layouts) {
        // A layout marked to run again has no geometry until it does, unless
        // a move of the series only marked it and the place it gives stands.
        QRect geometry = l->geometry();
        if (geometry.isNull() && g_series && g_series->form() == form)
            geometry = g_series->standingGeometry(l);
        if (geometry.isNull()) {
            layOutAgain(l, form);
            geometry = l->geometry();
        }
        // Inside its margins: a point in a form's margin is in no slot, also
        // once the layout has run. Of two with the same area (a form layout
        // wrapped in a box) the inner one, which comes later.
        const QRect area
            = inForm(geometry.marginsRemoved(l->contentsMargins()), l->parentWidget(), form);
        const qint64 size = qint64(area.width()) * area.height();
        if (area.contains(point) && size <= bestArea) {
            best = l;
            bestArea = size;
        }
    }
    // The slots of the layout taken are read from its cells: it runs again.
    if (best && best->geometry().isNull())
        layOutAgain(best, form);
    if (scrolled && scrolled->layout() && holdsHostWidgets(scrolled, form)
        && (!best
            || (best->parentWidget() != scrolled
                && !scrolled->isAncestorOf(best->parentWidget())))) {
        std::vector<QLayout *> inside;
        collectLayouts(scrolled->layout(), inside);
        if (!inside.empty())
            best = inside.front();
    }
    return best;
}

QRect itemArea(QLayoutItem *item, const QWidget *owner, const QWidget *form)
{
    if (QWidget *iw = item->widget(); iw && iw->isHidden())
        return {};
    return inForm(item->geometry(), owner, form);
}

// The position of another item of the box under the point, which w takes,
// before it or, coming from before it, after it: counted without w, both are
// the item's own position. -1 when the point is on no other item.
int itemIndexAt(QBoxLayout *box, int from, QPoint p, const QWidget *form)
{
    const QWidget *owner = box->parentWidget();
    const bool across = runsAcross(box);
    for (int i = 0; i < box->count(); ++i) {
        QLayoutItem *item = box->itemAt(i);
        if (i == from || item->isEmpty())
            continue;
        const QRect r = inForm(item->geometry(), owner, form);
        const bool on = across ? p.x() >= r.left() && p.x() <= r.right()
                               : p.y() >= r.top() && p.y() <= r.bottom();
        if (on && r.isValid())
            return i;
    }
    return -1;
}

// The position along a box where w would start nearest to p: each place is
// tried with a stand-in of w's size, in the box's present area, so that a
// position read from the box after a move finds that place again.
int boxIndexFor(QBoxLayout *box, QWidget *w, QPoint p, const QWidget *form)
{
    const QRect area = box->geometry();
    const QWidget *owner = box->parentWidget();
    const bool across = runsAcross(box);
    const int from = box->indexOf(w);
    int stretch = 0;
    QLayoutItem *own = nullptr;
    if (from >= 0) {
        stretch = box->stretch(from);
        own = box->takeAt(from);
    }
    QSizePolicy policy = w->sizePolicy();
    if (w->minimumWidth() == w->maximumWidth())
        policy.setHorizontalPolicy(QSizePolicy::Fixed);
    if (w->minimumHeight() == w->maximumHeight())
        policy.setVerticalPolicy(QSizePolicy::Fixed);
    const QSize hint = w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
    int best = -1;
    int bestGap = INT_MAX;
    for (int i = 0; i <= box->count(); ++i) {
        auto *standIn = new QSpacerItem(
            hint.width(), hint.height(), policy.horizontalPolicy(), policy.verticalPolicy());
        box->insertItem(i, standIn);
        box->invalidate();
        box->setGeometry(area);
        const QRect r = inForm(standIn->geometry(), owner, form);
        const int d = across ? std::abs(r.x() - p.x()) : std::abs(r.y() - p.y());
        if (d < bestGap) {
            bestGap = d;
            best = i;
        }
        delete box->takeAt(i);
    }
    if (own) {
        box->insertItem(from, own);
        box->setStretch(from, stretch);
    }
    box->invalidate();
    box->setGeometry(area);
    // Where w would start nearest its own place, a point on another item
    // still takes that item's place: a small control dropped on a larger one
    // after it starts nearer its own place than past the larger one.
    if (best == from && from >= 0) {
        if (const int on = itemIndexAt(box, from, p, form); on >= 0)
            return on;
    }
    return best;
}

Target slotIn(QLayout *l, QWidget *w, QPoint p, const QWidget *form)
{
    Target t;
    t.layout = l;
    const QWidget *owner = l->parentWidget();
    int best = INT_MAX;
    if (auto *box = qobject_cast<QBoxLayout *>(l)) {
        t.index = boxIndexFor(box, w, p, form);
    } else if (auto *grid = qobject_cast<QGridLayout *>(l)) {
        for (int r = 0; r < grid->rowCount(); ++r) {
            for (int c = 0; c < grid->columnCount(); ++c) {
                const QRect cell = inForm(grid->cellRect(r, c), owner, form);
                if (!cell.isValid())
                    continue;
                const int d
                    = gap(p.x(), cell.left(), cell.right()) + gap(p.y(), cell.top(), cell.bottom());
                if (d < best) {
                    best = d;
                    t.row = r;
                    t.column = c;
                    t.index = 0;
                }
            }
        }
    } else if (auto *fl = qobject_cast<QFormLayout *>(l)) {
        for (int r = 0; r < fl->rowCount(); ++r) {
            QRect row;
            for (auto role :
                {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole}) {
                if (QLayoutItem *item = fl->itemAt(r, role))
                    row |= itemArea(item, owner, form);
            }
            if (!row.isValid())
                continue;
            const int d = gap(p.y(), row.top(), row.bottom());
            if (d < best) {
                best = d;
                t.index = r;
            }
        }
    }
    return t;
}

// Where w sits in its layout, so that another control can take its place.
struct Place
{
    QLayout *layout = nullptr;
    int index = -1;
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    QFormLayout::ItemRole role = QFormLayout::FieldRole;
    int stretch = 0;
    Qt::Alignment alignment;
};

Place placeOf(QLayout *l, QWidget *w)
{
    Place p;
    p.layout = l;
    p.index = l->indexOf(w);
    if (p.index < 0)
        return p;
    p.alignment = l->itemAt(p.index)->alignment();
    if (auto *box = qobject_cast<QBoxLayout *>(l)) {
        p.stretch = box->stretch(p.index);
    } else if (auto *grid = qobject_cast<QGridLayout *>(l)) {
        grid->getItemPosition(p.index, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
    } else if (auto *fl = qobject_cast<QFormLayout *>(l)) {
        fl->getWidgetPosition(w, &p.row, &p.role);
    }
    return p;
}

// Takes w out of its layout, keeping its item; a form layout row left empty
// goes too.
std::unique_ptr<QLayoutItem> takeOut(const Place &p)
{
    std::unique_ptr<QLayoutItem> item(p.layout->takeAt(p.index));
    if (auto *fl = qobject_cast<QFormLayout *>(p.layout)) {
        if (p.row < fl->rowCount() && !fl->itemAt(p.row, QFormLayout::LabelRole)
            && !fl->itemAt(p.row, QFormLayout::FieldRole)
            && !fl->itemAt(p.row, QFormLayout::SpanningRole))
            fl->removeRow(p.row);
    }
    return item;
}

// Puts w, taken out with `item`, where a place was (a form layout row's
// field stays a field). Within its container the item goes back as it is. A
// layout of another container takes w as its child, which hides it until a
// queued show: it is shown at once, so that it reads and saves as visible.
void putAt(QWidget *w, const Place &p, std::unique_ptr<QLayoutItem> item)
{
    const bool shown = !w->isHidden();
    if (p.layout->parentWidget() != w->parentWidget())
        item.reset();
    if (auto *box = qobject_cast<QBoxLayout *>(p.layout)) {
        const int index = std::min(p.index, box->count());
        if (item) {
            item->setAlignment(p.alignment);
            box->insertItem(index, item.release());
            box->setStretch(index < 0 ? box->count() - 1 : index, p.stretch);
        } else {
            box->insertWidget(index, w, p.stretch, p.alignment);
        }
    } else if (auto *grid = qobject_cast<QGridLayout *>(p.layout)) {
        if (item)
            grid->addItem(item.release(), p.row, p.column, p.rowSpan, p.columnSpan, p.alignment);
        else
            grid->addWidget(w, p.row, p.column, p.rowSpan, p.columnSpan, p.alignment);
    } else if (auto *fl = qobject_cast<QFormLayout *>(p.layout)) {
        if (p.row < fl->rowCount() && !fl->itemAt(p.row, p.role)) {
            if (item)
                fl->setItem(p.row, p.role, item.release());
            else
                fl->setWidget(p.row, p.role, w);
        } else {
            fl->insertRow(std::min(p.row, fl->rowCount()), static_cast<QWidget *>(nullptr), w);
        }
    }
    if (shown && w->isHidden())
        w->show();
}

// A form layout row moved whole to another row.
void moveRow(QFormLayout *fl, int from, int to)
{
    const bool spanning = fl->itemAt(from, QFormLayout::SpanningRole) != nullptr;
    const QFormLayout::TakeRowResult taken = fl->takeRow(from);
    QWidget *label = taken.labelItem ? taken.labelItem->widget() : nullptr;
    QLayoutItem *field = taken.fieldItem;
    QWidget *fieldWidget = field ? field->widget() : nullptr;
    QLayout *fieldLayout = field ? field->layout() : nullptr;
    if (spanning && fieldWidget)
        fl->insertRow(to, fieldWidget);
    else if (spanning && fieldLayout)
        fl->insertRow(to, fieldLayout);
    else if (fieldLayout)
        fl->insertRow(to, label, fieldLayout);
    else
        fl->insertRow(to, label, fieldWidget);
    if (taken.labelItem && !taken.labelItem->layout())
        delete taken.labelItem;
    if (field && !fieldLayout)
        delete field;
}

// A form layout row of two widgets, label and field, and which of them is
// not the one moved; no partner for a row of one widget or one whose field is
// a layout, or for a control of any other layout.
struct RowPair
{
    QWidget *label = nullptr, *field = nullptr, *partner = nullptr;
};

RowPair rowPairOf(QLayout *l, QWidget *w)
{
    auto *fl = qobject_cast<QFormLayout *>(l);
    if (!fl)
        return {};
    int row = -1;
    QFormLayout::ItemRole role {};
    fl->getWidgetPosition(w, &row, &role);
    QLayoutItem *label = row >= 0 ? fl->itemAt(row, QFormLayout::LabelRole) : nullptr;
    QLayoutItem *field = row >= 0 ? fl->itemAt(row, QFormLayout::FieldRole) : nullptr;
    if (!label || !field || !label->widget() || !field->widget())
        return {};
    RowPair pair {label->widget(), field->widget(), nullptr};
    pair.partner = w == pair.label ? pair.field : pair.label;
    return pair;
}

// Takes a row of two widgets out of its form layout, the widgets kept.
void takeRowOut(QFormLayout *fl, int row)
{
    const QFormLayout::TakeRowResult taken = fl->takeRow(row);
    delete taken.labelItem;
    delete taken.fieldItem;
}

// A move never makes a widget its own ancestor (Qt would recurse without end).
HostError holdsTheControl(const QWidget *holder)
{
    return errors::withDetail(errors::invalidValue(),
        "the control cannot take the place of " + holder->objectName().toStdString()
            + ", which holds it");
}

} // namespace

LayoutNeeds LayoutNeeds::of(const QWidget *container)
{
    QLayout *l = container->layout();
    if (!l)
        return {};
    return {true, l->totalSizeHint(), l->totalMinimumSize(), l->totalMaximumSize(),
        l->expandingDirections(), l->hasHeightForWidth()};
}

void ChangedControls::add(QWidget *w, const QWidget *form)
{
    // A file's records set a control's values one after another; a control
    // listed twice is only settled twice, so no search of the whole list.
    if (widgets.empty() || widgets.back() != w)
        widgets.emplace_back(w);
    addContainer(w->parentWidget(), form);
}

void ChangedControls::addContainer(QWidget *container, const QWidget *form)
{
    if (std::none_of(containers.begin(), containers.end(),
            [container](const auto &c) { return c.first == container; }))
        containers.emplace_back(
            container, container == form ? LayoutNeeds() : LayoutNeeds::of(container));
}

MoveSeries::MoveSeries(QWidget *form)
    : m_form(form)
    , m_outer(std::exchange(g_series, this))
{
}

MoveSeries::~MoveSeries()
{
    g_series = m_outer;
}

void MoveSeries::noteBefore(QWidget *from, QWidget *into)
{
    m_noted.clear();
    note(from, LayoutNeeds::of(from));
    // A move within one container asks it once.
    if (into != from)
        note(into, LayoutNeeds::of(into));
}

void MoveSeries::note(QWidget *container, const LayoutNeeds &before)
{
    const auto known = std::find_if(m_noted.begin(), m_noted.end(),
        [container](const NotedNeeds &n) { return n.container == container; });
    if (known == m_noted.end())
        m_noted.push_back({container, before});
}

void MoveSeries::settleAfterMove(QWidget *from, QWidget *into)
{
    settleContainers({from, into});
}

void MoveSeries::settleContainers(const std::vector<QWidget *> &changed)
{
    // The containers up to the form, innermost first.
    std::vector<QWidget *> chain;
    for (QWidget *start : changed) {
        for (QWidget *p = start; p; p = p == m_form ? nullptr : p->parentWidget()) {
            if (std::find(chain.begin(), chain.end(), p) == chain.end())
                chain.push_back(p);
        }
    }
    auto depth = [this](const QWidget *w) {
        int d = 0;
        for (; w && w != m_form; w = w->parentWidget())
            ++d;
        return d;
    };
    std::stable_sort(chain.begin(), chain.end(),
        [&](const QWidget *a, const QWidget *b) { return depth(a) > depth(b); });
    // Innermost first, each once, so that changed needs reach the layout
    // above; a container whose layout asks for what it asked before leaves
    // the layouts above it as they are.
    std::vector<QWidget *> needed = changed;
    auto isNeeded = [&](const QWidget *w) {
        return std::find(needed.begin(), needed.end(), w) != needed.end();
    };
    std::vector<std::pair<QWidget *, QRect>> children;
    for (QWidget *p : chain) {
        if (!isNeeded(p))
            continue;
        // Running p's layout marks the layout above to run again, which it
        // need not where p asks for what it asked before.
        QWidget *above = p == m_form ? nullptr : p->parentWidget();
        QLayout *aboveLayout = above ? above->layout() : nullptr;
        const QRect aboveGeometry = aboveLayout ? aboveLayout->geometry() : QRect();
        // Only a layout, a resize still to be delivered or a tab strip's pages
        // move what a container holds; a form of N placed controls is not
        // walked at each change to one of them.
        const bool movesChildren = p->layout() || qobject_cast<QTabWidget *>(p)
            || (!p->isVisible() && p->testAttribute(Qt::WA_PendingResizeEvent));
        for (QObject *o : movesChildren ? p->children() : QObjectList()) {
            auto *child = qobject_cast<QWidget *>(o);
            if (child && !child->isWindow() && !isNeeded(child))
                children.emplace_back(child, child->geometry());
        }
        QLayout *l = p->layout();
        if (!l)
            continue;
        l->activate();
        if (p == m_form)
            continue;
        // Not noted before: taken as changed, so the layouts above run.
        const auto noted = std::find_if(
            m_noted.begin(), m_noted.end(), [p](const NotedNeeds &n) { return n.container == p; });
        if (noted == m_noted.end() || LayoutNeeds::of(p) != noted->before) {
            needed.push_back(p->parentWidget());
        } else if (aboveLayout && !aboveGeometry.isNull() && aboveLayout->geometry().isNull()) {
            const auto known = std::find_if(m_standing.begin(), m_standing.end(),
                [aboveLayout](const auto &standing) { return standing.first == aboveLayout; });
            if (known == m_standing.end())
                m_standing.emplace_back(aboveLayout, aboveGeometry);
            else
                known->second = aboveGeometry;
        }
    }
    m_noted.clear();
    // Then outermost first, as showing places them.
    for (auto p = chain.rbegin(); p != chain.rend(); ++p) {
        if (isNeeded(*p))
            settleWidget(*p);
    }
    // What a layout of the chain moved or resized is placed inside again.
    for (const auto &[child, geometry] : children) {
        if (child->geometry() != geometry)
            settleTree(child);
    }
}

QRect MoveSeries::standingGeometry(const QLayout *l) const
{
    const auto it = std::find_if(m_standing.begin(), m_standing.end(),
        [l](const auto &standing) { return standing.first == l; });
    return it == m_standing.end() ? QRect() : it->second;
}

void settleInside(QWidget *w)
{
    settleTree(w);
}

void settleLayouts(QWidget *form)
{
    form->ensurePolished();
    if (form->isWindow() && !form->isVisible() && !form->testAttribute(Qt::WA_Resized)) {
        form->adjustSize();
        form->setAttribute(Qt::WA_Resized, false);
    }
    // A layout keeps what its containers asked for until they are laid out,
    // which top-down comes after it: each whose layout changed since it last
    // ran (which clears its geometry) asks again first.
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (QLayout *l = w->layout(); l && !w->isWindow() && l->geometry().isNull())
            w->updateGeometry();
    }
    settleTree(form);
}

std::unordered_set<const QWidget *> laidOutWidgets(QWidget *form)
{
    std::unordered_set<const QWidget *> out;
    auto addItems = [&out](auto &self, QLayout *l) -> void {
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem *item = l->itemAt(i);
            if (QWidget *w = item->widget())
                out.insert(w);
            else if (QLayout *sub = item->layout())
                self(self, sub);
        }
    };
    if (QLayout *l = form->layout())
        addItems(addItems, l);
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (QLayout *l = w->layout())
            addItems(addItems, l);
        // A splitter places its panes as a box places its items.
        if (auto *s = qobject_cast<QSplitter *>(w)) {
            for (int i = 0; i < s->count(); ++i)
                out.insert(s->widget(i));
        }
    }
    return out;
}

QLayout *placingLayout(const QWidget *w)
{
    QLayout *l = managingLayout(w);
    return l && movableKind(l) ? l : nullptr;
}

QSplitter *placingSplitter(const QWidget *w)
{
    return w->isWindow() ? nullptr : qobject_cast<QSplitter *>(w->parentWidget());
}

bool placedInSlots(const QWidget *w)
{
    return placingLayout(w) || placingSplitter(w);
}

void placeAgain(QWidget *w)
{
    if (QLayout *l = placingLayout(w)) {
        l->invalidate();
        l->activate();
    } else if (QSplitter *s = placingSplitter(w)) {
        s->refresh();
    }
}

Status setPaneShare(QWidget *w, int size)
{
    QSplitter *s = placingSplitter(w);
    if (!s)
        return errors::noLayoutSlot();
    QList<int> sizes = s->sizes();
    const int at = s->indexOf(w);
    if (at < 0 || at >= sizes.size())
        return errors::noLayoutSlot();
    qint64 total = 0, others = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        total += sizes[i];
        if (i != at)
            others += sizes[i];
    }
    // The other panes share what is left as they shared it before.
    const qint64 left = std::max<qint64>(0, total - size);
    const qsizetype count = sizes.size() - 1;
    for (int i = 0; i < sizes.size(); ++i) {
        if (i == at)
            continue;
        sizes[i] = int(others > 0 ? sizes[i] * left / others : count > 0 ? left / count : 0);
    }
    sizes[at] = size;
    s->setSizes(sizes);
    return {};
}

namespace {

// The pane of w's splitter nearest the point along the splitter, -1 when
// the point is off the splitter.
int paneAt(QSplitter *s, QPoint p, const QWidget *form)
{
    if (!inForm(s->rect(), s, form).contains(p))
        return -1;
    const bool across = s->orientation() == Qt::Horizontal;
    int best = -1, bestGap = INT_MAX;
    for (int i = 0; i < s->count(); ++i) {
        QWidget *pane = s->widget(i);
        if (pane->isHidden())
            continue;
        const QRect r = inForm(pane->geometry(), s, form);
        const int d = across ? gap(p.x(), r.left(), r.right()) : gap(p.y(), r.top(), r.bottom());
        if (d < bestGap) {
            bestGap = d;
            best = i;
        }
    }
    return best;
}

// The line across the splitter at the side of pane `to` where w would go.
QLine paneLine(QSplitter *s, int from, int to, const QWidget *form)
{
    const QRect r = inForm(s->widget(to)->geometry(), s, form);
    const QRect area = inForm(s->rect(), s, form);
    if (s->orientation() == Qt::Horizontal) {
        const int x = to > from ? r.right() : r.left();
        return {x, area.top(), x, area.bottom()};
    }
    const int y = to > from ? r.bottom() : r.top();
    return {area.left(), y, area.right(), y};
}

// The slot under the point for w, which a layout of a movable kind places;
// a target without a layout when there is none.
Target targetFor(QWidget *form, QWidget *w, QPoint point)
{
    if (!placingLayout(w))
        return {};
    QLayout *into = layoutAt(form, w, point);
    if (!into)
        return {};
    Target t = slotIn(into, w, point, form);
    if (t.index < 0)
        return {};
    return t;
}

// Half the gap between two items of a layout, to draw a line in the middle.
int halfSpacing(const QLayout *l)
{
    return std::max(l->spacing(), 0) / 2 + 1;
}

// The line across a box where w would be inserted at `index`, counted
// without w, as moveToSlot inserts it.
QLine boxLine(QBoxLayout *box, const QWidget *w, int index, const QWidget *form)
{
    std::vector<QRect> items;
    for (int i = 0; i < box->count(); ++i) {
        QLayoutItem *item = box->itemAt(i);
        if (item->widget() != w)
            items.push_back(inForm(item->geometry(), box->parentWidget(), form));
    }
    const QRect area = inForm(box->contentsRect(), box->parentWidget(), form);
    const bool across = runsAcross(box);
    const bool reversed = box->direction() == QBoxLayout::RightToLeft
        || box->direction() == QBoxLayout::BottomToTop;
    // Positions along the box: an item's leading and trailing edge.
    auto lead = [&](const QRect &r) {
        return across ? (reversed ? r.right() + 1 : r.left())
                      : (reversed ? r.bottom() + 1 : r.top());
    };
    auto trail = [&](const QRect &r) {
        return across ? (reversed ? r.left() : r.right() + 1)
                      : (reversed ? r.top() : r.bottom() + 1);
    };
    const int half = halfSpacing(box) * (reversed ? -1 : 1);
    int at;
    if (items.empty())
        at = lead(area);
    else if (index <= 0)
        at = lead(items.front()) - half;
    else if (size_t(index) >= items.size())
        at = trail(items.back()) + half;
    else
        at = (trail(items[size_t(index) - 1]) + lead(items[size_t(index)])) / 2;
    at = across ? std::clamp(at, area.left(), area.right())
                : std::clamp(at, area.top(), area.bottom());
    return across ? QLine(at, area.top(), at, area.bottom())
                  : QLine(area.left(), at, area.right(), at);
}

// The line above or below form layout row `row` where w's row would go.
QLine formLine(QFormLayout *fl, const QWidget *w, int row, const QWidget *form)
{
    const QWidget *owner = fl->parentWidget();
    QRect target;
    for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole}) {
        if (QLayoutItem *item = fl->itemAt(row, role))
            target |= itemArea(item, owner, form);
    }
    const QRect area = inForm(fl->contentsRect(), owner, form);
    int from = -1;
    QFormLayout::ItemRole role {};
    fl->getWidgetPosition(const_cast<QWidget *>(w), &from, &role);
    // A row moved down within its layout lands below the row under the
    // point; anything else above it.
    const int half = halfSpacing(fl);
    const int at = from >= 0 && from < row ? std::min(target.bottom() + half, area.bottom())
                                           : std::max(target.top() - half, area.top());
    return {area.left(), at, area.right(), at};
}

} // namespace

SlotPreview previewSlot(QWidget *form, QWidget *w, QPoint point)
{
    SlotPreview preview;
    if (QSplitter *s = placingSplitter(w)) {
        if (const int to = paneAt(s, point, form); to >= 0)
            preview.line = paneLine(s, s->indexOf(w), to, form);
        return preview;
    }
    const Target t = targetFor(form, w, point);
    if (!t.layout)
        return preview;
    const QWidget *owner = t.layout->parentWidget();
    if (auto *grid = qobject_cast<QGridLayout *>(t.layout)) {
        QLayoutItem *occupant = grid->itemAtPosition(t.row, t.column);
        if (occupant && (!occupant->widget() || occupant->widget()->isAncestorOf(w)))
            return preview; // a nested layout or a spacer holds the cell, or w's container
        preview.cell = occupant && occupant->widget() != w
            ? inForm(occupant->geometry(), owner, form)
            : inForm(grid->cellRect(t.row, t.column), owner, form);
    } else if (auto *fl = qobject_cast<QFormLayout *>(t.layout)) {
        preview.line = formLine(fl, w, t.index, form);
    } else {
        preview.line = boxLine(static_cast<QBoxLayout *>(t.layout), w, t.index, form);
    }
    return preview;
}

namespace {

// Whether a box runs against the reading direction: right to left, bottom
// to top, or left to right under a right-to-left layout direction (which Qt mirrors).
bool runsBackward(const QBoxLayout *box, const QWidget *w)
{
    switch (box->direction()) {
    case QBoxLayout::RightToLeft:
        return !w->isRightToLeft();
    case QBoxLayout::LeftToRight:
        return w->isRightToLeft();
    case QBoxLayout::BottomToTop:
        return true;
    default:
        return false;
    }
}

// The slot next to w's own in `direction` within the layout that places it:
// the next place along a box (hidden controls, which take no room, passed
// over), the next cell of a grid, the next row of a form layout. A target
// without a layout when there is none that way.
Target slotBeside(QWidget *w, Qt::ArrowType direction)
{
    QLayout *l = placingLayout(w);
    if (!l || direction == Qt::NoArrow)
        return {};
    const Place p = placeOf(l, w);
    if (p.index < 0)
        return {};
    const bool horizontal = direction == Qt::LeftArrow || direction == Qt::RightArrow;
    const bool forward = direction == Qt::RightArrow || direction == Qt::DownArrow;
    Target t;
    if (auto *box = qobject_cast<QBoxLayout *>(l)) {
        if (runsAcross(box) != horizontal)
            return {};
        const int step = forward != runsBackward(box, w) ? 1 : -1;
        int i = p.index + step;
        while (i >= 0 && i < box->count() && box->itemAt(i)->widget()
            && box->itemAt(i)->widget()->isHidden())
            i += step;
        if (i < 0 || i >= box->count())
            return {};
        // Counted without w, as moveToSlot inserts it: the neighbour's own index.
        t.index = i;
    } else if (auto *grid = qobject_cast<QGridLayout *>(l)) {
        t.row = p.row;
        t.column = p.column;
        if (horizontal)
            t.column = forward != w->isRightToLeft() ? p.column + p.columnSpan : p.column - 1;
        else
            t.row = forward ? p.row + p.rowSpan : p.row - 1;
        if (t.row < 0 || t.column < 0 || t.row >= grid->rowCount()
            || t.column >= grid->columnCount())
            return {};
        // A nested layout or a spacer holds the cell: no place for w there.
        if (QLayoutItem *occupant = grid->itemAtPosition(t.row, t.column);
            occupant && !occupant->widget())
            return {};
        t.index = 0;
    } else if (auto *fl = qobject_cast<QFormLayout *>(l)) {
        if (horizontal)
            return {};
        t.index = p.row + (forward ? 1 : -1);
        if (t.index < 0 || t.index >= fl->rowCount())
            return {};
    }
    t.layout = l;
    return t;
}

// Where an arrow takes w when its own layout has no slot that way (across a
// box's direction, or past its end): beside the item that holds w's layout,
// in the first layout around it that has a place that way, as a drop on
// that side of the item would. A container's layout is held by the
// container, so the walk may leave it. Stops at the form.
Target slotOutside(QWidget *form, QWidget *w, Qt::ArrowType direction)
{
    const bool horizontal = direction == Qt::LeftArrow || direction == Qt::RightArrow;
    const bool forward = direction == Qt::RightArrow || direction == Qt::DownArrow;
    for (QLayout *inner = placingLayout(w); inner;) {
        QLayout *outer = qobject_cast<QLayout *>(inner->parent());
        int at = -1;
        if (outer) {
            at = outer->indexOf(inner);
        } else {
            QWidget *holder = inner->parentWidget();
            if (!holder || holder == form || holder->isWindow())
                return {};
            outer = placingLayout(holder);
            if (!outer || !holdsHostWidgets(outer->parentWidget(), form))
                return {};
            at = outer->indexOf(holder);
        }
        if (at < 0 || !movableKind(outer))
            return {};
        Target t;
        t.layout = outer;
        if (auto *box = qobject_cast<QBoxLayout *>(outer)) {
            if (runsAcross(box) == horizontal) {
                // w is not among the box's items: before the holder is its
                // position, after it the next.
                t.index = at + (forward != runsBackward(box, w) ? 1 : 0);
                return t;
            }
        } else if (auto *grid = qobject_cast<QGridLayout *>(outer)) {
            int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
            grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
            t.row = row;
            t.column = column;
            if (horizontal)
                t.column = forward != w->isRightToLeft() ? column + columnSpan : column - 1;
            else
                t.row = forward ? row + rowSpan : row - 1;
            const bool inside = t.row >= 0 && t.column >= 0 && t.row < grid->rowCount()
                && t.column < grid->columnCount();
            // Only a free cell: an occupant would go into w's old layout,
            // which is not a cell it could come back from.
            if (inside && !grid->itemAtPosition(t.row, t.column)) {
                t.index = 0;
                return t;
            }
            if (inside)
                return {};
        } else if (auto *fl = qobject_cast<QFormLayout *>(outer); fl && !horizontal) {
            int row = -1;
            QFormLayout::ItemRole role {};
            fl->getItemPosition(at, &row, &role);
            // A row of its own, above or below the holder's.
            t.index = row + (forward ? 1 : 0);
            return t;
        }
        inner = outer;
    }
    return {};
}

Status moveToTarget(QWidget *form, QWidget *w, const Target &t, bool &moved)
{
    moved = false;
    if (!t.layout)
        return errors::noLayoutSlot();
    if (QWidget *owner = t.layout->parentWidget(); owner == w || w->isAncestorOf(owner))
        return errors::noLayoutSlot();
    if (g_series && g_series->form() == form)
        g_series->noteBefore(w->parentWidget(), t.layout->parentWidget());
    QLayout *from = placingLayout(w);
    QLayout *into = t.layout;
    const Place old = placeOf(from, w);

    // A form layout's row leaves it whole: a label that moved alone would
    // label another field.
    const RowPair row = rowPairOf(from, w);
    if (auto *grid = qobject_cast<QGridLayout *>(into)) {
        if (row.partner)
            return errors::rowIntoGridCell();
        QLayoutItem *occupant = grid->itemAtPosition(t.row, t.column);
        if (occupant && occupant->widget() == w)
            return {};
        QWidget *other = occupant ? occupant->widget() : nullptr;
        if (occupant && !other)
            return errors::noLayoutSlot(); // a nested layout or a spacer holds the cell
        if (other && other->isAncestorOf(w))
            return holdsTheControl(other);
        Place cell;
        cell.layout = grid;
        cell.row = t.row;
        cell.column = t.column;
        std::unique_ptr<QLayoutItem> otherItem;
        if (other) {
            cell = placeOf(grid, other);
            otherItem = takeOut(cell);
        }
        // w's place may have moved when the occupant left the same layout.
        const Place now = placeOf(from, w);
        putAt(w, cell, takeOut(now));
        if (other)
            putAt(other, old, std::move(otherItem));
        moved = true;
        return {};
    }
    if (auto *fl = qobject_cast<QFormLayout *>(into)) {
        if (from == into) {
            if (old.row != t.index)
                moveRow(fl, old.row, t.index);
            moved = old.row != t.index;
            return {};
        }
        const bool shown = !w->isHidden();
        if (row.partner) {
            const bool partnerShown = !row.partner->isHidden();
            takeRowOut(static_cast<QFormLayout *>(from), old.row);
            fl->insertRow(t.index, row.label, row.field);
            if (partnerShown && row.partner->isHidden())
                row.partner->show();
        } else {
            takeOut(old);
            fl->insertRow(t.index, static_cast<QWidget *>(nullptr), w);
        }
        if (shown && w->isHidden())
            w->show();
        moved = true;
        return {};
    }
    auto *box = static_cast<QBoxLayout *>(into);
    if (from == into && old.index == t.index)
        return {};
    if (row.partner) {
        const bool shown = !w->isHidden(), partnerShown = !row.partner->isHidden();
        takeRowOut(static_cast<QFormLayout *>(from), old.row);
        const int at = std::clamp(t.index, 0, box->count());
        box->insertWidget(at, row.label);
        box->insertWidget(at + 1, row.field);
        for (auto [widget, was] : {std::pair(w, shown), std::pair(row.partner, partnerShown)}) {
            if (was && widget->isHidden())
                widget->show();
        }
        moved = true;
        return {};
    }
    std::unique_ptr<QLayoutItem> item = takeOut(old);
    Place place = old;
    place.layout = box;
    place.index = t.index;
    if (from != into) {
        place.stretch = 0;
        place.alignment = {};
    }
    putAt(w, place, std::move(item));
    moved = true;
    return {};
}

} // namespace

Status moveToSlot(QWidget *form, QWidget *w, QPoint point, bool &moved)
{
    // A splitter's panes take each other's places, as a box's items do.
    if (QSplitter *s = placingSplitter(w)) {
        moved = false;
        const int to = paneAt(s, point, form);
        if (to < 0)
            return errors::noPaneSlot();
        if (to != s->indexOf(w)) {
            s->insertWidget(to, w);
            // A splitter not shown places its panes only once it is.
            s->refresh();
            moved = true;
        }
        return {};
    }
    const Target t = targetFor(form, w, point);
    // Aimed at its own row's other side: a label stays before its field.
    if (auto *fl = qobject_cast<QFormLayout *>(t.layout); fl && fl == placingLayout(w)) {
        const RowPair row = rowPairOf(fl, w);
        if (row.partner && inForm(row.partner->geometry(), fl->parentWidget(), form).contains(point)
            && placeOf(fl, w).row == t.index) {
            moved = false;
            return errors::rowSidesKept();
        }
    }
    return moveToTarget(form, w, t, moved);
}

Status moveToNeighbourSlot(QWidget *form, QWidget *w, Qt::ArrowType direction, bool &moved)
{
    moved = false;
    Target t = slotBeside(w, direction);
    if (!t.layout && direction != Qt::NoArrow)
        t = slotOutside(form, w, direction);
    return t.layout ? moveToTarget(form, w, t, moved) : Status(errors::noNeighbourSlot());
}

namespace {

// The items' indices from `from` down to the nested layout `to`.
bool layoutPath(QLayout *from, const QLayout *to, std::vector<int> &path)
{
    if (from == to)
        return true;
    for (int i = 0; i < from->count(); ++i) {
        if (QLayout *inner = from->itemAt(i)->layout()) {
            path.push_back(i);
            if (layoutPath(inner, to, path))
                return true;
            path.pop_back();
        }
    }
    return false;
}

} // namespace

std::string recordedSlot(const QWidget *w)
{
    QLayout *l = placingLayout(w);
    QWidget *owner = l ? l->parentWidget() : nullptr;
    if (!owner || !owner->layout() || owner->objectName().isEmpty())
        return {};
    std::vector<int> path;
    if (!layoutPath(owner->layout(), l, path))
        return {};
    const Place p = placeOf(l, const_cast<QWidget *>(w));
    if (p.index < 0)
        return {};
    const int index = qobject_cast<QFormLayout *>(l) ? p.row : p.index;
    std::string text = std::to_string(index) + " " + std::to_string(p.row) + " "
        + std::to_string(p.column) + " " + std::to_string(path.size());
    for (int i : path)
        text += " " + std::to_string(i);
    return text + " " + owner->objectName().toStdString(); // last: a name may hold spaces
}

Status moveToRecordedSlot(QWidget *form, QWidget *w, std::string_view slot, bool &moved)
{
    moved = false;
    std::istringstream in {std::string(slot)};
    int index = 0, row = 0, column = 0;
    size_t depth = 0;
    if (!(in >> index >> row >> column >> depth) || depth > 64)
        return errors::noLayoutSlot();
    std::vector<int> path(depth);
    for (int &i : path)
        if (!(in >> i))
            return errors::noLayoutSlot();
    std::string name;
    std::getline(in >> std::ws, name);
    const QString ownerName = QString::fromStdString(name);
    QWidget *owner = form->objectName() == ownerName ? form : nullptr;
    if (!owner) {
        const QList<QWidget *> named = form->findChildren<QWidget *>(ownerName);
        if (named.size() != 1)
            return errors::noLayoutSlot();
        owner = named.front();
    }
    // The path was taken with w inside its last layout: counted without w,
    // which may since stand before a layout of the path (moved out of it).
    QLayout *l = owner->layout();
    for (int i : path) {
        QLayoutItem *item = nullptr;
        for (int at = 0, seen = 0; l && i >= 0 && at < l->count() && !item; ++at) {
            QLayoutItem *candidate = l->itemAt(at);
            if (candidate->widget() == w)
                continue;
            if (seen++ == i)
                item = candidate;
        }
        l = item ? item->layout() : nullptr;
    }
    if (!l || !movableKind(l))
        return errors::noLayoutSlot();
    Target t;
    t.layout = l;
    t.index = index;
    t.row = row;
    t.column = column;
    return moveToTarget(form, w, t, moved);
}

} // namespace morvane::detail
