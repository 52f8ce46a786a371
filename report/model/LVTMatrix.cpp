/*
 * Holds a grid as a list of rows, which hold the cells, beside a list of columns, and keeps a row
 * and a column count that must match those lists. setColCount() and setRowCount() work through the
 * insert and delete methods, and both the constructor and loadFromXML() size the grid with them.
 * New lines and cells come from createRow(), createCol() and createCell(), the last of which
 * returns null here. Cell lists may also be shorter than the column count, so code that walks
 * cells must expect null or absent places.
 */
#include "LVTMatrix.h"

#include <QSet>

#include <vector>

#include "GObjectList.h"
#include "LVTCell.h"
#include "LVTCellFormat.h"
#include "LVTCellFormatPool.h"
#include "LVTCellOption.h"
#include "LVTCellOptionPool.h"
#include "LVTCol.h"
#include "LVTConsts.h"
#include "LVTException.h"
#include "LVTRow.h"
#include "LVTXmlUtils.h"
#include "LVTQueryFace.h"

// The pools are plain pointers that the matrix does not delete, so they must outlive its use of
// them.
class CLVTMatrixPrivate
{
public:
    int32_t colCount = 0;
    int32_t rowCount = 0;
    GObjectList<CLVTRow> rows;
    GObjectList<CLVTCol> cols;
    CLVTCellFormatPool* formatPool = nullptr;
    CLVTCellExprFormatPool* exprFormatPool = nullptr;
    CLVTCellOptionPool* optionPool = nullptr;

    // Entry 0 of a pool serves as the default for new cells; without a pool the default is null.
    CLVTCellFormat* defaultFormat() const { return formatPool ? formatPool->format(0) : nullptr; }
    CLVTCellOption* defaultOption() const { return optionPool ? optionPool->option(0) : nullptr; }
};

namespace {

[[noreturn]] void raiseRow()
{
    LVTException::raise(lvt::txtRowOutOfRange(), -1);
}

[[noreturn]] void raiseCol()
{
    LVTException::raise(lvt::txtColOutOfRange(), -1);
}

// Writes one child per line that has something besides its "ID" to store.
template <class Line>
void saveLines(QDomElement& element, const QString& listName, const QString& itemName, const GObjectList<Line>& lines)
{
    QDomElement list = addChildElement(element, listName);
    for (int i = 0; i < lines.count(); ++i) {
        QDomElement item = addChildElement(list, itemName);
        writeIntAttribute(item, QStringLiteral("ID"), i, 0);
        lines.at(i)->saveToXML(item);
        // Counts what the line stored besides its ID. The ID is subtracted only when present,
        // since an item may lack it; loadFromXML() falls back to 0 in that case.
        const int own = item.attributes().count() - (item.hasAttribute(QStringLiteral("ID")) ? 1 : 0);
        if (own == 0)
            list.removeChild(item);
    }
    // If no line had anything to store, the list element goes too.
    if (!list.hasChildNodes())
        element.removeChild(list);
}

}

CLVTMatrix::CLVTMatrix()
    : d(new CLVTMatrixPrivate)
{
}

CLVTMatrix::CLVTMatrix(CLVTCellFormatPool* formatPool, CLVTCellOptionPool* optionPool, int32_t colCount,
                       int32_t rowCount)
    : d(new CLVTMatrixPrivate)
{
    d->formatPool = formatPool;
    d->optionPool = optionPool;
    // In a constructor these reach this class's versions; a subclass sizes itself.
    setColCount(colCount);
    // The columns are set first, so insertRows() already knows how many places to give each new
    // row.
    setRowCount(rowCount);
}

CLVTMatrix::~CLVTMatrix()
{
    delete d;
}

HRESULT CLVTMatrix::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTMatrix, static_cast<ILVTMatrix*>(this), out))
        return S_OK;
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

void CLVTMatrix::checkCol(int32_t col) const
{
    if (col < 0 || col >= d->colCount)
        raiseCol();
}

void CLVTMatrix::checkRow(int32_t row) const
{
    if (row < 0 || row >= d->rowCount)
        raiseRow();
}

void CLVTMatrix::checkDeleteCols(int32_t col, int32_t count) const
{
    // A zero count may start right at the column count. The sum is taken in 64 bits, since col +
    // count could overflow 32 bits and slip under the limit.
    if (col < 0 || count < 0 || col > d->colCount || qint64(col) + count > d->colCount)
        raiseCol();
}

void CLVTMatrix::checkDeleteRows(int32_t row, int32_t count) const
{
    // Stricter than the column check: the first row must exist even when count is zero.
    if (row < 0 || count < 0 || row > d->rowCount - 1 || qint64(row) + count > d->rowCount)
        raiseRow();
}

int32_t CLVTMatrix::getColCount() { return d->colCount; }
int32_t CLVTMatrix::getRowCount() { return d->rowCount; }
// The one-line accessors go through col() or row(), so a bad index raises before a line is
// touched.
int32_t CLVTMatrix::getColData(int32_t c) { return col(c)->colData(); }
int32_t CLVTMatrix::getColWidth(int32_t c) { return col(c)->width(); }
int32_t CLVTMatrix::getRowHeight(int32_t r) { return row(r)->height(); }
int32_t CLVTMatrix::getRowData(int32_t r) { return row(r)->rowData(); }
int32_t CLVTMatrix::getRowData2(int32_t r) { return row(r)->rowData2(); }
void CLVTMatrix::setColData(int32_t c, int32_t value) { col(c)->setColData(value); }
void CLVTMatrix::setRowData(int32_t r, int32_t value) { row(r)->setRowData(value); }
void CLVTMatrix::setRowData2(int32_t r, int32_t value) { row(r)->setRowData2(value); }
void CLVTMatrix::setColWidth(int32_t c, int32_t width) { col(c)->setWidth(width); }
void CLVTMatrix::setRowHeight(int32_t r, int32_t height) { row(r)->setHeight(height); }
void CLVTMatrix::deleteCol(int32_t c) { deleteCols(c, 1); }
void CLVTMatrix::deleteRow(int32_t r) { deleteRows(r, 1); }
void CLVTMatrix::insertCol(int32_t c) { insertCols(c, 1); }
void CLVTMatrix::insertRow(int32_t r) { insertRows(r, 1); }

void CLVTMatrix::deleteCols(int32_t c, int32_t count)
{
    checkDeleteCols(c, count);
    for (int n = 0; n < count; ++n) {
        // Deletes at the same index each time because the later columns move left: two columns
        // from 3 are the old 3 and 4. Rows too short to reach the column are passed over.
        for (int r = d->rows.count() - 1; r >= 0; --r) {
            CLVTRow* line = d->rows.at(r);
            if (c < line->cells().count())
                line->deleteCell(c);
        }
        d->cols.removeAt(c);
        --d->colCount;
    }
}

void CLVTMatrix::deleteRows(int32_t r, int32_t count)
{
    checkDeleteRows(r, count);
    for (int n = 0; n < count; ++n) {
        d->rows.removeAt(r);
        --d->rowCount;
    }
}

int32_t CLVTMatrix::dropLastRows(int32_t count)
{
    // Stops when the rows run out instead of raising, so a count that is too large empties the
    // grid; the result is the number of rows left.
    for (int n = 0; n < count && !d->rows.isEmpty(); ++n) {
        d->rows.removeAt(d->rows.count() - 1);
        --d->rowCount;
    }
    return d->rows.count();
}

void CLVTMatrix::insertCols(int32_t c, int32_t count)
{
    // An index equal to the column count is allowed and appends.
    if (count < 0 || c < 0 || c > d->colCount)
        raiseCol();
    if (count == 0)
        return;
    d->colCount += count;
    for (CLVTRow* line : d->rows) {
        // Short rows are padded with null so that index c exists: a row of 2 places gets 3 nulls
        // before an insert at 5.
        GObjectList<CLVTCell>& cells = line->cells();
        while (cells.count() < c)
            cells.append(nullptr);
        for (int i = 0; i < count; ++i)
            cells.insert(c + i, createCell(d->defaultFormat(), d->defaultOption()));
    }
    for (int i = 0; i < count; ++i)
        d->cols.insert(c + i, createCol());
}

void CLVTMatrix::insertRows(int32_t r, int32_t count)
{
    if (count < 0 || r < 0 || r > d->rowCount)
        raiseRow();
    if (count == 0)
        return;
    // Made first and put in at once: a grid growing inside by thousands of rows
    // moves the rows below once, not once per row.
    std::vector<CLVTRow*> lines;
    // With the room reserved, push_back() cannot fail for lack of memory and lose the row just
    // made.
    lines.reserve(size_t(count));
    try {
        for (int i = 0; i < count; ++i) {
            // The row joins the list before its cells are made, so the handler below can free it
            // if a cell fails.
            lines.push_back(createRow());
            for (int c = 0; c < d->colCount; ++c)
                lines.back()->cells().append(createCell(d->defaultFormat(), d->defaultOption()));
        }
        d->rows.insert(r, lines);
    } catch (...) {
        // Frees the rows made so far; rowCount is raised only after the insert, so it still fits
        // the old grid.
        for (CLVTRow* line : lines)
            delete line;
        throw;
    }
    d->rowCount += count;
}

void CLVTMatrix::mergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    checkRow(row1);
    checkRow(row2);
    checkCol(col1);
    checkCol(col2);
    CLVTCell* topLeft = cell(col1, row1);
    if (!topLeft)
        return;
    // Only the top-left cell records the merge; the covered cells stay as they are. Columns 1 to 3
    // and rows 2 to 5 give a column span of 3 and a row span of 4. The corners must come in that
    // order.
    topLeft->setRowSpan(row2 - row1 + 1);
    topLeft->setColSpan(col2 - col1 + 1);
}

void CLVTMatrix::unmergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    checkRow(row1);
    checkRow(row2);
    checkCol(col1);
    checkCol(col2);
    for (int r = row1; r <= row2; ++r) {
        for (int c = col1; c <= col2; ++c) {
            // Each cell in the area is reset, so merges that start inside it are undone as well;
            // null places are skipped.
            if (CLVTCell* place = cell(c, r)) {
                place->setRowSpan(1);
                place->setColSpan(1);
            }
        }
    }
}

void CLVTMatrix::setColCount(int32_t n)
{
    if (n < 0)
        LVTException::raise(lvt::txtColCountNegative(), -1);
    const int32_t count = getColCount();
    // Shrinking removes from the end: going from 10 columns to 7 deletes 3 starting at index 7.
    if (n < count)
        deleteCols(n, count - n);
    else if (n > count)
        insertCols(count, n - count);
}

void CLVTMatrix::setRowCount(int32_t n)
{
    if (n < 0)
        LVTException::raise(lvt::txtRowCountNegative(), -1);
    const int32_t count = getRowCount();
    if (n < count)
        deleteRows(n, count - n);
    else if (n > count)
        insertRows(count, n - count);
}

void CLVTMatrix::moveRow(int32_t from, int32_t to)
{
    checkRow(from);
    checkRow(to);
    if (from != to)
        d->rows.move(from, to);
}

void CLVTMatrix::moveCol(int32_t from, int32_t to)
{
    checkCol(from);
    checkCol(to);
    if (from == to)
        return;
    for (CLVTRow* line : d->rows) {
        GObjectList<CLVTCell>& cells = line->cells();
        // Both indices must exist in the row's list before the move, so short rows are filled up
        // with null.
        while (cells.count() < d->colCount)
            cells.append(nullptr);
        cells.move(from, to);
    }
    d->cols.move(from, to);
}

CLVTCell* CLVTMatrix::createCell(CLVTCellFormat*, CLVTCellOption*)
{
    // The base matrix makes empty places; the lists still get an entry, which keeps positions in
    // line with the columns.
    return nullptr;
}

CLVTRow* CLVTMatrix::createRow()
{
    return new CLVTRow;
}

CLVTCol* CLVTMatrix::createCol()
{
    return new CLVTCol;
}

CLVTCol* CLVTMatrix::col(int32_t index) const
{
    checkCol(index);
    return d->cols.at(index);
}

CLVTRow* CLVTMatrix::row(int32_t index) const
{
    checkRow(index);
    return d->rows.at(index);
}

CLVTCell* CLVTMatrix::cell(int32_t c, int32_t r) const
{
    CLVTRow* line = row(r);
    if (c < 0)
        raiseOutOfRange();
    // A column beyond the row's list gives null instead of an error; only a negative one raises.
    return c < line->cells().count() ? line->cells().at(c) : nullptr;
}

void CLVTMatrix::setCell(int32_t c, int32_t r, CLVTCell* place)
{
    CLVTRow* line = row(r);
    if (c < 0)
        raiseOutOfRange();
    GObjectList<CLVTCell>& cells = line->cells();
    // An existing place is replaced and otherwise the cell goes on the end, so a row has to be
    // filled from left to right without gaps.
    if (c < cells.count()) {
        cells.replace(c, place);
    } else {
        cells.append(place);
    }
}

void CLVTMatrix::deleteCellOptions()
{
    for (CLVTRow* line : d->rows) {
        for (CLVTCell* place : line->cells()) {
            if (place) {
                // Only for cells that own their options: an object shared by two cells would be
                // deleted twice. The pointer is cleared so that the cell does not keep a dead
                // address.
                delete place->cellOption();
                place->setCellOption(nullptr);
            }
        }
    }
}

void CLVTMatrix::deleteCellFormats()
{
    for (CLVTRow* line : d->rows) {
        for (CLVTCell* place : line->cells()) {
            if (place) {
                // The same ownership rule holds for formats: one taken from a pool must not be
                // deleted here.
                delete place->cellFormat();
                place->setCellFormat(nullptr);
            }
        }
    }
}

CLVTCellFormatPool* CLVTMatrix::cellFormatPool() const { return d->formatPool; }
// Only the pointer changes; cells already in the grid keep the formats they have.
void CLVTMatrix::setCellFormatPool(CLVTCellFormatPool* pool) { d->formatPool = pool; }
CLVTCellExprFormatPool* CLVTMatrix::exprFormatPool() const { return d->exprFormatPool; }
void CLVTMatrix::setExprFormatPool(CLVTCellExprFormatPool* pool) { d->exprFormatPool = pool; }
CLVTCellOptionPool* CLVTMatrix::cellOptionPool() const { return d->optionPool; }
void CLVTMatrix::setCellOptionPool(CLVTCellOptionPool* pool) { d->optionPool = pool; }

void CLVTMatrix::loadFromXML(const QDomElement& element)
{
    // The counts are the file's word only: a grid no sheet could hold is refused before
    // anything is made for it.
    const int32_t rowCount = readIntAttribute(element, QStringLiteral("RowCount"), 0);
    const int32_t colCount = readIntAttribute(element, QStringLiteral("ColCount"), 0);
    if (rowCount > maxRowCount || colCount > maxColCount || qint64(rowCount) * colCount > maxCellCount)
        LVTException::raise(lvt::txtBadFileFormat(), -1);
    // Every place claimed is made, a cell and its format each: past a small grid, the
    // claim may not run far ahead of the cells the file holds.
    const qint64 places = qint64(rowCount) * colCount;
    if (places > maxClaimedCells) {
        // Only a cell at a place of the grid is held, each place once: other
        // elements, cells outside and repeats make nothing.
        QSet<qint64> held;
        const QString cell = QStringLiteral("Cell");
        const QDomElement cells = findChildElement(element, QStringLiteral("Cells"));
        // Counting ends as soon as a quarter of the places is reached. Where the check applies, a
        // grid of 1000 rows by 100 columns needs 25000 different cells.
        for (QDomElement e = cells.firstChildElement(cell); !e.isNull() && 4 * qint64(held.size()) < places;
             e = e.nextSiblingElement(cell)) {
            const int32_t r = readIntAttribute(e, QStringLiteral("Row"), 0);
            const int32_t c = readIntAttribute(e, QStringLiteral("Col"), 0);
            // Row and column make one number per place: with 10 columns, row 2 and column 3 give
            // 23. The set drops repeats of the same place.
            if (r >= 0 && r < rowCount && c >= 0 && c < colCount)
                held.insert(qint64(r) * colCount + c);
        }
        if (places > 4 * qint64(held.size()))
            LVTException::raise(lvt::txtBadFileFormat(), -1);
    }
    // The old grid is emptied first so that none of its lines or cells survive into the new one.
    // The format checks come before this, so a file they refuse leaves the present grid as it was.
    setColCount(0);
    setRowCount(0);
    setRowCount(rowCount);
    setColCount(colCount);
    // Only lines with something stored appear in the file; the others keep the values they were
    // made with. An ID outside the grid raises through row() or col().
    const QDomElement rows = findChildElement(element, QStringLiteral("Rows"));
    for (QDomElement e = rows.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        row(readIntAttribute(e, QStringLiteral("ID"), 0))->loadFromXML(e);
    const QDomElement cols = findChildElement(element, QStringLiteral("Cols"));
    for (QDomElement e = cols.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        col(readIntAttribute(e, QStringLiteral("ID"), 0))->loadFromXML(e);
}

// Stores the counts and the lines but no cells. The counts are needed because saveLines() leaves
// out lines with nothing to store, so the grid's size cannot be told from the lists.
void CLVTMatrix::saveToXML(QDomElement& element)
{
    writeIntAttribute(element, QStringLiteral("RowCount"), d->rowCount, 0);
    writeIntAttribute(element, QStringLiteral("ColCount"), d->colCount, 0);
    saveLines(element, QStringLiteral("Rows"), QStringLiteral("Row"), d->rows);
    saveLines(element, QStringLiteral("Cols"), QStringLiteral("Col"), d->cols);
}
