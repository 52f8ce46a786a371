/*
 * Collects text lines for the columns first, then for each row directly followed by its cells, and
 * joins them at the end. lineFits decides whether a line's size is printed, breaksAfter supplies
 * the row's break mark, and quoted keeps display text on one line. Grid positions without a cell
 * give no line.
 */
#include "LVTExtendDump.h"

#include <QStringList>

#include "LVTAutoSizer.h"
#include "LVTCellOption.h"
#include "LVTDesignCell.h"
#include "LVTDesignRow.h"
#include "LVTExtendCell.h"
#include "LVTExtendCol.h"
#include "LVTExtendMatrix.h"
#include "LVTExtendRow.h"

namespace {

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Line feeds and backslashes escaped, so that one cell stays on one line.
QString quoted(const QString& text)
{
    QString out = text;
    // Backslashes go first. In the other order the backslash written for a line feed would itself
    // be doubled, and a line feed would read like a typed backslash and n.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Some cell of the row (column) fits itself, so its size depends on font metrics.
bool lineFits(CLVTExtendMatrix* grid, int32_t line, bool isRow)
{
    const int32_t count = isRow ? grid->getColCount() : grid->getRowCount();
    for (int32_t i = 0; i < count; ++i) {
        // extendCell takes the column before the row, so the fixed index is second when a row is
        // scanned and first for a column.
        CLVTExtendCell* cell = isRow ? grid->extendCell(i, line) : grid->extendCell(line, i);
        if (cell && CLVTAutoSizer::fitMode(cell) != 0)
            return true;
    }
    return false;
}

// One cell with the break option is enough to mark the whole row.
bool breaksAfter(CLVTExtendMatrix* grid, int32_t r)
{
    for (int32_t c = 0; c < grid->getColCount(); ++c) {
        CLVTExtendCell* cell = grid->extendCell(c, r);
        if (cell && cell->cellOption() && cell->cellOption()->getBreakAfterRow())
            return true;
    }
    return false;
}

}

QString dumpExtendMatrix(CLVTExtendMatrix* grid)
{
    QStringList lines;
    for (int32_t c = 0; c < grid->getColCount(); ++c) {
        QString line = QStringLiteral("col %1 visible=%2").arg(c).arg(flag(grid->isColVisible(c)));
        if (!lineFits(grid, c, false))
            line += QStringLiteral(" width=%1").arg(grid->getColWidth(c));
        lines << line;
    }
    for (int32_t r = 0; r < grid->getRowCount(); ++r) {
        CLVTExtendRow* row = grid->extendRow(r);
        // A row whose template row is missing or of another class fails this cast and is printed
        // with type=0.
        auto* design = dynamic_cast<CLVTDesignRow*>(row->designRow());
        QString line = QStringLiteral("row %1 visible=%2 level=%3 vlevel=%4 vrow=%5 break=%6 type=%7")
                           .arg(r)
                           .arg(flag(row->isVisible()))
                           .arg(row->level())
                           .arg(row->visibleLevel())
                           .arg(row->visibleRowNumber())
                           .arg(flag(breaksAfter(grid, r)))
                           .arg(design ? design->rowType() : 0);
        if (!lineFits(grid, r, true))
            line += QStringLiteral(" height=%1").arg(row->height());
        lines << line;
        for (int32_t c = 0; c < grid->getColCount(); ++c) {
            CLVTExtendCell* cell = grid->extendCell(c, r);
            if (!cell)
                continue;
            // A cell that comes from no template cell shows a dash as its design.
            lines << QStringLiteral("  %1 design=%2 text=%3 span=%4x%5 covered=%6")
                         .arg(cell->getCellName(),
                              cell->designCell() ? cell->designCell()->getCellName() : QStringLiteral("-"),
                              quoted(cell->displayText()))
                         .arg(cell->getRowSpan())
                         .arg(cell->getColSpan())
                         .arg(flag(cell->isCovered()));
        }
    }
    // The text ends with a line feed, even for a grid without rows and columns.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
