/*
 * Index structures over an expanded grid: which merged area covers a place, whether a row merely
 * continues the areas above it, and which total rows belong to a range of rows. The merge map and
 * the totals are computed once in their constructors, so they must be built anew if the grid's
 * rows, columns or spans change.
 */
#include "LVTPageLayoutMaps.h"

#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"

CLVTMergeMaps::CLVTMergeMaps(CLVTExtendMatrix* grid)
    : m_cols(grid->getColCount())
{
    const int rows = grid->getRowCount();
    m_masters.fill(nullptr, m_cols * rows);
    m_ids.fill(0, m_cols * rows);
    int id = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            CLVTExtendCell* cell = grid->extendCell(c, r);
            if (!cell || (cell->getRowSpan() <= 1 && cell->getColSpan() <= 1))
                continue;
            ++id;
            // Spans that run past the grid are cut at its edge. In a grid of 4 columns, a 2 × 2
            // area at column 1, row 0 fills indexes 1, 2, 5 and 6.
            const int lastRow = qMin(rows - 1, r + cell->getRowSpan() - 1);
            const int lastCol = qMin(m_cols - 1, c + cell->getColSpan() - 1);
            for (int y = r; y <= lastRow; ++y) {
                for (int x = c; x <= lastCol; ++x) {
                    m_masters[x + y * m_cols] = cell;
                    m_ids[x + y * m_cols] = id;
                }
            }
        }
    }
}

CLVTExtendCell* CLVTMergeMaps::master(int col, int row) const
{
    const int i = col + row * m_cols;
    // The column is checked by itself because column -1 of row 1 would otherwise land on the last
    // place of row 0.
    return col >= 0 && col < m_cols && i >= 0 && i < m_masters.count() ? m_masters.at(i) : nullptr;
}

int CLVTMergeMaps::mergeId(int col, int row) const
{
    const int i = col + row * m_cols;
    return col >= 0 && col < m_cols && i >= 0 && i < m_ids.count() ? m_ids.at(i) : 0;
}

bool CLVTCellInfos::repeats(const CLVTCellInfos& other) const
{
    // An empty record never repeats, and neither does a row with a place outside merged areas.
    if (m_infos.isEmpty() || m_infos.count() != other.count())
        return false;
    for (int i = 0; i < m_infos.count(); ++i) {
        if (m_infos.at(i).id == 0 || m_infos.at(i).id != other.at(i).id)
            return false;
    }
    return true;
}

int CLVTCellInfos::maxHeight() const
{
    int height = 0;
    for (const Info& info : m_infos)
        height = qMax(height, info.height);
    return height;
}

CLVTPageTotals::CLVTPageTotals(CLVTExtendMatrix* grid)
{
    const int rows = grid->getRowCount();
    m_total.fill(false, rows);
    int ownedFrom = 0;
    for (int r = 0; r < rows; ++r) {
        if (!grid->isHiddenDesignRow(r))
            continue;
        m_total[r] = true;
        // Adjacent total rows join one run. With total rows 3, 4 and 7, the first run is 3 to 4
        // and owns from row 0; the second is row 7 and owns from row 5.
        if (!m_runs.isEmpty() && m_runs.last().last == r - 1) {
            m_runs.last().last = r;
        } else {
            m_runs.append(Run{ownedFrom, r, r});
        }
        ownedFrom = r + 1;
    }
    for (const Run& run : qAsConst(m_runs)) {
        int height = 0;
        for (int r = run.first; r <= run.last; ++r)
            height += grid->designRowHeight(r) + 1;
        m_height = qMax(m_height, height);
    }
}

bool CLVTPageTotals::isTotalRow(int row) const
{
    return row >= 0 && row < m_total.count() && m_total.at(row);
}

int CLVTPageTotals::totalsHeight() const
{
    return m_height;
}

QList<int> CLVTPageTotals::rowsFor(int first, int end) const
{
    QList<int> rows;
    for (const Run& run : m_runs) {
        // The rows returned may lie beyond end. With those runs, first 5 and end 6 give row 7,
        // while first 2 and end 6 give 3, 4 and 7.
        if (run.ownedFrom < end && run.first > first) {
            for (int r = run.first; r <= run.last; ++r)
                rows << r;
        }
    }
    return rows;
}
