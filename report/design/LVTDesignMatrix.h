/*
 * Declares the template grid as a view matrix that can also be driven through ILVTDesignMatrix2.
 * Sizes, widths and row data stay in the view matrix, and the overrides for them only forward. The
 * work added here lies in the structural edits, the merge and master functions, and the XML pair.
 * Internal code uses the typed accessors such as designCell, while interface callers get the same
 * cells through getCell and getCellByName.
 */
#ifndef LVT_LVTDESIGNMATRIX_H
#define LVT_LVTDESIGNMATRIX_H

#include <QList>

#include "lvtengine/LVTComPtr.h"
#include "LVTViewMatrix.h"
#include "lvtengine/LVTDesignIntf.h"

// Forward declarations are enough here, as the header uses these types only through pointers and
// the smart pointer.
class CLVTDesignCell;
class CLVTDesignCol;
class CLVTDesignRow;
class CLVTExprParser;

// The grid of a template: every place holds a design cell. It keeps merged
// areas and master links right through edits, and finds the masters in force.
class CLVTDesignMatrix : public CLVTViewMatrix, public ILVTDesignMatrix2
{
public:
    // 5 rows and 5 columns of design cells.
    CLVTDesignMatrix();
    ~CLVTDesignMatrix() override;

    // Calls through either base end in the one reference count of CLVTViewMatrix, so a grid held
    // through both lives until the last holder lets go.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CLVTViewMatrix::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CLVTViewMatrix::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // These forwards keep no second copy of any value, so a change made through the interface is
    // seen by the view matrix at once.
    int32_t getColCount() override { return CLVTViewMatrix::getColCount(); }
    int32_t getColData(int32_t col) override { return CLVTViewMatrix::getColData(col); }
    int32_t getColWidth(int32_t col) override { return CLVTViewMatrix::getColWidth(col); }
    int32_t getRowCount() override { return CLVTViewMatrix::getRowCount(); }
    int32_t getRowHeight(int32_t row) override { return CLVTViewMatrix::getRowHeight(row); }
    int32_t getRowData(int32_t row) override { return CLVTViewMatrix::getRowData(row); }
    int32_t getRowData2(int32_t row) override { return CLVTViewMatrix::getRowData2(row); }
    void setColData(int32_t col, int32_t value) override { CLVTViewMatrix::setColData(col, value); }
    void setRowData(int32_t row, int32_t value) override { CLVTViewMatrix::setRowData(row, value); }
    void setRowData2(int32_t row, int32_t value) override { CLVTViewMatrix::setRowData2(row, value); }
    void setColCount(int32_t n) override { CLVTViewMatrix::setColCount(n); }
    void setColWidth(int32_t col, int32_t width) override { CLVTViewMatrix::setColWidth(col, width); }
    void setRowCount(int32_t n) override { CLVTViewMatrix::setRowCount(n); }
    void setRowHeight(int32_t row, int32_t height) override { CLVTViewMatrix::setRowHeight(row, height); }
    int32_t getFixedColCount() override { return CLVTViewMatrix::getFixedColCount(); }
    int32_t getFixedRowCount() override { return CLVTViewMatrix::getFixedRowCount(); }
    void setFixedColCount(int32_t n) override { CLVTViewMatrix::setFixedColCount(n); }
    void setFixedRowCount(int32_t n) override { CLVTViewMatrix::setFixedRowCount(n); }

    // The forms for a single line rewrite the cells' expression texts. The forms with a count take
    // care of master links or merged areas instead and do not call that rewrite themselves.
    void deleteCol(int32_t col) override;
    void deleteCols(int32_t col, int32_t count) override;
    void deleteRow(int32_t row) override;
    void deleteRows(int32_t row, int32_t count) override;
    void insertCol(int32_t col) override;
    void insertCols(int32_t col, int32_t count) override;
    void insertRow(int32_t row) override;
    void insertRows(int32_t row, int32_t count) override;
    // Both corners are inclusive, with col1 and row1 as the upper left; reversed corners would
    // leave the loops over the area empty.
    void mergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void unmergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void moveRow(int32_t from, int32_t to) override;
    void moveCol(int32_t from, int32_t to) override;

    // Gives null for a place or address without a design cell.
    ILVTDesignCell2* getCell(int32_t col, int32_t row) override;
    ILVTDesignCell2* getCellByName(const QString& address) override;
    bool getColPageTotal(int32_t col) override;
    ILVTExprParser2* getExprParser() override;
    ILVTDesignCell2* getMergedCell(int32_t col, int32_t row) override;
    QString getRowLevel(int32_t row) override;
    QString getRowExpanded(int32_t row) override;
    int32_t getRowType(int32_t row) override;
    // The grid overwrites the cell's owner, column and row, so one cell object should not be put
    // in two places.
    void setCell(int32_t col, int32_t row, ILVTDesignCell2* cell) override;
    void setColPageTotal(int32_t col, bool flag) override;
    void setRowLevel(int32_t row, const QString& text) override;
    void setRowExpanded(int32_t row, const QString& text) override;
    void setRowType(int32_t row, int32_t value) override;
    QList<int32_t>* getRowGroupRows(int32_t row) override;

    // Factory hooks that make the base grid hold design cells, rows and columns. designCell,
    // designRow and designCol depend on them, since their casts give null for other types.
    CLVTCell* createCell(CLVTCellFormat* format, CLVTCellOption* option) override;
    CLVTRow* createRow() override;
    CLVTCol* createCol() override;

    CLVTDesignCell* designCell(int32_t col, int32_t row) const;
    CLVTDesignCell* designCellByAddress(const QString& address) const;
    CLVTDesignRow* designRow(int32_t row) const;
    CLVTDesignCol* designCol(int32_t col) const;
    // Borrowed pointer; the grid keeps its own reference in m_parser.
    CLVTExprParser* exprParser() const { return m_parser.get(); }

    // The cell's area from its spans: the cell itself uncovered, every other
    // design cell inside the grid covered by it.
    void applyMerge(CLVTDesignCell* cell);
    // Starts from cells not marked covered, so covered flags have to be right before the call.
    void applyAllMerges();
    // The masters in force; "左主格循环引用" / "上主格循环引用" for a cell on its own chain.
    CLVTDesignCell* actualLeftMaster(CLVTDesignCell* cell) const;
    // The result depends on the extend types in force, so it can differ before and after
    // resetForTranslation.
    CLVTDesignCell* actualTopMaster(CLVTDesignCell* cell) const;
    // Before each run: flags, types, slave and dependent lists, masters from their names.
    void resetForTranslation();
    // Adds to list and leaves what is already in it.
    void findCellsUsing(const QString& text, QList<CLVTDesignCell*>& list) const;

    // Expects a grid element as written by saveToXML; a Cell entry without Row or Col is read as 0
    // for that value.
    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    // The range is first up to but not including first + count, taken as rows when rows is true
    // and as columns otherwise.
    void cleanUpMasters(int32_t first, int32_t count, bool rows);
    // A list built anew on each call, so it does not follow later edits of the grid.
    QList<CLVTDesignCell*> designCells() const;

    // Created in the constructor and held for the life of the grid.
    LVTComPtr<CLVTExprParser> m_parser;
};

#endif
