#include "qthost/elementcloning_p.h"

#include "qthost/controlfinding_p.h"
#include "qthost/datacontrol.h"
#include "qthost/dragsupport_p.h"
#include "qthost/formsettling_p.h"
#include "qthost/qthostcontrol_p.h"
#include "qthost/qthostform_p.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include <unordered_map>

namespace morvane::detail {

namespace {

using Factory = QtHostForm::WidgetFactory;

std::unordered_map<QByteArray, Factory> &factories()
{
    static std::unordered_map<QByteArray, Factory> map = [] {
        std::unordered_map<QByteArray, Factory> m;
        auto add = [&m]<typename T>(T *) {
            m.emplace(T::staticMetaObject.className(), [](QWidget *p) { return new T(p); });
        };
        add(static_cast<QLabel *>(nullptr));
        add(static_cast<QPushButton *>(nullptr));
        add(static_cast<QCheckBox *>(nullptr));
        add(static_cast<QRadioButton *>(nullptr));
        add(static_cast<QGroupBox *>(nullptr));
        add(static_cast<QFrame *>(nullptr));
        add(static_cast<QLineEdit *>(nullptr));
        add(static_cast<QTextEdit *>(nullptr));
        add(static_cast<QPlainTextEdit *>(nullptr));
        add(static_cast<QComboBox *>(nullptr));
        add(static_cast<QListWidget *>(nullptr));
        add(static_cast<QSpinBox *>(nullptr));
        add(static_cast<QDoubleSpinBox *>(nullptr));
        add(static_cast<QSlider *>(nullptr));
        add(static_cast<QScrollBar *>(nullptr));
        add(static_cast<QTabWidget *>(nullptr));
        add(static_cast<QTableWidget *>(nullptr));
        add(static_cast<DataControl *>(nullptr));
        add(static_cast<QWidget *>(nullptr));
        return m;
    }();
    return map;
}

QWidget *createLike(const QWidget *model, QWidget *parent)
{
    const QMetaObject *meta = model->metaObject();
    auto it = factories().find(QByteArray(meta->className()));
    if (it != factories().end())
        return it->second(parent);
    QObject *made = meta->newInstance(Q_ARG(QWidget *, parent));
    if (auto *w = qobject_cast<QWidget *>(made))
        return w;
    delete made;
    return nullptr;
}

// Class and properties of element 0: every stored, designable Qt property
// (palette, font and cursor only when element 0 has its own), its dynamic
// properties, and the columns or pages of a grid or tab strip.
void copyProperties(const QWidget *from, QWidget *to)
{
    const QMetaObject *meta = from->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        const std::string_view name = prop.name();
        if (!prop.isWritable() || !prop.isStored() || !prop.isDesignable() || name == "objectName")
            continue;
        if ((name == "palette" && !from->testAttribute(Qt::WA_SetPalette))
            || (name == "font" && !from->testAttribute(Qt::WA_SetFont))
            || (name == "cursor" && !from->testAttribute(Qt::WA_SetCursor)))
            continue;
        prop.write(to, prop.read(from));
    }
    for (const QByteArray &name : from->dynamicPropertyNames())
        to->setProperty(name.constData(), from->property(name.constData()));

    if (auto *g = qobject_cast<const QTableWidget *>(from)) {
        auto *copy = static_cast<QTableWidget *>(to);
        copy->setColumnCount(g->columnCount());
        for (int c = 0; c < g->columnCount(); ++c) {
            if (const QTableWidgetItem *h = g->horizontalHeaderItem(c))
                copy->setHorizontalHeaderItem(c, h->clone());
            copy->setColumnWidth(c, g->columnWidth(c));
            copy->setColumnHidden(c, g->isColumnHidden(c));
        }
    } else if (auto *t = qobject_cast<const QTabWidget *>(from)) {
        auto *copy = static_cast<QTabWidget *>(to);
        for (int i = 0; i < t->count(); ++i)
            copy->addTab(new QWidget, t->tabIcon(i), t->tabText(i));
        copy->setCurrentIndex(t->currentIndex());
    }
}

QString arraySuffix(int n)
{
    return QStringLiteral("_%1").arg(n);
}

} // namespace

Status loadElement(QtHostForm::Private &f, std::string_view arrayName, int n)
{
    if (!f.widget)
        return errors::noObject();
    QtHostControl *first = findControl(f, arrayName, 0);
    if (!first)
        return errors::notAnArray();
    if (n < 0 || n > 32767)
        return errors::invalidValue();
    if (findControl(f, arrayName, n))
        return errors::alreadyLoaded();
    QWidget *model = first->widget();
    if (!model)
        return errors::notAnArray();
    QWidget *clone = createLike(model, model->parentWidget());
    if (!clone)
        return errors::cannotCreateControl(model->metaObject()->className());
    copyProperties(model, clone);
    clone->setObjectName(QString::fromStdString(std::string(arrayName)) + arraySuffix(n));
    clone->setProperty("Index", n);
    clone->setGeometry(model->geometry());
    if (model->property("DragMode").toInt() == 1)
        armDrag(clone, true);
    clone->setVisible(!model->isHidden());
    clone->raise();
    auto control = std::make_unique<QtHostControl>(f.form, clone);
    QtHostControl::Private::of(*control).loaded = true;
    f.controls.push_back(std::move(control));
    f.focus.chain.clear();
    unsettle(f);
    return {};
}

Status unloadElement(QtHostForm::Private &f, std::string_view arrayName, int n)
{
    QtHostControl *element = findControl(f, arrayName, n);
    if (!element || !QtHostControl::Private::of(*element).loaded || !element->widget())
        return errors::outOfRange();
    // As the form's unload does it: the control leaves the list at once, its
    // widget when the events in hand are done with it.
    QWidget *widget = element->widget();
    widget->hide();
    widget->deleteLater();
    QtHostControl::Private::of(*element).widget.clear();
    f.someDied = true;
    f.prune();
    f.focus.chain.clear();
    unsettle(f);
    return {};
}

void registerWidgetClass(const QByteArray &className, QtHostForm::WidgetFactory factory)
{
    factories()[className] = std::move(factory);
}

} // namespace morvane::detail
