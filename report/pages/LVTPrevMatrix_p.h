/*
 * Holds the grid's state: cells in one vector, column and row records beside it, and the accessors
 * that turn coordinates into entries.
 */
#ifndef LVT_LVTPREVMATRIX_P_H
#define LVT_LVTPREVMATRIX_P_H

#include <memory>
#include <vector>

#include "LVTIntList.h"
#include "LVTPrevCell.h"

class CLVTPrevCellFormats;

class CLVTPrevMatrixPrivate
{
public:
    int lineColor = 2;
    int top = 0;
    int left = 0;
    std::vector<std::unique_ptr<CLVTPrevCell>> cells;
    int colCount = 0;
    int rowCount = 0;
    CLVTPrevColList cols;
    CLVTPrevRowList rows;
    CLVTPrevCellFormats* formats = nullptr;
    int fixedCols = 0;
    int fixedRows = 0;

    void checkCol(int col) const;
    void checkRow(int row) const;
    // With 4 columns, (2, 3) is entry 2 + 3 × 4 = 14. Unlike colAt and rowAt this checks nothing,
    // so callers must pass valid coordinates: column 4 of row 0 would give the first cell of row
    // 1.
    CLVTPrevCell* at(int col, int row) const { return cells[size_t(col + row * colCount)].get(); }
    CLVTPrevCol* colAt(int col)
    {
        checkCol(col);
        return cols.col(col);
    }
    CLVTPrevRow* rowAt(int row)
    {
        checkRow(row);
        return rows.row(row);
    }
    // The last place from (col, row) stepping by (dc, dr) while the merge id holds.
    int walkMerge(int col, int row, int dc, int dr) const;
};

[[noreturn]] void raiseColRange();
[[noreturn]] void raiseRowRange();

#endif
