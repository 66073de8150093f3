// The Value of check boxes, option buttons, scroll bars, sliders, spin
// boxes and progress bars.

#include "qthost/valueproperties_p.h"

#include "qthost/qtunits.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>

namespace morvane::detail {

using P = PropertyValue;
using K = WidgetKind;

// Spin boxes have no case here: they are told apart by class after the switch, whatever kind they
// carry.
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
    case K::ProgressBar:
        return integer(static_cast<QProgressBar *>(w)->value());
    default:
        break;
    }
    if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
        return number(d->value());
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return integer(s->value());
    return errors::noSuchProperty();
}

namespace {

// A whole number the widget's range holds.
template <typename W> Status setWithinRange(W *w, const P &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    // Refused here because a slider's setValue would silently clamp: with a range of 0 to 100, 150
    // is an error and the widget keeps its value.
    if (*n < w->minimum() || *n > w->maximum())
        return errors::invalidValue();
    w->setValue(*n);
    return {};
}

} // namespace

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
        // The box stays tristate afterwards; a later 0 or 1 does not turn that off, so the user
        // can click back to grayed.
        if (*n == 2)
            c->setTristate(true);
        c->setCheckState(*n == 1 ? Qt::Checked : *n == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        return {};
    }
    case K::OptionButton: {
        auto b = boolFrom(v);
        if (!b)
            return b.error();
        // Checking one button makes Qt uncheck the others of its exclusive group.
        static_cast<QRadioButton *>(w)->setChecked(*b);
        return {};
    }
    case K::ScrollBar:
    case K::Slider:
        return setWithinRange(static_cast<QAbstractSlider *>(w), v);
    case K::ProgressBar:
        return setWithinRange(static_cast<QProgressBar *>(w), v);
    default:
        break;
    }
    // Converted before the widget's class is looked at, so a value that is no number is a type
    // mismatch even on a widget without a Value.
    auto n = numberFrom(v);
    if (!n)
        return errors::typeMismatch();
    if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
        if (*n < d->minimum() || *n > d->maximum())
            return errors::invalidValue();
        // Qt rounds to the box's decimals: with two, 1.234 reads back as 1.23.
        d->setValue(*n);
        return {};
    }
    if (auto *s = qobject_cast<QSpinBox *>(w)) {
        // The range is checked before rounding: up to a maximum of 10, 9.6 becomes 10 but 10.4 is
        // refused. Halves round away from zero, so 2.5 becomes 3.
        if (*n < s->minimum() || *n > s->maximum())
            return errors::invalidValue();
        s->setValue(int(std::lround(*n)));
        return {};
    }
    return errors::noSuchProperty();
}

} // namespace morvane::detail
