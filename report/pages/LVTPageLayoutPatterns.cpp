/*
 * Divides the columns of an expanded grid into patterns, each a page-wide selection made of the
 * repeated fixed columns and a range of further ones, and copies rows through them into result
 * grids. rebuild must run before a pattern is asked for; fitting and stretching write new column
 * widths and row heights into the expanded grid itself. The merge map and totals date from
 * construction, so rows, columns and spans must not change afterwards. The row comparison keeps
 * only the latest two rows and expects to be fed in row order.
 */
#include "LVTPageLayoutPatterns.h"

#include <cmath>

#include "LVTAutoSizer.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTPageLayout.h"
#include "LVTPageLayoutCells.h"
#include "LVTPrevMatrix.h"

CLVTPagePatterns::CLVTPagePatterns(CLVTMetaData* metaData, CLVTExtendMatrix* grid, int printableWidth,
                                   int printableHeight)
    : m_meta(metaData)
    , m_grid(grid)
    , m_printableWidth(printableWidth)
    , m_printableHeight(printableHeight)
    , m_fitFactor(lvtIntOption(metaData, QStringLiteral("AutoFitToPage")))
    , m_vertDivide(lvtBoolOption(metaData, QStringLiteral("VertDivide")))
    , m_horzDivide(lvtBoolOption(metaData, QStringLiteral("HorzDivide")))
    , m_stretchLast(lvtBoolOption(metaData, QStringLiteral("AutoFitLastPage")))
    , m_merges(new CLVTMergeMaps(grid))
    , m_totals(new CLVTPageTotals(grid))
{
}

CLVTPagePatterns::~CLVTPagePatterns() = default;

const CLVTPagePattern* CLVTPagePatterns::item(int index) const
{
    return index >= 0 && index < count() ? &m_patterns[size_t(index)] : nullptr;
}

int CLVTPagePatterns::columnCount(int index) const
{
    const CLVTPagePattern* p = item(index);
    return p ? p->columnCount() : 0;
}

// A shown column takes one pixel more than its width, for its grid line; a hidden or empty one
// takes nothing.
int CLVTPagePatterns::lineWidth(int col) const
{
    const int w = m_grid->getColWidth(col);
    return w > 0 && m_grid->isColVisible(col) ? w + 1 : 0;
}

int CLVTPagePatterns::sumWidths(int first, int last) const
{
    int sum = 0;
    // An end before the start gives 0, which covers a grid without fixed columns, where last is
    // -1.
    for (int c = qMax(first, 0); c <= last; ++c)
        sum += lineWidth(c);
    return sum;
}

int CLVTPagePatterns::width(int index) const
{
    const CLVTPagePattern* p = item(index);
    return p ? sumWidths(0, p->fixedCols - 1) + sumWidths(p->first, p->last) : 0;
}

// Only the patterns are cleared; widths changed by an earlier build stay in the grid and are the
// starting point of this one.
void CLVTPagePatterns::rebuild()
{
    m_patterns.clear();
    m_building = true;
    buildByColumns();
    m_building = false;
}

void CLVTPagePatterns::buildByColumns()
{
    const int lastCol = m_grid->getColCount() - 1;
    const int fixed = qMax(m_grid->getFixedColCount(), 0);
    const int available = m_printableWidth - sumWidths(0, fixed - 1);
    const int scroll = sumWidths(fixed, lastCol);
    double factor = 1.0;
    // The division is done in whole numbers. With 700 available, a fit of 2 and 500 to place, 1400
    // / 500 gives 2 and a budget of 350 per pattern, which stretch later widens to 700. A quotient
    // below 1 becomes 0 and falls back to 1.
    if (m_fitFactor != 0 && scroll > 0)
        factor = double(qint64(available) * m_fitFactor / scroll);
    // Fixed columns as wide as the paper leave nothing to fit to.
    if (factor <= 0)
        factor = 1.0;
    const int budgetPerPattern = int(std::ceil(available / factor));
    int carry = 0;
    int start = fixed;
    while (start <= lastCol) {
        // A pattern never starts on a column without width.
        while (start <= lastCol && m_grid->getColWidth(start) < 1)
            ++start;
        if (start > lastCol)
            break;
        CLVTPagePattern pattern;
        pattern.fixedCols = fixed;
        pattern.first = start;
        int budget = budgetPerPattern + carry;
        int last = lastCol;
        bool overdrawn = false;
        for (int c = start; c <= lastCol; ++c) {
            const int w = lineWidth(c);
            if (w > 0 && budget - w < 0) {
                overdrawn = true;
                // A column too wide for a whole pattern gets one to itself. Ending before it would
                // leave start where it is, and the loop would never finish.
                last = c == start ? start : c - 1;
                if (c == start)
                    budget -= w;
                break;
            }
            budget -= w;
            // A marked column closes the pattern and is its last column.
            if (m_grid->colMark(c)) {
                last = c;
                break;
            }
        }
        if (m_fitFactor != 0) {
            // When fitting, the next column is still taken if half its width is below what is
            // left. With 60 left and a column of 100, 50 < 60 takes it and the budget falls to 60
            // - 101 = -41.
            if (overdrawn && last < lastCol && m_grid->getColWidth(last + 1) / 2 < budget) {
                ++last;
                budget -= lineWidth(last);
            }
            // What was left over or overdrawn passes to the next pattern, so the deviations even
            // out along the grid.
            carry = budget;
        }
        pattern.last = last;
        if (m_fitFactor != 0)
            stretch(pattern, false);
        m_patterns.push_back(pattern);
        // Without HorzDivide the first pattern is the only one, even if columns remain after it.
        if (!m_horzDivide || last >= lastCol)
            break;
        start = last + 1;
    }
    // Stretching changed the widths on which wrapped text depends, so the rows are refitted once,
    // after all patterns; row 0 is left alone.
    if (m_fitFactor != 0) {
        for (int r = 1; r < m_grid->getRowCount(); ++r)
            m_grid->autoFitRowHeight(r);
    }
    if (m_stretchLast && !m_patterns.empty())
        stretch(m_patterns.back(), true);
}

// Scales the shown columns of the range so that, with their grid lines, they fill the available
// width exactly. For 300 available and widths 99 and 49, the range is 150 and the columns become
// 198 and 98; these use 298, so the last one gets the missing 2.
void CLVTPagePatterns::stretch(CLVTPagePattern& pattern, bool refitRows)
{
    const int available = m_printableWidth - sumWidths(0, pattern.fixedCols - 1);
    const int range = sumWidths(pattern.first, pattern.last);
    if (range <= 0 || available <= 0)
        return;
    int used = 0;
    int lastShown = -1;
    for (int c = pattern.first; c <= pattern.last; ++c) {
        if (lineWidth(c) == 0)
            continue;
        const int w = int(std::lround(double(m_grid->getColWidth(c)) * available / range));
        m_grid->setColWidth(c, w);
        used += w + 1;
        lastShown = c;
    }
    if (lastShown >= 0)
        m_grid->setColWidth(lastShown, qMax(0, m_grid->getColWidth(lastShown) + available - used));
    if (refitRows) {
        for (int r = 1; r < m_grid->getRowCount(); ++r)
            m_grid->autoFitRowHeight(r);
    }
}

void CLVTPagePatterns::copyColumnWidths(CLVTPrevMatrix* target, int index) const
{
    const CLVTPagePattern* p = item(index);
    if (!p)
        return;
    const int n = qMin(target->colCount(), p->columnCount());
    for (int t = 0; t < n; ++t) {
        const int c = p->sourceCol(t);
        target->setColWidth(t, m_grid->isColVisible(c) ? m_grid->getColWidth(c) : 0);
    }
}

void CLVTPagePatterns::appendRow(CLVTPrevMatrix* target, int row, int index, CLVTResultCellCopier& copier) const
{
    const CLVTPagePattern* p = item(index);
    if (!p)
        return;
    const int r = target->rowCount();
    target->insertRow(r);
    target->setRowLevel(r, uint8_t(m_grid->rowTag(row)));
    target->setRowState(r, uint8_t(lvtDesignRowKind(m_grid, row)));
    // A fresh target grid gets its columns and their widths with the first row; later rows find
    // them in place.
    if (target->colCount() < p->columnCount()) {
        target->setColCount(p->columnCount());
        copyColumnWidths(target, index);
    }
    for (int t = 0; t < p->columnCount(); ++t) {
        const int c = p->sourceCol(t);
        // This can raise the height of the row being copied, so the height is read only after all
        // columns are done.
        spreadWrappedHeight(row, c);
        CLVTExtendCell* master = m_merges->master(c, row);
        copier.copyCell(target->cellAt(t, r), master ? master : m_grid->extendCell(c, row),
                        m_merges->mergeId(c, row));
    }
    target->setRowHeight(r, m_grid->isRowVisible(row) ? m_grid->getRowHeight(row) : 0);
}

void CLVTPagePatterns::spreadWrappedHeights(int row) const
{
    for (const CLVTPagePattern& p : m_patterns)
        for (int t = 0; t < p.columnCount(); ++t)
            spreadWrappedHeight(row, p.sourceCol(t));
}

// Makes room for wrapped text in a cell that spans several rows by raising the shown rows of its
// span. It starts only from the row holding the spanning cell, and also raises rows below it that
// have yet to be copied.
void CLVTPagePatterns::spreadWrappedHeight(int row, int col) const
{
    CLVTExtendCell* cell = m_grid->extendCell(col, row);
    if (!cell || cell->getRowSpan() <= 1 || CLVTAutoSizer::fitMode(cell) != 1)
        return;
    const int lastRow = qMin(m_grid->getRowCount() - 1, row + cell->getRowSpan() - 1);
    CLVTAutoSizer sizer(m_grid);
    const int needed = sizer.textHeight(cell, sizer.visibleWidth(cell));
    int spanned = 0;
    int shown = 0;
    for (int r = row; r <= lastRow; ++r) {
        if (m_grid->isRowVisible(r) && m_grid->getRowHeight(r) > 0) {
            spanned += m_grid->getRowHeight(r);
            ++shown;
        }
    }
    if (shown == 0 || needed <= spanned)
        return;
    // Rounded up so the raised rows always suffice: 100 needed over 3 rows totalling 60 adds 42 /
    // 3 = 14 each, making 102.
    const int each = (needed - spanned + shown - 1) / shown;
    for (int r = row; r <= lastRow; ++r) {
        if (m_grid->isRowVisible(r) && m_grid->getRowHeight(r) > 0)
            m_grid->setRowHeight(r, m_grid->getRowHeight(r) + each);
    }
}

// Call it once per row, in order: the last row recorded becomes the previous one. It returns true
// when every column from 1 on lies in the same merged area as in the row before; the first call
// returns false.
bool CLVTPagePatterns::updateCellInfos(int row)
{
    m_previous = m_current;
    m_current.clear();
    for (int c = 1; c < m_grid->getColCount(); ++c) {
        CLVTCellInfos::Info info;
        info.id = m_merges->mergeId(c, row);
        info.height = m_grid->getRowHeight(row);
        m_current.append(info);
    }
    return m_current.repeats(m_previous);
}

// The taller of the two rows last recorded, using the heights they had when updateCellInfos saw
// them.
int CLVTPagePatterns::combinedHeight() const
{
    return qMax(m_current.maxHeight(), m_previous.maxHeight());
}
