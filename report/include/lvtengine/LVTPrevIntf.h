/*
 * Declares the result side of a report: grids of cells that already hold their texts and pictures,
 * and the pool of formats for those cells. A page hands out its grids through ILVTPage::matrix, a
 * grid hands out a cell by its place, and a cell gives its value, pictures and format. The pool
 * comes from ILVTPageContainer::cellFormats, so it spans the pages of one container. Geometry and
 * border lines belong to the rows and columns of the grid, not to the cells.
 */
#ifndef LVTENGINE_LVTPREVINTF_H
#define LVTENGINE_LVTPREVINTF_H

#include <QString>
#include <cstdint>

#include "com/ComBase.h"

class QPainter;
struct ILVTCellFormat;

inline constexpr IID IID_ILVTCellFormats = {0x2C0C1814, 0xCEFD, 0x4719, {0xBE, 0xE6, 0x8A, 0x72, 0xF2, 0x2C, 0xF7, 0x10}};
inline constexpr IID IID_ILVTPrevCell = {0x673DB6D3, 0x99CC, 0x4F02, {0x86, 0x66, 0xD4, 0x41, 0xFF, 0xF0, 0xCC, 0x3C}};
inline constexpr IID IID_ILVTPrevCell2 = {0x790CABA2, 0x2C02, 0x49D9, {0xB2, 0x91, 0x98, 0x52, 0x7D, 0x7C, 0x3E, 0xB5}};
inline constexpr IID IID_ILVTPrevMatrix = {0xE0E0A3A5, 0xA204, 0x4408, {0x96, 0x3D, 0x23, 0x4B, 0x09, 0x25, 0x8F, 0x81}};
inline constexpr IID IID_ILVTPrevMatrix2 = {0x6DC741D4, 0x355F, 0x4831, {0xB9, 0xC5, 0x54, 0x87, 0x2C, 0xCD, 0x0D, 0xC9}};

// The pool of result cell formats of one page container; not counted.
struct ILVTCellFormats : IUnknown {
    // The pool is not counted, so holding a pointer to it does not keep it alive; use it only
    // while its page container lives.
    virtual int32_t count() = 0;
    // No reference added; an index outside the pool is the standard range error.
    virtual ILVTCellFormat* format(int32_t index) = 0;
protected:
    ~ILVTCellFormats() = default;
};

// One cell of a result grid. Both identifiers of the cell answer this face.
struct ILVTPrevCell2 : IUnknown {
    virtual QString backImageText() = 0;
    virtual ILVTCellFormat* cellFormat() = 0;
    virtual QString imageText() = 0;
    virtual int32_t dataType() = 0;
    // Page numbers are filled in when a run ends, and a page-count macro reads as empty until
    // then, so the text of such a cell is not final while pages are still being made.
    virtual bool includePageMacro() = 0;
    virtual int32_t mergeId() = 0;
    virtual bool numAutoWrap() = 0;
    virtual QString value() = 0;
    // An empty text removes the picture.
    virtual void setBackImage(const QString& text) = 0;
    virtual void setImage(const QString& text) = 0;
    virtual void setDataType(int32_t type) = 0;
    virtual void setMergeId(int32_t id) = 0;
    virtual void setNumAutoWrap(bool wrap) = 0;
    virtual void setValue(const QString& value) = 0;
    // False when there is no picture to draw.
    virtual bool paintBackImage(QPainter* painter, int32_t left, int32_t top, int32_t right,
                                int32_t bottom, double scale) = 0;
    // Draws nothing.
    virtual bool paintContent(QPainter* painter, int32_t left, int32_t top, int32_t right,
                              int32_t bottom, double scale) = 0;
protected:
    ~ILVTPrevCell2() = default;
};

// A grid of a result page, in screen pixels at 100 %. Places are (column, row).
// Checked indexes raise "获取列信息时发生访问越界！" and "获取行信息时发生存取访问越界！".
struct ILVTPrevMatrix2 : IUnknown {
    virtual uint8_t colRightLine(int32_t col) = 0;
    virtual int32_t lineColor() = 0;
    // The column comes first, while ILVTDisplayTextHook::displayText takes the row first. Both are
    // plain integers, so swapped arguments still compile: cell(3, 1) is column 3 of row 1, and
    // cell(1, 3) is another cell.
    virtual ILVTPrevCell2* cell(int32_t col, int32_t row) = 0;
    virtual int32_t colCount() = 0;
    virtual int32_t colWidth(int32_t col) = 0;
    virtual int32_t fixedCols() = 0;
    virtual int32_t fixedRows() = 0;
    virtual int32_t left() = 0;
    virtual uint8_t rowTopLine(int32_t row) = 0;
    virtual int32_t maxMergeId() = 0;
    virtual uint8_t rowBottomLine(int32_t row) = 0;
    virtual int32_t rowCount() = 0;
    virtual int32_t rowHeight(int32_t row) = 0;
    virtual uint8_t rowLevel(int32_t row) = 0;
    virtual int32_t top() = 0;
    virtual uint8_t colLeftLine(int32_t col) = 0;
    virtual int32_t insertCol(int32_t index) = 0;
    virtual int32_t insertRow(int32_t index) = 0;
    virtual void fitToSize(int32_t width, int32_t height) = 0;
    virtual void copyColFormat(int32_t source, int32_t target) = 0;
    virtual void copyRowFormat(int32_t source, int32_t target) = 0;
    virtual void deleteCol(int32_t col) = 0;
    // Later rows move up by one, so delete several rows from the last back: once row 4 is gone,
    // the former row 5 answers to 4.
    virtual void deleteRow(int32_t row) = 0;
    virtual void moveCol(int32_t from, int32_t to) = 0;
    virtual void moveRow(int32_t from, int32_t to) = 0;
    virtual uint8_t rowState(int32_t row) = 0;
    virtual void setRowState(int32_t row, uint8_t state) = 0;
    // Line widths, row states and row levels are single bytes. A larger integer is cut down
    // silently on the way in: 256 arrives as 0 and 257 as 1.
    virtual void setColRightLine(int32_t col, uint8_t width) = 0;
    virtual void setLineColor(int32_t color) = 0;
    virtual void setColCount(int32_t count) = 0;
    virtual void setColWidth(int32_t col, int32_t width) = 0;
    virtual void setFixedCols(int32_t count) = 0;
    virtual void setFixedRows(int32_t count) = 0;
    virtual void setLeft(int32_t left) = 0;
    virtual void setRowTopLine(int32_t row, uint8_t width) = 0;
    virtual void setRowBottomLine(int32_t row, uint8_t width) = 0;
    virtual void setRowCount(int32_t count) = 0;
    virtual void setRowHeight(int32_t row, int32_t height) = 0;
    virtual void setRowLevel(int32_t row, uint8_t level) = 0;
    virtual void setTop(int32_t top) = 0;
    virtual void setColLeftLine(int32_t col, uint8_t width) = 0;
    virtual int32_t colSourceValue(int32_t col) = 0;
    // Wider than colSourceValue: storing the result in an int32_t would lose the upper half of a
    // large value.
    virtual int64_t rowSourceValue(int32_t row) = 0;
protected:
    ~ILVTPrevMatrix2() = default;
};

#endif
