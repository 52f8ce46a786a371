#ifndef LVT_LVTVIEWMATRIX_H
#define LVT_LVTVIEWMATRIX_H

#include "LVTMatrix.h"

class CLVTViewCell;

// A grid that is shown and printed: its cells know their places, which it keeps
// right through insertions, deletions and moves, and merged areas are repaired
// when lines under them are deleted. Row 0 and column 0 are the titles.
class CLVTViewMatrix : public CLVTMatrix, public ILVTViewMatrix
{
public:
    CLVTViewMatrix();
    CLVTViewMatrix(CLVTCellFormatPool* formatPool, CLVTCellOptionPool* optionPool, int32_t colCount,
                   int32_t rowCount);
    ~CLVTViewMatrix() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CLVTMatrix::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CLVTMatrix::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    int32_t getColCount() override { return CLVTMatrix::getColCount(); }
    int32_t getColData(int32_t col) override { return CLVTMatrix::getColData(col); }
    int32_t getColWidth(int32_t col) override { return CLVTMatrix::getColWidth(col); }
    int32_t getRowCount() override { return CLVTMatrix::getRowCount(); }
    int32_t getRowHeight(int32_t row) override { return CLVTMatrix::getRowHeight(row); }
    int32_t getRowData(int32_t row) override { return CLVTMatrix::getRowData(row); }
    int32_t getRowData2(int32_t row) override { return CLVTMatrix::getRowData2(row); }
    void setColData(int32_t col, int32_t value) override { CLVTMatrix::setColData(col, value); }
    void setRowData(int32_t row, int32_t value) override { CLVTMatrix::setRowData(row, value); }
    void setRowData2(int32_t row, int32_t value) override { CLVTMatrix::setRowData2(row, value); }
    void deleteCol(int32_t col) override { CLVTMatrix::deleteCol(col); }
    void deleteRow(int32_t row) override { CLVTMatrix::deleteRow(row); }
    void insertCol(int32_t col) override { CLVTMatrix::insertCol(col); }
    void insertRow(int32_t row) override { CLVTMatrix::insertRow(row); }
    void mergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override { CLVTMatrix::mergeCells(col1, row1, col2, row2); }
    void setColCount(int32_t n) override { CLVTMatrix::setColCount(n); }
    void setColWidth(int32_t col, int32_t width) override { CLVTMatrix::setColWidth(col, width); }
    void setRowCount(int32_t n) override { CLVTMatrix::setRowCount(n); }
    void setRowHeight(int32_t row, int32_t height) override { CLVTMatrix::setRowHeight(row, height); }
    void unmergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override { CLVTMatrix::unmergeCells(col1, row1, col2, row2); }
    void deleteCols(int32_t col, int32_t count) override;
    void deleteRows(int32_t row, int32_t count) override;
    void insertCols(int32_t col, int32_t count) override;
    void insertRows(int32_t row, int32_t count) override;
    void moveRow(int32_t from, int32_t to) override;
    void moveCol(int32_t from, int32_t to) override;

    int32_t getFixedColCount() override { return m_fixedColCount; }
    int32_t getFixedRowCount() override { return m_fixedRowCount; }
    void setFixedColCount(int32_t n) override { m_fixedColCount = n; }
    void setFixedRowCount(int32_t n) override { m_fixedRowCount = n; }

    CLVTViewCell* viewCell(int32_t col, int32_t row) const;
    // The visible cell that covers the place; the place's own cell (or null) when none does.
    CLVTViewCell* mergedCellAt(int32_t col, int32_t row) const;
    // "非法单元格表达式" for a malformed address; null for a column outside the row.
    CLVTViewCell* cellByAddress(const QString& address) const;

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    // Gives every present cell from the first row (column) on its place.
    void renumberRows(int32_t fromRow);
    void renumberCols(int32_t fromCol);
    void repairRowSpans(int32_t row, int32_t count);
    void repairColSpans(int32_t col, int32_t count);

    int32_t m_fixedColCount = 1;
    int32_t m_fixedRowCount = 1;
};

#endif
