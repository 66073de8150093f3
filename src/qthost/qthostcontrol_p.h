#pragma once

// Not part of the API: what a QtHostControl keeps of its widget, for the
// adapter's own files.

#include "qthost/controlplacement_p.h"
#include "qthost/propertytable_p.h"
#include "qthost/qthostform.h"

#include <QAction>
#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

namespace detail {
struct DesignSnapshot;
} // namespace detail

class QtHostControl::Private
{
public:
    Private(QtHostForm &form, QtHostControl &control, QWidget *widget, QAction *action,
        detail::WidgetKind kind);
    ~Private();

    static Private &of(const QtHostControl &c) { return *c.d; }

    // The widget or, for a menu or an action, the action; null once deleted.
    QObject *object() const;
    detail::Access access(const detail::PropertyEntry *entry = nullptr) const;
    // The grid column entry a collection property names; null for any other.
    const detail::IndexedEntry *columnEntry(
        std::string_view collection, std::string_view name) const;

    QtHostForm &form;
    QtHostControl &control;
    QPointer<QWidget> widget;
    QPointer<QAction> action; // a menu's or action's
    QPointer<QObject> item; // what stands for a tree's item
    detail::WidgetKind kind;
    std::string name;
    std::optional<int> index;
    bool loaded = false; // an element loadElement made
    // The values as the host built them, kept before the first change.
    std::unique_ptr<detail::DesignSnapshot> design;
    // The application made the control after the form was kept as built
    // (the library changed it since): no part of the form as built.
    bool addedLater = false;
    detail::Placement place;
};

} // namespace morvane
