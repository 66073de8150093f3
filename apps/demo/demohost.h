#pragma once

#include <QObject>
#include <QString>

class QDropEvent;
class QWidget;

namespace morvane {
class QtHostForm;
}

// The demo's host side of the library: the two calls a host adds to a form
// (KivRead when it loads, Show on the right mouse button) and the drop
// handling for the move and resize modes that Show reports.
class DemoHost : public QObject
{
    Q_OBJECT

public:
    DemoHost(QWidget *form, QString baseName);

    // Applies the saved layout (KivRead).
    void readLayout();
    // Opens the designer (Show) and remembers the mode it reports.
    void openDesigner();
    // "MOVEON", "RESIZE" or empty.
    const QString &mode() const { return m_mode; }

    // Places a dropped control: at the drop point in move mode; in resize
    // mode stretched toward it, by the way the grabbed point travelled.
    // False when the drop carries no control of this form.
    bool placeDrop(const QDropEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool onForm(QObject *o) const;

    QWidget *m_form;
    morvane::QtHostForm &m_host;
    QString m_baseName;
    QString m_mode;
    bool m_designerOpen = false;
};
