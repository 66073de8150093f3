// Alignment, borders and the edit fields' flags.

#include "qthost/editproperties_p.h"

#include "qthost/qtunits.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace morvane::detail {

using P = PropertyValue;
using K = WidgetKind;

namespace {

// Only the horizontal bits count: AlignRight with AlignVCenter gives 1, and flags with neither
// right nor centre, AlignJustify among them, give 0. The result is an index into `alignments`, so
// what setAlignment writes reads back as the same number.
int alignmentNumber(Qt::Alignment al)
{
    if (al & Qt::AlignRight)
        return 1;
    if (al & Qt::AlignHCenter)
        return 2;
    return 0;
}

// The editor behind a text field or an editable combo box. A combo box that is not editable has no
// line edit and gives null, as a widget of another class does; the two Locked accessors take null
// as "look further".
QLineEdit *lineEditOf(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e;
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->lineEdit();
    return nullptr;
}

} // namespace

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
    // Labels and text fields take 0 to 2; the other kinds have only two sides, so 2 is refused for
    // them.
    const int limit = (kind == K::Label || kind == K::LineEdit) ? 2 : 1;
    // Must come before the switch: *n indexes `alignments`, which has three entries.
    if (*n < 0 || *n > limit)
        return errors::invalidValue();
    switch (kind) {
    case K::Label: {
        auto *l = static_cast<QLabel *>(w);
        // Qt's setter replaces the whole flag set, so the vertical bits are carried over;
        // otherwise a vertically centred label would lose its centring.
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
    // QLineEdit is no QFrame and has a frame flag of its own, so it has to be sorted out before
    // the unchecked cast below.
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
    const bool framed = f->frameShape() != QFrame::NoFrame;
    // Any shape but NoFrame counts as 1. Writing 1 to a widget with a styled panel stops here and
    // keeps the panel instead of turning it into a plain box.
    if (framed == (*n == 1))
        return {};
    // A new frame shape also resets a size policy the widget chose itself (a
    // splitter's expands): the frame changes, the policy stays.
    const QSizePolicy policy = f->sizePolicy();
    // setSizePolicy marks the policy as the widget's own, so the mark is read now and put back
    // after the policy; the order of the four calls matters.
    const bool ownPolicy = f->testAttribute(Qt::WA_WState_OwnSizePolicy);
    f->setFrameShape(*n == 0 ? QFrame::NoFrame : QFrame::Box);
    f->setSizePolicy(policy);
    f->setAttribute(Qt::WA_WState_OwnSizePolicy, ownPolicy);
    return {};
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
    // The same search order as in getLocked. A widget without an editor refuses True as well as
    // False, though getLocked reports True for it.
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
    // The cast is unchecked: a.w must be a QLineEdit here and in setMaxLength.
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
    // Zero becomes Qt's 32767, which getMaxLength turns back into 0. A limit shorter than the
    // present text cuts that text at once.
    static_cast<QLineEdit *>(a.w)->setMaxLength(*n == 0 ? 32767 : *n);
    return {};
}

// The echo mode decides, not the stored character: a field that shows its text reads as empty. A
// field put in password mode without setPasswordChar has no stored character and reads as "*".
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
    // Only the first character is kept: "abc" masks the field and reads back as "a".
    const QString ch = textFrom(v).left(1);
    // Qt draws its own mask character; the chosen one is kept to read back.
    e->setProperty("PasswordChar", ch);
    // An empty value turns masking off.
    e->setEchoMode(ch.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    return {};
}

// Both word wrap accessors cast without a check, so a.w must be a QLabel.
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

} // namespace morvane::detail
