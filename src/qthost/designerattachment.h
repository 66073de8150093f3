#pragma once

#include "morvane_export.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace morvane {

// What attachDesigner does for a form; the defaults do everything.
struct MORVANE_EXPORT DesignerOptions
{
    // Apply the saved layout at once (KivRead).
    bool readLayout = true;
    // A right click anywhere on the form, its controls included, opens the
    // designer; where a widget shows a context menu of its own (Qt's text
    // widgets, a widget whose context-menu policy is a custom or actions
    // menu), that menu shows, and Ctrl with the right click opens the designer.
    bool rightClickOpens = true;
    // Keys that open the designer while the form has the focus; unset means
    // settings().designerShortcut, an empty sequence none.
    std::optional<QKeySequence> shortcut;
    // In the move and resize modes the designer reports, place a control
    // dropped on the form and resize one by its edges, and move and size the
    // control with the focus by the arrow keys. A host with drop handling of
    // its own turns this off.
    bool handleDrops = true;
    // Layers: reading applies the user's own layout over the shared one, and
    // the user may save one without the master password (SaveEngine's
    // saveForMe). Off, every user shares one layout, as before.
    bool personalLayouts = false;
    // Widgets the designer neither lists nor saves, with what they hold, as
    // the dynamic property morvaneDesignable set to false on each does.
    QList<QWidget *> notDesignable;
};

// The library attached to one form (made by attachDesigner, a child of the
// form, so it goes with it).
class MORVANE_EXPORT DesignerAttachment : public QObject
{
    Q_OBJECT

public:
    ~DesignerAttachment() override;

    QWidget *form() const;
    const QString &baseName() const;
    // The mode the designer last reported: "MOVEON", "RESIZE" or empty.
    const QString &mode() const;

    // Opens the designer on the form now (Show) and returns its answer, also
    // kept as mode(). Empty, with `error` set, when the designer cannot open.
    QString openDesigner(QString *error = nullptr);

signals:
    // The designer closed, reporting `mode`.
    void designerClosed(const QString &mode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend DesignerAttachment *attachDesigner(QWidget *, const QString &, const DesignerOptions &);
    DesignerAttachment(QWidget *form, const QString &baseName, const DesignerOptions &options);

    class Private;
    std::unique_ptr<Private> d;
};

// Attaches the library to `form`, a host's QWidget form whose controls are
// found by objectName: applies the layout saved as baseName + ".ini" in the
// layout directory (settings().layoutDirectory, else the current directory),
// opens the designer on a right click and on the shortcut, and in the move
// and resize modes places dropped controls and resizes them by their edges,
// snapped to settings().gridSize, with guides along the neighbours' edges.
// Attaching a form again replaces its earlier attachment.
MORVANE_EXPORT DesignerAttachment *attachDesigner(
    QWidget *form, const QString &baseName, const DesignerOptions &options = {});

} // namespace morvane
