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
        // The focus order is the form's, not the control's own; Font is FontName.
        if (!appliesTo(e.kinds, c.kind) || std::string_view(e.name) == "TabIndex"
            || std::string_view(e.name) == "Font")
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

} // namespace

void keepDesignValues(QtHostControl::Private &c, bool unsettles)
{
    QtHostForm::Private &form = QtHostForm::Private::of(c.form);
    // Every change goes through here first: the layouts may need to run again.
    if (unsettles)
        unsettle(form, c.widget.data());
    // The first change keeps every control, since one change can show on
    // others (a form's colour on its controls, an option button on the
    // others of its group, a column's width on the next columns' places).
    QtHostControl::Private &self = QtHostControl::Private::of(*form.self);
    if (!self.design) {
        form.focus.keepBuilt(form.widget, form.controls);
        keepOwnValues(self);
        for (auto &other : form.controls)
            keepOwnValues(QtHostControl::Private::of(*other));
    }
    keepOwnValues(c);
}

void restoreDesignValues(QtHostControl::Private &c)
{
    if (!c.design || !c.object())
        return;
    const DesignSnapshot &design = *c.design;
    Access access = c.access();
    if (design.items && design.itemsAdded) {
        if (auto *combo = qobject_cast<QComboBox *>(c.widget)) {
            combo->clear();
            combo->addItems(*design.items);
        } else if (auto *list = qobject_cast<QListWidget *>(c.widget)) {
            list->clear();
            list->addItems(*design.items);
        }
    }
    // Only what changed is set back: setting an equal value is not always
    // harmless (a label's empty picture would clear its text).
    for (const auto &item : design.simple) {
        if (!item.entry->set)
            continue;
        access.entry = item.entry;
        auto now = item.entry->get(access);
        if (!now || !(now.value() == item.value))
            (void)item.entry->set(access, item.value);
    }
    for (const auto *kept : {&design.indexed, &design.columns}) {
        for (const auto &e : *kept) {
            if (e.entry->set)
                (void)e.entry->write(access, e.n, e.value);
        }
    }
    for (const auto &[name, value] : design.qtProperties)
        (void)setQtProperty(c.object(), name, value);
    c.design.reset();
}

std::optional<Result<PropertyValue>> builtValue(
    const QtHostControl::Private &c, std::string_view name)
{
    if (name == "TabIndex") {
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
        const bool font = name == "Font";
        const PropertyEntry *kept = font ? findProperty(c.kind, "FontName") : e;
        for (const auto &item : c.design->simple) {
            if (item.entry == kept)
                return Result<P>(font ? P::object(item.value) : item.value);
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
