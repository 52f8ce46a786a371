// The outline of an extend view over its shown rows, and the click that opens
// or closes a row.

#include "LVTExtendTableView_p.h"

#include "LVTExtendGridDataSource.h"
#include "LVTExtendMatrix.h"
#include "LVTExtendRow.h"
#include "LVTExtendTableView.h"

// Null while no source is set or when it is of another kind; the outline methods then answer as
// for a table without an outline.
LVTExtendGridDataSource* LVTExtendTableViewPrivate::source() const
{
    return dynamic_cast<LVTExtendGridDataSource*>(dataSource);
}

CLVTExtendMatrix* LVTExtendTableViewPrivate::grid() const
{
    LVTExtendGridDataSource* s = source();
    return s ? s->grid() : nullptr;
}

// Takes a grid row, not a view row. The range test also catches the -1 that shownRow() gives for
// an unknown view row.
int LVTExtendTableViewPrivate::gridLevel(int gridRow) const
{
    CLVTExtendMatrix* g = grid();
    if (!g || gridRow < 0 || gridRow >= g->getRowCount())
        return -1;
    return g->extendRow(gridRow)->level();
}

int LVTExtendTableViewPrivate::level(int row) const
{
    LVTExtendGridDataSource* s = source();
    // Outside tree mode the level is -1 for any row, and applyExpansion() then hides nothing.
    if (!s || !treeMode)
        return -1;
    return gridLevel(s->shownRow(row));
}

bool LVTExtendTableViewPrivate::hasChildren(int row) const
{
    LVTExtendGridDataSource* s = source();
    if (!s || row < 0 || row + 1 >= s->shownRowCount())
        return false;
    const int g = s->shownRow(row);
    // A row counts as a parent if the next grid row lies exactly one level deeper: levels 1 then 2
    // qualify, 1 then 1 or 1 then 3 do not.
    return gridLevel(g + 1) == gridLevel(g) + 1;
}

bool LVTExtendTableViewPrivate::isExpanded(int row) const
{
    LVTExtendGridDataSource* s = source();
    const int g = s ? s->shownRow(row) : -1;
    return g >= 0 && grid()->isRowExpanded(g);
}

bool LVTExtendTableViewPrivate::isTitleRow(int row) const
{
    LVTExtendGridDataSource* s = source();
    // The comparison is made in grid rows: with 2 fixed rows of which grid row 0 is invisible,
    // view row 0 is a title row and view row 1 is not.
    return s && s->shownRow(row) < grid()->getFixedRowCount();
}

bool LVTExtendTableViewPrivate::toggleTreeButtonAt(const QPoint& pos)
{
    auto* q = static_cast<LVTExtendTableView*>(q_func());
    // True is returned here although nothing is toggled.
    if ((state != TabrixAbstractItemView::NoState && state != TabrixAbstractItemView::EditingState)
        || !q->viewport()->rect().contains(pos))
        return true;
    const int row = q->rowAt(pos.y());
    if (row < 0 || !hasChildren(row))
        return false;
    CLVTExtendMatrix* g = grid();
    const int gridRow = source()->shownRow(row);
    const bool open = isExpanded(row);
    if (open)
        q->collapse(row, true);
    else
        q->expand(row, true);
    // The flag has to be stored before applyExpansion(), which reads it back through isExpanded().
    g->setRowExpanded(gridRow, open ? 0 : 1);
    applyExpansion();
    if (state != TabrixAbstractItemView::AnimatingState) {
        q->updateGeometries();
        q->viewport()->update();
    }
    return true;
}

void LVTExtendTableViewPrivate::applyExpansion()
{
    auto* q = static_cast<LVTExtendTableView*>(q_func());
    LVTExtendGridDataSource* s = source();
    if (!s)
        return;
    // A row is hidden while any row above it on its way to the root is closed.
    int closedLevel = -1;
    // With levels 0, 1, 2, 1, 0 and row 1 closed, row 2 is hidden, and row 3, back at level 1,
    // ends the closed branch and is shown.
    for (int row = 0; row < s->shownRowCount(); ++row) {
        const int l = level(row);
        if (closedLevel >= 0 && l > closedLevel) {
            q->setRowHidden(row, true);
            // A hidden row's own flag is not looked at, as deeper rows are hidden anyway; it
            // counts again once the outer row opens.
            continue;
        }
        closedLevel = -1;
        if (q->isRowHidden(row))
            q->setRowHidden(row, false);
        if (hasChildren(row) && !isExpanded(row))
            closedLevel = l;
    }
}
