#include "qthost/controlnaming_p.h"

#include "qthost/controlfinding_p.h"
#include "qthost/qthostform.h"

#include <QDockWidget>
#include <QFocusFrame>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QRubberBand>
#include <QScrollArea>
#include <QSizeGrip>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

#include <cctype>
#include <cstring>
#include <vector>

namespace morvane {

namespace {

// Qt's own classes are named Q + a capital, outside any namespace.
bool isQtClass(const QMetaObject *meta)
{
    const char *name = meta->className();
    return name[0] == 'Q' && std::isupper(static_cast<unsigned char>(name[1]))
        && !std::strstr(name, "::");
}

// Whether `child`, a widget of `parent` without a name, is one the host put
// there rather than an inner part of one of Qt's own composite widgets (a
// button box's buttons, a scroll area's scroll bars, a main window's dock tabs).
bool placedByHost(const QWidget *parent, const QWidget *child)
{
    if (qobject_cast<const QSizeGrip *>(child) || qobject_cast<const QRubberBand *>(child)
        || qobject_cast<const QFocusFrame *>(child) || qobject_cast<const QSplitterHandle *>(child))
        return false;
    if (auto *window = qobject_cast<const QMainWindow *>(parent))
        return child == window->centralWidget() || qobject_cast<const QMenuBar *>(child)
            || qobject_cast<const QStatusBar *>(child) || qobject_cast<const QToolBar *>(child)
            || qobject_cast<const QDockWidget *>(child);
    if (auto *dock = qobject_cast<const QDockWidget *>(parent))
        return child == dock->widget();
    if (auto *area = qobject_cast<const QScrollArea *>(parent->parentWidget());
        area && area->viewport() == parent)
        return child == area->widget();
    if (parent->objectName().startsWith(QLatin1String("qt_")))
        return false;
    if (parent->isWindow() || detail::isPlainWidget(parent)
        || qobject_cast<const QGroupBox *>(parent) || qobject_cast<const QSplitter *>(parent)
        || qobject_cast<const QStackedWidget *>(parent)
        || parent->metaObject() == &QFrame::staticMetaObject)
        return true;
    // A host's own container holds what the host put in it.
    return !isQtClass(parent->metaObject());
}

// Whether `layout` or one nested in it is a form layout holding `label`;
// `field` is then the field of its row, if the label is that row's label.
bool formRowOf(QLayout *layout, QLabel *label, QWidget *&field)
{
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        int row = -1;
        QFormLayout::ItemRole role {};
        form->getWidgetPosition(label, &row, &role);
        if (row >= 0) {
            const QLayoutItem *item = role == QFormLayout::LabelRole
                ? form->itemAt(row, QFormLayout::FieldRole)
                : nullptr;
            field = item ? item->widget() : nullptr;
            return true;
        }
    }
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *sub = layout->itemAt(i)->layout(); sub && formRowOf(sub, label, field))
            return true;
    }
    return false;
}

// The field of a row label: the field beside it in a form layout (of the
// label's own container: no search through the widgets below), else the
// widget it is the buddy of.
QWidget *fieldOf(QLabel *label)
{
    QWidget *field = nullptr;
    if (QLayout *top = label->parentWidget()->layout(); top && formRowOf(top, label, field))
        return field;
    return label->buddy();
}

} // namespace

// A class's name as a name stem: "QLineEdit" gives "LineEdit", "app::Panel" "Panel".
QString classStem(const QObject *o)
{
    QString name = QString::fromLatin1(o->metaObject()->className());
    name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    if (name.size() > 1 && name[0] == QLatin1Char('Q') && name[1].isUpper())
        name.remove(0, 1);
    return name;
}

namespace detail {

QString Naming::numbered(const QString &stem)
{
    int &n = counts[stem];
    QString name;
    do
        name = stem + QString::number(++n);
    while (taken.contains(name));
    taken.insert(name);
    return name;
}

QString Naming::exact(const QString &name)
{
    if (taken.contains(name))
        return numbered(name);
    taken.insert(name);
    return name;
}

QString ownerName(const QtHostForm &form, const QObject *o)
{
    for (; o && o != form.widget(); o = o->parent()) {
        const QString name = o->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            return name;
    }
    return QString::fromStdString(form.formName());
}

void nameChildren(const QtHostForm &form, QWidget *parent, Naming &naming)
{
    if (!naming.namesNew)
        return;
    std::vector<QLabel *> rowLabels;
    QString owner;
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || !w->objectName().isEmpty() || isPlainWidget(w)
            || !placedByHost(parent, w))
            continue;
        if (owner.isEmpty())
            owner = ownerName(form, parent);
        // A row label takes its field's name, once the field has one.
        if (auto *label = qobject_cast<QLabel *>(w); label && fieldOf(label)) {
            rowLabels.push_back(label);
            continue;
        }
        w->setObjectName(naming.numbered(owner + QLatin1Char('_') + classStem(w)));
    }
    for (QLabel *label : rowLabels) {
        const QString field = fieldOf(label)->objectName();
        label->setObjectName(field.isEmpty() ? naming.numbered(owner + QLatin1String("_Label"))
                                             : naming.exact(field + QLatin1String("_Label")));
    }
}

} // namespace detail

} // namespace morvane
