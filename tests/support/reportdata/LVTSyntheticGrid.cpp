/*
 * Builds an expanded report grid by hand, without a translation run. The constructor makes a
 * report definition, sizes its detail design and lays an expanded grid over it; addRow() then
 * appends rows whose cells take their format and options from a design row. Column 0 and row 0 are
 * headings in both, so data starts at index 1.
 */
#include "LVTSyntheticGrid.h"

#include "LVTBand.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTDesignRow.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTExtendRow.h"
#include "LVTMetaData.h"
#include "LVTPageBands.h"

LVTSyntheticGrid::LVTSyntheticGrid(const QVector<int>& colWidths, int designRows)
    : m_meta(new CLVTMetaData(0))
{
    m_meta->AddRef();
    // No page bands: the grid stands for the detail alone.
    m_meta->pageBands()->header()->setDisplayType(0);
    m_meta->pageBands()->footer()->setDisplayType(0);
    m_design = m_meta->detailBand()->firstItemMatrix();
    // One more than the widths given, for the heading column: widths 50 and 80 make three columns
    // of 0, 50 and 80.
    m_design->setColCount(colWidths.count() + 1);
    m_design->setRowCount(qMax(designRows, 1));
    m_design->setColWidth(0, 0);
    for (int c = 0; c < colWidths.count(); ++c)
        m_design->setColWidth(c + 1, colWidths.at(c));
    m_design->setRowHeight(0, 0);
    m_grid = new CLVTExtendMatrix(m_design);
    m_grid->AddRef();
    m_grid->setMetaData(m_meta);
    m_grid->setRowCount(1);
    m_grid->setFixedRowCount(1);
    m_grid->setFixedColCount(1);
    for (int c = 0; c <= colWidths.count(); ++c)
        m_grid->setColWidth(c, m_design->getColWidth(c));
}

LVTSyntheticGrid::~LVTSyntheticGrid()
{
    // The grid goes before the definition whose design it was built on. The design came from the
    // detail band and is not released here.
    m_grid->Release();
    m_meta->Release();
}

void LVTSyntheticGrid::setFixedCounts(int rows, int cols)
{
    // Design and expanded grid each hold their own counts, so both are set to keep them in step.
    m_design->setFixedRowCount(rows);
    m_design->setFixedColCount(cols);
    m_grid->setFixedRowCount(rows);
    m_grid->setFixedColCount(cols);
}

void LVTSyntheticGrid::setDesignRowKind(int designRow, int kind)
{
    m_design->setRowType(designRow, kind);
}

int LVTSyntheticGrid::addRow(int designRow, int height, const QStringList& texts)
{
    // The count before the insert is the new row's index. The constructor leaves one row, so the
    // first call answers 1.
    const int row = m_grid->getRowCount();
    m_grid->insertRow(row);
    m_grid->setRowHeight(row, height);
    m_grid->extendRow(row)->setDesignRow(m_design->designRow(designRow));
    // Text i goes to column i + 1. In a grid of three columns the texts 0 and 1 find a place and a
    // third is dropped.
    for (int i = 0; i < texts.count() && i + 1 < m_grid->getColCount(); ++i) {
        CLVTDesignCell* design = m_design->designCell(i + 1, designRow);
        auto* cell = new CLVTExtendCell(design->cellFormat(), design->cellOption());
        cell->setDesignCell(design);
        // placeCell() is handed the cell alone, so its column and row are set beforehand.
        cell->setCol(i + 1);
        cell->setRow(row);
        cell->setText(texts.at(i));
        m_grid->placeCell(cell);
    }
    return row;
}

void LVTSyntheticGrid::addRows(int designRow, int height, int count)
{
    const int cols = m_grid->getColCount() - 1;
    for (int i = 0; i < count; ++i) {
        QStringList texts;
        // Numbering starts anew with each call, whatever rows exist: the second row's second cell
        // is "r2c2".
        for (int c = 1; c <= cols; ++c)
            texts << QStringLiteral("r%1c%2").arg(i + 1).arg(c);
        addRow(designRow, height, texts);
    }
}

void LVTSyntheticGrid::setRowVisible(int row, bool visible)
{
    m_grid->setRowVisible(row, visible);
}

void LVTSyntheticGrid::setPageBreakAfter(int row, bool on)
{
    m_grid->setRowMark(row, on);
}

void LVTSyntheticGrid::setColPageBreak(int col, bool on)
{
    m_grid->setColMark(col, on);
}

CLVTExtendCell* LVTSyntheticGrid::cell(int col, int row) const
{
    return m_grid->extendCell(col, row);
}
