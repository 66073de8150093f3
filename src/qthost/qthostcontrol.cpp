// A control of a form as the host model sees it: each property name goes
// through the table to the widget, any other name to its own Qt property.

#include "qthost/qthostcontrol_p.h"

#include "qthost/controlfinding_p.h"
#include "qthost/designvalues_p.h"
#include "qthost/fileencoding.h"
#include "qthost/formsettling_p.h"
#include "qthost/qthostform_p.h"
#include "qthost/qtunits.h"

#include <QComboBox>
#include <QListWidget>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <utility>

namespace morvane {

using detail::WidgetKind;

// ---- what the control keeps -------------------------------------------------

QtHostControl::Private::Private(QtHostForm &form, QtHostControl &control, QWidget *widget,
    QAction *action, detail::WidgetKind kind)
    : form(form)
    , control(control)
    , widget(widget)
    , action(action)
    , kind(kind)
{
}

QtHostControl::Private::~Private() = default;

// Gives the one object that stands for the control, chosen by kind. A null result is what the
// methods below answer with noObject.
QObject *QtHostControl::Private::object() const
{
    if (kind == WidgetKind::Menu || kind == WidgetKind::Action)
        return action.data();
    if (kind == WidgetKind::TreeItem)
        return item.data();
    return widget.data();
}

// Accessors learn from entry which row they were called for; those for dynamic properties find
// their key and fallback there. Indexed and column accessors are called without one.
detail::Access QtHostControl::Private::access(const detail::PropertyEntry *entry) const
{
    // Reading may settle the form's layouts and note where the control sits.
    return {widget.data(), &form, entry, kind, &control, action.data(), item.data()};
}

const detail::IndexedEntry *QtHostControl::Private::columnEntry(
    std::string_view collection, std::string_view name) const
{
    // A tree's column headings are its columns, as a grid's are, and so are
    // an item's texts.
    if ((kind != WidgetKind::Grid && kind != WidgetKind::Tree && kind != WidgetKind::TreeItem)
        || collection != "Columns")
        return nullptr;
    // A wrong collection and an unknown name both come back as null, so the callers need a single
    // test for noSuchProperty.
    return detail::findColumnProperty(kind, name);
}

// ---- QtHostControl ----------------------------------------------------------

namespace {

// Element n of an indexed or column property, kept as built first.
Status writeElement(QtHostControl::Private &d, const detail::IndexedEntry *e, int n,
    const PropertyValue &value, bool column)
{
    if (!e)
        return errors::noSuchProperty();
    if (!e->set)
        return errors::readOnly();
    // Has to come before the write: afterwards the values the host built could no longer be read.
    detail::keepDesignValues(d);
    const PropertyValue *was = nullptr;
    // For an element already noted, was points to the value it had before its first change, or
    // stays null if none was recorded. That value, not the present one, is what the result is
    // compared with below. A caption going from A to B to C and back to A is noted at B and
    // forgotten at A.
    const bool noted = d.design && d.design->changed.hasElement(*e, n, column, &was);
    std::optional<PropertyValue> before;
    if (!noted) {
        // If n is out of range, this read fails and before stays empty; the write below then
        // returns the same error and nothing is noted.
        if (auto v = e->read(d.access(), n))
            before = std::move(v).value();
    } else if (was) {
        // Copied now, as was points into the record of changes, which the calls further down may
        // alter.
        before = *was;
    }
    Status s = e->write(d.access(), n, value);
    if (!s)
        return s;
    // Set back to where it was before the library first changed it (an
    // undo): no change any more.
    if (auto after = e->read(d.access(), n); before && after && *after == *before)
        detail::forgetElementChanged(d, *e, n, column);
    else if (!noted)
        detail::noteElementChanged(d, *e, n, column, std::move(before));
    return s;
}

// Notes a change of `name` from `before` to what the control holds now, or
// forgets it when it is back where it was before the library first changed it.
void noteSimpleChange(QtHostControl::Private &d, std::string_view name,
    std::optional<PropertyValue> before, const std::optional<PropertyValue> &after)
{
    // A name that is already noted keeps its first recorded value. It is either forgotten, when
    // the control is back at that value, or left as it is; later values in between are not
    // recorded.
    const PropertyValue *was = nullptr;
    if (d.design && d.design->changed.has(name, &was)) {
        if (was && after && *after == *was)
            detail::forgetChanged(d, name);
        return;
    }
    // If the value could not be read before or after, the two cannot be compared, and the change
    // is noted to be on the safe side.
    if (!(before && after && *after == *before))
        detail::noteChanged(d, name, std::move(before));
}

// A value as it stands, without running the form's layouts for it.
std::optional<PropertyValue> valueAsItStands(
    QtHostControl::Private &d, const detail::PropertyEntry &e)
{
    // The old flag is put back rather than cleared, so a call made while settling is already held
    // leaves it held. A failed read gives an empty optional.
    QtHostForm::Private &form = QtHostForm::Private::of(d.form);
    const bool held = std::exchange(form.holdSettling, true);
    auto v = e.get(d.access(&e));
    form.holdSettling = held;
    return v ? std::optional(std::move(v).value()) : std::nullopt;
}

} // namespace

// Takes kind, name and index from the widget itself, once; a later change of the widget's name or
// Index property does not reach d->name or d->index.
QtHostControl::QtHostControl(QtHostForm &form, QWidget *widget)
    : d(std::make_unique<Private>(
        form, *this, widget, nullptr, detail::kindOf(widget->metaObject())))
{
    QtHostForm::Private &f = QtHostForm::Private::of(form);
    // The watch object is the connection's context: Qt drops the connection when it is destroyed,
    // so the lambda is not run with a form's data that has gone. The lambda only sets a flag, as
    // the widget is already being destroyed at that point.
    QObject::connect(widget, &QObject::destroyed, f.watch.get(), [&f] { f.someDied = true; });
    detail::Access access {widget, &form, nullptr, d->kind, this};
    // The row for Other always exists, since its mask is Everything, so the pointer needs no test.
    // It is the row that serves named widgets of every other kind too.
    if (auto name = detail::findProperty(WidgetKind::Other, "Name")->get(access))
        d->name = name->asText();
    // Without an Index property d->index stays empty, and controlIndex answers notAnArray. An
    // index of 0 is therefore different from no index.
    const QVariant index = widget->property("Index");
    if (index.isValid())
        d->index = index.toInt();
}

// An action has no widget to take a name from, so the caller supplies it; no index is set.
QtHostControl::QtHostControl(QtHostForm &form, QAction *action, std::string name)
    : d(std::make_unique<Private>(form, *this, nullptr, action, WidgetKind::Action))
{
    d->name = std::move(name);
    QtHostForm::Private &f = QtHostForm::Private::of(form);
    QObject::connect(action, &QObject::destroyed, f.watch.get(), [&f] { f.someDied = true; });
}

// The QObject stands for the tree's item, which is no QObject itself. It is what carries the
// item's dynamic properties and what reports its end.
QtHostControl::QtHostControl(QtHostForm &form, QObject *treeItem, std::string name)
    : d(std::make_unique<Private>(form, *this, nullptr, nullptr, WidgetKind::TreeItem))
{
    d->item = treeItem;
    d->name = std::move(name);
    QtHostForm::Private &f = QtHostForm::Private::of(form);
    QObject::connect(treeItem, &QObject::destroyed, f.watch.get(), [&f] { f.someDied = true; });
}

QtHostControl::QtHostControl(QtHostForm &form, QMenu *menu, std::string name)
    : QtHostControl(form, menu->menuAction(), std::move(name))
{
    // The constructor it delegates to has set Action, so the kind is corrected here. Both kinds
    // lead object() to the action.
    d->kind = WidgetKind::Menu;
}

QtHostControl::~QtHostControl() = default;

QWidget *QtHostControl::widget() const
{
    return d->widget.data();
}

QObject *QtHostControl::object() const
{
    return d->object();
}

std::string QtHostControl::controlName() const
{
    return d->name;
}

Result<int> QtHostControl::controlIndex() const
{
    if (!d->index)
        return errors::notAnArray();
    return *d->index;
}

Result<PropertyValue> QtHostControl::getProperty(std::string_view name) const
{
    QObject *w = object();
    if (!w)
        return errors::noObject();
    // The table goes first. A tab strip's Caption, for which it has no row, falls through to the
    // object's own Qt property of that name, if there is one.
    if (const detail::PropertyEntry *e = detail::findProperty(d->kind, name))
        return e->get(d->access(e));
    return detail::getQtProperty(w, name);
}

Status QtHostControl::setProperty(std::string_view name, const PropertyValue &value)
{
    QObject *w = object();
    if (!w)
        return errors::noObject();
    if (const detail::PropertyEntry *e = detail::findProperty(d->kind, name)) {
        if (!e->set)
            return errors::readOnly();
        QtHostForm::Private &form = QtHostForm::Private::of(d->form);
        // Taken before keepDesignValues, while the second mark below is taken after it. The second
        // shows whether the setter itself unsettled the form; the first is the state handed to
        // takeBackUnsettle.
        const detail::SettlingMark unchanged(form);
        detail::keepDesignValues(*d, !e->is(detail::Geometry));
        // A placement and the focus order note what they changed themselves
        // (QtHostControl::place, QtHostForm::setTabIndex); reading a place in
        // the focus chain before and after would cost walks of the chain.
        if (e->is(detail::Geometry) || e->is(detail::FocusPlace))
            return e->set(d->access(e), value);
        const detail::SettlingMark unsettled(form);
        // Both readings go through valueAsItStands: a plain getter might run the form's layouts,
        // the very cost that the comparison is meant to save.
        std::optional<PropertyValue> before = valueAsItStands(*d, *e);
        Status s = e->set(d->access(e), value);
        std::optional<PropertyValue> after = valueAsItStands(*d, *e);
        // A value that reads as it did moves nothing: the form's layouts,
        // run for a file's every line that repeats what the form shows,
        // need not run again for it.
        if (s && before && after && *before == *after && detail::SettlingMark(form) == unsettled)
            detail::takeBackUnsettle(form, unchanged);
        // A failed setter leaves no note, and its error goes back to the caller unchanged.
        if (s)
            noteSimpleChange(*d, name, std::move(before), std::move(after));
        return s;
    }
    // Read first, so that a name the object does not have returns its error before anything is
    // kept or written.
    auto old = detail::getQtProperty(w, name);
    if (!old)
        return old.error();
    detail::keepDesignValues(*d);
    auto s = detail::setQtProperty(w, name, value);
    if (s && d->design) {
        auto &kept = d->design->qtProperties;
        // Only the first old value for a name is kept. A second write would otherwise replace the
        // value the host built with one assigned here.
        if (std::none_of(kept.begin(), kept.end(), [&](const auto &p) { return p.first == name; }))
            kept.emplace_back(std::string(name), old.value());
        // Read back rather than taken from value, because the property may hold something other
        // than what was assigned.
        auto now = detail::getQtProperty(w, name);
        noteSimpleChange(*d, name, std::move(old).value(),
            now ? std::optional(std::move(now).value()) : std::nullopt);
    }
    return s;
}

Result<PropertyValue> QtHostControl::getIndexed(std::string_view name, int n) const
{
    if (!object())
        return errors::noObject();
    const detail::IndexedEntry *e = detail::findIndexed(d->kind, name);
    if (!e)
        return errors::noSuchProperty();
    return e->read(d->access(), n);
}

Status QtHostControl::setIndexed(std::string_view name, int n, const PropertyValue &value)
{
    if (!object())
        return errors::noObject();
    // The last argument tells the record of changes that this is an indexed property and not a
    // member of Columns, so that the two sorts are kept apart.
    return writeElement(*d, detail::findIndexed(d->kind, name), n, value, false);
}

Result<PropertyValue> QtHostControl::getItemProperty(
    std::string_view collection, int n, std::string_view name) const
{
    if (!object())
        return errors::noObject();
    const detail::IndexedEntry *e = d->columnEntry(collection, name);
    if (!e)
        return errors::noSuchProperty();
    return e->read(d->access(), n);
}

Status QtHostControl::setItemProperty(
    std::string_view collection, int n, std::string_view name, const PropertyValue &value)
{
    if (!object())
        return errors::noObject();
    return writeElement(*d, d->columnEntry(collection, name), n, value, true);
}

// Takes twips and hands whole pixels to place. Every argument is checked before anything is kept
// or moved, so a refused call changes nothing.
Status QtHostControl::moveControl(double left, std::optional<double> top,
    std::optional<double> width, std::optional<double> height)
{
    QWidget *w = d->widget.data();
    // A menu, an action or a tree's item exists but has no place to move, hence noSuchProperty;
    // noObject is for a control whose object is gone.
    if (!w)
        return object() ? errors::noSuchProperty() : errors::noObject();
    const double dpi = logicalDpi(w);
    for (double v : {left, top.value_or(0), width.value_or(0), height.value_or(0)}) {
        // Stops NaN, infinity and sizes beyond a billion twips before they are converted to int
        // pixels. A missing argument counts as 0 here and so passes.
        if (!std::isfinite(v) || std::fabs(v) > 1e9)
            return errors::overflow();
    }
    // Only sizes are refused when negative; left and top may be, which puts the control partly or
    // wholly outside its container.
    if ((width && *width < 0) || (height && *height < 0))
        return errors::invalidValue();
    detail::keepDesignValues(*d);
    // A missing argument stays missing and does not turn into 0, which would be a real position or
    // size.
    auto px = [dpi](std::optional<double> t) {
        return t ? std::optional<int>(twipsToPixels(*t, dpi)) : std::nullopt;
    };
    return place(px(left), px(top), px(width), px(height));
}

std::string QtHostControl::controlClass() const
{
    const QObject *o = d->object();
    if (o && d->kind == WidgetKind::TreeItem)
        return "QTreeWidgetItem";
    return o ? o->metaObject()->className() : std::string();
}

std::string QtHostControl::containerName() const
{
    const QWidget *w = d->widget.data();
    return w ? detail::containerNameOf(w->parentWidget(), d->form.widget()) : std::string();
}

Status QtHostControl::addItem(std::string_view text)
{
    QWidget *w = d->widget.data();
    if (!w)
        return object() ? errors::noSuchProperty() : errors::noObject();
    const QString item = fromFileBytes(text);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // Keeps the list as the host built it. The test below and removeAddedItems both depend on
        // that copy having been made before the first line is added.
        detail::keepDesignValues(*d);
        // A drop-down list that the host filled holds the application's own
        // choices, whose positions it stores: no line is added to them.
        if (!combo->isEditable() && d->design && d->design->items && !d->design->items->isEmpty())
            return errors::readOnly();
        if (d->design)
            d->design->itemsAdded = true;
        // Looks for the first entry greater than the new one. With A and C in the list, B goes in
        // at position 1; a text that is already there goes in after its equal. The comparison is
        // case-sensitive, so b comes after C.
        if (combo->property("Sorted").toBool()) {
            int at = 0;
            while (at < combo->count() && combo->itemText(at).compare(item) <= 0)
                ++at;
            combo->insertItem(at, item);
        } else {
            combo->addItem(item);
        }
        return {};
    }
    if (auto *list = qobject_cast<QListWidget *>(w)) {
        detail::keepDesignValues(*d);
        if (d->design)
            d->design->itemsAdded = true;
        list->addItem(item);
        return {};
    }
    return errors::noSuchProperty();
}

Status QtHostControl::removeAddedItems()
{
    auto *combo = qobject_cast<QComboBox *>(d->widget);
    auto *list = qobject_cast<QListWidget *>(d->widget);
    // Casting a null widget gives null as well, so a control without a widget ends here too.
    if (!combo && !list)
        return errors::noSuchProperty();
    // The items as the host built them are kept before the first line is added.
    detail::DesignSnapshot *design = d->design.get();
    // Nothing to take away counts as success, so the call may be made at any time and repeated.
    if (!design || !design->itemsAdded || !design->items)
        return {};
    if (combo) {
        // The list is emptied and filled again from the kept texts. Removing single lines would
        // need their positions, and a sorted list mixes added lines with the others.
        combo->clear();
        combo->addItems(*design->items);
    } else {
        list->clear();
        list->addItems(*design->items);
    }
    // Cleared so that a further call does nothing until addItem sets it again.
    design->itemsAdded = false;
    return {};
}

QRect QtHostControl::reportedGeometry() const
{
    return detail::reportedGeometry(*d);
}

// Works in pixels, unlike moveControl, which ends here after its checks. Callers that come
// directly do not pass through those checks.
Status QtHostControl::place(
    std::optional<int> x, std::optional<int> y, std::optional<int> width, std::optional<int> height)
{
    if (!d->widget)
        return object() ? errors::noSuchProperty() : errors::noObject();
    // Passes false, as setProperty does for Left, Top, Width and Height, because this too is a
    // placement.
    detail::keepDesignValues(*d, false);
    return detail::place(*d, x, y, width, height);
}

std::string QtHostControl::placementState() const
{
    return detail::placementState(*d);
}

Status QtHostControl::restorePlacement(std::string_view state)
{
    return detail::restorePlacement(*d, state);
}

} // namespace morvane
