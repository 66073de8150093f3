#include "qthost/propertytable_p.h"

#include "qthost/propertyfamilies_p.h"

#include "qthost/datacontrol.h"
#include "qthost/dragsupport_p.h"
#include "qthost/fileencoding.h"
#include "qthost/picturehandles_p.h"
#include "qthost/qthostform.h"
#include "qthost/qtunits.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>

#include <cmath>
#include <unordered_map>
#include <vector>

namespace morvane::detail {

namespace {

using P = PropertyValue;

constexpr std::uint32_t bit(WidgetKind k)
{
    return 1u << unsigned(k);
}
template <typename... K> constexpr std::uint32_t kinds(K... k)
{
    return (bit(k) | ...);
}
using K = WidgetKind;
// Menus and actions have none of a widget's properties but their own few.
constexpr std::uint32_t ActionKinds = kinds(K::Menu, K::Action);
constexpr std::uint32_t Everything = ((1u << KindCount) - 1) & ~ActionKinds;
constexpr std::uint32_t AllControls = Everything & ~bit(K::Form);
constexpr std::uint32_t TextKinds
    = kinds(K::Label, K::Button, K::CheckBox, K::OptionButton, K::GroupBox, K::LineEdit,
        K::TextEdit, K::ComboBox, K::ListBox, K::SpinBox, K::TabStrip, K::Grid, K::Data, K::Form);
constexpr std::uint32_t Bindable
    = kinds(K::Label, K::LineEdit, K::TextEdit, K::CheckBox, K::ComboBox, K::ListBox, K::SpinBox);
constexpr std::uint32_t Focusable = AllControls & ~kinds(K::Label, K::Frame, K::GroupBox);

// ---- kinds ------------------------------------------------------------------

struct KindRule
{
    const QMetaObject *meta;
    WidgetKind kind;
};

WidgetKind computeKind(const QMetaObject *meta)
{
    // Most derived first: a check box is also a button, a table a frame.
    static const KindRule rules[] = {
        {&DataControl::staticMetaObject, K::Data},
        {&QCheckBox::staticMetaObject, K::CheckBox},
        {&QRadioButton::staticMetaObject, K::OptionButton},
        {&QAbstractButton::staticMetaObject, K::Button},
        {&QLabel::staticMetaObject, K::Label},
        {&QGroupBox::staticMetaObject, K::GroupBox},
        {&QLineEdit::staticMetaObject, K::LineEdit},
        {&QTextEdit::staticMetaObject, K::TextEdit},
        {&QPlainTextEdit::staticMetaObject, K::TextEdit},
        {&QComboBox::staticMetaObject, K::ComboBox},
        {&QListWidget::staticMetaObject, K::ListBox},
        {&QScrollBar::staticMetaObject, K::ScrollBar},
        {&QAbstractSlider::staticMetaObject, K::Slider},
        {&QAbstractSpinBox::staticMetaObject, K::SpinBox},
        {&QTabWidget::staticMetaObject, K::TabStrip},
        {&QTableWidget::staticMetaObject, K::Grid},
        {&QFrame::staticMetaObject, K::Frame},
    };
    for (const auto &rule : rules) {
        if (meta->inherits(rule.meta))
            return rule.kind;
    }
    return K::Other;
}

// ---- flags ------------------------------------------------------------------

Result<P> getVisible(const Access &a)
{
    // The control's own flag, not whether it shows now (a hidden parent or
    // tab page does not make it invisible).
    return P::boolean(!a.w->isHidden());
}
Status setVisible(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    a.w->setVisible(*b);
    return {};
}

Result<P> getEnabled(const Access &a)
{
    return P::boolean(!a.w->testAttribute(Qt::WA_ForceDisabled));
}
Status setEnabled(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    a.w->setEnabled(*b);
    return {};
}

Result<P> getTabStop(const Access &a)
{
    return P::boolean((a.w->focusPolicy() & Qt::TabFocus) != 0);
}
Status setTabStop(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    const int policy = a.w->focusPolicy();
    a.w->setFocusPolicy(Qt::FocusPolicy(*b ? (policy | Qt::TabFocus) : (policy & ~Qt::TabFocus)));
    return {};
}

Result<P> getTabIndex(const Access &a)
{
    const int index = a.form->tabIndexOf(a.w);
    if (index < 0)
        return errors::noSuchProperty();
    return integer(index);
}
Status setTabIndex(const Access &a, const P &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    return a.form->setTabIndex(a.w, *n);
}

// ---- values kept as dynamic properties --------------------------------------

Result<P> getDynamicText(const Access &a)
{
    return textValue(a.object()->property(a.entry->key).toString());
}
Status setDynamicText(const Access &a, const P &v)
{
    a.object()->setProperty(a.entry->key, textFrom(v));
    return {};
}

// DataSource names a data control; a number is no name.
Status setDataSource(const Access &a, const P &v)
{
    if (v.defaultValue().kind() != P::Kind::Text)
        return errors::typeMismatch();
    return setDynamicText(a, v);
}

Result<P> getDynamicNumber(const Access &a)
{
    const QVariant v = a.w->property(a.entry->key);
    return number(v.isValid() ? v.toDouble() : a.entry->fallback);
}
Status setDynamicNumber(const Access &a, const P &v)
{
    auto n = numberFrom(v);
    if (!n)
        return errors::typeMismatch();
    a.w->setProperty(a.entry->key,
        *n == std::trunc(*n) && std::fabs(*n) < 2e9 ? QVariant(int(*n)) : QVariant(*n));
    return {};
}

Result<P> getDynamicBoolean(const Access &a)
{
    const QVariant v = a.w->property(a.entry->key);
    return P::boolean(v.isValid() ? v.toBool() : a.entry->fallback != 0);
}
Status setDynamicBoolean(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    a.w->setProperty(a.entry->key, *b);
    return {};
}

Result<P> getName(const Access &a)
{
    if (a.kind == K::Form)
        return textValue(QString::fromStdString(a.form->formName()));
    QString name = a.w->objectName();
    const QVariant index = a.w->property("Index");
    const QString suffix = QStringLiteral("_%1").arg(index.toInt());
    if (index.isValid() && name.endsWith(suffix))
        name.chop(suffix.size());
    return textValue(name);
}

Result<P> getIndex(const Access &a)
{
    const QVariant index = a.w->property("Index");
    if (!index.isValid())
        return errors::notAnArray();
    return integer(index.toInt());
}

// ---- colours and fonts ------------------------------------------------------

template <bool Back> Result<P> getColor(const Access &a)
{
    // A style sheet gives its colours when the widget is polished.
    a.w->ensurePolished();
    const auto role = Back ? a.w->backgroundRole() : a.w->foregroundRole();
    return integer(colorToNumber(a.w->palette().color(role)));
}

template <bool Back> Status setColor(const Access &a, const P &v)
{
    auto n = numberFrom(v);
    if (!n)
        return errors::typeMismatch();
    auto color = numberToColor(*n);
    if (!color)
        return errors::invalidValue();
    a.w->ensurePolished();
    QPalette pal = a.w->palette();
    const auto role = Back ? a.w->backgroundRole() : a.w->foregroundRole();
    // A combo box is mostly its edit field, which paints in the text roles.
    const auto fieldRole = !qobject_cast<QComboBox *>(a.w) ? role
        : Back                                             ? QPalette::Base
                                                           : QPalette::Text;
    // The colour it shows already: a label that inherits the form's
    // background must not turn opaque by being given that same colour.
    if (pal.color(role) == *color && pal.color(fieldRole) == *color)
        return {};
    // Every colour group, so the colour reads back the same whether the
    // widget is active, inactive or disabled.
    pal.setColor(role, *color);
    pal.setColor(fieldRole, *color);
    if (Back && role == QPalette::Window)
        a.w->setAutoFillBackground(true);
    a.w->setPalette(pal);
    return {};
}

Result<P> getFont(const Access &a)
{
    return P::object(textValue(a.w->font().family()));
}
Status setFontFamily(const Access &a, const P &v)
{
    const P &d = v.defaultValue();
    if (d.kind() != P::Kind::Text || trimmed(d.asText()).empty())
        return errors::typeMismatch();
    QFont f = a.w->font();
    f.setFamily(textFrom(d));
    a.w->setFont(f);
    return {};
}
Result<P> getFontName(const Access &a)
{
    return textValue(a.w->font().family());
}

Result<P> getFontSize(const Access &a)
{
    const QFont f = a.w->font();
    double points = f.pointSizeF();
    if (points <= 0)
        points = f.pixelSize() * 72.0 / logicalDpi(a.w);
    return number(points);
}
Status setFontSize(const Access &a, const P &v)
{
    auto n = numberFrom(v);
    if (!n)
        return errors::typeMismatch();
    if (!(*n > 0 && *n <= 2160))
        return errors::invalidValue();
    QFont f = a.w->font();
    f.setPointSizeF(*n);
    a.w->setFont(f);
    return {};
}

using FontFlagGet = bool (QFont::*)() const;
using FontFlagSet = void (QFont::*)(bool);
template <FontFlagGet G> Result<P> getFontFlag(const Access &a)
{
    return P::boolean((a.w->font().*G)());
}
template <FontFlagSet S> Status setFontFlag(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    QFont f = a.w->font();
    (f.*S)(*b);
    a.w->setFont(f);
    return {};
}

Result<P> getMousePointer(const Access &a)
{
    return mousePointer(a.w);
}
Status setMousePointerEntry(const Access &a, const P &v)
{
    return setMousePointer(a.w, v);
}

// ---- drag mode --------------------------------------------------------------

Result<P> getDragMode(const Access &a)
{
    return integer(a.w->property("DragMode").toInt());
}
Status setDragMode(const Access &a, const P &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    if (*n != 0 && *n != 1)
        return errors::invalidValue();
    armDrag(a.w, *n == 1);
    return {};
}

// ---- captions and texts -----------------------------------------------------

Result<P> getCaption(const Access &a)
{
    QWidget *w = a.w;
    switch (a.kind) {
    case K::Form:
        break;
    case K::Label:
        return textValue(static_cast<QLabel *>(w)->text());
    case K::Button:
    case K::CheckBox:
    case K::OptionButton:
        return textValue(static_cast<QAbstractButton *>(w)->text());
    case K::GroupBox:
        return textValue(static_cast<QGroupBox *>(w)->title());
    case K::Data:
        return textValue(static_cast<DataControl *>(w)->caption());
    default:
        break;
    }
    return textValue(w->windowTitle());
}

Status setCaption(const Access &a, const P &v)
{
    QWidget *w = a.w;
    const QString text = textFrom(v);
    switch (a.kind) {
    case K::Label:
        static_cast<QLabel *>(w)->setText(text);
        return {};
    case K::Button:
    case K::CheckBox:
    case K::OptionButton:
        static_cast<QAbstractButton *>(w)->setText(text);
        return {};
    case K::GroupBox:
        static_cast<QGroupBox *>(w)->setTitle(text);
        return {};
    case K::Data:
        static_cast<DataControl *>(w)->setCaption(text);
        return {};
    default:
        break;
    }
    w->setWindowTitle(text);
    return {};
}

Result<P> getText(const Access &a)
{
    QWidget *w = a.w;
    switch (a.kind) {
    case K::LineEdit:
        return textValue(static_cast<QLineEdit *>(w)->text());
    case K::TextEdit:
        if (auto *t = qobject_cast<QTextEdit *>(w))
            return textValue(t->toPlainText());
        return textValue(static_cast<QPlainTextEdit *>(w)->toPlainText());
    case K::ComboBox:
        return textValue(static_cast<QComboBox *>(w)->currentText());
    case K::ListBox: {
        auto *item = static_cast<QListWidget *>(w)->currentItem();
        return textValue(item ? item->text() : QString());
    }
    default:
        break;
    }
    return errors::noSuchProperty();
}

Status setText(const Access &a, const P &v)
{
    QWidget *w = a.w;
    const QString text = textFrom(v);
    switch (a.kind) {
    case K::LineEdit:
        static_cast<QLineEdit *>(w)->setText(text);
        return {};
    case K::TextEdit:
        if (auto *t = qobject_cast<QTextEdit *>(w))
            t->setPlainText(text);
        else
            static_cast<QPlainTextEdit *>(w)->setPlainText(text);
        return {};
    case K::ComboBox: {
        auto *c = static_cast<QComboBox *>(w);
        if (c->isEditable()) {
            c->setEditText(text);
            return {};
        }
        // A drop-down list only takes a text of its list.
        const int i = c->findText(text);
        if (i < 0)
            return errors::readOnly();
        c->setCurrentIndex(i);
        return {};
    }
    case K::ListBox: {
        auto *l = static_cast<QListWidget *>(w);
        const auto found = l->findItems(text, Qt::MatchExactly);
        if (found.isEmpty())
            return errors::invalidValue();
        l->setCurrentItem(found.front());
        return {};
    }
    default:
        break;
    }
    return errors::noSuchProperty();
}

// ---- alignment, borders, edit flags -----------------------------------------

int alignmentNumber(Qt::Alignment al)
{
    if (al & Qt::AlignRight)
        return 1;
    if (al & Qt::AlignHCenter)
        return 2;
    return 0;
}

Result<P> getAlignment(const Access &a)
{
    QWidget *w = a.w;
    switch (a.kind) {
    case K::Label:
        return integer(alignmentNumber(static_cast<QLabel *>(w)->alignment()));
    case K::LineEdit:
        return integer(alignmentNumber(static_cast<QLineEdit *>(w)->alignment()));
    default:
        // Check box and option button: 1 puts the box on the right.
        return integer(w->layoutDirection() == Qt::RightToLeft ? 1 : 0);
    }
}

Status setAlignment(const Access &a, const P &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    QWidget *w = a.w;
    const auto kind = a.kind;
    const int limit = (kind == K::Label || kind == K::LineEdit) ? 2 : 1;
    if (*n < 0 || *n > limit)
        return errors::invalidValue();
    switch (kind) {
    case K::Label: {
        auto *l = static_cast<QLabel *>(w);
        l->setAlignment((l->alignment() & Qt::AlignVertical_Mask) | alignments[*n]);
        return {};
    }
    case K::LineEdit: {
        auto *e = static_cast<QLineEdit *>(w);
        e->setAlignment((e->alignment() & Qt::AlignVertical_Mask) | alignments[*n]);
        return {};
    }
    default:
        w->setLayoutDirection(*n == 1 ? Qt::RightToLeft : Qt::LeftToRight);
        return {};
    }
}

// 0 none, 1 fixed single.
Result<P> getBorderStyle(const Access &a)
{
    if (auto *e = qobject_cast<QLineEdit *>(a.w))
        return integer(e->hasFrame() ? 1 : 0);
    return integer(static_cast<QFrame *>(a.w)->frameShape() == QFrame::NoFrame ? 0 : 1);
}
Status setBorderStyle(const Access &a, const P &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    if (*n != 0 && *n != 1)
        return errors::invalidValue();
    if (auto *e = qobject_cast<QLineEdit *>(a.w)) {
        e->setFrame(*n == 1);
        return {};
    }
    auto *f = static_cast<QFrame *>(a.w);
    if (*n == 0)
        f->setFrameShape(QFrame::NoFrame);
    else if (f->frameShape() == QFrame::NoFrame)
        f->setFrameShape(QFrame::Box);
    return {};
}

QLineEdit *lineEditOf(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e;
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->lineEdit();
    return nullptr;
}

Result<P> getLocked(const Access &a)
{
    if (auto *e = lineEditOf(a.w))
        return P::boolean(e->isReadOnly());
    if (auto *t = qobject_cast<QTextEdit *>(a.w))
        return P::boolean(t->isReadOnly());
    if (auto *t = qobject_cast<QPlainTextEdit *>(a.w))
        return P::boolean(t->isReadOnly());
    // A drop-down list cannot be typed into.
    return P::boolean(true);
}
Status setLocked(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    if (auto *e = lineEditOf(a.w))
        e->setReadOnly(*b);
    else if (auto *t = qobject_cast<QTextEdit *>(a.w))
        t->setReadOnly(*b);
    else if (auto *t = qobject_cast<QPlainTextEdit *>(a.w))
        t->setReadOnly(*b);
    else
        return errors::readOnly();
    return {};
}

// 0 means no limit; Qt's own "no limit" is 32767.
Result<P> getMaxLength(const Access &a)
{
    const int n = static_cast<QLineEdit *>(a.w)->maxLength();
    return integer(n >= 32767 ? 0 : n);
}
Status setMaxLength(const Access &a, const P &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    if (*n < 0)
        return errors::invalidValue();
    static_cast<QLineEdit *>(a.w)->setMaxLength(*n == 0 ? 32767 : *n);
    return {};
}

Result<P> getPasswordChar(const Access &a)
{
    auto *e = static_cast<QLineEdit *>(a.w);
    if (e->echoMode() != QLineEdit::Password)
        return textValue(QString());
    const QVariant ch = e->property("PasswordChar");
    return textValue(ch.isValid() ? ch.toString() : QStringLiteral("*"));
}
Status setPasswordChar(const Access &a, const P &v)
{
    auto *e = static_cast<QLineEdit *>(a.w);
    const QString ch = textFrom(v).left(1);
    // Qt draws its own mask character; the chosen one is kept to read back.
    e->setProperty("PasswordChar", ch);
    e->setEchoMode(ch.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    return {};
}

Result<P> getWordWrap(const Access &a)
{
    return P::boolean(static_cast<QLabel *>(a.w)->wordWrap());
}
Status setWordWrap(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    static_cast<QLabel *>(a.w)->setWordWrap(*b);
    return {};
}

// ---- values -----------------------------------------------------------------

Result<P> getValue(const Access &a)
{
    QWidget *w = a.w;
    switch (a.kind) {
    case K::CheckBox: // 0 unchecked, 1 checked, 2 grayed
    {
        const auto state = static_cast<QCheckBox *>(w)->checkState();
        return integer(state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0);
    }
    case K::OptionButton:
        return P::boolean(static_cast<QRadioButton *>(w)->isChecked());
    case K::ScrollBar:
    case K::Slider:
        return integer(static_cast<QAbstractSlider *>(w)->value());
    default:
        break;
    }
    if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
        return number(d->value());
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return integer(s->value());
    return errors::noSuchProperty();
}

Status setValue(const Access &a, const P &v)
{
    QWidget *w = a.w;
    switch (a.kind) {
    case K::CheckBox: {
        auto n = intFrom(v);
        if (!n)
            return n.error();
        if (*n < 0 || *n > 2)
            return errors::invalidValue();
        auto *c = static_cast<QCheckBox *>(w);
        if (*n == 2)
            c->setTristate(true);
        c->setCheckState(*n == 1 ? Qt::Checked : *n == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        return {};
    }
    case K::OptionButton: {
        auto b = boolFrom(v);
        if (!b)
            return b.error();
        static_cast<QRadioButton *>(w)->setChecked(*b);
        return {};
    }
    case K::ScrollBar:
    case K::Slider: {
        auto n = intFrom(v);
        if (!n)
            return n.error();
        auto *s = static_cast<QAbstractSlider *>(w);
        if (*n < s->minimum() || *n > s->maximum())
            return errors::invalidValue();
        s->setValue(*n);
        return {};
    }
    default:
        break;
    }
    auto n = numberFrom(v);
    if (!n)
        return errors::typeMismatch();
    if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
        if (*n < d->minimum() || *n > d->maximum())
            return errors::invalidValue();
        d->setValue(*n);
        return {};
    }
    if (auto *s = qobject_cast<QSpinBox *>(w)) {
        if (*n < s->minimum() || *n > s->maximum())
            return errors::invalidValue();
        s->setValue(int(std::lround(*n)));
        return {};
    }
    return errors::noSuchProperty();
}

// ---- combo and list boxes ---------------------------------------------------

// Combo box Style: 0 drop-down combo, 1 simple combo, 2 drop-down list.
Result<P> getStyle(const Access &a)
{
    auto *c = static_cast<QComboBox *>(a.w);
    if (!c->isEditable())
        return integer(2);
    return integer(c->property("Style").toInt() == 1 ? 1 : 0);
}
Status setStyle(const Access &a, const P &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    if (*n < 0 || *n > 2)
        return errors::invalidValue();
    auto *c = static_cast<QComboBox *>(a.w);
    c->setEditable(*n != 2);
    c->setProperty("Style", *n);
    return {};
}

Result<P> getSorted(const Access &a)
{
    if (auto *l = qobject_cast<QListWidget *>(a.w))
        return P::boolean(l->isSortingEnabled());
    return P::boolean(a.w->property("Sorted").toBool());
}
Status setSorted(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    if (auto *l = qobject_cast<QListWidget *>(a.w)) {
        l->setSortingEnabled(*b);
        if (*b)
            l->sortItems();
        return {};
    }
    auto *c = static_cast<QComboBox *>(a.w);
    c->setProperty("Sorted", *b);
    if (*b)
        c->model()->sort(0);
    return {};
}

Result<P> getListCount(const Access &a)
{
    if (auto *l = qobject_cast<QListWidget *>(a.w))
        return integer(l->count());
    return integer(static_cast<QComboBox *>(a.w)->count());
}

// ---- pictures ---------------------------------------------------------------

Result<P> getPicture(const Access &a)
{
    QPixmap pixmap;
    if (auto *l = qobject_cast<QLabel *>(a.w))
        pixmap = l->pixmap();
    else if (auto *b = qobject_cast<QAbstractButton *>(a.w))
        pixmap = b->icon().pixmap(b->iconSize());
    return P::object(integer(pictureHandle(pixmap)));
}
Status setPicture(const Access &a, const P &v)
{
    if (showsHandle(getPicture(a), v))
        return {};
    auto pixmap = pictureFrom(v);
    if (!pixmap)
        return pixmap.error();
    if (auto *l = qobject_cast<QLabel *>(a.w)) {
        // A label's empty picture is its text: clearing it would drop the text.
        if (!pixmap->isNull() || !l->pixmap().isNull())
            l->setPixmap(*pixmap);
        return {};
    }
    auto *b = static_cast<QAbstractButton *>(a.w);
    b->setIcon(pixmap->isNull() ? QIcon() : QIcon(*pixmap));
    if (!pixmap->isNull())
        b->setIconSize(pixmap->size());
    return {};
}

Result<P> getIcon(const Access &a)
{
    const QIcon icon = a.w->windowIcon();
    const auto sizes = icon.availableSizes();
    return P::object(integer(pictureHandle(
        icon.isNull() ? QPixmap() : icon.pixmap(sizes.isEmpty() ? QSize(32, 32) : sizes.front()))));
}

// ---- the form window --------------------------------------------------------

Result<P> getWindowState(const Access &a)
{
    const auto s = a.w->windowState();
    return integer(s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0);
}
Status setWindowState(const Access &a, const P &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    static constexpr Qt::WindowState states[]
        = {Qt::WindowNoState, Qt::WindowMinimized, Qt::WindowMaximized};
    if (*n < 0 || *n > 2)
        return errors::invalidValue();
    a.w->setWindowState(states[*n]);
    return {};
}

// ---- the tables -------------------------------------------------------------

const PropertyEntry propertyTable[] = {
    {"Name", Everything, getName, nullptr},
    {"Index", AllControls, getIndex, nullptr},
    {"Left", Everything, getLeft, setLeft},
    {"Top", Everything, getTop, setTop},
    {"Width", Everything, getWidth, setWidth},
    {"Height", Everything, getHeight, setHeight},
    {"Visible", Everything, getVisible, setVisible},
    {"Enabled", Everything, getEnabled, setEnabled},
    {"Tag", Everything, getDynamicText, setDynamicText, "Tag"},
    {"DataField", Bindable, getDynamicText, setDynamicText, "DataField"},
    {"DataSource", Bindable | bit(K::Grid), getDynamicText, setDataSource, "DataSource"},
    {"TabIndex", Focusable, getTabIndex, setTabIndex},
    {"TabStop", Focusable, getTabStop, setTabStop},
    {"MousePointer", Everything, getMousePointer, setMousePointerEntry},
    {"DragMode", AllControls, getDragMode, setDragMode},
    {"BackColor", Everything & ~kinds(K::ScrollBar, K::Slider), getColor<true>, setColor<true>},
    {"ForeColor", Everything & ~kinds(K::ScrollBar, K::Slider), getColor<false>, setColor<false>},
    {"Font", TextKinds, getFont, setFontFamily},
    {"FontName", TextKinds, getFontName, setFontFamily},
    {"FontSize", TextKinds, getFontSize, setFontSize},
    {"FontBold", TextKinds, getFontFlag<&QFont::bold>, setFontFlag<&QFont::setBold>},
    {"FontItalic", TextKinds, getFontFlag<&QFont::italic>, setFontFlag<&QFont::setItalic>},
    {"FontUnderline", TextKinds, getFontFlag<&QFont::underline>, setFontFlag<&QFont::setUnderline>},
    {"FontStrikethru", TextKinds, getFontFlag<&QFont::strikeOut>,
        setFontFlag<&QFont::setStrikeOut>},
    // A tab strip has no Caption of its own: its current page's would be
    // applied before Tab chose the page, and land on the wrong one.
    {"Caption",
        kinds(K::Form, K::Label, K::Button, K::CheckBox, K::OptionButton, K::GroupBox, K::Data),
        getCaption, setCaption},
    {"Text", kinds(K::LineEdit, K::TextEdit, K::ComboBox, K::ListBox), getText, setText},
    {"Alignment", kinds(K::Label, K::LineEdit, K::CheckBox, K::OptionButton), getAlignment,
        setAlignment},
    {"BorderStyle", kinds(K::Label, K::Frame, K::LineEdit, K::TextEdit, K::ListBox, K::Grid),
        getBorderStyle, setBorderStyle},
    {"Locked", kinds(K::LineEdit, K::TextEdit, K::ComboBox), getLocked, setLocked},
    {"MaxLength", bit(K::LineEdit), getMaxLength, setMaxLength},
    {"PasswordChar", bit(K::LineEdit), getPasswordChar, setPasswordChar},
    {"WordWrap", bit(K::Label), getWordWrap, setWordWrap},
    {"Value", kinds(K::CheckBox, K::OptionButton, K::ScrollBar, K::Slider, K::SpinBox), getValue,
        setValue},
    {"Style", bit(K::ComboBox), getStyle, setStyle},
    {"Sorted", kinds(K::ComboBox, K::ListBox), getSorted, setSorted},
    {"ListCount", kinds(K::ComboBox, K::ListBox), getListCount, nullptr},
    {"Picture", kinds(K::Label, K::Button), getPicture, setPicture},
    // The form's header values; those Qt has no place for are the form's own.
    {"Icon", bit(K::Form), getIcon, nullptr},
    {"WindowState", bit(K::Form), getWindowState, setWindowState},
    {"AutoRedraw", bit(K::Form), getDynamicBoolean, setDynamicBoolean, "AutoRedraw", 0},
    {"DrawMode", bit(K::Form), getDynamicNumber, setDynamicNumber, "DrawMode", 13},
    {"DrawStyle", bit(K::Form), getDynamicNumber, setDynamicNumber, "DrawStyle", 0},
    {"DrawWidth", bit(K::Form), getDynamicNumber, setDynamicNumber, "DrawWidth", 1},
    {"FillColor", bit(K::Form), getDynamicNumber, setDynamicNumber, "FillColor", 0},
    {"FillStyle", bit(K::Form), getDynamicNumber, setDynamicNumber, "FillStyle", 1},
    {"FontTransparent", bit(K::Form), getDynamicBoolean, setDynamicBoolean, "FontTransparent", 1},
    {"HelpContextID", bit(K::Form), getDynamicNumber, setDynamicNumber, "HelpContextID", 0},
    // Menus and actions.
    {"Name", ActionKinds, getActionName, nullptr},
    {"Tag", ActionKinds, getDynamicText, setDynamicText, "Tag"},
    {"Caption", ActionKinds, getActionCaption, setActionCaption},
    {"Visible", ActionKinds, getActionVisible, setActionVisible},
    {"Enabled", ActionKinds, getActionEnabled, setActionEnabled},
    {"Checked", bit(K::Action), getActionChecked, setActionChecked},
    // The tab strip.
    {"Tab", bit(K::TabStrip), getTab, setTab},
    {"Tabs", bit(K::TabStrip), getTabs, setTabs},
    {"TabOrientation", bit(K::TabStrip), getTabOrientation, setTabOrientation},
    {"TabHeight", bit(K::TabStrip), getTabHeight, setTabHeight},
    // The grid.
    {"Cols", bit(K::Grid), getCols, setCols},
    {"Rows", bit(K::Grid), getRows, setRows},
    {"Col", bit(K::Grid), getCol, setCol},
    {"Row", bit(K::Grid), getRow, setRow},
};

const IndexedEntry indexedTable[] = {
    {"TabCaption", bit(K::TabStrip), getTabCaption, setTabCaption, tabCount},
    {"TabEnabled", bit(K::TabStrip), getTabEnabled, setTabEnabled, tabCount},
    {"TabVisible", bit(K::TabStrip), getTabVisible, setTabVisible, tabCount},
    {"TabPicture", bit(K::TabStrip), getTabPicture, setTabPicture, tabCount},
    {"Columns", bit(K::Grid), getColumnObject, setColumnValue, columnCount},
};

const IndexedEntry columnTable[] = {
    {"Caption", bit(K::Grid), getColumnCaption, setColumnCaption, columnCount},
    {"Width", bit(K::Grid), getColumnWidth, setColumnWidth, columnCount},
    {"Visible", bit(K::Grid), getColumnVisible, setColumnVisible, columnCount},
    {"Alignment", bit(K::Grid), getColumnAlignment, setColumnAlignment, columnCount},
    {"DataField", bit(K::Grid), getColumnDataField, setColumnDataField, columnCount},
    {"Locked", bit(K::Grid), getColumnLocked, setColumnLocked, columnCount},
    {"NumberFormat", bit(K::Grid), getColumnNumberFormat, setColumnNumberFormat, columnCount},
    {"DefaultValue", bit(K::Grid), getColumnDefaultValue, setColumnDefaultValue, columnCount},
    {"Left", bit(K::Grid), getColumnLeft, nullptr, columnCount},
    {"ColIndex", bit(K::Grid), getColIndex, nullptr, columnCount},
    {"Value", bit(K::Grid), getColumnValue, setColumnValue, columnCount},
    {"Text", bit(K::Grid), getColumnValue, setColumnValue, columnCount},
};

struct NameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept
    {
        return std::hash<std::string_view> {}(s);
    }
};

template <typename Entry>
using EntryMap = std::unordered_map<std::string_view, const Entry *, NameHash, std::equal_to<>>;

// Per kind, name -> entry: one hash look-up finds a property or its absence.
template <typename Entry, size_t N> std::vector<EntryMap<Entry>> indexTable(const Entry (&table)[N])
{
    std::vector<EntryMap<Entry>> maps(KindCount);
    for (const Entry &e : table) {
        for (int k = 0; k < KindCount; ++k) {
            if (e.kinds & (1u << k))
                maps[size_t(k)].emplace(e.name, &e);
        }
    }
    return maps;
}

const std::vector<EntryMap<PropertyEntry>> &propertyMaps()
{
    static const auto maps = indexTable(propertyTable);
    return maps;
}
const std::vector<EntryMap<IndexedEntry>> &indexedMaps()
{
    static const auto maps = indexTable(indexedTable);
    return maps;
}

template <typename Entry>
const Entry *lookUp(
    const std::vector<EntryMap<Entry>> &maps, WidgetKind kind, std::string_view name)
{
    const auto &map = maps[size_t(kind)];
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

} // namespace

WidgetKind kindOf(const QMetaObject *meta)
{
    static std::unordered_map<const QMetaObject *, WidgetKind> cache;
    auto it = cache.find(meta);
    if (it != cache.end())
        return it->second;
    const WidgetKind kind = computeKind(meta);
    cache.emplace(meta, kind);
    return kind;
}

const PropertyEntry *findProperty(WidgetKind kind, std::string_view name)
{
    return lookUp(propertyMaps(), kind, name);
}

const IndexedEntry *findIndexed(WidgetKind kind, std::string_view name)
{
    return lookUp(indexedMaps(), kind, name);
}

const IndexedEntry *findColumnProperty(std::string_view name)
{
    static const auto maps = indexTable(columnTable);
    return lookUp(maps, K::Grid, name);
}

QObject *Access::object() const
{
    if (action)
        return action;
    return w;
}

Result<PropertyValue> IndexedEntry::read(const Access &a, int n) const
{
    if (n < 0 || n >= count(a))
        return errors::outOfRange();
    return get(a, n);
}

Status IndexedEntry::write(const Access &a, int n, const PropertyValue &value) const
{
    if (n < 0 || n >= count(a))
        return errors::outOfRange();
    return set(a, n, value);
}

// The handle the control shows already: nothing to do (and a handle read
// from a file in another run is known this way without being looked up).
bool showsHandle(const Result<PropertyValue> &current, const PropertyValue &v)
{
    auto n = numberFrom(v);
    return n && current && double(current->defaultValue().asInteger()) == *n;
}

bool appliesTo(std::uint32_t entryKinds, WidgetKind kind)
{
    return (entryKinds & bit(kind)) != 0;
}

std::span<const PropertyEntry> propertyEntries()
{
    return propertyTable;
}

std::span<const IndexedEntry> indexedEntries()
{
    return indexedTable;
}

std::span<const IndexedEntry> columnEntries()
{
    return columnTable;
}

} // namespace morvane::detail
