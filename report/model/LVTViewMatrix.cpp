/*
 * Keeps a grid of view cells consistent while its lines change. The insertions, deletions and
 * moves overridden here run in the base matrix and are followed by renumbering, so the row and
 * column kept in the cells match their places again. Deletions first repair merged areas, while
 * the lines to be removed can still be read. That repair leans on mergedCellAt, which works from
 * the stored positions and spans, so these must be right before a deletion starts.
 */
#include "LVTViewMatrix.h"

#include <QSet>

#include "LVTCellAddress.h"
#include "LVTViewCell.h"
#include "LVTXmlUtils.h"
#include "LVTQueryFace.h"

namespace {

int32_t readFixedCount(const QDomElement& element, const QString& name)
{
    const int32_t n = readIntAttribute(element, name, 0);
    // A missing attribute and a stored 0 both give 1.
    return n == 0 ? 1 : n;
}

void writeFixedCount(QDomElement& element, const QString& name, int32_t n)
{
    // 1 can be left out because readFixedCount restores it; 0 is left out too and so comes back as
    // 1.
    if (n != 1 && n != 0)
        element.setAttribute(name, QString::number(n));
}

}

CLVTViewMatrix::CLVTViewMatrix() = default;

CLVTViewMatrix::CLVTViewMatrix(CLVTCellFormatPool* formatPool, CLVTCellOptionPool* optionPool, int32_t colCount,
                               int32_t rowCount)
    : CLVTMatrix(formatPool, optionPool, 0, 0)
{
    // The base is built empty and sized here, where virtual calls made by the setters already
    // reach this class; inside the base constructor they would not.
    setColCount(colCount);
    setRowCount(rowCount);
}

CLVTViewMatrix::~CLVTViewMatrix() = default;

HRESULT CLVTViewMatrix::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTViewMatrix, static_cast<ILVTViewMatrix*>(this), out))
        return S_OK;
    return CLVTMatrix::queryInterface(iid, out);
}

CLVTViewCell* CLVTViewMatrix::viewCell(int32_t col, int32_t row) const
{
    CLVTCell* own = cell(col, row);
    return own ? own->asViewCell() : nullptr;
}

CLVTViewCell* CLVTViewMatrix::mergedCellAt(int32_t col, int32_t row) const
{
    CLVTViewCell* own = viewCell(col, row);
    if (own && !own->isCovered())
        return own;
    // Covered and absent cells both count as not visible. The nearest visible cells above and to
    // the left bound the search. Take an area over columns 2 to 3 and rows 2 to 4 among single
    // cells, asked at column 3, row 4: top and left both become 1, and the cell at column 2, row 2
    // matches, since 2 + 3 > 4 and 2 + 2 > 3.
    auto visible = [this](int32_t c, int32_t r) {
        CLVTViewCell* v = viewCell(c, r);
        return v && !v->isCovered() ? v : nullptr;
    };
    int32_t top = 0;
    for (int32_t r = row - 1; r >= 0; --r) {
        if (visible(col, r)) {
            top = r;
            break;
        }
    }
    int32_t left = 0;
    for (int32_t c = col - 1; c >= 0; --c) {
        if (visible(c, row)) {
            left = c;
            break;
        }
    }
    CLVTViewCell* answer = nullptr;
    for (int32_t r = top; r <= row; ++r) {
        for (int32_t c = left; c <= col; ++c) {
            CLVTViewCell* v = visible(c, r);
            if (v && v->getRow() + v->getRowSpan() > row && v->getCol() + v->getColSpan() > col) {
                answer = v;
                // This ends only the current row, so if several cells reach the place, the one in
                // the lowest row wins.
                break;
            }
        }
    }
    return answer ? answer : own;
}

CLVTViewCell* CLVTViewMatrix::cellByAddress(const QString& address) const
{
    LVTCellPos pos;
    parseCellPos(pos, address);
    // The parsed position holds the row first, while viewCell takes the column first.
    return viewCell(pos.second, pos.first);
}

void CLVTViewMatrix::renumberRows(int32_t fromRow)
{
    for (int32_t r = qMax(fromRow, 0); r < getRowCount(); ++r) {
        for (int32_t c = 0; c < getColCount(); ++c) {
            if (CLVTViewCell* v = viewCell(c, r)) {
                v->setCol(c);
                v->setRow(r);
            }
        }
    }
}

void CLVTViewMatrix::renumberCols(int32_t fromCol)
{
    // A column change shifts cells in every row, so all rows are visited.
    for (int32_t r = 0; r < getRowCount(); ++r) {
        for (int32_t c = qMax(fromCol, 0); c < getColCount(); ++c) {
            if (CLVTViewCell* v = viewCell(c, r)) {
                v->setCol(c);
                v->setRow(r);
            }
        }
    }
}

// Must run before the rows are removed. An area that starts in a deleted row is handed down row by
// row: with a span of 4 and its first two rows deleted, the cells below get 3 and then 2. Column 0
// is not scanned.
void CLVTViewMatrix::repairRowSpans(int32_t row, int32_t count)
{
    for (int32_t deleted = row; deleted < row + count; ++deleted) {
        // An area is met in each column it covers. With rows 2 to 4 merged over two columns and
        // row 3 deleted, the set lets the span go from 3 to 2 and not on to 1.
        QSet<CLVTViewCell*> shrunk;
        for (int32_t c = 1; c < getColCount(); ++c) {
            CLVTViewCell* own = viewCell(c, deleted);
            if (own && !own->isCovered() && own->getRowSpan() > 1) {
                // The cell below takes the area over; without one the area just loses this line.
                CLVTViewCell* below = deleted + 1 < getRowCount() ? viewCell(c, deleted + 1) : nullptr;
                if (below) {
                    below->setRowSpan(own->getRowSpan() - 1);
                    below->setColSpan(own->getColSpan());
                    below->setCovered(false);
                }
                continue;
            }
            // Reached for covered, absent and one-row cells. An area that starts in this very row
            // was already handed on at its own cell, hence the test for an earlier row.
            CLVTViewCell* area = mergedCellAt(c, deleted);
            if (area && area != own && area->getRow() < deleted && area->getRowSpan() > 1
                && !shrunk.contains(area)) {
                area->setRowSpan(area->getRowSpan() - 1);
                shrunk.insert(area);
            }
        }
    }
}

// The same repair turned sideways: the right neighbour takes over an area with one column less and
// the same rows, and row 0 is not scanned.
void CLVTViewMatrix::repairColSpans(int32_t col, int32_t count)
{
    for (int32_t deleted = col; deleted < col + count; ++deleted) {
        QSet<CLVTViewCell*> shrunk;
        for (int32_t r = 1; r < getRowCount(); ++r) {
            CLVTViewCell* own = viewCell(deleted, r);
            if (own && !own->isCovered() && own->getColSpan() > 1) {
                CLVTViewCell* right = deleted + 1 < getColCount() ? viewCell(deleted + 1, r) : nullptr;
                if (right) {
                    right->setColSpan(own->getColSpan() - 1);
                    right->setRowSpan(own->getRowSpan());
                    right->setCovered(false);
                }
                continue;
            }
            CLVTViewCell* area = mergedCellAt(deleted, r);
            if (area && area != own && area->getCol() < deleted && area->getColSpan() > 1
                && !shrunk.contains(area)) {
                area->setColSpan(area->getColSpan() - 1);
                shrunk.insert(area);
            }
        }
    }
}

void CLVTViewMatrix::deleteCols(int32_t col, int32_t count)
{
    // The order matters: check before any span is touched, repair while the columns still exist,
    // and renumber once the base has removed them.
    checkDeleteCols(col, count);
    repairColSpans(col, count);
    CLVTMatrix::deleteCols(col, count);
    renumberCols(col);
}

void CLVTViewMatrix::deleteRows(int32_t row, int32_t count)
{
    checkDeleteRows(row, count);
    repairRowSpans(row, count);
    CLVTMatrix::deleteRows(row, count);
    renumberRows(row);
}

void CLVTViewMatrix::insertCols(int32_t col, int32_t count)
{
    CLVTMatrix::insertCols(col, count);
    // Numbering comes after the insertion, so the new cells get their places along with those
    // pushed on.
    renumberCols(col);
}

void CLVTViewMatrix::insertRows(int32_t row, int32_t count)
{
    CLVTMatrix::insertRows(row, count);
    renumberRows(row);
}

void CLVTViewMatrix::moveRow(int32_t from, int32_t to)
{
    CLVTMatrix::moveRow(from, to);
    // Rows between the two places shift whichever way the move goes, so numbering starts at the
    // smaller index.
    renumberRows(qMin(from, to));
}

void CLVTViewMatrix::moveCol(int32_t from, int32_t to)
{
    CLVTMatrix::moveCol(from, to);
    renumberCols(qMin(from, to));
}

void CLVTViewMatrix::loadFromXML(const QDomElement& element)
{
    CLVTMatrix::loadFromXML(element);
    m_fixedRowCount = readFixedCount(element, QStringLiteral("FixedRowCount"));
    m_fixedColCount = readFixedCount(element, QStringLiteral("FixedColCount"));
}

void CLVTViewMatrix::saveToXML(QDomElement& element)
{
    CLVTMatrix::saveToXML(element);
    writeFixedCount(element, QStringLiteral("FixedRowCount"), m_fixedRowCount);
    writeFixedCount(element, QStringLiteral("FixedColCount"), m_fixedColCount);
}
