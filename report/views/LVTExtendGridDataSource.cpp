/*
 * Serves an expanded grid to a view with its invisible rows left out. setExtendGrid() collects the
 * visible grid rows once, and view rows are translated through that list before the grid is asked,
 * while column numbers are the same on both sides. Rows shown or hidden in the grid later appear
 * in the view after another setExtendGrid().
 */
#include "LVTExtendGridDataSource.h"

#include "LVTCellFormat.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTPageLayout.h"
#include "LVTPageLayoutMaps.h"

LVTExtendGridDataSource::LVTExtendGridDataSource() = default;
LVTExtendGridDataSource::~LVTExtendGridDataSource() = default;

void LVTExtendGridDataSource::setExtendGrid(CLVTExtendMatrix* grid)
{
    // The grid is borrowed, so it must stay alive until another grid or null is set.
    m_grid = grid;
    m_mergeMaps.reset(grid ? new CLVTMergeMaps(grid) : nullptr);
    m_shown.clear();
    if (grid) {
        const int rows = grid->getRowCount();
        for (int row = 0; row < rows; ++row)
            if (grid->isRowVisible(row))
                m_shown.append(row);
    }
    // The observer is told last, because its reset makes views ask for counts and cells that
    // depend on the new list and merge maps.
    if (m_observer)
        m_observer->reset();
}

int LVTExtendGridDataSource::shownRow(int row) const
{
    // With grid rows 0 to 3 and row 1 invisible the list is 0, 2, 3: view row 1 gives grid row 2,
    // and view row 3 gives -1.
    return row >= 0 && row < m_shown.size() ? m_shown.at(row) : -1;
}

CLVTExtendCell* LVTExtendGridDataSource::cellAt(int row, int column) const
{
    const int g = shownRow(row);
    if (!m_grid || g < 0 || column < 0 || column >= m_grid->getColCount())
        return nullptr;
    // A cell of its own wins; the merge maps are asked just for places that have none.
    if (CLVTExtendCell* own = m_grid->extendCell(column, g))
        return own;
    return m_mergeMaps ? m_mergeMaps->master(column, g) : nullptr;
}

CLVTCellFormat* LVTExtendGridDataSource::format(int row, int column) const
{
    CLVTExtendCell* cell = cellAt(row, column);
    return cell ? cell->cellFormat() : nullptr;
}

ILVTCellFormat* LVTExtendGridDataSource::cellFormat(int row, int column)
{
    return format(row, column);
}

void LVTExtendGridDataSource::text(QVariant& out, int column, int row)
{
    if (!m_grid) {
        out = QVariant();
        return;
    }
    CLVTExtendCell* cell = cellAt(row, column);
    out = cell ? cell->displayText() : QString();
}

void LVTExtendGridDataSource::alignment(QVariant& out, int column, int row)
{
    CLVTCellFormat* f = format(row, column);
    out = f ? alignmentFlags(f->getHorzAlignment(), f->getVertAlignment()) : 0;
}

int LVTExtendGridDataSource::rowCount() { return m_shown.size(); }
int LVTExtendGridDataSource::columnCount() { return m_grid ? m_grid->getColCount() : 0; }

int LVTExtendGridDataSource::rowHeight(int row)
{
    const int g = shownRow(row);
    return m_grid && g >= 0 ? m_grid->getRowHeight(g) : 0;
}

int LVTExtendGridDataSource::columnWidth(int column)
{
    return m_grid ? m_grid->getColWidth(column) : 0;
}

// Every place of one merge answers the same value: the place of its cell.
int LVTExtendGridDataSource::mergeValue(int row, int column)
{
    const int g = shownRow(row);
    // The merge maps exist exactly while a grid is set, so testing them covers m_grid too.
    if (!m_mergeMaps || g < 0 || column < 0 || column >= m_grid->getColCount())
        return 0;
    return m_mergeMaps->mergeId(column, g);
}

void LVTExtendGridDataSource::setObserver(LVTDataSourceObserver* observer)
{
    m_observer = observer;
}

