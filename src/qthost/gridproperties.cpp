/*
 * Gives property accessors a QTableWidget's row and column counts, current cell and columns.
 * Column settings without a home in Qt are kept as data on the column's header item, which is made
 * on the first write; reads without one fall back to defaults. Alignment and locking are also
 * written to the cells that exist, and currentCell copies them from the header to a cell it
 * creates later. Moves of the current cell go through setCurrent, which queues them while a file
 * applies.
 */
#include "qthost/gridproperties_p.h"

#include "qthost/qthostform_p.h"
#include "qthost/qtunits.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace morvane::detail {

using P = PropertyValue;

namespace {

// The cast is unchecked, so a.w must be a QTableWidget for every accessor here; setCurrentCell
// takes any widget and tests the type itself.
QTableWidget *grid(const Access &a)
{
    return static_cast<QTableWidget *>(a.w);
}

// The current cell moves along one axis and keeps (or takes) the first
// place on the other. While a file applies it waits for the file's end.
template <bool Column> Status setCurrent(const Access &a, const P &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    // Only the sign is tested at this point, as the grid's row and column counts may still change
    // before the file ends.
    if (a.form && QtHostForm::Private::of(*a.form).applying) {
        if (*n < 0)
            return errors::invalidValue();
        auto &cells = QtHostForm::Private::of(*a.form).pendingCells;
        // Each grid has one entry that both axes share: row 3 followed by column 2 leaves a single
        // entry holding (3, 2).
        auto it = std::find_if(
            cells.begin(), cells.end(), [&](const auto &c) { return c.grid == a.w; });
        if (it == cells.end())
            it = cells.insert(cells.end(), {a.w, std::nullopt, std::nullopt});
        (Column ? it->column : it->row) = *n;
        return {};
    }
    return Column ? setCurrentCell(a.w, std::nullopt, *n) : setCurrentCell(a.w, *n, std::nullopt);
}

} // namespace

Status setCurrentCell(QWidget *w, std::optional<int> row, std::optional<int> column)
{
    auto *g = qobject_cast<QTableWidget *>(w);
    if (!g)
        return errors::noObject();
    if ((row && (*row < 0 || *row >= g->rowCount()))
        || (column && (*column < 0 || *column >= g->columnCount())))
        return errors::invalidValue();
    // Qt reports -1 when no cell is current, so the axis not given becomes 0: row 4 alone on such
    // a grid selects cell (4, 0).
    const int r = row.value_or(std::max(g->currentRow(), 0));
    const int c = column.value_or(std::max(g->currentColumn(), 0));
    // Making a cell current also selects it: the current cell given again stays as it is.
    if (r != g->currentRow() || c != g->currentColumn())
        g->setCurrentCell(r, c);
    return {};
}

namespace {

// Column settings Qt has no place for live on the column's header item.
enum ColumnRole : int {
    WidthRole = Qt::UserRole, // the width of a hidden column, which Qt reports as 0
    AlignmentRole,
    DataFieldRole,
    LockedRole,
    NumberFormatRole,
    DefaultValueRole,
};

// A header item made here gets the 1-based number Qt shows for a column without one, so storing a
// setting leaves the visible caption unchanged. The grid owns the item.
QTableWidgetItem *header(const Access &a, int n)
{
    QTableWidget *g = grid(a);
    QTableWidgetItem *h = g->horizontalHeaderItem(n);
    if (!h) {
        h = new QTableWidgetItem(QString::number(n + 1));
        g->setHorizontalHeaderItem(n, h);
    }
    return h;
}

// Without a current row the first row stands in, and a grid without rows gives null even when
// create is set. Reads pass create as false, so that looking at a value does not fill the grid
// with items.
QTableWidgetItem *currentCell(const Access &a, int column, bool create)
{
    QTableWidget *g = grid(a);
    const int row = g->currentRow() >= 0 ? g->currentRow() : 0;
    if (row >= g->rowCount())
        return nullptr;
    QTableWidgetItem *item = g->item(row, column);
    if (!item && create) {
        item = new QTableWidgetItem;
        // The new cell takes over what its column was given before the cell existed. Only 1 and 2
        // need setting, since 0 and 3 both put cell text on the left, where it sits by default.
        if (const QTableWidgetItem *h = g->horizontalHeaderItem(column)) {
            const int al = h->data(AlignmentRole).toInt();
            if (al > 0 && al < 3)
                item->setTextAlignment(alignments[al] | Qt::AlignVCenter);
            if (h->data(LockedRole).toBool())
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
        g->setItem(row, column, item);
    }
    return item;
}

// A shown column is measured directly. A hidden one answers with the width kept on its header, or
// with the default section size when none was kept.
int columnPixels(const Access &a, int n)
{
    QTableWidget *g = grid(a);
    if (!g->isColumnHidden(n))
        return g->columnWidth(n);
    const QTableWidgetItem *h = g->horizontalHeaderItem(n);
    const QVariant kept = h ? h->data(WidthRole) : QVariant();
    return kept.isValid() ? kept.toInt() : g->horizontalHeader()->defaultSectionSize();
}

template <int Role> Result<P> getColumnText(const Access &a, int n)
{
    QTableWidgetItem *h = grid(a)->horizontalHeaderItem(n);
    return textValue(h ? h->data(Role).toString() : QString());
}
template <int Role> Status setColumnText(const Access &a, int n, const P &v)
{
    header(a, n)->setData(Role, textFrom(v));
    return {};
}

} // namespace

Result<P> getCols(const Access &a)
{
    return integer(grid(a)->columnCount());
}
Result<P> getRows(const Access &a)
{
    return integer(grid(a)->rowCount());
}
Result<P> getCol(const Access &a)
{
    // Reads -1 while no cell is current, as does getRow.
    return integer(grid(a)->currentColumn());
}
Result<P> getRow(const Access &a)
{
    return integer(grid(a)->currentRow());
}

Status setCols(const Access &a, const P &v)
{
    auto n = countIn(v, 0, bounds::GridColumns, "columns");
    if (!n)
        return n.error();
    // One factor is widened to 64 bits before multiplying, because 100000 x 100000 would overflow
    // an int. The check comes before the grid changes, so a refused count leaves it as it was.
    if (auto s = withinBound(std::int64_t(*n) * grid(a)->rowCount(), bounds::GridCells, "cells");
        !s)
        return s;
    grid(a)->setColumnCount(*n);
    return {};
}
Status setRows(const Access &a, const P &v)
{
    auto n = countIn(v, 0, bounds::GridRows, "rows");
    if (!n)
        return n.error();
    // The same limit on total cells as in setCols, here with the new row count against the present
    // columns.
    if (auto s = withinBound(std::int64_t(*n) * grid(a)->columnCount(), bounds::GridCells, "cells");
        !s)
        return s;
    grid(a)->setRowCount(*n);
    return {};
}

Status setCol(const Access &a, const P &v)
{
    return setCurrent<true>(a, v);
}
Status setRow(const Access &a, const P &v)
{
    return setCurrent<false>(a, v);
}

int columnCount(const Access &a)
{
    return grid(a)->columnCount();
}

Result<P> getColumnCaption(const Access &a, int n)
{
    QTableWidgetItem *h = grid(a)->horizontalHeaderItem(n);
    // Column 0 without a header item reads "1", matching what the grid shows.
    return textValue(h ? h->text() : QString::number(n + 1));
}
Status setColumnCaption(const Access &a, int n, const P &v)
{
    header(a, n)->setText(textFrom(v));
    return {};
}
Result<P> getColumnWidth(const Access &a, int n)
{
    return integer(pixelsToTwips(columnPixels(a, n), logicalDpi(a.w)));
}
Status setColumnWidth(const Access &a, int n, const P &v)
{
    const Result<int> px = columnWidthFrom(v, logicalDpi(a.w));
    if (!px)
        return px.error();
    // For a hidden column the width goes to two places: the header, where columnPixels reads it,
    // and Qt, which uses it once the column is shown again.
    if (grid(a)->isColumnHidden(n))
        header(a, n)->setData(WidthRole, *px);
    grid(a)->setColumnWidth(n, *px);
    return {};
}
Result<P> getColumnVisible(const Access &a, int n)
{
    return P::boolean(!grid(a)->isColumnHidden(n));
}
Status setColumnVisible(const Access &a, int n, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    // The width must be taken before hiding, since Qt reports 0 afterwards. Skipping a column that
    // is already hidden keeps a second hide from replacing a stored 80 with that 0.
    if (!*b && !grid(a)->isColumnHidden(n))
        header(a, n)->setData(WidthRole, grid(a)->columnWidth(n));
    grid(a)->setColumnHidden(n, !*b);
    return {};
}
Result<P> getColumnAlignment(const Access &a, int n)
{
    QTableWidgetItem *h = grid(a)->horizontalHeaderItem(n);
    // 0 left, 1 right, 2 centre, 3 general (text left, numbers right).
    return integer(h ? h->data(AlignmentRole).toInt() : 0);
}
Status setColumnAlignment(const Access &a, int n, const P &v)
{
    auto al = intFrom(v);
    if (!al)
        return al.error();
    if (*al < 0 || *al > 3)
        return errors::invalidValue();
    header(a, n)->setData(AlignmentRole, *al);
    QTableWidget *g = grid(a);
    // General alignment reaches the cells as left, while the header keeps the 3, so the property
    // reads back as it was set.
    const Qt::Alignment cellAlignment
        = (*al == 3 ? Qt::AlignLeft : alignments[*al]) | Qt::AlignVCenter;
    for (int r = 0; r < g->rowCount(); ++r) {
        // Places without an item are skipped; currentCell aligns them when it creates one.
        if (QTableWidgetItem *item = g->item(r, n))
            item->setTextAlignment(cellAlignment);
    }
    return {};
}

Result<P> getColumnDataField(const Access &a, int n)
{
    return getColumnText<DataFieldRole>(a, n);
}
Status setColumnDataField(const Access &a, int n, const P &v)
{
    return setColumnText<DataFieldRole>(a, n, v);
}
Result<P> getColumnNumberFormat(const Access &a, int n)
{
    return getColumnText<NumberFormatRole>(a, n);
}
Status setColumnNumberFormat(const Access &a, int n, const P &v)
{
    return setColumnText<NumberFormatRole>(a, n, v);
}
Result<P> getColumnDefaultValue(const Access &a, int n)
{
    return getColumnText<DefaultValueRole>(a, n);
}
Status setColumnDefaultValue(const Access &a, int n, const P &v)
{
    return setColumnText<DefaultValueRole>(a, n, v);
}

Result<P> getColumnLocked(const Access &a, int n)
{
    QTableWidgetItem *h = grid(a)->horizontalHeaderItem(n);
    return P::boolean(h && h->data(LockedRole).toBool());
}
Status setColumnLocked(const Access &a, int n, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    // The header remembers the flag for cells created later; the loop below brings the existing
    // ones in line.
    header(a, n)->setData(LockedRole, *b);
    QTableWidget *g = grid(a);
    for (int r = 0; r < g->rowCount(); ++r) {
        // Only the editable bit changes, so a cell's other flags survive locking and unlocking.
        if (QTableWidgetItem *item = g->item(r, n))
            item->setFlags(
                *b ? item->flags() & ~Qt::ItemIsEditable : item->flags() | Qt::ItemIsEditable);
    }
    return {};
}
Result<P> getColumnLeft(const Access &a, int n)
{
    // The position counts from the start of the header's contents, not of the visible part, so
    // scrolling does not alter it.
    return integer(pixelsToTwips(grid(a)->horizontalHeader()->sectionPosition(n), logicalDpi(a.w)));
}
Result<P> getColIndex(const Access &, int n)
{
    return integer(n);
}
Result<P> getColumnValue(const Access &a, int n)
{
    // The value of a column is its cell in the current row, or in the first row when none is
    // current; a missing item reads as empty text.
    QTableWidgetItem *item = currentCell(a, n, false);
    return textValue(item ? item->text() : QString());
}
Status setColumnValue(const Access &a, int n, const P &v)
{
    // With create set, null can only mean that the grid has no rows.
    QTableWidgetItem *item = currentCell(a, n, true);
    // A grid without rows reads an empty value; setting it empty (or 0, as
    // older readers of a layout file gave it back) is no change.
    if (!item && (textFrom(v).isEmpty() || numberFrom(v) == 0.0))
        return {};
    if (!item)
        return errors::invalidValue();
    item->setText(textFrom(v));
    return {};
}
// A column shows itself by its value.
Result<P> getColumnObject(const Access &a, int n)
{
    auto v = getColumnValue(a, n);
    if (!v)
        return v.error();
    return P::object(std::move(v).value());
}

} // namespace morvane::detail
