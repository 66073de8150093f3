/*
 * Serves a tree's column headings and the texts of its top-level items. An item is no QObject, so
 * a plain QObject under the tree stands for it and carries the item's index as a dynamic property.
 * treeItemObjects finds or makes these objects, and the item accessors go from the object back to
 * the tree and look the index up on each call, so an object follows a place and not a particular
 * item.
 */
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

// The object standing for an item holds the item's place under its tree.
constexpr const char *ItemPlaceKey = "_morvane_treeItem";

// Null when there is no object, its parent is not a tree, or no top-level item has that index now.
QTreeWidgetItem *itemOf(const Access &a)
{
    auto *owner = a.item ? qobject_cast<QTreeWidget *>(a.item->parent()) : nullptr;
    return owner ? owner->topLevelItem(a.item->property(ItemPlaceKey).toInt()) : nullptr;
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
    const Result<int> px = columnWidthFrom(v, logicalDpi(a.w));
    if (!px)
        return px.error();
    // Compared in whole pixels, so a width that rounds to the present one changes nothing.
    if (tree(a)->columnWidth(n) != *px)
        tree(a)->setColumnWidth(n, *px);
    return {};
}

int treeItemColumnCount(const Access &a)
{
    QTreeWidgetItem *item = itemOf(a);
    // A missing item counts 0 columns, which leaves no valid column number.
    return item ? item->treeWidget()->columnCount() : 0;
}

Result<P> getTreeItemText(const Access &a, int n)
{
    QTreeWidgetItem *item = itemOf(a);
    if (!item)
        return errors::noObject();
    return textValue(item->text(n));
}

Status setTreeItemText(const Access &a, int n, const P &v)
{
    QTreeWidgetItem *item = itemOf(a);
    if (!item)
        return errors::noObject();
    const QString text = textFrom(v);
    if (item->text(n) != text)
        item->setText(n, text);
    return {};
}

std::vector<QObject *> treeItemObjects(
    QTreeWidget *tree, bool make, const std::function<QString()> &name)
{
    std::vector<QObject *> objects(size_t(tree->topLevelItemCount()), nullptr);
    for (QObject *child : tree->children()) {
        // Other children of the tree lack the property and are passed over. An object whose place
        // is past the last item is left out but stays under the tree, and serves again if the tree
        // grows back.
        const QVariant place = child->property(ItemPlaceKey);
        if (place.isValid() && place.toInt() >= 0 && size_t(place.toInt()) < objects.size())
            objects[size_t(place.toInt())] = child;
    }
    if (!make)
        return objects;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i])
            continue;
        auto *o = new QObject(tree);
        o->setProperty(ItemPlaceKey, int(i));
        // name() is called once for each new object, in order of place, and not for those found.
        o->setObjectName(name());
        objects[i] = o;
    }
    return objects;
}

} // namespace morvane::detail
