/*
 * Answers a table view's questions about sizes, text, alignment and merging straight from one
 * result grid, keeping no copy of the cells. Without a grid, sizes and merge ids are 0, the cell
 * format is null and text() leaves its output as it was. Mind the argument order: some methods
 * take the row first, others the column, while the grid's own cell() takes the column.
 */
#include "LVTGridDataSource.h"

#include "LVTPageLayout.h"
#include "lvtengine/LVTFormatIntf.h"
#include "lvtengine/LVTPrevIntf.h"
#include "lvtengine/LVTPreviewHooksIntf.h"

LVTGridDataSource::LVTGridDataSource() = default;
LVTGridDataSource::~LVTGridDataSource() = default;

void LVTGridDataSource::setGrid(ILVTPrevMatrix2* grid)
{
    m_grid = grid;
    // Comes after the swap, so anything the observer asks for during its reset is already answered
    // by the new grid.
    if (m_observer)
        m_observer->reset();
}

void LVTGridDataSource::addTextHook(ILVTDisplayTextHook* hook)
{
    // Null hooks are dropped here, which lets text() call the stored ones unchecked.
    if (hook)
        m_textHooks.push_back(hook);
}

void LVTGridDataSource::setObserver(LVTDataSourceObserver* observer)
{
    m_observer = observer;
}

ILVTCellFormat* LVTGridDataSource::cellFormat(int row, int column)
{
    if (!m_grid)
        return nullptr;
    ILVTPrevCell2* cell = m_grid->cell(column, row);
    if (!cell)
        return nullptr;
    // Result cells and formats belong to their container and are not counted.
    return cell->cellFormat();
}

void LVTGridDataSource::text(QVariant& out, int column, int row)
{
    if (!m_grid)
        return;
    ILVTPrevCell2* cell = m_grid->cell(column, row);
    if (!cell)
        return;
    out = cell->value();
    // Hooks run in the order they were added, each getting the value as the earlier ones left it.
    for (ILVTDisplayTextHook* hook : m_textHooks)
        hook->displayText(row, column, out);
}

void LVTGridDataSource::alignment(QVariant& out, int column, int row)
{
    ILVTCellFormat* f = cellFormat(row, column);
    out = f ? alignmentFlags(f->getHorzAlignment(), f->getVertAlignment()) : alignmentFlags(0, 0);
}

int LVTGridDataSource::rowCount() { return m_grid ? m_grid->rowCount() : 0; }
int LVTGridDataSource::columnCount() { return m_grid ? m_grid->colCount() : 0; }
int LVTGridDataSource::rowHeight(int row) { return m_grid ? m_grid->rowHeight(row) : 0; }
int LVTGridDataSource::columnWidth(int column) { return m_grid ? m_grid->colWidth(column) : 0; }

int LVTGridDataSource::mergeValue(int row, int column)
{
    if (!m_grid)
        return 0;
    ILVTPrevCell2* cell = m_grid->cell(column, row);
    if (!cell)
        return 0;
    return cell->mergeId();
}

