// Captions and texts (Caption, Text).

#include "qthost/textproperties_p.h"

#include "qthost/datacontrol.h"
#include "qthost/labeltext_p.h"
#include "qthost/qtunits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace morvane::detail {

using P = PropertyValue;
using K = WidgetKind;

// The casts are unchecked, so a.kind must agree with the widget's real class. A kind without a
// case of its own reads the window title, as a form does.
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

// Chooses the target by kind as getCaption does; a form reaches the window title through default.
// No kind is refused: a widget that shows no title still takes one, and the call succeeds.
Status setCaption(const Access &a, const P &v)
{
    QWidget *w = a.w;
    const QString text = textFrom(v);
    switch (a.kind) {
    case K::Label:
        setLabelText(static_cast<QLabel *>(w), text);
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

// Unlike getCaption there is no fallback: a kind without a case has no Text and gives an error.
Result<P> getText(const Access &a)
{
    QWidget *w = a.w;
    switch (a.kind) {
    case K::LineEdit:
        return textValue(static_cast<QLineEdit *>(w)->text());
    // This kind covers two unrelated Qt classes, so the cast decides at run time; whatever is not
    // a QTextEdit is taken for a QPlainTextEdit.
    case K::TextEdit:
        // A document the host built rich reads as its HTML, as it is set.
        if (auto *t = qobject_cast<QTextEdit *>(w))
            return textValue(builtRich(t) ? t->toHtml() : t->toPlainText());
        return textValue(static_cast<QPlainTextEdit *>(w)->toPlainText());
    case K::ComboBox:
        return textValue(static_cast<QComboBox *>(w)->currentText());
    case K::ListBox: {
        // Without a current row the text reads as empty, not as an error.
        auto *item = static_cast<QListWidget *>(w)->currentItem();
        return textValue(item ? item->text() : QString());
    }
    default:
        break;
    }
    return errors::noSuchProperty();
}

// An equal text succeeds before the switch is reached, even where the switch would refuse it: ""
// given to a list box with no current row is accepted, because getText already reads "".
Status setText(const Access &a, const P &v)
{
    QWidget *w = a.w;
    const QString text = textFrom(v);
    // A text given again keeps the cursor, the selection and a document's
    // undo steps and scrolling, which setting it anew would reset.
    if (const auto now = getText(a); now && textFrom(*now) == text)
        return {};
    switch (a.kind) {
    case K::LineEdit:
        static_cast<QLineEdit *>(w)->setText(text);
        return {};
    case K::TextEdit:
        if (auto *t = qobject_cast<QTextEdit *>(w))
            setTextEditText(t, text);
        else
            static_cast<QPlainTextEdit *>(w)->setPlainText(text);
        return {};
    case K::ComboBox: {
        auto *c = static_cast<QComboBox *>(w);
        // An editable box takes any text, in its list or not, and keeps its current index.
        if (c->isEditable()) {
            c->setEditText(text);
            return {};
        }
        // A drop-down list only takes a text of its list.
        const int i = c->findText(text);
        // findText matches the whole text with its case by default, and gives -1 when no entry has
        // it.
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
        // Where several rows have the same text, the first one found becomes current.
        l->setCurrentItem(found.front());
        return {};
    }
    default:
        break;
    }
    return errors::noSuchProperty();
}

} // namespace morvane::detail
