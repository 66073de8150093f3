#include "qthost/elementcloning_p.h"

#include "qthost/controlfinding_p.h"
#include "qthost/controlplacement_p.h"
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
#include <QMainWindow>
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

#include <array>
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

// The stored, designable, writable Qt properties of a class but its name,
// found once per class: N elements of one array are N copies of them.
const std::vector<QMetaProperty> &copiedProperties(const QMetaObject *meta)
{
    static std::unordered_map<const QMetaObject *, std::vector<QMetaProperty>> known;
    auto [it, added] = known.try_emplace(meta);
    if (added) {
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty prop = meta->property(i);
            if (prop.isWritable() && prop.isStored() && prop.isDesignable()
                && std::string_view(prop.name()) != "objectName")
                it->second.push_back(prop);
        }
    }
    return it->second;
}

// Class and properties of element 0: every stored, designable Qt property
// (palette, font, cursor, locale and direction only when element 0 has its
// own), its dynamic properties, and the columns or pages of a grid or tab strip.
void copyProperties(const QWidget *from, QWidget *to)
{
    const QMetaObject *meta = from->metaObject();
    for (const QMetaProperty &prop : copiedProperties(meta)) {
        const std::string_view name = prop.name();
        // These mark the widget as having its own value when written.
        const auto own = name == "palette" ? Qt::WA_SetPalette
            : name == "font"               ? Qt::WA_SetFont
            : name == "cursor"             ? Qt::WA_SetCursor
            : name == "locale"             ? Qt::WA_SetLocale
            : name == "layoutDirection"    ? Qt::WA_SetLayoutDirection
                                           : Qt::WA_AttributeCount;
        QVariant value = prop.read(from);
        if (own != Qt::WA_AttributeCount) {
            if (from->testAttribute(own))
                prop.write(to, value);
            continue;
        }
        // The new widget has most values already; writing them again costs
        // (an accessible name written notifies the accessibility layer).
        if (prop.read(to) != value)
            prop.write(to, value);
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

// The standard kinds of the creation table that Qt builds, by the name of
// their arrays less the digit 1, 2 or 3: a form need not hold an element 0
// of these. A caption of its own shows what was made.
struct StandardKind
{
    std::string_view stem;
    QWidget *(*make)(QWidget *parent, const QString &name);
};

template <typename T> QWidget *plain(QWidget *parent, const QString &)
{
    return new T(parent);
}
template <typename T> QWidget *captioned(QWidget *parent, const QString &name)
{
    return new T(name, parent);
}
QWidget *tabStrip(QWidget *parent, const QString &)
{
    auto *tabs = new QTabWidget(parent);
    for (int i = 0; i < 3; ++i)
        tabs->addTab(new QWidget, QStringLiteral("Tab %1").arg(i));
    return tabs;
}
QWidget *grid(QWidget *parent, const QString &)
{
    return new QTableWidget(2, 2, parent);
}

constexpr std::array<StandardKind, 16> StandardKinds {{
    {"Check", captioned<QCheckBox>},
    {"Combo", plain<QComboBox>},
    {"Command", captioned<QPushButton>},
    {"Data", plain<DataControl>},
    {"DBCombo", plain<QComboBox>},
    {"DBGrid", grid},
    {"Grid", grid},
    {"Image", plain<QLabel>},
    {"Label", captioned<QLabel>},
    {"List", plain<QListWidget>},
    {"Option", captioned<QRadioButton>},
    {"Picture", plain<QLabel>},
    {"SSCheck", captioned<QCheckBox>},
    {"SSCommand", captioned<QPushButton>},
    {"SSTab", tabStrip},
    {"Text", plain<QLineEdit>},
}};

const StandardKind *standardKindOf(std::string_view arrayName)
{
    if (arrayName.size() < 2 || arrayName.back() < '1' || arrayName.back() > '3')
        return nullptr;
    const std::string_view stem = arrayName.substr(0, arrayName.size() - 1);
    for (const StandardKind &kind : StandardKinds)
        if (kind.stem == stem)
            return &kind;
    return nullptr;
}

// Where a new control of the form goes: a main window's central widget,
// else the form itself.
QWidget *contentOf(QWidget *form)
{
    if (auto *window = qobject_cast<QMainWindow *>(form))
        if (QWidget *central = window->centralWidget())
            return central;
    return form;
}

void addElement(QtHostForm::Private &f, QWidget *element)
{
    auto control = std::make_unique<QtHostControl>(f.form, element);
    QtHostControl::Private &d = QtHostControl::Private::of(*control);
    d.loaded = true;
    // No layout holds a widget made here: its place is known without a
    // settling of the form, which the next Left or Top would otherwise ask.
    notePlacement(d, false);
    f.controls.push_back(std::move(control));
    f.focus.chain.clear();
    // Only the new element's container has to be laid out again, not the
    // whole form: creating N elements stays linear.
    unsettle(f, element, false);
}

// Element n of a standard array that the form holds no element 0 of, built
// from its kind, hidden until it is placed and shown; it takes the form's font.
Status buildStandardElement(
    QtHostForm::Private &f, const StandardKind &kind, std::string_view arrayName, int n)
{
    const QString name = QString::fromStdString(std::string(arrayName));
    QWidget *element = kind.make(contentOf(f.widget), name);
    element->setObjectName(name + arraySuffix(n));
    element->setProperty("Index", n);
    element->hide();
    element->resize(element->sizeHint().expandedTo(QSize(16, 16)));
    if (element->parentWidget()->children().constLast() != element)
        element->raise();
    addElement(f, element);
    return {};
}

} // namespace

bool buildsStandardElement(std::string_view arrayName)
{
    return standardKindOf(arrayName) != nullptr;
}

Status loadElement(QtHostForm::Private &f, std::string_view arrayName, int n)
{
    if (!f.widget)
        return errors::noObject();
    // Two elements 0 leave no model to copy.
    const NameLookup elementZero = lookUpControl(f, arrayName, 0);
    QtHostControl *first = elementZero.control;
    const StandardKind *standard
        = first || elementZero.shared ? nullptr : standardKindOf(arrayName);
    if (!first && !standard)
        return errors::notAnArray();
    if (n < 0 || n > 32767)
        return errors::invalidValue();
    if (const NameLookup there = lookUpControl(f, arrayName, n); there.control || there.shared)
        return errors::alreadyLoaded();
    // Its widget's name must be its own: a control the host named so (Text1_3
    // beside a new Text1(3)) would make a look-up by name find two.
    const std::string widgetName = std::string(arrayName) + arraySuffix(n).toStdString();
    if (const NameLookup taken = lookUpControl(f, widgetName, std::nullopt);
        taken.control || taken.shared)
        return errors::elementNameTaken(widgetName);
    // A host's own element 0 is the model; without one, the kind is.
    if (standard)
        return buildStandardElement(f, *standard, arrayName, n);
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
    // Made last, it is on top already: raising it would search all its siblings.
    if (clone->parentWidget()->children().constLast() != clone)
        clone->raise();
    addElement(f, clone);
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
