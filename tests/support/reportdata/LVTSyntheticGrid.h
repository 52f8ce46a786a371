#ifndef TESTS_LVTSYNTHETICGRID_H
#define TESTS_LVTSYNTHETICGRID_H

#include <QStringList>
#include <QVector>

class CLVTDesignMatrix;
class CLVTExtendCell;
class CLVTExtendMatrix;
class CLVTMetaData;

// An expanded grid made by hand through the grid's own operations, as a
// translation run would leave it: a report definition whose detail design has
// the given data columns and design rows, and an expanded grid over that design
// that starts with its hidden heading row and grows by addRow. The definition
// shows no page header or footer bands.
class LVTSyntheticGrid
{
public:
    // Column 0 (the hidden heading column) comes first and is not listed.
    LVTSyntheticGrid(const QVector<int>& colWidths, int designRows);
    ~LVTSyntheticGrid();

    CLVTMetaData* metaData() const { return m_meta; }
    CLVTDesignMatrix* design() const { return m_design; }
    CLVTExtendMatrix* grid() const { return m_grid; }

    // Design rows below the count are title rows; columns likewise.
    void setFixedCounts(int rows, int cols);
    void setDesignRowKind(int designRow, int kind);
    // Appends a row made from the design row; its cells from column 1 hold the
    // texts (a missing text leaves the place without a cell). Answers its index.
    int addRow(int designRow, int height, const QStringList& texts);
    // n data rows "r<i>c<j>" of one design row, all of the height.
    void addRows(int designRow, int height, int count);
    void setRowVisible(int row, bool visible);
    void setPageBreakAfter(int row, bool on);
    void setColPageBreak(int col, bool on);
    CLVTExtendCell* cell(int col, int row) const;

private:
    CLVTMetaData* m_meta;
    CLVTDesignMatrix* m_design;
    CLVTExtendMatrix* m_grid;
};

#endif
