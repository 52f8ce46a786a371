#ifndef LVT_LVTEXTENDMATRIX_H
#define LVT_LVTEXTENDMATRIX_H

#include <QList>
#include <QVector>

#include "LVTViewMatrix.h"
#include "lvtengine/LVTExprIntf.h"
#include "lvtengine/LVTPageBuilderIntf.h"

class CLVTDesignMatrix;
class CLVTExtendCell;
class CLVTExtendCol;
class CLVTExtendRow;
class CLVTExtendMatrixPrivate;
struct ILVTMetaData2;

// The grid a report run fills: a copy of the template's grid grown by the data.
// Every row it makes is a CLVTExtendRow and every column a CLVTExtendCol, also
// when lines are inserted later. It owns its rows, columns and cells.
class CLVTExtendMatrix : public CLVTViewMatrix, public ILVTExtendMatrix2, public ILVTSteppedRelease
{
public:
    // An empty grid sharing the template's pools.
    CLVTExtendMatrix(CLVTCellFormatPool* formatPool, CLVTCellOptionPool* optionPool);
    // A cell-for-cell copy of a template grid, which must outlive it: every shown
    // template cell but those of row 0 and column 0 gives a cell bound to it, whose
    // masters are the copies of the template cell's masters.
    explicit CLVTExtendMatrix(CLVTDesignMatrix* design);
    ~CLVTExtendMatrix() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CLVTViewMatrix::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CLVTViewMatrix::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;
    // What expressions ask of the grid.
    int32_t rowCount() override { return getRowCount(); }
    int32_t colCount() override { return getColCount(); }
    bool releaseStep(int32_t budgetMs) override;

    CLVTDesignMatrix* designMatrix() const;

    CLVTRow* createRow() override;
    CLVTCol* createCol() override;
    void deleteCols(int32_t col, int32_t count) override;
    void deleteRows(int32_t row, int32_t count) override;

    CLVTExtendRow* extendRow(int32_t row) const;
    CLVTExtendCol* extendCol(int32_t col) const;
    // Null for a place without an extend cell, also past the end of the row.
    CLVTExtendCell* extendCell(int32_t col, int32_t row) const;
    CLVTExtendCell* extendCellByName(const QString& address) const;
    // The cell at the place, or the merged cell covering it.
    CLVTExtendCell* visibleCellAt(int32_t col, int32_t row) const;
    // Puts the cell at its own column and row.
    void placeCell(CLVTExtendCell* cell);

    bool isColVisible(int32_t col) const;
    void setColVisible(int32_t col, bool visible);
    bool isRowVisible(int32_t row) const;
    void setRowVisible(int32_t row, bool visible);
    int32_t visibleLevel(int32_t row) const;
    void setVisibleLevel(int32_t row, int32_t level);
    bool isRowExpanded(int32_t row) const;
    void setRowExpanded(int32_t row, int32_t expanded);
    bool rowMark(int32_t row) const;
    void setRowMark(int32_t row, bool mark);
    bool colMark(int32_t col) const;
    void setColMark(int32_t col, bool mark);
    // The automatically computed level of a row.
    int32_t rowTag(int32_t row) const;
    void setRowTag(int32_t row, int32_t tag);

    // Read through the template's lines; a line without one answers its own size.
    int32_t designRowHeight(int32_t row) const;
    int32_t designColWidth(int32_t col) const;
    void setDesignRowHeight(int32_t row, int32_t height);
    void setDesignColWidth(int32_t col, int32_t width);
    // The row's template row has row type 1 (a page-total row).
    bool isHiddenDesignRow(int32_t row) const;
    // The index of the row's template row in the template grid, -1 without one.
    int32_t designRowIndex(int32_t row) const;

    bool definitionFlag() const;
    void setDefinitionFlag(bool flag);
    ILVTMetaData2* metaData() const;
    void setMetaData(ILVTMetaData2* metaData);

    // Merge identities: per place, 0 for a cell of its own, else a number shared by
    // the places of one merged cell. Rebuilt after lines change, before fitting.
    void buildLineCellLists();
    int lineCellId(int32_t col, int32_t row) const;
    // The origin of the merged cell at the place, walking left and then up.
    void mergeOrigin(int32_t& col, int32_t& row) const;

    // Deletes the row (column) with the rows (columns) of every cell its cells
    // master, recursively, from the last up; takes the deleted cells out of cells
    // and out of their masters' groups; with dropFormats lets their formats and
    // options go. Answers the smallest deleted index.
    int32_t deleteExtendRow(int32_t row, QList<CLVTExtendCell*>* cells, bool dropFormats);
    int32_t deleteExtendCol(int32_t col, QList<CLVTExtendCell*>* cells, bool dropFormats);

    // Evaluates the cell again with everything that depends on it, following
    // the cells that master it by row level.
    void recalculate(CLVTExtendCell* cell);
    // Confines the cell lists of the cell's value to the rows, or to the block
    // of rows and columns (all bounds 0: their own conditions again), then
    // evaluates it afresh. Page totals are made this way. Nothing for a place
    // without a template cell.
    void recalculateWithCellListFilter(int32_t col, int32_t row, const QList<int32_t>& rows, int32_t unused,
                                       int32_t rowFrom, int32_t rowTo, int32_t colFrom, int32_t colTo);

    // Grow a visible row (column) to fit the cells that ask for it.
    void autoFitRowHeight(int32_t row);
    void autoFitColWidth(int32_t col);

private:
    Q_DISABLE_COPY(CLVTExtendMatrix)
    void dropCellsOnLine(bool rows, int32_t line, bool dropFormats);
    int32_t deleteExtendLine(bool rows, int32_t index, QList<CLVTExtendCell*>* cells, bool dropFormats);
    CLVTExtendMatrixPrivate* d;
};

#endif
