/*
 * Describes a report template as a grid of cells, through abstract interfaces that hold no data or
 * code of their own. A caller asks the matrix for a cell by place or by address, reads or changes
 * the cell's expressions, types and masters, and then releases it. Sizes, spans and formats come
 * from the view interfaces that the matrix and the cell extend. The order of the virtual methods
 * is the binary layout of each interface, so an implementer and a caller must be built from the
 * same order.
 */
#ifndef LVTENGINE_LVTDESIGNINTF_H
#define LVTENGINE_LVTDESIGNINTF_H

#include <QList>
#include <QString>

#include "LVTMatrixIntf.h"

// QueryInterface matches all 16 bytes of an identifier. Changing one digit makes the request fail
// at run time, with no compile error.
inline constexpr IID IID_ILVTDesignCell = {0x8F80220F, 0xC29E, 0x47B5, {0xA3, 0x39, 0x63, 0xA9, 0x6C, 0x51, 0x39, 0x1A}};
inline constexpr IID IID_ILVTDesignCell2 = {0x451CA2EB, 0x576C, 0x4902, {0x81, 0xA0, 0xC9, 0x29, 0x68, 0x7D, 0x44, 0xB4}};
inline constexpr IID IID_ILVTDesignMatrix = {0xC9F784A8, 0xA447, 0x4365, {0xB6, 0x8E, 0x7F, 0xB1, 0x88, 0xC0, 0x8C, 0x69}};
inline constexpr IID IID_ILVTDesignMatrix2 = {0x48D26123, 0xD233, 0x4E10, {0x91, 0xB8, 0xD0, 0xA5, 0x6A, 0x75, 0xA6, 0x5D}};
inline constexpr IID IID_ILVTImage = {0x3D98D06A, 0xDAC6, 0x477D, {0xB7, 0x5D, 0x6B, 0x4D, 0x3E, 0x56, 0x77, 0x70}};
inline constexpr IID IID_ILVTCellEditStyleInfo = {0x69A6FED5, 0xD4C9, 0x4844, {0xB4, 0x93, 0x6D, 0xCF, 0xE9, 0xB9, 0x2C, 0x52}};
inline constexpr IID IID_ILVTDropDownListCESInfo = {0x6E1D52A4, 0x93B7, 0x4C0E, {0x8F, 0x21, 0x5A, 0x7C, 0x30, 0xD9, 0x14, 0x6B}};

// Names are enough for the pointers used below. Calling a method on a result, or converting it to
// IUnknown*, needs the full type, for example from LVTExprIntf.h for ILVTExprParser2.
struct ILVTExprParser2;
struct ILVTCellExprFormat;
struct ILVTCellExprOption;
struct ILVTExtPropDefs;
// Needed before the list alias, which names the cell type ahead of its definition.
struct ILVTDesignCell2;

// Marker face of a cell that may hold a picture.
struct ILVTImage : IUnknown {
protected:
    // Protected and not virtual: deleting through the interface does not compile, so lifetime goes
    // through Release, and the destructor takes no place in the virtual table.
    ~ILVTImage() = default;
};

// How a cell of a filled report is edited.
struct ILVTCellEditStyleInfo : IUnknown {
    virtual int32_t getEditStyle() = 0;
    virtual void setEditStyle(int32_t style) = 0;
    virtual QString getSavedField() = 0;
    virtual QString getSavedTable() = 0;
    virtual void setSavedField(const QString& field) = 0;
    virtual void setSavedTable(const QString& table) = 0;
protected:
    ~ILVTCellEditStyleInfo() = default;
};

// Derives from IUnknown directly and not from ILVTCellEditStyleInfo, so a holder of one gets to
// the other with QueryInterface; a static_cast between the two does not compile.
struct ILVTDropDownListCESInfo : IUnknown {
    virtual QString getDisplayExpr() = 0;
    virtual QString getValueExpr() = 0;
    virtual void setDisplayExpr(const QString& text) = 0;
    virtual void setValueExpr(const QString& text) = 0;
protected:
    ~ILVTDropDownListCESInfo() = default;
};

using LVTDesignCellList = QList<ILVTDesignCell2*>;

// A cell of a template grid. Interface results carry one added reference.
struct ILVTDesignCell2 : ILVTViewCell {
    virtual QString getPictureText() = 0;
    virtual int32_t getResultDataType() = 0;
    virtual int32_t getDataType() = 0;
    virtual int32_t getExtendType() = 0;
    virtual QString getLeftMasterName() = 0;
    virtual QString getTopMasterName() = 0;
    virtual int32_t getDisplayDataType() = 0;
    virtual QString getDisplayExpr() = 0;
    // The parser behind the display expression, while getDisplayExpr gives only its text. Text
    // stored with the parser's setText is not parsed until compile runs.
    virtual ILVTExprParser2* getDisplayExprParser() = 0;
    virtual int32_t getEditStyle() = 0;
    virtual ILVTCellExprFormat* getCellExprFormat() = 0;
    virtual ILVTCellExprOption* getCellExprOption() = 0;
    // Kept apart from getExtendType, with its own setter. Code that reads one value must not
    // assume that the other agrees.
    virtual int32_t getActualExtendType() = 0;
    virtual ILVTExtPropDefs* getExtProps() = 0;
    // Returns the cell itself, where getLeftMasterName returns only text. The cell has to be
    // released after use; the name needs nothing.
    virtual ILVTDesignCell2* getLeftMaster() = 0;
    virtual ILVTDesignCell2* getTopMaster() = 0;
    // Typed as plain IUnknown, so a caller must query for the interface it wants. The queried
    // pointer has its own reference, and both must be released.
    virtual IUnknown* getBoundDataSource() = 0;
    virtual IUnknown* getBoundTable() = 0;
    virtual QString getValueExpr() = 0;
    virtual ILVTExprParser2* getValueExprParser() = 0;
    virtual void loadPictureFile(const QString& path) = 0;
    virtual void setPictureText(const QString& text) = 0;
    virtual void setResultDataType(int32_t type) = 0;
    virtual void setDataType(int32_t type) = 0;
    virtual void setExtendType(int32_t type) = 0;
    virtual void setLeftMasterName(const QString& name) = 0;
    virtual void setTopMasterName(const QString& name) = 0;
    virtual void setDisplayExpr(const QString& text) = 0;
    virtual void setEditStyle(int32_t kind) = 0;
    virtual void setActualExtendType(int32_t type) = 0;
    virtual void setLeftMaster(ILVTDesignCell2* cell) = 0;
    virtual void setTopMaster(ILVTDesignCell2* cell) = 0;
    virtual void setValueExpr(const QString& text) = 0;
    virtual QString getListDisplayExpr() = 0;
    virtual QString getListValueExpr() = 0;
    virtual void setListDisplayExpr(const QString& text) = 0;
    virtual void setListValueExpr(const QString& text) = 0;
    // A plain Qt list and not a counted interface, so Release does not apply to the list object.
    virtual LVTDesignCellList* getLeftSlaves() = 0;
    virtual void setLeftSlaves(LVTDesignCellList* list) = 0;
    virtual LVTDesignCellList* getTopSlaves() = 0;
    virtual void setTopSlaves(LVTDesignCellList* list) = 0;
protected:
    ~ILVTDesignCell2() = default;
};

// A template grid; cells come back with one added reference, null when none.
struct ILVTDesignMatrix2 : ILVTViewMatrix {
    // Column comes first: getCell(2, 5) is column 2, row 5. Both arguments are int32_t, so
    // swapping them compiles and addresses another place. Test for null before using the result.
    virtual ILVTDesignCell2* getCell(int32_t col, int32_t row) = 0;
    virtual ILVTDesignCell2* getCellByName(const QString& address) = 0;
    virtual bool getColPageTotal(int32_t col) = 0;
    virtual ILVTExprParser2* getExprParser() = 0;
    // Balance this reference separately, even when the result is the same cell that getCell
    // returned.
    virtual ILVTDesignCell2* getMergedCell(int32_t col, int32_t row) = 0;
    // Level and expanded state are texts, whereas the row type is a number.
    virtual QString getRowLevel(int32_t row) = 0;
    virtual QString getRowExpanded(int32_t row) = 0;
    virtual int32_t getRowType(int32_t row) = 0;
    virtual void setCell(int32_t col, int32_t row, ILVTDesignCell2* cell) = 0;
    virtual void setColPageTotal(int32_t col, bool flag) = 0;
    virtual void setRowLevel(int32_t row, const QString& text) = 0;
    virtual void setRowExpanded(int32_t row, const QString& text) = 0;
    virtual void setRowType(int32_t row, int32_t value) = 0;
    // A new list; the caller deletes it.
    virtual QList<int32_t>* getRowGroupRows(int32_t row) = 0;
protected:
    ~ILVTDesignMatrix2() = default;
};

#endif
