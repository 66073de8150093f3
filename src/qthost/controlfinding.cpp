/*
 * Decides which widgets, buttons, tree items, menus and actions below a form are its controls, and
 * finds them again by name, element number or widget. A rescan gathers the names in use, walks the
 * widgets and then the actions, and merges the fresh adapters with those the form already had.
 * Look-ups by name go through maps that are filled on demand and hold positions in the form's
 * control list, so a change to that list's order must reset them. The list, the maps and the
 * scanned flag all live in QtHostForm::Private.
 */
#include "qthost/controlfinding_p.h"

#include "qthost/controlnaming_p.h"
#include "qthost/formsettling_p.h"
#include "qthost/qthostcontrol_p.h"
#include "qthost/qthostform_p.h"
#include "qthost/treeproperties_p.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace morvane {

using detail::WidgetKind;

namespace {

// Containers whose children are controls of the form too.
bool holdsControls(const QWidget *w)
{
    switch (detail::kindOf(w->metaObject())) {
    case WidgetKind::GroupBox:
    case WidgetKind::Other:
        return true;
    // Any other scrolling frame has its viewport and scroll bars as children, which are parts of
    // it and no controls.
    case WidgetKind::Frame:
        return !qobject_cast<const QAbstractScrollArea *>(w)
            || qobject_cast<const QScrollArea *>(w);
    default:
        return false;
    }
}

// A button box's buttons, which Qt makes: controls of the form as a menu's
// actions are, named after the box and the standard button ("buttonBox_Ok"),
// so that OK and Cancel can be renamed and translated.
void collectButtons(QtHostForm &form, QDialogButtonBox *box, detail::Naming &naming,
    std::vector<std::unique_ptr<QtHostControl>> &out)
{
    const QMetaEnum standard = QMetaEnum::fromType<QDialogButtonBox::StandardButtons>();
    for (QAbstractButton *button : box->buttons()) {
        if (button->objectName().isEmpty()) {
            const char *key = standard.valueToKey(box->standardButton(button));
            const QString stem
                = box->objectName() + QLatin1Char('_') + QLatin1String(key ? key : "Button");
            // With "buttonBox_Ok" already taken, exact falls back to a number and gives
            // "buttonBox_Ok1".
            button->setObjectName(key ? naming.exact(stem) : naming.numbered(stem));
        }
        if (isFormControl(button))
            out.push_back(std::make_unique<QtHostControl>(form, button));
    }
}

// A tree's top-level items, which Qt keeps without an object: controls of the
// form as a menu's actions are, named after the tree ("files_Item1"), so that
// their texts can be renamed and translated as its headings can.
void collectTreeItems(QtHostForm &form, QTreeWidget *tree, detail::Naming &naming,
    std::vector<std::unique_ptr<QtHostControl>> &out)
{
    const QString stem = tree->objectName() + QLatin1String("_Item");
    for (QObject *item :
        detail::treeItemObjects(tree, naming.namesNew, [&] { return naming.numbered(stem); })) {
        if (item)
            out.push_back(
                std::make_unique<QtHostControl>(form, item, item->objectName().toStdString()));
    }
}

// Goes depth first, so a container comes before the controls it holds. `parent` itself is never
// added here: the caller has done that where it is a control.
void collect(QtHostForm &form, QWidget *parent, detail::Naming &naming,
    std::vector<std::unique_ptr<QtHostControl>> &out)
{
    // The direct children of a tab widget are its tab bar and page stack, so the pages are reached
    // by index, in tab order. A page gets no adapter; only what lies on it does.
    if (auto *tabs = qobject_cast<QTabWidget *>(parent)) {
        for (int i = 0; i < tabs->count(); ++i)
            collect(form, tabs->widget(i), naming, out);
        return;
    }
    // Must come before the loop: isFormControl refuses a widget without a name, and it would be
    // left out.
    detail::nameChildren(form, parent, naming);
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Skipping a widget here skips everything below it too.
        if (!w || w->isWindow() || !isDesignable(w))
            continue;
        if (isFormControl(w)) {
            out.push_back(std::make_unique<QtHostControl>(form, w));
            // A button box's buttons are taken once, as its buttons, also
            // when a scan before this one named them.
            if (auto *box = qobject_cast<QDialogButtonBox *>(w))
                collectButtons(form, box, naming, out);
            else if (auto *tree = qobject_cast<QTreeWidget *>(w))
                collectTreeItems(form, tree, naming, out);
            else if (holdsControls(w) || qobject_cast<QTabWidget *>(w))
                collect(form, w, naming, out);
        } else if (detail::isPlainWidget(w) || qobject_cast<QScrollArea *>(parent)) {
            // A plain widget is passed through even when it has a name. Below a scroll area any
            // child is entered, because the content hangs from the viewport and not from the area
            // itself. Any other widget that is no control is left out with its whole subtree.
            collect(form, w, naming, out);
        }
    }
}

void collectActions(
    QtHostForm &form, detail::Naming &naming, std::vector<std::unique_ptr<QtHostControl>> &out)
{
    QWidget *window = form.widget();
    QSet<const QAction *> seen;
    // A menu before its items, in the order the menu shows them.
    const std::function<void(QWidget *, const QString &)> walk = [&](QWidget *holder,
                                                                     const QString &owner) {
        for (QAction *a : holder->actions()) {
            // An action shown in two menus is listed once, under the first one met, and a menu
            // that contains its own action cannot recurse without end.
            if (a->isSeparator() || seen.contains(a))
                continue;
            seen.insert(a);
            if (auto *menu = a->menu()) {
                if (menu->objectName().isEmpty() && !naming.namesNew)
                    continue;
                // Names build on the owner's: a bar "bar" gives "bar_Menu1", and an action in that
                // menu "bar_Menu1_Action1".
                if (menu->objectName().isEmpty())
                    menu->setObjectName(naming.numbered(owner + QLatin1String("_Menu")));
                out.push_back(
                    std::make_unique<QtHostControl>(form, menu, menu->objectName().toStdString()));
                walk(menu, menu->objectName());
                continue;
            }
            if (a->objectName().isEmpty() && !naming.namesNew)
                continue;
            if (a->objectName().isEmpty())
                a->setObjectName(naming.numbered(owner + QLatin1String("_Action")));
            out.push_back(std::make_unique<QtHostControl>(form, a, a->objectName().toStdString()));
        }
    };
    // findChildren also reaches into child dialogs; their menu bars belong to another window.
    for (QMenuBar *bar : window->findChildren<QMenuBar *>()) {
        if (bar->window() == window)
            walk(bar, detail::ownerName(form, bar));
    }
    // Actions of toolbars, shortcuts and the like: those the host named.
    for (QAction *a : window->findChildren<QAction *>()) {
        const QString name = a->objectName();
        auto *holder = qobject_cast<QWidget *>(a->parent());
        // The action's parent must be a widget of this window, so one owned by an action group is
        // not taken.
        if (seen.contains(a) || a->isSeparator() || a->menu() || name.isEmpty()
            || name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("_q_"))
            || !holder || holder->window() != window)
            continue;
        seen.insert(a);
        out.push_back(std::make_unique<QtHostControl>(form, a, name.toStdString()));
    }
}

} // namespace

bool isDesignable(const QWidget *w)
{
    // A widget without the property counts as designable; only a value that converts to false
    // takes it out.
    const QVariant designable = w->property(DesignableProperty);
    return !designable.isValid() || designable.toBool();
}

bool isFormControl(const QWidget *w)
{
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !detail::isPlainWidget(w);
}

namespace detail {

bool isPlainWidget(const QWidget *w)
{
    // Compares the exact class, as a cast would accept every widget. A subclass without Q_OBJECT
    // shares QWidget's meta-object and so counts as plain.
    return w->metaObject() == &QWidget::staticMetaObject;
}

void rescan(QtHostForm::Private &f)
{
    if (!f.widget)
        return;
    Naming naming;
    for (const QObject *o : f.widget->findChildren<QObject *>())
        naming.taken.insert(o->objectName());
    // findChildren leaves out the form's own widget, so its name is reserved separately.
    naming.taken.insert(QString::fromStdString(f.form.formName()));
    // The exchange yields the old flag: false on the first scan, which makes namesNew true, and
    // true on later ones.
    naming.namesNew = !std::exchange(f.scanned, true);
    std::vector<std::unique_ptr<QtHostControl>> found;
    collect(f.form, f.widget, naming, found);
    collectActions(f.form, naming, found);
    std::unordered_map<QObject *, std::unique_ptr<QtHostControl>> old;
    std::vector<std::unique_ptr<QtHostControl>> loaded;
    for (auto &c : f.controls) {
        // An adapter whose object is gone stays behind and is destroyed by the clear below.
        if (!c->object())
            continue;
        if (QtHostControl::Private::of(*c).loaded)
            loaded.push_back(std::move(c));
        else
            old.emplace(c->object(), std::move(c));
    }
    std::unordered_set<QObject *> loadedWidgets;
    for (auto &c : loaded)
        loadedWidgets.insert(c->object());
    f.controls.clear();
    // Keep the adapters of known widgets (and their design values).
    for (auto &c : found) {
        // With A, B and a loaded X known, a scan finding A, X and C gives A (old adapter), C
        // (new), then X. B's adapter dies with `old`. Kept adapters keep their address, as only
        // the owning pointers move.
        if (loadedWidgets.count(c->object()))
            continue;
        auto it = old.find(c->object());
        f.controls.push_back(it != old.end() ? std::move(it->second) : std::move(c));
    }
    for (auto &c : loaded)
        f.controls.push_back(std::move(c));
    // The name maps hold positions in the list just replaced.
    f.forgetNames();
    f.focus.chain.clear();
    unsettle(f);
}

namespace {

std::string elementKey(std::string_view name, int index)
{
    // Without the separator, element 12 of "a" and element 2 of "a1" would both have the key
    // "a12".
    std::string key(name);
    key += '\x01';
    key += std::to_string(index);
    return key;
}

void noteName(std::unordered_map<std::string, QtHostForm::Private::Named> &map, std::string key,
    size_t position)
{
    // A second control of the same name leaves the first entry's position alone and only marks it
    // shared.
    const auto [at, added]
        = map.try_emplace(std::move(key), QtHostForm::Private::Named {position, false});
    if (!added)
        at->second.shared = true;
}

} // namespace

NameLookup lookUpControl(QtHostForm::Private &f, std::string_view name, std::optional<int> index)
{
    f.prune();
    // The index takes in the controls added since it was last brought up to date.
    for (; f.namedControls < f.controls.size(); ++f.namedControls) {
        const QtHostControl::Private &d = QtHostControl::Private::of(*f.controls[f.namedControls]);
        // An element is noted twice: under its number, and under the bare name, where a second
        // element makes the entry shared.
        if (d.index) {
            noteName(f.byElement, elementKey(d.name, *d.index), f.namedControls);
            noteName(f.byAnyElement, d.name, f.namedControls);
        } else {
            noteName(f.byName, d.name, f.namedControls);
        }
    }
    // Nothing found lets the caller try the next map; a shared name is an answer and ends the
    // search without a control.
    const auto in = [&](const auto &map, const std::string &key) -> std::optional<NameLookup> {
        const auto found = map.find(key);
        if (found == map.end())
            return std::nullopt;
        if (found->second.shared)
            return NameLookup {nullptr, true};
        return NameLookup {f.controls[found->second.position].get(), false};
    };
    if (index)
        return in(f.byElement, elementKey(name, *index)).value_or(NameLookup {});
    // A name alone names the control of that name that is no element; else
    // its array's element 0; else the one element the array has.
    const std::string key(name);
    if (auto found = in(f.byName, key))
        return *found;
    if (auto found = in(f.byElement, elementKey(name, 0)))
        return *found;
    // An array with only element 3 gives that element; with 2 and 3 the result is shared; with 0
    // and 3 the step above has already returned 0.
    return in(f.byAnyElement, key).value_or(NameLookup {});
}

QtHostControl *findControl(QtHostForm::Private &f, std::string_view name, std::optional<int> index)
{
    return lookUpControl(f, name, index).control;
}

QtHostControl *controlOfWidget(QtHostForm::Private &f, const QWidget *w)
{
    f.prune();
    for (auto &c : f.controls) {
        // Without the test of `w`, a null would match an adapter that has no widget.
        if (w && c->widget() == w)
            return c.get();
    }
    return nullptr;
}

std::string containerNameOf(const QWidget *parent, const QWidget *form)
{
    // Plain widgets and Qt's "qt_" parts are passed over, so a button on a plain tab page reports
    // the tab widget's name.
    for (const QWidget *w = parent; w && w != form; w = w->parentWidget()) {
        if (isFormControl(w))
            return w->objectName().toStdString();
    }
    return {};
}

int countElements(QtHostForm::Private &f, std::string_view arrayName)
{
    f.prune();
    int count = 0;
    for (const auto &c : f.controls) {
        const QtHostControl::Private &d = QtHostControl::Private::of(*c);
        // Counts elements, not the highest number: elements 0 and 3 give 2.
        if (d.name == arrayName && d.index)
            ++count;
    }
    return count;
}

} // namespace detail

} // namespace morvane
