#include "qthost/treeproperties_p.h"

#include "qthost/qtunits.h"

#include <QTreeWidget>

namespace morvane::detail {

using P = PropertyValue;

namespace {

QTreeWidget *tree(const Access &a)
{
    return static_cast<QTreeWidget *>(a.w);
}

} // namespace

int treeColumnCount(const Access &a)
{
    return tree(a)->columnCount();
}

Result<P> getTreeColumnCaption(const Access &a, int n)
{
    return textValue(tree(a)->headerItem()->text(n));
}

Status setTreeColumnCaption(const Access &a, int n, const P &v)
{
    QTreeWidgetItem *heading = tree(a)->headerItem();
    const QString text = textFrom(v);
    if (heading->text(n) != text)
        heading->setText(n, text);
    return {};
}

Result<P> getTreeColumnWidth(const Access &a, int n)
{
    return integer(pixelsToTwips(tree(a)->columnWidth(n), logicalDpi(a.w)));
}

Status setTreeColumnWidth(const Access &a, int n, const P &v)
{
    auto width = numberFrom(v);
    if (!width)
        return errors::typeMismatch();
    const int px = twipsToPixels(*width, logicalDpi(a.w));
    if (px < 0 || px > 100000)
        return errors::invalidValue();
    if (tree(a)->columnWidth(n) != px)
        tree(a)->setColumnWidth(n, px);
    return {};
}

} // namespace morvane::detail
