#pragma once

// Not part of the API: names for the widgets, menus and actions a host
// placed without one, the same on every run of the same form.

#include <QHash>
#include <QSet>
#include <QString>

class QObject;
class QWidget;

namespace morvane {
class QtHostForm;
} // namespace morvane

namespace morvane::detail {

// Every name in use below the form, and how many names each stem handed out.
struct Naming
{
    QSet<QString> taken;
    QHash<QString, int> counts;
    // Only the form as the host built it is named: what the application adds
    // later without a name (a document's page, a recent file's action) is no
    // control, so that names never depend on what the application did since.
    bool namesNew = true;

    // stem + 1, 2, ...: the first that is free.
    QString numbered(const QString &stem);
    // The name itself when free.
    QString exact(const QString &name);
};

// Names the unnamed widgets the host put directly in `parent`: a row label
// after its field, any other after its owner and class.
void nameChildren(const QtHostForm &form, QWidget *parent, Naming &naming);
// The nearest name above `o` (itself included) that names a control or
// container, else the form's.
QString ownerName(const QtHostForm &form, const QObject *o);

} // namespace morvane::detail
