// Font, FontName, FontSize and the font's flags.

#include "qthost/fontproperties_p.h"

#include "qthost/qtunits.h"

#include <QFont>

#include <QWidget>

namespace morvane::detail {

using P = PropertyValue;

// The value is an object whose default value is the family name, the part setFontFamily reads
// back.
Result<P> getFont(const Access &a)
{
    return P::object(textValue(a.w->font().family()));
}
Status setFontFamily(const Access &a, const P &v)
{
    const P &d = v.defaultValue();
    // An empty or blank name is refused here, before the widget's font is touched.
    if (d.kind() != P::Kind::Text || trimmed(d.asText()).empty())
        return errors::typeMismatch();
    // Changing a copy of the current font keeps its size and flags; the widget takes the new
    // family only through setFont.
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
    // A font sized in pixels reports -1 points, so its size is converted at the widget's DPI: 16
    // pixels at 96 DPI give 16 * 72 / 96 = 12 points.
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
    // Negating the accepted range also refuses NaN, which fails every comparison; 2160 itself
    // passes and 0 does not.
    if (!(*n > 0 && *n <= 2160))
        return errors::invalidValue();
    QFont f = a.w->font();
    f.setPointSizeF(*n);
    a.w->setFont(f);
    return {};
}

namespace {

using FontFlagGet = bool (QFont::*)() const;
using FontFlagSet = void (QFont::*)(bool);
template <FontFlagGet G> Result<P> getFontFlag(const Access &a)
{
    return P::boolean((a.w->font().*G)());
}
// With the setter as a template argument, the flags share this one change to a copy of the font,
// which leaves its other attributes alone.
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

} // namespace

Result<P> getFontBold(const Access &a)
{
    return getFontFlag<&QFont::bold>(a);
}
Status setFontBold(const Access &a, const P &v)
{
    return setFontFlag<&QFont::setBold>(a, v);
}

Result<P> getFontItalic(const Access &a)
{
    return getFontFlag<&QFont::italic>(a);
}
Status setFontItalic(const Access &a, const P &v)
{
    return setFontFlag<&QFont::setItalic>(a, v);
}

Result<P> getFontUnderline(const Access &a)
{
    return getFontFlag<&QFont::underline>(a);
}
Status setFontUnderline(const Access &a, const P &v)
{
    return setFontFlag<&QFont::setUnderline>(a, v);
}

Result<P> getFontStrikethru(const Access &a)
{
    return getFontFlag<&QFont::strikeOut>(a);
}
Status setFontStrikethru(const Access &a, const P &v)
{
    return setFontFlag<&QFont::setStrikeOut>(a, v);
}

} // namespace morvane::detail
