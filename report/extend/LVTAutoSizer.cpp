/*
 * Works out how high a row or how wide a column must be for the fitting cells in it. rowHeight and
 * colWidth walk the squares of one line and take the largest need. A square holding a cell is
 * measured directly; one covered by a merge asks only for what the merge's earlier visible lines
 * leave over. Nothing here changes the grid, and sizes are read as they stand, so a caller that
 * stores one result influences the next.
 */
#include "LVTAutoSizer.h"

#include <QFont>

#include "LVTCellFormat.h"
#include "LVTDataTypes.h"
#include "LVTDesignCell.h"
#include "LVTImage.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTTextMeasure.h"

namespace {

bool isPictureType(int32_t type) { return type == ldtPicture || type == ldtChart; }
bool isGraphicType(int32_t type) { return type == ldtPicture || type == ldtVector || type == ldtChart; }

int32_t verticalMargins(CLVTExtendCell* cell)
{
    CLVTCellFormat* f = cell->cellFormat();
    return f ? f->getTopMargin() + f->getBottomMargin() : 0;
}

int32_t horizontalMargins(CLVTExtendCell* cell)
{
    CLVTCellFormat* f = cell->cellFormat();
    return f ? f->getLeftMargin() + f->getRightMargin() : 0;
}

// The picture's height (width) with the margins; 0 for a cell without a picture.
int32_t pictureExtent(CLVTExtendCell* cell, bool vertical)
{
    if (!cell->picture())
        return 0;
    const QImage image = cell->picture()->image();
    return vertical ? image.height() + verticalMargins(cell) : image.width() + horizontalMargins(cell);
}

bool isMarkedHidden(CLVTExtendCell* cell)
{
    return cell->designCell() && cell->designCell()->isCovered();
}

int32_t pointSize(CLVTExtendCell* cell)
{
    CLVTCellFormat* f = cell->cellFormat();
    return f ? f->getFontSize() : 0;
}

}

int CLVTAutoSizer::fitMode(CLVTExtendCell* cell)
{
    CLVTCellFormat* f = cell->cellFormat();
    return f ? f->getCellStyle() : 0;
}

QFont CLVTAutoSizer::cellFont(CLVTExtendCell* cell)
{
    QFont font;
    CLVTCellFormat* f = cell->cellFormat();
    if (!f)
        return font;
    font.setFamily(f->getFontName());
    // QFont accepts only point sizes above 0, so otherwise the default size stays.
    if (f->getFontSize() > 0)
        font.setPointSize(f->getFontSize());
    font.setBold(f->getFontIsBold());
    font.setItalic(f->getFontIsItalic());
    font.setUnderline(f->getFontIsUnderLine());
    font.setStrikeOut(f->getFontIsStrikeOut());
    return font;
}

int32_t CLVTAutoSizer::textHeight(CLVTExtendCell* cell, int32_t width) const
{
    const QString text = cell->displayText();
    // An empty text is not measured: the font's point size stands in, so a blank 10-point cell
    // with margins of 2 and 2 asks for 14.
    const int32_t body = text.isEmpty() ? pointSize(cell) : calcWrappedTextHeight(text, width, cellFont(cell));
    return body + verticalMargins(cell);
}

int32_t CLVTAutoSizer::textWidth(CLVTExtendCell* cell) const
{
    const QString text = cell->displayText();
    const int32_t body = text.isEmpty() ? pointSize(cell) : calcTextWidth(text, cellFont(cell));
    return body + horizontalMargins(cell);
}

int32_t CLVTAutoSizer::visibleWidth(CLVTExtendCell* cell) const
{
    int32_t width = 0;
    // The span is cut at the grid's last column: a cell at column 4 with span 5 in a grid of 7
    // columns adds up columns 4 to 6.
    const int32_t last = qMin(m_grid->getColCount() - 1, cell->getCol() + cell->getColSpan() - 1);
    for (int32_t c = cell->getCol(); c <= last; ++c) {
        if (m_grid->isColVisible(c))
            width += m_grid->getColWidth(c);
    }
    return width;
}

int32_t CLVTAutoSizer::neededHeight(CLVTExtendCell* cell) const
{
    const int32_t type = cell->getDataType();
    if (type == ldtVector)
        return m_grid->getRowHeight(cell->getRow());
    if (isPictureType(type))
        return pictureExtent(cell, true);
    // Text wraps in what the visible columns leave after the margins: columns of 60 and 40 with
    // margins of 3 and 3 give 94.
    return textHeight(cell, visibleWidth(cell) - horizontalMargins(cell));
}

// Tells whether row r is the last one on which the merge can still ask for height. The bottom
// right corner qualifies at once; elsewhere all rows of the merge below r must be hidden. A merge
// over rows 3 to 5 with row 5 hidden is thus settled on row 4.
bool CLVTAutoSizer::endsMergeDownwards(int32_t c, int32_t r) const
{
    const bool lastRow = r == m_grid->getRowCount() - 1;
    const bool lastCol = c == m_grid->getColCount() - 1;
    const int id = m_grid->lineCellId(c, r);
    const bool rightDiffers = !lastCol && m_grid->lineCellId(c + 1, r) != id;
    const bool belowDiffers = !lastRow && m_grid->lineCellId(c, r + 1) != id;
    if ((lastRow && lastCol) || (lastCol && belowDiffers) || (lastRow && rightDiffers)
        || (rightDiffers && belowDiffers))
        return true;
    int32_t oc = c;
    int32_t orow = r;
    m_grid->mergeOrigin(oc, orow);
    CLVTExtendCell* origin = m_grid->extendCell(oc, orow);
    if (!origin)
        return false;
    const int32_t last = qMin(m_grid->getRowCount() - 1, orow + origin->getRowSpan() - 1);
    for (int32_t rr = r + 1; rr <= last; ++rr) {
        if (m_grid->isRowVisible(rr))
            return false;
    }
    return true;
}

// Charges the merged cell's whole need to row r, less the visible rows above it in the merge: a
// need of 50 after rows of 20 and 18 leaves 12. The result is negative when those rows already
// suffice, and the qMax in rowHeight then discards it.
int32_t CLVTAutoSizer::missingMergedHeight(int32_t c, int32_t r) const
{
    int32_t oc = c;
    int32_t orow = r;
    m_grid->mergeOrigin(oc, orow);
    CLVTExtendCell* origin = m_grid->extendCell(oc, orow);
    if (!origin || !m_grid->isColVisible(c) || fitMode(origin) == 0)
        return 0;
    const int32_t type = origin->getDataType();
    int32_t needed = 0;
    if (isGraphicType(type) || fitMode(origin) == 1)
        needed = neededHeight(origin);
    if (needed == 0)
        return 0;
    for (int32_t rr = orow; rr < r; ++rr) {
        if (m_grid->isRowVisible(rr))
            needed -= m_grid->getRowHeight(rr);
    }
    return needed;
}

// The counterpart for widths, except that text needs mode 2 and a vector brings the width of the
// merge's first column.
int32_t CLVTAutoSizer::missingMergedWidth(int32_t c, int32_t r) const
{
    int32_t oc = c;
    int32_t orow = r;
    m_grid->mergeOrigin(oc, orow);
    CLVTExtendCell* origin = m_grid->extendCell(oc, orow);
    if (!origin || !m_grid->isRowVisible(r) || fitMode(origin) == 0)
        return 0;
    const int32_t type = origin->getDataType();
    int32_t needed = 0;
    if (type == ldtVector)
        needed = m_grid->getColWidth(oc);
    else if (isPictureType(type))
        needed = pictureExtent(origin, false);
    else if (fitMode(origin) == 2)
        needed = textWidth(origin);
    if (needed == 0)
        return 0;
    for (int32_t cc = oc; cc < c; ++cc) {
        if (m_grid->isColVisible(cc))
            needed -= m_grid->getColWidth(cc);
    }
    return needed;
}

int32_t CLVTAutoSizer::rowHeight(int32_t r) const
{
    // Starting from the template height lets a row shrink again when its content does; colWidth
    // starts from the current width and can only grow a column.
    int32_t h = m_grid->designRowHeight(r);
    for (int32_t c = 1; c < m_grid->getColCount(); ++c) {
        int32_t needed = 0;
        if (CLVTExtendCell* cell = m_grid->extendCell(c, r)) {
            const int mode = fitMode(cell);
            if (isMarkedHidden(cell) || mode == 0 || !(mode == 1 || isGraphicType(cell->getDataType())) || !m_grid->isColVisible(c))
                continue;
            // A cell spanning several rows is measured at its own row only if its other rows are
            // hidden. Otherwise the need is left to the last visible row, through
            // endsMergeDownwards, so this row is not stretched for the whole cell.
            bool laterRowsHidden = true;
            const int32_t last = qMin(m_grid->getRowCount() - 1, r + cell->getRowSpan() - 1);
            for (int32_t rr = r + 1; rr <= last && laterRowsHidden; ++rr)
                laterRowsHidden = !m_grid->isRowVisible(rr);
            if (!laterRowsHidden)
                continue;
            needed = neededHeight(cell);
        } else if (endsMergeDownwards(c, r)) {
            needed = missingMergedHeight(c, r);
        }
        h = qMax(h, needed);
    }
    return h;
}

int32_t CLVTAutoSizer::colWidth(int32_t c) const
{
    int32_t w = m_grid->getColWidth(c);
    const int32_t rows = m_grid->getRowCount();
    const int32_t cols = m_grid->getColCount();
    for (int32_t r = 1; r < rows; ++r) {
        int32_t needed = 0;
        if (CLVTExtendCell* cell = m_grid->extendCell(c, r)) {
            const int mode = fitMode(cell);
            const int32_t type = cell->getDataType();
            if (isMarkedHidden(cell) || mode == 0 || !(mode == 2 || isGraphicType(type)) || !m_grid->isRowVisible(r))
                continue;
            bool laterColsHidden = true;
            const int32_t last = qMin(cols - 1, c + cell->getColSpan() - 1);
            for (int32_t cc = c + 1; cc <= last && laterColsHidden; ++cc)
                laterColsHidden = !m_grid->isColVisible(cc);
            if (!laterColsHidden)
                continue;
            if (type == ldtVector)
                needed = m_grid->getColWidth(c);
            else if (isPictureType(type))
                needed = pictureExtent(cell, false);
            else
                needed = textWidth(cell);
        } else {
            const int id = m_grid->lineCellId(c, r);
            // Only the right edge of a merge asks, for what the columns before it leave over: a
            // need of 100 after columns of 30 and 40 leaves 30. Squares with id 0 and covered
            // squares in column 1 ask for nothing.
            const bool rightEdge = id != 0 && c != 1 && (c == cols - 1 || m_grid->lineCellId(c + 1, r) != id);
            if (rightEdge)
                needed = missingMergedWidth(c, r);
        }
        w = qMax(w, needed);
    }
    return w;
}
