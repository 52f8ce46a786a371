/*
 * Keeps a result grid as one row-by-row list of cells, with cell (col, row) at col + row *
 * colCount, beside separate lists of column and row records. Inserting, deleting and moving must
 * change the cells, the matching record list and the count together, since index arithmetic relies
 * on all three agreeing. Public access by index is checked first and raises an error when out of
 * range. Merged areas are not stored as rectangles: they are found by walking over neighbouring
 * cells with the same merge number.
 */
#include "LVTPrevMatrix.h"

#include <algorithm>
#include <cmath>

#include "LVTDesignCell.h"
#include "LVTException.h"
#include "LVTExtendCell.h"
#include "LVTPrevCellFormats.h"
#include "LVTPrevMatrix_p.h"

void raiseColRange()
{
    LVTException::raise(QStringLiteral("获取列信息时发生访问越界！"), -1);
}

void raiseRowRange()
{
    LVTException::raise(QStringLiteral("获取行信息时发生存取访问越界！"), -1);
}

// Callers go on to index the cell list directly, so they count on this not returning for a bad
// index.
void CLVTPrevMatrixPrivate::checkCol(int col) const
{
    if (col < 0 || col >= colCount)
        raiseColRange();
}

void CLVTPrevMatrixPrivate::checkRow(int row) const
{
    if (row < 0 || row >= rowCount)
        raiseRowRange();
}

namespace {

// Widths or heights to the space: the free sizes scale by one factor, then the
// rounding loss is handed out evenly.
void fitList(CLVTIntList& list, int count, int fixed, int space)
{
    // One unit per item is set aside before sizing. With space 104, sizes 20, 30 and 50 and the
    // first one fixed, a is 101, s is 20, t is 80 and f is 81 / 80 = 1.0125. The free sizes become
    // 30 and 50, the sum is 100, and the missing 1 goes to distribute.
    const int a = space - count;
    // Nothing is changed when the space cannot hold one unit per item or when no item is free to
    // scale.
    if (a < 0 || fixed >= count)
        return;
    qint64 s = 0;
    qint64 t = 0;
    for (int i = 0; i < count; ++i)
        (i < fixed ? s : t) += list.value(i);
    // Free items that are all zero cannot be scaled, and the division below would be by zero.
    if (t < 1)
        return;
    const double f = double(a - s) / double(t);
    if (f == 1.0)
        return;
    qint64 sum = 0;
    for (int i = 0; i < count; ++i) {
        if (i >= fixed)
            list.setValue(i, int(std::floor(list.value(i) * f)));
        sum += list.value(i);
    }
    // Each floor loses less than one unit, so the remainder is smaller than the number of free
    // items.
    list.distribute(int(a - sum), 2);
}

}

CLVTPrevMatrix::CLVTPrevMatrix(CLVTPrevCellFormats* formats, int colCount, int rowCount)
    : d(new CLVTPrevMatrixPrivate)
{
    d->formats = formats;
    d->colCount = colCount;
    d->rowCount = rowCount;
}

CLVTPrevMatrix::~CLVTPrevMatrix() = default;

HRESULT CLVTPrevMatrix::queryInterface(REFIID iid, void** out)
{
    if (out && (iid == IID_ILVTPrevMatrix || iid == IID_ILVTPrevMatrix2)) {
        *out = static_cast<ILVTPrevMatrix2*>(this);
        return S_OK;
    }
    if (out && iid == IID_IXMLPersistent) {
        *out = static_cast<IXMLPersistent*>(this);
        return S_OK;
    }
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

CLVTPrevCellFormats* CLVTPrevMatrix::formats() const { return d->formats; }
CLVTPrevColList* CLVTPrevMatrix::cols() const { return &d->cols; }
CLVTPrevRowList* CLVTPrevMatrix::rows() const { return &d->rows; }

CLVTPrevCell* CLVTPrevMatrix::cellAt(int col, int row) const
{
    d->checkCol(col);
    d->checkRow(row);
    // The lookup itself relies on the two checks above, because a column past the end would
    // otherwise land in the next row.
    return d->at(col, row);
}

ILVTPrevCell2* CLVTPrevMatrix::cell(int32_t col, int32_t row) { return cellAt(col, row); }
int32_t CLVTPrevMatrix::lineColor() { return d->lineColor; }
int32_t CLVTPrevMatrix::colCount() { return d->colCount; }
int32_t CLVTPrevMatrix::rowCount() { return d->rowCount; }
int32_t CLVTPrevMatrix::fixedCols() { return d->fixedCols; }
int32_t CLVTPrevMatrix::fixedRows() { return d->fixedRows; }
int32_t CLVTPrevMatrix::left() { return d->left; }
int32_t CLVTPrevMatrix::top() { return d->top; }
void CLVTPrevMatrix::setLineColor(int32_t color) { d->lineColor = color; }
void CLVTPrevMatrix::setLeft(int32_t left) { d->left = left; }
void CLVTPrevMatrix::setTop(int32_t top) { d->top = top; }

int32_t CLVTPrevMatrix::colWidth(int32_t col)
{
    return d->colAt(col)->value;
}

int32_t CLVTPrevMatrix::rowHeight(int32_t row)
{
    return d->rowAt(row)->value;
}

void CLVTPrevMatrix::setColWidth(int32_t col, int32_t width)
{
    // Called just for its range check; the value is set through the list.
    d->colAt(col);
    // A negative width is stored as 0.
    d->cols.setValue(col, std::max(width, 0));
}

void CLVTPrevMatrix::setRowHeight(int32_t row, int32_t height)
{
    d->rowAt(row);
    d->rows.setValue(row, height);
}

// The line and level accessors check their index too: a bad one would reach
// past the record list.
uint8_t CLVTPrevMatrix::colLeftLine(int32_t col) { return d->colAt(col)->leftLine; }
uint8_t CLVTPrevMatrix::colRightLine(int32_t col) { return d->colAt(col)->rightLine; }
uint8_t CLVTPrevMatrix::rowTopLine(int32_t row) { return d->rowAt(row)->topLine; }
uint8_t CLVTPrevMatrix::rowBottomLine(int32_t row) { return d->rowAt(row)->bottomLine; }
uint8_t CLVTPrevMatrix::rowLevel(int32_t row) { return d->rowAt(row)->level; }
uint8_t CLVTPrevMatrix::rowState(int32_t row) { return d->rowAt(row)->state; }
void CLVTPrevMatrix::setColLeftLine(int32_t col, uint8_t width) { d->colAt(col)->leftLine = width; }
void CLVTPrevMatrix::setColRightLine(int32_t col, uint8_t width) { d->colAt(col)->rightLine = width; }
void CLVTPrevMatrix::setRowTopLine(int32_t row, uint8_t width) { d->rowAt(row)->topLine = width; }
void CLVTPrevMatrix::setRowBottomLine(int32_t row, uint8_t width) { d->rowAt(row)->bottomLine = width; }
void CLVTPrevMatrix::setRowLevel(int32_t row, uint8_t level) { d->rowAt(row)->level = level; }
void CLVTPrevMatrix::setRowState(int32_t row, uint8_t state) { d->rowAt(row)->state = state; }

// Gives 0 for a grid without merged cells, so the result plus one is a number no cell uses yet.
int32_t CLVTPrevMatrix::maxMergeId()
{
    int32_t result = 0;
    for (const auto& c : d->cells)
        result = std::max(result, c->mergeId());
    return result;
}

int32_t CLVTPrevMatrix::insertCol(int32_t index)
{
    // An index equal to the count is valid and appends.
    if (index < 0 || index > d->colCount)
        raiseColRange();
    // The record first: a short list raises before any cell moves.
    d->cols.insert(index);
    const int newCount = d->colCount + 1;
    std::vector<std::unique_ptr<CLVTPrevCell>> cells;
    cells.reserve(size_t(newCount) * size_t(d->rowCount));
    for (int r = 0; r < d->rowCount; ++r) {
        // The list is rebuilt, as a new column shifts the cells of each row by a different amount.
        // In a grid of 2 columns and 2 rows with index 1, the new cell (2, 1) takes the old one at
        // 1 * 2 + 1 = 3. The old colCount is needed for this and is raised only after the swap.
        for (int c = 0; c < newCount; ++c) {
            if (c == index)
                cells.emplace_back(new CLVTPrevCell(this, d->formats->blankFormat()));
            else
                cells.push_back(std::move(d->cells[size_t(r * d->colCount + (c < index ? c : c - 1))]));
        }
    }
    d->cells.swap(cells);
    d->colCount = newCount;
    return index;
}

int32_t CLVTPrevMatrix::insertRow(int32_t index)
{
    if (index < 0 || index > d->rowCount)
        raiseRowRange();
    d->rows.insert(index);
    // The new cells are built before the list is touched. A row is contiguous, so one insert
    // places them: index 2 with 4 columns starts at position 8.
    std::vector<std::unique_ptr<CLVTPrevCell>> fresh;
    fresh.reserve(size_t(d->colCount));
    for (int c = 0; c < d->colCount; ++c)
        fresh.emplace_back(new CLVTPrevCell(this, d->formats->blankFormat()));
    d->cells.insert(d->cells.begin() + size_t(index) * size_t(d->colCount), std::make_move_iterator(fresh.begin()),
                    std::make_move_iterator(fresh.end()));
    ++d->rowCount;
    return index;
}

void CLVTPrevMatrix::deleteCol(int32_t col)
{
    d->checkCol(col);
    // Runs from the last row up so that an erase does not shift positions still to come. With 3
    // columns, 2 rows and col 1 it erases 4 and then 1; the other way round, the second erase
    // would hit the wrong cell.
    for (int r = d->rowCount - 1; r >= 0; --r)
        d->cells.erase(d->cells.begin() + (col + r * d->colCount));
    d->cols.remove(col);
    --d->colCount;
    // At least one column stays free while there are any. The outer max covers an empty grid,
    // where the count minus one is -1.
    d->fixedCols = std::max(0, std::min(d->fixedCols, d->colCount - 1));
}

void CLVTPrevMatrix::deleteRow(int32_t row)
{
    d->checkRow(row);
    const auto first = d->cells.begin() + size_t(row) * size_t(d->colCount);
    d->cells.erase(first, first + d->colCount);
    d->rows.remove(row);
    --d->rowCount;
    // The same limit as for columns, applied after the count has dropped.
    d->fixedRows = std::max(0, std::min(d->fixedRows, d->rowCount - 1));
}

// The column ends up at index to, and those between shift by one. In a row A B C D, moving 0 to 2
// gives B C A D and moving 2 to 0 gives C A B D. Equal indexes rotate nothing.
void CLVTPrevMatrix::moveCol(int32_t from, int32_t to)
{
    d->checkCol(from);
    d->checkCol(to);
    for (int r = 0; r < d->rowCount; ++r) {
        const auto row = d->cells.begin() + size_t(r) * size_t(d->colCount);
        if (from < to)
            std::rotate(row + from, row + from + 1, row + to + 1);
        else
            std::rotate(row + to, row + from, row + from + 1);
    }
    // The record has to move with the cells, or widths and lines would belong to the wrong column.
    d->cols.move(from, to);
}

void CLVTPrevMatrix::moveRow(int32_t from, int32_t to)
{
    d->checkRow(from);
    d->checkRow(to);
    const size_t n = size_t(d->colCount);
    const auto base = d->cells.begin();
    // The same rotation as in moveCol, on blocks of n cells. With 3 columns, moving row 0 to 2
    // rotates positions 0 to 8 left by 3.
    if (from < to)
        std::rotate(base + from * n, base + (from + 1) * n, base + (to + 1) * n);
    else
        std::rotate(base + to * n, base + from * n, base + (from + 1) * n);
    d->rows.move(from, to);
}

// Grows and shrinks at the right edge. New columns hold blank-format cells, and deleteCol keeps
// the fixed count in range. Each step moves cells of the whole grid, so large changes cost
// accordingly.
void CLVTPrevMatrix::setColCount(int32_t count)
{
    if (count < 0)
        raiseColRange();
    while (d->colCount < count)
        insertCol(d->colCount);
    while (d->colCount > count)
        deleteCol(d->colCount - 1);
}

void CLVTPrevMatrix::setRowCount(int32_t count)
{
    if (count < 0)
        raiseRowRange();
    while (d->rowCount < count)
        insertRow(d->rowCount);
    while (d->rowCount > count)
        deleteRow(d->rowCount - 1);
}

void CLVTPrevMatrix::setFixedCols(int32_t count)
{
    // With 5 columns a request for 7 gives 4; a negative count or an empty grid gives 0.
    d->fixedCols = std::max(0, std::min(count, d->colCount - 1));
}

void CLVTPrevMatrix::setFixedRows(int32_t count)
{
    d->fixedRows = std::max(0, std::min(count, d->rowCount - 1));
}

// Columns and rows are fitted independently, so one direction may be left as it is while the other
// changes.
void CLVTPrevMatrix::fitToSize(int32_t width, int32_t height)
{
    fitList(d->cols, d->colCount, d->fixedCols, width);
    fitList(d->rows, d->rowCount, d->fixedRows, height);
}

// Target cells point at the same format records as the source, with no copy and no pool search.
// That holds for the blank format too. Values, merge numbers and the width are not copied.
void CLVTPrevMatrix::copyColFormat(int32_t source, int32_t target)
{
    d->checkCol(source);
    d->checkCol(target);
    for (int r = 0; r < d->rowCount; ++r)
        d->at(target, r)->format()->setCurrent(d->at(source, r)->format()->current());
    d->cols.col(target)->leftLine = d->cols.col(source)->leftLine;
    d->cols.col(target)->rightLine = d->cols.col(source)->rightLine;
}

void CLVTPrevMatrix::copyRowFormat(int32_t source, int32_t target)
{
    d->checkRow(source);
    d->checkRow(target);
    for (int c = 0; c < d->colCount; ++c)
        d->at(c, target)->format()->setCurrent(d->at(c, source)->format()->current());
    d->rows.row(target)->topLine = d->rows.row(source)->topLine;
    d->rows.row(target)->bottomLine = d->rows.row(source)->bottomLine;
}

// Judges the column by its cell in row 0, so a grid without rows raises the row error. The result
// is -1 when that cell has no source cell or the source has no design cell.
int32_t CLVTPrevMatrix::colSourceValue(int32_t col)
{
    CLVTExtendCell* source = cellAt(col, 0)->sourceCell();
    CLVTDesignCell* design = source ? source->designCell() : nullptr;
    return design ? design->getCol() : -1;
}

// The same lookup by the cell in column 0, so a grid without columns raises the column error.
int64_t CLVTPrevMatrix::rowSourceValue(int32_t row)
{
    CLVTExtendCell* source = cellAt(0, row)->sourceCell();
    CLVTDesignCell* design = source ? source->designCell() : nullptr;
    return design ? design->getRow() : -1;
}

// Steps in one direction while the merge number stays the same and returns the last column or row
// reached, depending on whether dc is nonzero. With numbers 0 7 7 7 0 in a row, starting at column
// 2 gives 3 to the right and 1 to the left.
int CLVTPrevMatrixPrivate::walkMerge(int col, int row, int dc, int dr) const
{
    checkCol(col);
    checkRow(row);
    const int id = at(col, row)->mergeId();
    // 0 marks an unmerged cell; without this exit, adjoining unmerged cells would count as one
    // area.
    if (id == 0)
        return dc ? col : row;
    for (;;) {
        const int c = col + dc;
        const int r = row + dr;
        // The bounds come first, so at() is not reached for a position outside the grid.
        if (c < 0 || c >= colCount || r < 0 || r >= rowCount || at(c, r)->mergeId() != id)
            return dc ? col : row;
        col = c;
        row = r;
    }
}

int CLVTPrevMatrix::mergeBottom(int col, int row) const { return d->walkMerge(col, row, 0, 1); }
int CLVTPrevMatrix::mergeTop(int col, int row) const { return d->walkMerge(col, row, 0, -1); }
int CLVTPrevMatrix::mergeRight(int col, int row) const { return d->walkMerge(col, row, 1, 0); }
int CLVTPrevMatrix::mergeLeft(int col, int row) const { return d->walkMerge(col, row, -1, 0); }

// Kind 0 gives the extent of the columns and 1 that of the rows; other kinds give 1.
int CLVTPrevMatrix::extent(int kind) const
{
    if (kind == 0)
        return d->cols.extent();
    if (kind == 1)
        return d->rows.extent();
    return 1;
}

int CLVTPrevMatrix::colSpanWidth(int first, int last) const { return d->cols.spanSize(first, last); }
int CLVTPrevMatrix::rowSpanHeight(int first, int last) const { return d->rows.spanSize(first, last); }

// Only widens: a line of 2 raised by 1 stays 2, and 0 leaves a side unchanged. The widths must not
// exceed 255, because the result is cast back to a byte. Just the column and row records change,
// not the borders in the cell formats.
void CLVTPrevMatrix::raiseLineWidths(int left, int top, int right, int bottom)
{
    for (int c = 0; c < d->cols.count(); ++c) {
        CLVTPrevCol* col = d->cols.col(c);
        col->leftLine = uint8_t(std::max<int>(col->leftLine, left));
        col->rightLine = uint8_t(std::max<int>(col->rightLine, right));
    }
    for (int r = 0; r < d->rows.count(); ++r) {
        CLVTPrevRow* row = d->rows.row(r);
        row->topLine = uint8_t(std::max<int>(row->topLine, top));
        row->bottomLine = uint8_t(std::max<int>(row->bottomLine, bottom));
    }
}

// Passes both arguments on to the row list, which decides how the pixels are shared out; cells are
// not touched.
void CLVTPrevMatrix::distributeRowHeights(int pixels, int mode)
{
    d->rows.distribute(pixels, mode);
}
