#include "qthost/qthostform.h"

#include "qthost/builtview_p.h"
#include "qthost/datacontrol.h"
#include "qthost/fileencoding.h"
#include "qthost/layoutslots_p.h"
#include "qthost/propertytable_p.h"
#include "qthost/qtunits.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFocusFrame>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace morvane {

using detail::WidgetKind;
using P = PropertyValue;

namespace detail {

// The focus chain among the form's controls, rebuilt when it no longer
// matches the widgets' own chain.
struct FocusOrder
{
    std::vector<QWidget *> chain;
    std::unordered_map<QWidget *, int> position;
    // The positions before the first TabIndex change, as the host built them.
    std::optional<std::unordered_map<QWidget *, int>> built;
};

} // namespace detail

namespace {

// ---- which widgets are controls ---------------------------------------------

bool isPlainWidget(const QWidget *w)
{
    return w->metaObject() == &QWidget::staticMetaObject;
}

// Containers whose children are controls of the form too.
bool holdsControls(const QWidget *w)
{
    switch (detail::kindOf(w->metaObject())) {
    case WidgetKind::GroupBox:
    case WidgetKind::Other:
        return true;
    case WidgetKind::Frame:
        return !qobject_cast<const QAbstractScrollArea *>(w)
            || qobject_cast<const QScrollArea *>(w);
    default:
        return false;
    }
}

// ---- which unnamed widgets the host placed -----------------------------------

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
    if (parent->isWindow() || isPlainWidget(parent) || qobject_cast<const QGroupBox *>(parent)
        || qobject_cast<const QSplitter *>(parent) || qobject_cast<const QStackedWidget *>(parent)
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

namespace {

// ---- widget creation for loadElement ----------------------------------------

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

class FormHolder : public QObject
{
public:
    FormHolder(QWidget *form)
        : QObject(form)
        , host(std::make_unique<QtHostForm>(form))
    {
        setObjectName(QStringLiteral("qt_morvane_host"));
    }
    std::unique_ptr<QtHostForm> host;
};

QString &printOutputFile()
{
    static QString file;
    return file;
}

} // namespace

// ---- the control's design values --------------------------------------------

struct QtHostControl::Snapshot
{
    struct Item
    {
        const detail::PropertyEntry *entry;
        P value;
    };
    struct Element
    {
        const detail::IndexedEntry *entry;
        int n;
        P value;
    };
    std::vector<Item> simple;
    std::vector<Element> indexed;
    std::vector<Element> columns;
    std::vector<std::pair<std::string, P>> qtProperties;
    std::optional<QStringList> items;
};

QtHostControl::QtHostControl(QtHostForm &form, QWidget *widget)
    : m_form(form)
    , m_widget(widget)
    , m_kind(detail::kindOf(widget->metaObject()))
{
    QObject::connect(
        widget, &QObject::destroyed, form.m_watch.get(), [f = &form] { f->m_someDied = true; });
    detail::Access access {widget, &form, nullptr, m_kind, this};
    if (auto name = detail::findProperty(WidgetKind::Other, "Name")->get(access))
        m_name = name->asText();
    const QVariant index = widget->property("Index");
    if (index.isValid())
        m_index = index.toInt();
}

QtHostControl::QtHostControl(QtHostForm &form, QAction *action, std::string name)
    : m_form(form)
    , m_action(action)
    , m_kind(WidgetKind::Action)
    , m_name(std::move(name))
{
    QObject::connect(
        action, &QObject::destroyed, form.m_watch.get(), [f = &form] { f->m_someDied = true; });
}

QtHostControl::QtHostControl(QtHostForm &form, QMenu *menu, std::string name)
    : QtHostControl(form, menu->menuAction(), std::move(name))
{
    m_kind = WidgetKind::Menu;
}

QtHostControl::~QtHostControl() = default;

QObject *QtHostControl::object() const
{
    if (m_kind == WidgetKind::Menu || m_kind == WidgetKind::Action)
        return m_action.data();
    return m_widget.data();
}

detail::Access QtHostControl::access(const detail::PropertyEntry *entry) const
{
    // Reading may settle the form's layouts and note where the control sits.
    return {m_widget.data(), &m_form, entry, m_kind, const_cast<QtHostControl *>(this),
        m_action.data()};
}

void QtHostControl::keepDesignValues(bool unsettles)
{
    // Every change goes through here first: the layouts may need to run again.
    if (unsettles)
        m_form.unsettle(m_widget.data());
    // The first change keeps every control, since one change can show on
    // others (a form's colour on its controls, an option button on the
    // others of its group, a column's width on the next columns' places).
    if (!m_form.m_self->m_design) {
        m_form.m_self->keepOwnValues();
        for (auto &c : m_form.m_controls)
            c->keepOwnValues();
    }
    keepOwnValues();
}

void QtHostControl::keepOwnValues()
{
    if (m_design || !object())
        return;
    m_design = std::make_unique<Snapshot>();
    // The values as they stand: no layout pass for each control kept.
    const bool held = std::exchange(m_form.m_holdSettling, true);
    detail::Access access = this->access();
    // Read-only values too: the form as built answers them.
    for (const detail::PropertyEntry &e : detail::propertyEntries()) {
        // The focus order is the form's, not the control's own; Font is FontName.
        if (!detail::appliesTo(e.kinds, m_kind) || std::string_view(e.name) == "TabIndex"
            || std::string_view(e.name) == "Font")
            continue;
        access.entry = &e;
        if (auto v = e.get(access))
            m_design->simple.push_back({&e, std::move(v).value()});
    }
    auto keepElements
        = [&](std::span<const detail::IndexedEntry> entries, std::vector<Snapshot::Element> &into) {
              for (const detail::IndexedEntry &e : entries) {
                  if (!detail::appliesTo(e.kinds, m_kind))
                      continue;
                  for (int n = 0;; ++n) {
                      auto v = e.read(access, n);
                      if (!v)
                          break;
                      into.push_back({&e, n, std::move(v).value()});
                  }
              }
          };
    keepElements(detail::indexedEntries(), m_design->indexed);
    keepElements(detail::columnEntries(), m_design->columns);
    if (auto *combo = qobject_cast<QComboBox *>(m_widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        m_design->items = items;
    } else if (auto *list = qobject_cast<QListWidget *>(m_widget)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        m_design->items = items;
    }
    m_form.m_holdSettling = held;
}

void QtHostControl::restoreDesignValues()
{
    if (!m_design || !object())
        return;
    detail::Access access = this->access();
    if (m_design->items) {
        if (auto *combo = qobject_cast<QComboBox *>(m_widget)) {
            combo->clear();
            combo->addItems(*m_design->items);
        } else if (auto *list = qobject_cast<QListWidget *>(m_widget)) {
            list->clear();
            list->addItems(*m_design->items);
        }
    }
    // Only what changed is set back: setting an equal value is not always
    // harmless (a label's empty picture would clear its text).
    for (const auto &item : m_design->simple) {
        if (!item.entry->set)
            continue;
        access.entry = item.entry;
        auto now = item.entry->get(access);
        if (!now || !(now.value() == item.value))
            (void)item.entry->set(access, item.value);
    }
    for (const auto *kept : {&m_design->indexed, &m_design->columns}) {
        for (const auto &e : *kept) {
            if (e.entry->set)
                (void)e.entry->write(access, e.n, e.value);
        }
    }
    for (const auto &[name, value] : m_design->qtProperties)
        (void)detail::setQtProperty(object(), name, value);
    m_design.reset();
}

std::optional<Result<PropertyValue>> QtHostControl::builtValue(std::string_view name) const
{
    if (name == "TabIndex") {
        // The focus order is the form's: kept whole before its first change.
        const auto &built = m_form.m_focus->built;
        if (!built || !m_widget)
            return std::nullopt;
        auto it = built->find(m_widget.data());
        if (it == built->end())
            return Result<P>(errors::noSuchProperty());
        return Result<P>(P::integer(it->second));
    }
    if (!m_design)
        return std::nullopt;
    if (const detail::PropertyEntry *e = detail::findProperty(m_kind, name)) {
        // Font reads as its family, which FontName keeps.
        const bool font = name == "Font";
        const detail::PropertyEntry *kept = font ? detail::findProperty(m_kind, "FontName") : e;
        for (const auto &item : m_design->simple) {
            if (item.entry == kept)
                return Result<P>(font ? P::object(item.value) : item.value);
        }
        return std::nullopt;
    }
    for (const auto &[kept, value] : m_design->qtProperties) {
        if (kept == name)
            return Result<P>(value);
    }
    return std::nullopt;
}

std::optional<Result<PropertyValue>> QtHostControl::builtElement(
    const detail::IndexedEntry &entry, int n, bool column) const
{
    // Kept are the elements of every entry there were, so a missing one did
    // not exist.
    if (!m_design || !detail::appliesTo(entry.kinds, m_kind))
        return std::nullopt;
    for (const auto &e : column ? m_design->columns : m_design->indexed) {
        if (e.entry == &entry && e.n == n)
            return Result<P>(e.value);
    }
    return Result<P>(errors::outOfRange());
}

// ---- HostControl ------------------------------------------------------------

Result<int> QtHostControl::controlIndex() const
{
    if (!m_index)
        return errors::notAnArray();
    return *m_index;
}

Result<PropertyValue> QtHostControl::getProperty(std::string_view name) const
{
    QObject *w = object();
    if (!w)
        return errors::noObject();
    if (const detail::PropertyEntry *e = detail::findProperty(m_kind, name))
        return e->get(access(e));
    return detail::getQtProperty(w, name);
}

Status QtHostControl::setProperty(std::string_view name, const PropertyValue &value)
{
    QObject *w = object();
    if (!w)
        return errors::noObject();
    if (const detail::PropertyEntry *e = detail::findProperty(m_kind, name)) {
        if (!e->set)
            return errors::readOnly();
        const std::string_view n = e->name;
        keepDesignValues(n != "Left" && n != "Top" && n != "Width" && n != "Height");
        return e->set(access(e), value);
    }
    auto old = detail::getQtProperty(w, name);
    if (!old)
        return old.error();
    keepDesignValues();
    auto s = detail::setQtProperty(w, name, value);
    if (s) {
        auto &kept = m_design->qtProperties;
        if (std::none_of(kept.begin(), kept.end(), [&](const auto &p) { return p.first == name; }))
            kept.emplace_back(std::string(name), std::move(old).value());
    }
    return s;
}

Result<PropertyValue> QtHostControl::getIndexed(std::string_view name, int n) const
{
    if (!object())
        return errors::noObject();
    const detail::IndexedEntry *e = detail::findIndexed(m_kind, name);
    if (!e)
        return errors::noSuchProperty();
    return e->read(access(), n);
}

Status QtHostControl::setIndexed(std::string_view name, int n, const PropertyValue &value)
{
    if (!object())
        return errors::noObject();
    const detail::IndexedEntry *e = detail::findIndexed(m_kind, name);
    if (!e)
        return errors::noSuchProperty();
    if (!e->set)
        return errors::readOnly();
    keepDesignValues();
    return e->write(access(), n, value);
}

const detail::IndexedEntry *QtHostControl::columnEntry(
    std::string_view collection, std::string_view name) const
{
    if (m_kind != WidgetKind::Grid || collection != "Columns")
        return nullptr;
    return detail::findColumnProperty(name);
}

Result<PropertyValue> QtHostControl::getItemProperty(
    std::string_view collection, int n, std::string_view name) const
{
    if (!object())
        return errors::noObject();
    const detail::IndexedEntry *e = columnEntry(collection, name);
    if (!e)
        return errors::noSuchProperty();
    return e->read(access(), n);
}

Status QtHostControl::setItemProperty(
    std::string_view collection, int n, std::string_view name, const PropertyValue &value)
{
    if (!object())
        return errors::noObject();
    const detail::IndexedEntry *e = columnEntry(collection, name);
    if (!e)
        return errors::noSuchProperty();
    if (!e->set)
        return errors::readOnly();
    keepDesignValues();
    return e->write(access(), n, value);
}

Status QtHostControl::moveControl(double left, std::optional<double> top,
    std::optional<double> width, std::optional<double> height)
{
    QWidget *w = m_widget.data();
    if (!w)
        return object() ? errors::noSuchProperty() : errors::noObject();
    const double dpi = logicalDpi(w);
    for (double v : {left, top.value_or(0), width.value_or(0), height.value_or(0)}) {
        if (!std::isfinite(v) || std::fabs(v) > 1e9)
            return HostError(6, "Overflow");
    }
    if ((width && *width < 0) || (height && *height < 0))
        return errors::invalidValue();
    keepDesignValues();
    auto px = [dpi](std::optional<double> t) {
        return t ? std::optional<int>(twipsToPixels(*t, dpi)) : std::nullopt;
    };
    return place(px(left), px(top), px(width), px(height));
}

Status QtHostControl::addItem(std::string_view text)
{
    QWidget *w = m_widget.data();
    if (!w)
        return object() ? errors::noSuchProperty() : errors::noObject();
    const QString item = fromFileBytes(text);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        keepDesignValues();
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
        keepDesignValues();
        list->addItem(item);
        return {};
    }
    return errors::noSuchProperty();
}

// ---- HostForm ---------------------------------------------------------------

QtHostForm::QtHostForm(QWidget *form)
    : m_form(form)
    , m_watch(std::make_unique<QObject>())
    , m_focus(std::make_unique<detail::FocusOrder>())
{
    Q_ASSERT(form);
    m_self = std::make_unique<QtHostControl>(*this, form);
    m_self->m_kind = WidgetKind::Form;
    m_self->m_name = formName();
    m_self->m_index.reset();
    rescan();
    // Where the layouts place each control before anyone changes the form is
    // what its laid-out controls report until the user moves or sizes them.
    settle();
}

QtHostForm::~QtHostForm() = default;

QtHostForm &QtHostForm::forWidget(QWidget *form)
{
    Q_ASSERT(form);
    for (QObject *child : form->children()) {
        if (auto *holder = dynamic_cast<FormHolder *>(child))
            return *holder->host;
    }
    return *(new FormHolder(form))->host;
}

// ---- names for what the host left unnamed -----------------------------------

// Every name in use below the form, and how many names each stem handed out.
struct QtHostForm::Naming
{
    QSet<QString> taken;
    QHash<QString, int> counts;

    // stem + 1, 2, ...: the first that is free.
    QString numbered(const QString &stem)
    {
        int &n = counts[stem];
        QString name;
        do
            name = stem + QString::number(++n);
        while (taken.contains(name));
        taken.insert(name);
        return name;
    }
    // The name itself when free.
    QString exact(const QString &name)
    {
        if (taken.contains(name))
            return numbered(name);
        taken.insert(name);
        return name;
    }
};

void QtHostForm::collect(
    QWidget *parent, Naming &naming, std::vector<std::unique_ptr<QtHostControl>> &out)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(parent)) {
        for (int i = 0; i < tabs->count(); ++i)
            collect(tabs->widget(i), naming, out);
        return;
    }
    nameChildren(parent, naming);
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        if (isFormControl(w)) {
            out.push_back(std::make_unique<QtHostControl>(*this, w));
            if (holdsControls(w) || qobject_cast<QTabWidget *>(w))
                collect(w, naming, out);
        } else if (isPlainWidget(w) || qobject_cast<QScrollArea *>(parent)) {
            collect(w, naming, out);
        }
    }
}

QString QtHostForm::ownerName(const QObject *o) const
{
    for (; o && o != m_form; o = o->parent()) {
        const QString name = o->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            return name;
    }
    return QString::fromStdString(formName());
}

void QtHostForm::nameChildren(QWidget *parent, Naming &naming)
{
    std::vector<QLabel *> rowLabels;
    QString owner;
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || !w->objectName().isEmpty() || isPlainWidget(w)
            || !placedByHost(parent, w))
            continue;
        if (owner.isEmpty())
            owner = ownerName(parent);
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

void QtHostForm::collectActions(Naming &naming, std::vector<std::unique_ptr<QtHostControl>> &out)
{
    QSet<const QAction *> seen;
    // A menu before its items, in the order the menu shows them.
    const std::function<void(QWidget *, const QString &)> walk = [&](QWidget *holder,
                                                                     const QString &owner) {
        for (QAction *a : holder->actions()) {
            if (a->isSeparator() || seen.contains(a))
                continue;
            seen.insert(a);
            if (auto *menu = a->menu()) {
                if (menu->objectName().isEmpty())
                    menu->setObjectName(naming.numbered(owner + QLatin1String("_Menu")));
                out.push_back(
                    std::make_unique<QtHostControl>(*this, menu, menu->objectName().toStdString()));
                walk(menu, menu->objectName());
                continue;
            }
            if (a->objectName().isEmpty())
                a->setObjectName(naming.numbered(owner + QLatin1String("_Action")));
            out.push_back(std::make_unique<QtHostControl>(*this, a, a->objectName().toStdString()));
        }
    };
    for (QMenuBar *bar : m_form->findChildren<QMenuBar *>()) {
        if (bar->window() == m_form)
            walk(bar, ownerName(bar));
    }
    // Actions of toolbars, shortcuts and the like: those the host named.
    for (QAction *a : m_form->findChildren<QAction *>()) {
        const QString name = a->objectName();
        auto *holder = qobject_cast<QWidget *>(a->parent());
        if (seen.contains(a) || a->isSeparator() || a->menu() || name.isEmpty()
            || name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("_q_"))
            || !holder || holder->window() != m_form)
            continue;
        seen.insert(a);
        out.push_back(std::make_unique<QtHostControl>(*this, a, name.toStdString()));
    }
}

void QtHostForm::rescan()
{
    if (!m_form)
        return;
    Naming naming;
    for (const QObject *o : m_form->findChildren<QObject *>())
        naming.taken.insert(o->objectName());
    naming.taken.insert(QString::fromStdString(formName()));
    std::vector<std::unique_ptr<QtHostControl>> found;
    collect(m_form, naming, found);
    collectActions(naming, found);
    std::unordered_map<QObject *, std::unique_ptr<QtHostControl>> old;
    std::vector<std::unique_ptr<QtHostControl>> loaded;
    for (auto &c : m_controls) {
        if (!c->object())
            continue;
        if (c->m_loaded)
            loaded.push_back(std::move(c));
        else
            old.emplace(c->object(), std::move(c));
    }
    std::unordered_set<QObject *> loadedWidgets;
    for (auto &c : loaded)
        loadedWidgets.insert(c->object());
    m_controls.clear();
    // Keep the adapters of known widgets (and their design values).
    for (auto &c : found) {
        if (loadedWidgets.count(c->object()))
            continue;
        auto it = old.find(c->object());
        m_controls.push_back(it != old.end() ? std::move(it->second) : std::move(c));
    }
    for (auto &c : loaded)
        m_controls.push_back(std::move(c));
    m_focus->chain.clear();
    unsettle();
}

void QtHostForm::prune() const
{
    if (!m_someDied)
        return;
    m_someDied = false;
    const auto dead = [](const auto &c) { return c->object() == nullptr; };
    if (std::any_of(m_controls.begin(), m_controls.end(), dead)) {
        m_controls.erase(
            std::remove_if(m_controls.begin(), m_controls.end(), dead), m_controls.end());
        m_focus->chain.clear();
    }
}

QtHostControl *QtHostForm::find(std::string_view name, std::optional<int> index)
{
    prune();
    for (auto &c : m_controls) {
        if (c->m_name == name && (!index || (c->m_index && *c->m_index == *index)))
            return c.get();
    }
    return nullptr;
}

QtHostControl *QtHostForm::controlOf(const QWidget *w)
{
    prune();
    for (auto &c : m_controls) {
        if (w && c->widget() == w)
            return c.get();
    }
    return nullptr;
}

int QtHostForm::controlCount() const
{
    prune();
    return int(m_controls.size());
}

Result<HostControl *> QtHostForm::controlAt(int i)
{
    prune();
    if (i < 0 || i >= int(m_controls.size()))
        return errors::outOfRange();
    return static_cast<HostControl *>(m_controls[size_t(i)].get());
}

std::string QtHostForm::formName() const
{
    if (!m_form)
        return {};
    if (!m_form->objectName().isEmpty())
        return m_form->objectName().toStdString();
    return classStem(m_form).toStdString();
}

Result<PropertyValue> QtHostForm::getProperty(std::string_view name) const
{
    return m_self->getProperty(name);
}

Status QtHostForm::setProperty(std::string_view name, const PropertyValue &value)
{
    return m_self->setProperty(name, value);
}

Status QtHostForm::loadElement(std::string_view arrayName, int n)
{
    if (!m_form)
        return errors::noObject();
    QtHostControl *first = find(arrayName, 0);
    if (!first)
        return errors::notAnArray();
    if (n < 0 || n > 32767)
        return errors::invalidValue();
    if (find(arrayName, n))
        return errors::alreadyLoaded();
    QWidget *model = first->widget();
    if (!model)
        return errors::notAnArray();
    QWidget *clone = createLike(model, model->parentWidget());
    if (!clone)
        return HostError(errors::Unsupported,
            "Cannot create a control of class " + std::string(model->metaObject()->className()));
    copyProperties(model, clone);
    clone->setObjectName(QString::fromStdString(std::string(arrayName)) + arraySuffix(n));
    clone->setProperty("Index", n);
    clone->setGeometry(model->geometry());
    if (model->property("DragMode").toInt() == 1)
        detail::armDrag(clone, true);
    clone->setVisible(!model->isHidden());
    clone->raise();
    auto control = std::make_unique<QtHostControl>(*this, clone);
    control->m_loaded = true;
    m_controls.push_back(std::move(control));
    m_focus->chain.clear();
    unsettle();
    return {};
}

Result<int> QtHostForm::elementCount(std::string_view arrayName) const
{
    prune();
    int count = 0;
    for (const auto &c : m_controls) {
        if (c->m_name == arrayName && c->m_index)
            ++count;
    }
    if (count == 0)
        return errors::notAnArray();
    return count;
}

Result<PropertyValue> QtHostForm::callMember(std::span<const MemberCall> chain)
{
    if (chain.empty() || !m_form)
        return errors::noObject();
    const MemberCall &first = chain[0];
    QtHostControl *target = nullptr;
    if (first.args.empty()) {
        target = find(first.name);
    } else if (auto n = detail::numberFrom(first.args[0])) {
        // On an array the argument is the element; a single control is its own element 0.
        target = find(first.name, int(std::lround(*n)));
        if (!target && *n == 0) {
            target = find(first.name);
            if (target && target->m_index)
                target = nullptr;
        }
    }
    if (!target || !target->object())
        return HostError(errors::NoSuchProperty, "Method or data member not found");
    if (chain.size() == 1)
        return P::object(P::text(target->controlName()));
    if (chain.size() > 2)
        return errors::noSuchProperty();

    const MemberCall &call = chain[1];
    QWidget *w = target->widget();
    if (call.name == "Add" && target->m_kind == WidgetKind::Grid) {
        if (call.args.size() != 1)
            return HostError(450, "Wrong number of arguments or invalid property assignment");
        auto at = detail::numberFrom(call.args[0]);
        if (!at)
            return errors::typeMismatch();
        auto *grid = static_cast<QTableWidget *>(w);
        const int column = int(std::lround(*at));
        if (column < 0 || column > grid->columnCount())
            return errors::outOfRange();
        if (auto s
            = detail::withinBound(grid->columnCount() + 1, detail::bounds::GridColumns, "columns");
            !s)
            return s.error();
        if (auto s = detail::withinBound(std::int64_t(grid->columnCount() + 1) * grid->rowCount(),
                detail::bounds::GridCells, "cells");
            !s)
            return s.error();
        target->keepDesignValues();
        grid->insertColumn(column);
        grid->setHorizontalHeaderItem(column, new QTableWidgetItem(QString()));
        return P();
    }
    if (call.name == "AddItem" && call.args.size() == 1) {
        if (auto s = target->addItem(call.args[0].defaultValue().toText()); !s)
            return s.error();
        return P();
    }
    if (call.name == "Refresh" && call.args.empty()) {
        if (auto *data = qobject_cast<DataControl *>(w)) {
            if (!data->refresh())
                return HostError(3078, data->lastError().toStdString());
        }
        if (w)
            w->update();
        return P();
    }
    return errors::noSuchProperty();
}

Status QtHostForm::showForm()
{
    if (!m_form)
        return errors::noObject();
    m_form->show();
    m_form->raise();
    m_form->activateWindow();
    return {};
}

HostForm &QtHostForm::asBuilt()
{
    if (!m_built)
        m_built = std::make_unique<detail::BuiltForm>(*this);
    m_built->refresh();
    return *m_built;
}

Status QtHostForm::unloadForm()
{
    if (!m_form)
        return errors::noObject();
    prune();
    for (auto &c : m_controls) {
        if (c->m_loaded) {
            c->widget()->hide();
            c->widget()->deleteLater();
            c->m_widget.clear();
            m_someDied = true;
        }
    }
    prune();
    for (DataControl *data : m_form->findChildren<DataControl *>())
        data->close();
    for (auto &c : m_controls)
        c->restoreDesignValues();
    m_self->restoreDesignValues();
    unsettle();
    m_form->hide();
    return {};
}

void QtHostForm::setPrintOutputFile(const QString &pdfFile)
{
    printOutputFile() = pdfFile;
}

QPrinter &QtHostForm::printer()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

Status QtHostForm::printForm()
{
    if (!m_form)
        return errors::noObject();
    QPrinter &out = printer();
    if (!printOutputFile().isEmpty()) {
        out.setOutputFormat(QPrinter::PdfFormat);
        out.setOutputFileName(printOutputFile());
    }
    QPainter painter;
    if (!painter.begin(&out))
        return HostError(482, "Printer error");
    // The form's image, as large as fits the page, keeping its proportions.
    const QRect page = out.pageLayout().paintRectPixels(out.resolution());
    const QSize size = m_form->size();
    const double scale = std::min(double(page.width()) / std::max(size.width(), 1),
        double(page.height()) / std::max(size.height(), 1));
    painter.scale(scale, scale);
    m_form->render(&painter);
    painter.end();
    return {};
}

void QtHostForm::registerWidgetClass(const QByteArray &className, WidgetFactory factory)
{
    factories()[className] = std::move(factory);
}

int QtHostForm::tabIndexOf(QWidget *w)
{
    if (w->focusPolicy() == Qt::NoFocus)
        return -1;
    prune();
    auto &focus = *m_focus;
    auto it = focus.position.find(w);
    bool fresh = !focus.chain.empty() && it != focus.position.end();
    if (fresh) {
        // Still the chain we know: the next control after w is the one recorded.
        const size_t i = size_t(it->second);
        QWidget *expected = i + 1 < focus.chain.size() ? focus.chain[i + 1] : nullptr;
        QWidget *next = w->nextInFocusChain();
        for (int guard = 0; next && next != w && guard < 64; ++guard) {
            if (focus.position.count(next) || next == m_form)
                break;
            next = next->nextInFocusChain();
        }
        if (next == m_form)
            next = nullptr;
        fresh = next == expected || (expected && !focus.position.count(next));
    }
    if (!fresh) {
        // Only controls that take the focus have a place in the order Qt can change.
        std::unordered_set<QWidget *> controls;
        for (const auto &c : m_controls) {
            if (c->widget() && c->widget()->focusPolicy() != Qt::NoFocus)
                controls.insert(c->widget());
        }
        focus.chain.clear();
        focus.position.clear();
        const size_t limit = m_form->findChildren<QWidget *>().size() + 2;
        QWidget *x = m_form->nextInFocusChain();
        for (size_t guard = 0; x && x != m_form && guard < limit; ++guard) {
            if (controls.count(x) && !focus.position.count(x)) {
                focus.position.emplace(x, int(focus.chain.size()));
                focus.chain.push_back(x);
            }
            x = x->nextInFocusChain();
        }
        it = focus.position.find(w);
        if (it == focus.position.end())
            return -1;
    }
    return it->second;
}

Status QtHostForm::setTabIndex(QWidget *w, int index)
{
    if (index < 0)
        return errors::invalidValue();
    const int current = tabIndexOf(w);
    if (current < 0)
        return errors::noSuchProperty();
    if (current == index)
        return {};
    if (!m_focus->built)
        m_focus->built = m_focus->position;
    std::vector<QWidget *> order = m_focus->chain;
    order.erase(order.begin() + current);
    const size_t at = std::min<size_t>(size_t(index), order.size());
    order.insert(order.begin() + std::ptrdiff_t(at), w);
    // One move puts w after its new predecessor; re-linking every pair
    // instead confuses Qt's chain where a page's controls follow their tab strip.
    if (at > 0) {
        QWidget::setTabOrder(order[at - 1], w);
    } else {
        for (size_t i = 0; i + 1 < order.size(); ++i)
            QWidget::setTabOrder(order[i], order[i + 1]);
    }
    m_focus->chain.clear();
    m_focus->position.clear();
    return {};
}

bool isFormControl(const QWidget *w)
{
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !isPlainWidget(w);
}

} // namespace morvane
