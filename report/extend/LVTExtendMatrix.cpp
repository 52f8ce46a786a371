/*
 * Holds the expanded grid, which can start as a copy of the template grid and keeps links from its
 * lines and cells back to it. The copying constructor makes lines and cells first and ties them to
 * their masters in a second pass. Creating or deleting a line raises a layout version shared by
 * the expanded grids, so a holder of an old number can tell that the layout moved. The merge ids
 * from buildLineCellLists are a snapshot read by lineCellId and mergeOrigin, and need a new build
 * after lines change.
 */
#include "LVTExtendMatrix.h"

#include "LVTQueryFace.h"

#include <QDeadlineTimer>
#include <QHash>
#include <algorithm>

#include "LVTAutoSizer.h"
#include "LVTDesignCell.h"
#include "LVTDesignCol.h"
#include "LVTDesignMatrix.h"
#include "LVTDesignRow.h"
#include "LVTExprParser.h"
#include "LVTExtendCell.h"
#include "LVTExtendCellRecalc.h"
#include "LVTExtendCol.h"
#include "LVTExtendRow.h"

class CLVTExtendMatrixPrivate
{
public:
    // A plain pointer, like metaData: deleting this object releases neither, so both must live as
    // long as they are used here.
    CLVTDesignMatrix* design = nullptr;
    bool definitionFlag = false;
    ILVTMetaData2* metaData = nullptr;
    // Indexed by row, then column; 0 stands for a place outside any merged cell.
    QVector<QVector<int>> lineCellIds;
    // Template row -> its index; the template grid does not change while a run
    // reads it, so the table is made once, on first use.
    QHash<const CLVTRow*, int32_t> designRowIndexes;
};

namespace {

enum class Side { Rows, Cols };

// The rows (columns) of every cell in the slave groups of cell, recursively.
void collectSlaveLines(CLVTExtendCell* cell, Side side, QVector<int32_t>& lines)
{
    // Left and top groups are both walked whichever side is asked for, and a line is added once
    // for each slave on it, so duplicates are normal.
    auto walk = [&](const CLVTExtendCell::CellList& group) {
        for (CLVTExtendCell* slave : group) {
            lines.append(side == Side::Rows ? slave->getRow() : slave->getCol());
            collectSlaveLines(slave, side, lines);
        }
    };
    for (int i = 0; i < cell->leftGroupCount(); ++i)
        walk(cell->leftGroup(i));
    for (int i = 0; i < cell->topGroupCount(); ++i)
        walk(cell->topGroup(i));
}

void removeCellsOnLine(QList<CLVTExtendCell*>* cells, Side side, int32_t line)
{
    if (!cells)
        return;
    // The position is read from each cell, so this must run while the cells still exist.
    cells->erase(std::remove_if(cells->begin(), cells->end(),
                                [&](CLVTExtendCell* c) {
                                    return (side == Side::Rows ? c->getRow() : c->getCol()) == line;
                                }),
                 cells->end());
}

// Turns 7, 4, 7 into 4, 7. The deletion loop depends on it: a line listed twice would take a
// second, unrelated line with it.
QVector<int32_t> sortedUnique(QVector<int32_t> lines)
{
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

}

CLVTExtendMatrix::CLVTExtendMatrix(CLVTCellFormatPool* formatPool, CLVTCellOptionPool* optionPool)
    : CLVTViewMatrix(formatPool, optionPool, 0, 0)
    , d(new CLVTExtendMatrixPrivate)
{
}

CLVTExtendMatrix::CLVTExtendMatrix(CLVTDesignMatrix* design)
    : CLVTViewMatrix(design->cellFormatPool(), design->cellOptionPool(), 0, 0)
    , d(new CLVTExtendMatrixPrivate)
{
    d->design = design;
    // The base is built with 0 by 0 and the counts are set here, because a virtual call made
    // during the base's construction would not reach this class's createRow and createCol.
    setColCount(design->getColCount());
    setRowCount(design->getRowCount());
    setFixedColCount(design->getFixedColCount());
    setFixedRowCount(design->getFixedRowCount());
    for (int32_t r = 0; r < getRowCount(); ++r) {
        extendRow(r)->setDesignRow(design->designRow(r));
        for (int32_t c = 0; c < getColCount(); ++c) {
            // The columns need their template link once, so the pass over the first row sets it.
            if (r == 0)
                extendCol(c)->setDesignCol(design->designCol(c));
            CLVTDesignCell* source = design->designCell(c, r);
            // A place covered by a merge gets no cell of its own.
            if (!source || source->isCovered())
                continue;
            // Cells in row 0 or column 0 are headers: they start without the template's format and
            // option, and keep the template cell as a header template instead of a design cell.
            auto* cell = r == 0 || c == 0 ? new CLVTExtendCell
                                          : new CLVTExtendCell(source->cellFormat(), source->cellOption());
            cell->setOwner(this);
            setCell(c, r, cell);
            cell->setRowSpan(source->getRowSpan());
            cell->setColSpan(source->getColSpan());
            cell->setRow(r);
            cell->setCol(c);
            if (r == 0 || c == 0)
                cell->setHeaderTemplate(source);
            else
                cell->setDesignCell(source);
            // The group counts come from the template's slave lists, before the second pass links
            // slaves to masters; a missing list counts as 0.
            const LVTDesignCellList* left = source->getLeftSlaves();
            const LVTDesignCellList* top = source->getTopSlaves();
            cell->setSlaveGroupCounts(left ? left->count() : 0, top ? top->count() : 0);
        }
    }
    // Names are addresses and the copy keeps them, so each master is the copy of its template's.
    for (int32_t r = 0; r < getRowCount(); ++r) {
        for (int32_t c = 0; c < getColCount(); ++c) {
            CLVTExtendCell* cell = extendCell(c, r);
            CLVTDesignCell* source = cell ? cell->groupTemplate() : nullptr;
            if (!source)
                continue;
            // A master may stand later in the grid than its slave, which is why linking waits
            // until the cells have been made.
            if (CLVTDesignCell* master = source->leftMasterCell())
                cell->setLeftMaster(extendCellByName(master->getCellName()));
            if (CLVTDesignCell* master = source->topMasterCell())
                cell->setTopMaster(extendCellByName(master->getCellName()));
        }
    }
}

CLVTExtendMatrix::~CLVTExtendMatrix()
{
    delete d;
}

namespace {
// One counter serves every expanded grid, so a change in one of them also moves the number seen by
// the others.
quint64 layoutVersion = 0;
}

quint64 extendLayoutVersion() { return layoutVersion; }
void touchExtendLayout() { ++layoutVersion; }

CLVTRow* CLVTExtendMatrix::createRow()
{
    // New lines are made through createRow and createCol, so counting here covers growth. A
    // deletion makes no line, which is why deleteRows and deleteCols count for themselves.
    touchExtendLayout();
    return new CLVTExtendRow;
}

CLVTCol* CLVTExtendMatrix::createCol()
{
    touchExtendLayout();
    return new CLVTExtendCol;
}

void CLVTExtendMatrix::deleteCols(int32_t col, int32_t count)
{
    touchExtendLayout();
    CLVTViewMatrix::deleteCols(col, count);
}

void CLVTExtendMatrix::deleteRows(int32_t row, int32_t count)
{
    touchExtendLayout();
    CLVTViewMatrix::deleteRows(row, count);
}

CLVTExtendRow* CLVTExtendMatrix::extendRow(int32_t r) const
{
    // createRow makes nothing but CLVTExtendRow, and the static cast rests on that; extendCol
    // relies on createCol in the same way.
    return static_cast<CLVTExtendRow*>(row(r));
}

CLVTExtendCol* CLVTExtendMatrix::extendCol(int32_t c) const
{
    return static_cast<CLVTExtendCol*>(col(c));
}

CLVTExtendCell* CLVTExtendMatrix::extendCell(int32_t c, int32_t r) const
{
    return asExtendCell(cell(c, r));
}

CLVTExtendCell* CLVTExtendMatrix::extendCellByName(const QString& address) const
{
    return asExtendCell(cellByAddress(address));
}

// Inside a merged area this gives the cell that covers the place, where extendCell looks at the
// place itself.
CLVTExtendCell* CLVTExtendMatrix::visibleCellAt(int32_t c, int32_t r) const
{
    return asExtendCell(mergedCellAt(c, r));
}

// Column and row must be set on the cell before the call, since they decide where it goes.
void CLVTExtendMatrix::placeCell(CLVTExtendCell* cell)
{
    cell->setOwner(this);
    setCell(cell->getCol(), cell->getRow(), cell);
}

bool CLVTExtendMatrix::isColVisible(int32_t c) const { return extendCol(c)->isVisible(); }
void CLVTExtendMatrix::setColVisible(int32_t c, bool visible) { extendCol(c)->setVisible(visible); }
bool CLVTExtendMatrix::isRowVisible(int32_t r) const { return extendRow(r)->isVisible(); }
void CLVTExtendMatrix::setRowVisible(int32_t r, bool visible) { extendRow(r)->setVisible(visible); }
int32_t CLVTExtendMatrix::visibleLevel(int32_t r) const { return extendRow(r)->visibleLevel(); }
void CLVTExtendMatrix::setVisibleLevel(int32_t r, int32_t level) { extendRow(r)->setVisibleLevel(level); }
bool CLVTExtendMatrix::isRowExpanded(int32_t r) const { return extendRow(r)->isExpanded(); }
void CLVTExtendMatrix::setRowExpanded(int32_t r, int32_t expanded) { extendRow(r)->setExpanded(expanded); }
bool CLVTExtendMatrix::rowMark(int32_t r) const { return extendRow(r)->mark(); }
void CLVTExtendMatrix::setRowMark(int32_t r, bool mark) { extendRow(r)->setMark(mark); }
bool CLVTExtendMatrix::colMark(int32_t c) const { return extendCol(c)->mark(); }
void CLVTExtendMatrix::setColMark(int32_t c, bool mark) { extendCol(c)->setMark(mark); }
int32_t CLVTExtendMatrix::rowTag(int32_t r) const { return extendRow(r)->autoLevel(); }
void CLVTExtendMatrix::setRowTag(int32_t r, int32_t tag) { extendRow(r)->setAutoLevel(tag); }

int32_t CLVTExtendMatrix::designRowHeight(int32_t r) const
{
    CLVTExtendRow* line = extendRow(r);
    // A row with no template row answers with its own height.
    return line->designRow() ? line->designRow()->height() : line->height();
}

int32_t CLVTExtendMatrix::designColWidth(int32_t c) const
{
    CLVTExtendCol* line = extendCol(c);
    return line->designCol() ? line->designCol()->width() : line->width();
}

// Writes to the template row, so each expanded row linked to it answers the new height in
// designRowHeight. Without a template row nothing happens.
void CLVTExtendMatrix::setDesignRowHeight(int32_t r, int32_t height)
{
    if (CLVTRow* design = extendRow(r)->designRow())
        design->setHeight(height);
}

void CLVTExtendMatrix::setDesignColWidth(int32_t c, int32_t width)
{
    if (CLVTCol* design = extendCol(c)->designCol())
        design->setWidth(width);
}

CLVTDesignMatrix* CLVTExtendMatrix::designMatrix() const
{
    return d->design;
}

// A row with no template row, or one that is not a CLVTDesignRow, counts as not hidden.
bool CLVTExtendMatrix::isHiddenDesignRow(int32_t r) const
{
    auto* design = dynamic_cast<CLVTDesignRow*>(extendRow(r)->designRow());
    return design && design->rowType() == 1;
}

// Rows repeated by an extension share their template row and so its index: if rows 4 and 6 both
// come from template row 4, both answer 4. A row without a template row, or a grid built without a
// template, answers -1.
int32_t CLVTExtendMatrix::designRowIndex(int32_t r) const
{
    CLVTRow* design = extendRow(r)->designRow();
    if (!design || !d->design)
        return -1;
    if (d->designRowIndexes.isEmpty()) {
        for (int32_t i = 0; i < d->design->getRowCount(); ++i)
            d->designRowIndexes.insert(d->design->row(i), i);
    }
    return d->designRowIndexes.value(design, -1);
}

bool CLVTExtendMatrix::definitionFlag() const { return d->definitionFlag; }
void CLVTExtendMatrix::setDefinitionFlag(bool flag) { d->definitionFlag = flag; }
ILVTMetaData2* CLVTExtendMatrix::metaData() const { return d->metaData; }
void CLVTExtendMatrix::setMetaData(ILVTMetaData2* metaData) { d->metaData = metaData; }

void CLVTExtendMatrix::buildLineCellLists()
{
    const int32_t rows = getRowCount();
    const int32_t cols = getColCount();
    // Starting from zeros also clears the ids of an earlier build.
    d->lineCellIds = QVector<QVector<int>>(rows, QVector<int>(cols, 0));
    int counter = 0;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            CLVTExtendCell* place = extendCell(c, r);
            if (!place)
                continue;
            if (place->getRowSpan() == 1 && place->getColSpan() == 1) {
                d->lineCellIds[r][c] = 0;
                continue;
            }
            // Each merged cell gets a number of its own, so two merges side by side stay apart. A
            // 2 by 2 cell at column 3, row 5, if it is the first one found, writes 1 into columns
            // 3 and 4 of rows 5 and 6.
            ++counter;
            // A span that reaches past the grid is cut at its last line.
            const int32_t lastRow = qMin(rows - 1, r + place->getRowSpan() - 1);
            const int32_t lastCol = qMin(cols - 1, c + place->getColSpan() - 1);
            for (int32_t rr = r; rr <= lastRow; ++rr) {
                for (int32_t cc = c; cc <= lastCol; ++cc)
                    d->lineCellIds[rr][cc] = counter;
            }
        }
    }
}

int CLVTExtendMatrix::lineCellId(int32_t c, int32_t r) const
{
    // Before the first build the table is empty, so every place is out of range and answers 0,
    // like a single cell.
    if (r < 0 || r >= d->lineCellIds.count() || c < 0 || c >= d->lineCellIds.at(r).count())
        return 0;
    return d->lineCellIds.at(r).at(c);
}

void CLVTExtendMatrix::mergeOrigin(int32_t& c, int32_t& r) const
{
    const int id = lineCellId(c, r);
    if (id == 0)
        return;
    // With a merge over columns 3 to 4 and rows 5 to 6, column 4 of row 6 moves left to column 3
    // and then up to row 5. One walk each way is enough because a merge is a rectangle.
    while (c > 0 && lineCellId(c - 1, r) == id)
        --c;
    while (r > 0 && lineCellId(c, r - 1) == id)
        --r;
}

void CLVTExtendMatrix::dropCellsOnLine(bool rows, int32_t line, bool dropFormats)
{
    // The count runs across the line: a row is walked over its columns, a column over its rows.
    const int32_t count = rows ? getColCount() : getRowCount();
    for (int32_t i = 0; i < count; ++i) {
        CLVTExtendCell* place = rows ? extendCell(i, line) : extendCell(line, i);
        if (!place)
            continue;
        if (dropFormats) {
            place->setCellFormat(nullptr);
            place->setCellOption(nullptr);
        }
        // The cell leaves its masters' groups before its line goes, so that no master keeps
        // pointing at it.
        place->leaveMasterGroups();
    }
}

int32_t CLVTExtendMatrix::deleteExtendLine(bool rows, int32_t index, QList<CLVTExtendCell*>* cells, bool dropFormats)
{
    const Side side = rows ? Side::Rows : Side::Cols;
    if (rows)
        checkRow(index);
    else
        checkCol(index);
    // The lines are gathered before anything is deleted, because dropping cells changes the groups
    // that collectSlaveLines walks, and deleting lines shifts positions.
    QVector<int32_t> lines;
    const int32_t count = rows ? getColCount() : getRowCount();
    for (int32_t i = 0; i < count; ++i) {
        if (CLVTExtendCell* place = rows ? extendCell(i, index) : extendCell(index, i))
            collectSlaveLines(place, side, lines);
    }
    lines.append(index);
    lines = sortedUnique(lines);
    for (int i = lines.count() - 1; i >= 0; --i) {
        // The groups and the caller's list are dealt with first, while the line number still names
        // these cells.
        dropCellsOnLine(rows, lines.at(i), dropFormats);
        removeCellsOnLine(cells, side, lines.at(i));
        if (rows)
            deleteRows(lines.at(i), 1);
        else
            deleteCols(lines.at(i), 1);
    }
    // There is a first entry because index was added. It is the smallest number deleted, which is
    // less than index when a slave stood on an earlier line.
    return lines.first();
}

int32_t CLVTExtendMatrix::deleteExtendRow(int32_t r, QList<CLVTExtendCell*>* cells, bool dropFormats)
{
    return deleteExtendLine(true, r, cells, dropFormats);
}

int32_t CLVTExtendMatrix::deleteExtendCol(int32_t c, QList<CLVTExtendCell*>* cells, bool dropFormats)
{
    return deleteExtendLine(false, c, cells, dropFormats);
}

void CLVTExtendMatrix::recalculate(CLVTExtendCell* cell)
{
    // Row masters are followed too, so cells above with a lower level are computed again along
    // with the dependents.
    CLVTExtendCellRecalc::recalculateCell(cell, true, true);
}

void CLVTExtendMatrix::recalculateWithCellListFilter(int32_t col, int32_t row, const QList<int32_t>& rows,
                                                     int32_t unused, int32_t rowFrom, int32_t rowTo,
                                                     int32_t colFrom, int32_t colTo)
{
    CLVTExtendCell* cell = extendCell(col, row);
    CLVTDesignCell* design = cell ? cell->designCell() : nullptr;
    // Without a cell, a template cell or a value parser there is nothing to filter, and the call
    // ends without an error.
    if (!design || !design->valueExprParser())
        return;
    design->valueExprParser()->addCellListFilters(rows, unused, rowFrom, rowTo, colFrom, colTo);
    // The count is reset before evaluating, as in recalculateCell. Unlike there, no dependents are
    // collected, so the call evaluates just this cell.
    cell->setEvalCount(0);
    cell->evaluate(true);
}

void CLVTExtendMatrix::autoFitRowHeight(int32_t r)
{
    setRowHeight(r, CLVTAutoSizer(this).rowHeight(r));
}

void CLVTExtendMatrix::autoFitColWidth(int32_t c)
{
    setColWidth(c, CLVTAutoSizer(this).colWidth(c));
}

HRESULT CLVTExtendMatrix::queryInterface(REFIID iid, void** out)
{
    // The two faces added by this class are tried first; any other id is left to the base.
    if (lvtQueryFace(iid, IID_ILVTExtendMatrix2, static_cast<ILVTExtendMatrix2*>(this), out))
        return S_OK;
    if (lvtQueryFace(iid, IID_ILVTSteppedRelease, static_cast<ILVTSteppedRelease*>(this), out))
        return S_OK;
    return CLVTViewMatrix::queryInterface(iid, out);
}

bool CLVTExtendMatrix::releaseStep(int32_t budgetMs)
{
    // Rows between two looks at the clock: a few milliseconds of a large grid.
    constexpr int32_t rowsPerLook = 512;
    // A deadline of -1 would never expire, so negative budgets are raised to 0.
    const QDeadlineTimer deadline(qMax(budgetMs, 0));
    int32_t left = 0;
    // The clock is read after a batch, not before it, so even a budget of 0 drops some rows and
    // repeated calls come to an end. From 1200 rows the batches leave 688, 176 and then 0.
    do {
        left = dropLastRows(rowsPerLook);
    } while (left > 0 && !deadline.hasExpired());
    return left == 0;
}
