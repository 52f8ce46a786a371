#ifndef LVT_LVTPREVMATRIX_H
#define LVT_LVTPREVMATRIX_H

#include <memory>

#include "GInterfaceObject.h"
#include "lvtengine/LVTPrevIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTPrevCell;
class CLVTPrevCellFormats;
class CLVTPrevColList;
class CLVTPrevRowList;
class CLVTPrevMatrixPrivate;

// A grid of a result page: cells row-major in one vector (col + row × colCount),
// one record per column and row. colCount × rowCount cells, colCount column
// records and rowCount row records after every operation.
class CLVTPrevMatrix : public GNoRefInterfaceObject, public ILVTPrevMatrix2, public IXMLPersistent
{
public:
    CLVTPrevMatrix(CLVTPrevCellFormats* formats, int colCount, int rowCount);
    ~CLVTPrevMatrix() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    uint8_t colRightLine(int32_t col) override;
    int32_t lineColor() override;
    ILVTPrevCell2* cell(int32_t col, int32_t row) override;
    int32_t colCount() override;
    int32_t colWidth(int32_t col) override;
    int32_t fixedCols() override;
    int32_t fixedRows() override;
    int32_t left() override;
    uint8_t rowTopLine(int32_t row) override;
    int32_t maxMergeId() override;
    uint8_t rowBottomLine(int32_t row) override;
    int32_t rowCount() override;
    int32_t rowHeight(int32_t row) override;
    uint8_t rowLevel(int32_t row) override;
    int32_t top() override;
    uint8_t colLeftLine(int32_t col) override;
    int32_t insertCol(int32_t index) override;
    int32_t insertRow(int32_t index) override;
    void fitToSize(int32_t width, int32_t height) override;
    void copyColFormat(int32_t source, int32_t target) override;
    void copyRowFormat(int32_t source, int32_t target) override;
    void deleteCol(int32_t col) override;
    void deleteRow(int32_t row) override;
    void moveCol(int32_t from, int32_t to) override;
    void moveRow(int32_t from, int32_t to) override;
    uint8_t rowState(int32_t row) override;
    void setRowState(int32_t row, uint8_t state) override;
    void setColRightLine(int32_t col, uint8_t width) override;
    void setLineColor(int32_t color) override;
    void setColCount(int32_t count) override;
    void setColWidth(int32_t col, int32_t width) override;
    void setFixedCols(int32_t count) override;
    void setFixedRows(int32_t count) override;
    void setLeft(int32_t left) override;
    void setRowTopLine(int32_t row, uint8_t width) override;
    void setRowBottomLine(int32_t row, uint8_t width) override;
    void setRowCount(int32_t count) override;
    void setRowHeight(int32_t row, int32_t height) override;
    void setRowLevel(int32_t row, uint8_t level) override;
    void setTop(int32_t top) override;
    void setColLeftLine(int32_t col, uint8_t width) override;
    // The design column and row of the expanded cell behind the first cell.
    int32_t colSourceValue(int32_t col) override;
    int64_t rowSourceValue(int32_t row) override;

    CLVTPrevCellFormats* formats() const;
    CLVTPrevColList* cols() const;
    CLVTPrevRowList* rows() const;
    CLVTPrevCell* cellAt(int col, int row) const;

    // The last column or row of the merged area through (col, row) in that
    // direction; merge ids alone decide, so touching areas of one id are one.
    int mergeBottom(int col, int row) const;
    int mergeLeft(int col, int row) const;
    int mergeRight(int col, int row) const;
    int mergeTop(int col, int row) const;
    // kind 0 the width, 1 the height, grid lines included; 1 for any other kind.
    int extent(int kind) const;
    // The sizes of first up to, not including, last.
    int colSpanWidth(int first, int last) const;
    int rowSpanHeight(int first, int last) const;
    void raiseLineWidths(int left, int top, int right, int bottom);
    void distributeRowHeights(int pixels, int mode);

    // A "Grid" whose counts disagree with its records or cells, or whose cells
    // name formats outside the pool, raises "文件格式非法" and changes nothing.
    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    Q_DISABLE_COPY(CLVTPrevMatrix)
    std::unique_ptr<CLVTPrevMatrixPrivate> d;
};

#endif
