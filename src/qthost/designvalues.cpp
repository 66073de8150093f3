#include "qthost/designvalues_p.h"

#include "qthost/formsettling_p.h"
#include "qthost/propertytable_p.h"
#include "qthost/qthostcontrol_p.h"
#include "qthost/qthostform_p.h"

#include <QComboBox>
#include <QListWidget>

#include <span>

namespace morvane::detail {

using P = PropertyValue;

namespace {

void keepOwnValues(QtHostControl::Private &c)
{
    // An element loaded at run time was never part of the form as built:
    // nothing of it is restored or compared, so nothing is kept.
    if (c.design || !c.object() || c.loaded)
        return;
    c.design = std::make_unique<DesignSnapshot>();
    DesignSnapshot &design = *c.design;
    QtHostForm::Private &form = QtHostForm::Private::of(c.form);
    // The values as they stand: no layout pass for each control kept.
    const bool held = std::exchange(form.holdSettling, true);
    // Where the layouts first put the controls the user has not placed yet.
    const bool asSet = std::exchange(form.geometryAsSet, true);
    Access access = c.access();
    // Read-only values too: the form as built answers them.
    for (const PropertyEntry &e : propertyEntries()) {
        // The focus order is the form's, not the control's own; Font is kept
        // as FontName.
        if (!appliesTo(e.kinds, c.kind) || e.is(FocusPlace) || e.is(FamilyObject))
            continue;
        access.entry = &e;
        if (auto v = e.get(access))
            design.simple.push_back({&e, std::move(v).value()});
    }
    auto keepElements
        = [&](std::span<const IndexedEntry> entries, std::vector<DesignSnapshot::Element> &into) {
              for (const IndexedEntry &e : entries) {
                  if (!appliesTo(e.kinds, c.kind))
                      continue;
                  for (int n = 0;; ++n) {
                      auto v = e.read(access, n);
                      if (!v)
                          break;
                      into.push_back({&e, n, std::move(v).value()});
                  }
              }
          };
    keepElements(indexedEntries(), design.indexed);
    keepElements(columnEntries(), design.columns);
    if (auto *combo = qobject_cast<QComboBox *>(c.widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        design.items = items;
    } else if (auto *list = qobject_cast<QListWidget *>(c.widget)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        design.items = items;
    }
    form.holdSettling = held;
    form.geometryAsSet = asSet;
}

// Every control as it stands, unless the form was kept already.
void keepEveryControl(QtHostForm::Private &form)
{
    QtHostControl::Private &self = QtHostControl::Private::of(*form.self);
    if (self.design)
        return;
    form.focus.keepBuilt(form.widget, form.controls);
    keepOwnValues(self);
    for (auto &other : form.controls)
        keepOwnValues(QtHostControl::Private::of(*other));
}

} // namespace

void keepFormAsBuilt(QtHostForm::Private &form)
{
    if (QtHostControl::Private::of(*form.self).design)
        return;
    // Laid out, so that what a layout places reports the place it gives.
    settle(form);
    keepEveryControl(form);
}

void keepDesignValues(QtHostControl::Private &c, bool unsettles)
{
    QtHostForm::Private &form = QtHostForm::Private::of(c.form);
    // Every change goes through here first: the layouts may need to run again.
    if (unsettles)
        unsettle(form, c.widget.data());
    // The first change keeps every control, since one change can show on
    // others (a form's colour on its controls, an option button on the
    // others of its group, a column's width on the next columns' places).
    keepEveryControl(form);
    if (!c.design && &c != &QtHostControl::Private::of(*form.self))
        c.addedLater = true;
    keepOwnValues(c);
}

bool LibraryChanges::has(std::string_view name, const PropertyValue **before) const
{
    // Names that read one value, or parts of one (a grid's current cell):
    // what changes one changes the other.
    const std::uint8_t family = nameFlags(name) & ValueFamilies;
    const auto readsOneValue = [&](std::string_view changed) {
        return changed == name || (family && (nameFlags(changed) & family));
    };
    for (const auto &[changed, was] : names) {
        if (!readsOneValue(changed))
            continue;
        if (before)
            *before = changed == name && was ? &*was : nullptr;
        return true;
    }
    return false;
}

bool LibraryChanges::hasElement(
    const IndexedEntry &entry, int n, bool column, const PropertyValue **before) const
{
    if (before)
        *before = nullptr;
    if (column ? allColumns : allIndexed)
        return true;
    for (const Element &e : column ? columns : indexed) {
        if (e.entry == &entry && e.n == n) {
            if (before && e.before)
                *before = &*e.before;
            return true;
        }
    }
    return false;
}

void noteChanged(
    QtHostControl::Private &c, std::string_view name, std::optional<PropertyValue> before)
{
    keepDesignValues(c, false);
    if (!c.design || c.design->changed.has(name))
        return;
    // A count changes which elements there are.
    const std::uint8_t flags = nameFlags(name);
    if (flags & ColumnCount)
        c.design->changed.allColumns = true;
    if (flags & PageCount)
        c.design->changed.allIndexed = true;
    c.design->changed.names.emplace_back(std::string(name), std::move(before));
}

void noteElementChanged(QtHostControl::Private &c, const IndexedEntry &entry, int n, bool column,
    std::optional<PropertyValue> before)
{
    keepDesignValues(c, false);
    if (!c.design || c.design->changed.hasElement(entry, n, column))
        return;
    auto &into = column ? c.design->changed.columns : c.design->changed.indexed;
    into.push_back({&entry, n, std::move(before)});
}

void noteAllColumnsChanged(QtHostControl::Private &c)
{
    keepDesignValues(c, false);
    if (c.design)
        c.design->changed.allColumns = true;
}

void forgetChanged(QtHostControl::Private &c, std::string_view name)
{
    if (!c.design)
        return;
    auto &names = c.design->changed.names;
    std::erase_if(names, [&](const auto &n) { return n.first == name; });
}

void forgetElementChanged(QtHostControl::Private &c, const IndexedEntry &entry, int n, bool column)
{
    if (!c.design)
        return;
    auto &from = column ? c.design->changed.columns : c.design->changed.indexed;
    std::erase_if(
        from, [&](const LibraryChanges::Element &e) { return e.entry == &entry && e.n == n; });
}

const LibraryChanges *libraryChanges(const QtHostControl::Private &c)
{
    return c.design && !c.design->changed.empty() ? &c.design->changed : nullptr;
}

void restoreDesignValues(QtHostControl::Private &c)
{
    if (!c.design || !c.object())
        return;
    DesignSnapshot &design = *c.design;
    const LibraryChanges &changed = design.changed;
    Access access = c.access();
    if (design.items && design.itemsAdded) {
        if (auto *combo = qobject_cast<QComboBox *>(c.widget)) {
            combo->clear();
            combo->addItems(*design.items);
        } else if (auto *list = qobject_cast<QListWidget *>(c.widget)) {
            list->clear();
            list->addItems(*design.items);
        }
        design.itemsAdded = false;
    }
    // Only what the library changed is set back: what the application changed
    // is its own, and setting an equal value is not always harmless (a
    // label's empty picture would clear its text).
    for (const auto &item : design.simple) {
        if (!item.entry->set || !changed.has(item.entry->name))
            continue;
        access.entry = item.entry;
        auto now = item.entry->get(access);
        if (!now || !(now.value() == item.value))
            (void)item.entry->set(access, item.value);
    }
    for (const bool column : {false, true}) {
        for (const auto &e : column ? design.columns : design.indexed) {
            if (e.entry->set && changed.hasElement(*e.entry, e.n, column))
                (void)e.entry->write(access, e.n, e.value);
        }
    }
    for (const auto &[name, value] : design.qtProperties) {
        if (changed.has(name))
            (void)setQtProperty(c.object(), name, value);
    }
    // The values as built stay: they still answer the form as the host built it.
    design.changed = {};
}

std::optional<Result<PropertyValue>> builtValue(
    const QtHostControl::Private &c, std::string_view name)
{
    if (nameFlags(name) & FocusPlace) {
        // The focus order is the form's: kept whole before its first change.
        const auto &built = QtHostForm::Private::of(c.form).focus.built;
        if (!built || !c.widget)
            return std::nullopt;
        auto it = built->find(c.widget.data());
        if (it == built->end())
            return Result<P>(errors::noSuchProperty());
        return Result<P>(P::integer(it->second));
    }
    if (!c.design)
        return std::nullopt;
    if (const PropertyEntry *e = findProperty(c.kind, name)) {
        // Font reads as its family, which FontName keeps.
        const bool asObject = e->is(FamilyObject);
        for (const auto &item : c.design->simple) {
            if (item.entry == e || (asObject && e->sharesValue(*item.entry)))
                return Result<P>(asObject ? P::object(item.value) : item.value);
        }
        return std::nullopt;
    }
    for (const auto &[kept, value] : c.design->qtProperties) {
        if (kept == name)
            return Result<P>(value);
    }
    return std::nullopt;
}

std::optional<Result<PropertyValue>> builtElement(
    const QtHostControl::Private &c, const IndexedEntry &entry, int n, bool column)
{
    // Kept are the elements of every entry there were, so a missing one did
    // not exist.
    if (!c.design || !appliesTo(entry.kinds, c.kind))
        return std::nullopt;
    for (const auto &e : column ? c.design->columns : c.design->indexed) {
        if (e.entry == &entry && e.n == n)
            return Result<P>(e.value);
    }
    return Result<P>(errors::outOfRange());
}

} // namespace morvane::detail
