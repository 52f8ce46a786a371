/*
 * Sets the common base for report grids: a cell with spans and format, a matrix with sizes and
 * structure changes, and view versions of both that add positions and fixed areas. Code written
 * against the base types also works with the grids that extend them, such as the template grid.
 * Because derived methods follow the inherited ones in the virtual table, a method added to a base
 * here shifts those of each interface built on it, and all of them must be rebuilt together.
 */
#ifndef LVTENGINE_LVTMATRIXINTF_H
#define LVTENGINE_LVTMATRIXINTF_H

#include <QString>
#include <cstdint>

#include "com/ComBase.h"

inline constexpr IID IID_ILVTCell = {0xD76E31DF, 0xF862, 0x48B8, {0x9C, 0xFE, 0x93, 0x11, 0xE9, 0xE5, 0x14, 0xAE}};
inline constexpr IID IID_ILVTMatrix = {0x23392106, 0xB9E9, 0x4931, {0x8F, 0x88, 0x56, 0xC0, 0x6F, 0xA0, 0x37, 0x8C}};
inline constexpr IID IID_ILVTViewCell = {0xF1C80697, 0xF740, 0x444E, {0x87, 0x40, 0x93, 0xEA, 0x92, 0x25, 0x78, 0xED}};
inline constexpr IID IID_ILVTViewMatrix = {0x99939868, 0x3A77, 0x45B6, {0xBE, 0x81, 0x32, 0xE3, 0x03, 0x68, 0xA1, 0xED}};

// Their full declarations are in LVTFormatIntf.h and LVTOptionIntf.h; this header needs only the
// names.
struct ILVTCellFormat;
struct ILVTCellOption;

struct ILVTCell : IUnknown {
    virtual int32_t getColSpan() = 0;
    // One reference added; null when the cell has none.
    virtual ILVTCellFormat* getCellFormat() = 0;
    virtual ILVTCellOption* getCellOption() = 0;
    virtual int32_t getRowSpan() = 0;
    virtual void setColSpan(int32_t n) = 0;
    virtual void setRowSpan(int32_t n) = 0;
protected:
    ~ILVTCell() = default;
};

// A grid of rows, columns and cells; places are addressed column first, from 0.
struct ILVTMatrix : IUnknown {
    virtual int32_t getColCount() = 0;
    virtual int32_t getColData(int32_t col) = 0;
    virtual int32_t getColWidth(int32_t col) = 0;
    virtual int32_t getRowCount() = 0;
    virtual int32_t getRowHeight(int32_t row) = 0;
    virtual int32_t getRowData(int32_t row) = 0;
    // A second number per row, beside getRowData. Columns have just one, so code that copies a row
    // by hand must carry both.
    virtual int32_t getRowData2(int32_t row) = 0;
    virtual void setColData(int32_t col, int32_t value) = 0;
    virtual void setRowData(int32_t row, int32_t value) = 0;
    virtual void setRowData2(int32_t row, int32_t value) = 0;
    virtual void deleteCol(int32_t col) = 0;
    // Later columns move down to close the gap. To delete columns 3 and 5 one by one, take 5
    // first; after deleting 3, the old column 5 is number 4.
    virtual void deleteCols(int32_t col, int32_t count) = 0;
    virtual void deleteRow(int32_t row) = 0;
    virtual void deleteRows(int32_t row, int32_t count) = 0;
    virtual void insertCol(int32_t col) = 0;
    // Column numbers held by a caller from the insertion point on are stale after this.
    virtual void insertCols(int32_t col, int32_t count) = 0;
    virtual void insertRow(int32_t row) = 0;
    virtual void insertRows(int32_t row, int32_t count) = 0;
    // Two places, each column first: (1, 2, 3, 4) means column 1, row 2 and column 3, row 4.
    // unmergeCells takes the same order.
    virtual void mergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) = 0;
    virtual void setColCount(int32_t n) = 0;
    virtual void setColWidth(int32_t col, int32_t width) = 0;
    virtual void setRowCount(int32_t n) = 0;
    virtual void setRowHeight(int32_t row, int32_t height) = 0;
    virtual void unmergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) = 0;
    virtual void moveRow(int32_t from, int32_t to) = 0;
    virtual void moveCol(int32_t from, int32_t to) = 0;
protected:
    ~ILVTMatrix() = default;
};

struct ILVTViewCell : ILVTCell {
    // The cell reports its own place, with title row and column counted, so the first body cell is
    // at column 1, row 1.
    virtual int32_t getCol() = 0;
    virtual bool isCovered() = 0;
    virtual QString getCellName() = 0;
    virtual int32_t getRow() = 0;
    virtual void setCol(int32_t col) = 0;
    virtual void setCovered(bool covered) = 0;
    virtual void setRow(int32_t row) = 0;
protected:
    ~ILVTViewCell() = default;
};

// Row 0 and column 0 are the title row and column.
struct ILVTViewMatrix : ILVTMatrix {
    virtual int32_t getFixedColCount() = 0;
    virtual int32_t getFixedRowCount() = 0;
    virtual void setFixedColCount(int32_t n) = 0;
    virtual void setFixedRowCount(int32_t n) = 0;
protected:
    ~ILVTViewMatrix() = default;
};

#endif
