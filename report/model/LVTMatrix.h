#ifndef LVT_LVTMATRIX_H
#define LVT_LVTMATRIX_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTMatrixIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTCell;
class CLVTCellExprFormatPool;
class CLVTCellFormat;
class CLVTCellFormatPool;
class CLVTCellOption;
class CLVTCellOptionPool;
class CLVTCol;
class CLVTRow;
class CLVTMatrixPrivate;

// The base grid. Operations built from others call them through the interface, so
// a subclass's version runs. Every check comes before the first change.
class CLVTMatrix : public GInterfaceObject, public ILVTMatrix, public IXMLPersistent
{
public:
    // The largest grid a template may describe: a spreadsheet's rows and columns, and
    // cells enough for any report yet far from exhausting memory.
    static constexpr int32_t maxRowCount = 1048576;
    static constexpr int32_t maxColCount = 16384;
    static constexpr qint64 maxCellCount = qint64(4) << 20;
    // What a grid may claim beyond four times the cells it holds: a place of a
    // template grid made takes about 16 KB, so a claim costs at most about 260 MB.
    static constexpr qint64 maxClaimedCells = 16384;

    CLVTMatrix();
    // Sizes with this class's operations: a subclass that makes cells passes 0, 0
    // and sizes itself in its own constructor.
    CLVTMatrix(CLVTCellFormatPool* formatPool, CLVTCellOptionPool* optionPool, int32_t colCount,
               int32_t rowCount);
    ~CLVTMatrix() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    int32_t getColCount() override;
    int32_t getColData(int32_t col) override;
    int32_t getColWidth(int32_t col) override;
    int32_t getRowCount() override;
    int32_t getRowHeight(int32_t row) override;
    int32_t getRowData(int32_t row) override;
    int32_t getRowData2(int32_t row) override;
    void setColData(int32_t col, int32_t value) override;
    void setRowData(int32_t row, int32_t value) override;
    void setRowData2(int32_t row, int32_t value) override;
    void deleteCol(int32_t col) override;
    void deleteCols(int32_t col, int32_t count) override;
    void deleteRow(int32_t row) override;
    void deleteRows(int32_t row, int32_t count) override;
    void insertCol(int32_t col) override;
    void insertCols(int32_t col, int32_t count) override;
    void insertRow(int32_t row) override;
    void insertRows(int32_t row, int32_t count) override;
    void mergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void setColCount(int32_t n) override;
    void setColWidth(int32_t col, int32_t width) override;
    void setRowCount(int32_t n) override;
    void setRowHeight(int32_t row, int32_t height) override;
    void unmergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void moveRow(int32_t from, int32_t to) override;
    void moveCol(int32_t from, int32_t to) override;

    // The base grid makes no cell: a new place holds null.
    virtual CLVTCell* createCell(CLVTCellFormat* format, CLVTCellOption* option);
    virtual CLVTRow* createRow();
    virtual CLVTCol* createCol();

    CLVTCol* col(int32_t index) const;
    CLVTRow* row(int32_t index) const;
    // Null past the end of the row's list; a negative col raises std::out_of_range.
    CLVTCell* cell(int32_t col, int32_t row) const;
    // Replaces (and deletes) the cell at the place, or appends past the end of the row.
    void setCell(int32_t col, int32_t row, CLVTCell* cell);
    void deleteCellOptions();
    void deleteCellFormats();

    CLVTCellFormatPool* cellFormatPool() const;
    void setCellFormatPool(CLVTCellFormatPool* pool);
    CLVTCellExprFormatPool* exprFormatPool() const;
    void setExprFormatPool(CLVTCellExprFormatPool* pool);
    CLVTCellOptionPool* cellOptionPool() const;
    void setCellOptionPool(CLVTCellOptionPool* pool);

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

protected:
    void checkCol(int32_t col) const;
    void checkRow(int32_t row) const;
    // The checks of deleteCols and deleteRows, for subclasses that work before them.
    void checkDeleteCols(int32_t col, int32_t count) const;
    void checkDeleteRows(int32_t row, int32_t count) const;
    // Frees the last count rows (fewer when there are fewer) with no repair of
    // spans or places: for a grid that is going. Returns the rows left.
    int32_t dropLastRows(int32_t count);

private:
    Q_DISABLE_COPY(CLVTMatrix)
    CLVTMatrixPrivate* d;
};

#endif
