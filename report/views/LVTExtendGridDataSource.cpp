#include "LVTExtendGridDataSource.h"

#include "LVTCellFormat.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTGridDataSource.h"

void LVTExtendGridDataSource::setExtendGrid(CLVTExtendMatrix* grid)
{
    m_grid = grid;
    m_shown.clear();
    if (grid) {
        const int rows = grid->getRowCount();
        for (int row = 0; row < rows; ++row)
            if (grid->isRowVisible(row))
                m_shown.append(row);
    }
    if (m_observer)
        m_observer->reset();
}

int LVTExtendGridDataSource::shownRow(int row) const
{
    return row >= 0 && row < m_shown.size() ? m_shown.at(row) : -1;
}

CLVTExtendCell* LVTExtendGridDataSource::cellAt(int row, int column) const
{
    const int g = shownRow(row);
    if (!m_grid || g < 0 || column < 0 || column >= m_grid->getColCount())
        return nullptr;
    if (CLVTExtendCell* shown = m_grid->visibleCellAt(column, g))
        return shown;
    return m_grid->extendCell(column, g);
}

CLVTCellFormat* LVTExtendGridDataSource::format(int row, int column) const
{
    CLVTExtendCell* cell = cellAt(row, column);
    return cell ? cell->cellFormat() : nullptr;
}

int LVTExtendGridDataSource::borderWidths(int row, int column)
{
    CLVTCellFormat* f = format(row, column);
    if (!f)
        return 0;
    return packBytes(f->getTopLineWidth(), f->getBottomLineWidth(), f->getLeftLineWidth(), f->getRightLineWidth());
}

int LVTExtendGridDataSource::margins(int row, int column)
{
    CLVTCellFormat* f = format(row, column);
    if (!f)
        return 0;
    return packBytes(f->getTopMargin(), f->getBottomMargin(), f->getLeftMargin(), f->getRightMargin());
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
    out = f ? lvtAlignmentFlags(f->getHorzAlignment(), f->getVertAlignment()) : 0;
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
    CLVTExtendCell* cell = cellAt(row, column);
    if (!cell || (cell->getRowSpan() <= 1 && cell->getColSpan() <= 1))
        return 0;
    return cell->getRow() * m_grid->getColCount() + cell->getCol() + 1;
}

QColor LVTExtendGridDataSource::backColor(int row, int column)
{
    CLVTCellFormat* f = format(row, column);
    return f ? lvtFormatColor(f->getBackColor()) : QColor();
}

QColor LVTExtendGridDataSource::fontColor(int row, int column)
{
    CLVTCellFormat* f = format(row, column);
    return f ? lvtFormatColor(f->getFontColor()) : QColor();
}

QFont LVTExtendGridDataSource::font(int row, int column)
{
    CLVTCellFormat* f = format(row, column);
    return f ? lvtFormatFont(f, 100) : QFont();
}

void LVTExtendGridDataSource::setObserver(LVTDataSourceObserver* observer)
{
    m_observer = observer;
}

bool LVTExtendGridDataSource::isSymbol(int row, int column)
{
    CLVTCellFormat* f = format(row, column);
    return f && f->getHandleSymbol();
}
