/*
 * Defines how a cell looks in two forms: plain values, and report expressions that produce those
 * values. An expression format is filled with texts by index, prepared, and then applied to a
 * plain format, which receives the results. Reading the plain format afterwards gives the values
 * for drawing or export. Neither interface holds state itself; the implementing objects do.
 */
#ifndef LVTENGINE_LVTFORMATINTF_H
#define LVTENGINE_LVTFORMATINTF_H

#include <QString>
#include <cstdint>

#include "com/ComBase.h"

inline constexpr IID IID_ILVTCellFormat = {0x73FC6206, 0x4F03, 0x49C0, {0xA1, 0x9F, 0x04, 0x71, 0x31, 0xB1, 0x65, 0xC7}};
inline constexpr IID IID_ILVTCellExprFormat = {0x0A7AAF5E, 0x7CEF, 0x4E01, {0xA7, 0xA3, 0xBC, 0x34, 0x43, 0x2E, 0x60, 0xBA}};

// Only pointers to the parser are passed here. A caller that uses one includes LVTExprIntf.h.
struct ILVTExprParser2;

// The plain format of a cell. Widths, margins and the font size keep the low 8 bits
// their setter receives; colours are ARGB with alpha highest.
struct ILVTCellFormat : IUnknown {
    virtual bool getAllowRePrint() = 0;
    virtual bool getAllowSplitValue() = 0;
    // Returned as int32_t although only a byte is kept: after a setter receives 300 (0x12C), the
    // kept value is 44 (0x2C).
    virtual int32_t getAntiDiagonalWidth() = 0;
    // 0xFFFF0000 is opaque red. 0x00FF0000 has the same red but zero alpha, so a colour written
    // without its top byte is fully transparent.
    virtual uint32_t getBackColor() = 0;
    virtual int32_t getBackImageStyle() = 0;
    virtual int32_t getBottomLineWidth() = 0;
    virtual int32_t getBottomMargin() = 0;
    virtual int32_t getCellStyle() = 0;
    virtual int32_t getDiagonalWidth() = 0;
    virtual uint32_t getFontColor() = 0;
    virtual bool getFontIsBold() = 0;
    virtual bool getFontIsItalic() = 0;
    virtual bool getFontIsStrikeOut() = 0;
    virtual bool getFontIsUnderLine() = 0;
    virtual QString getFontName() = 0;
    virtual int32_t getFontSize() = 0;
    // The one getter here without a setter of its own; the four separate font flags have setters.
    virtual uint32_t getFontStyles() = 0;
    virtual QString getFormatString() = 0;
    virtual bool getHandleSymbol() = 0;
    virtual int32_t getHorzAlignment() = 0;
    virtual int32_t getImageStyle() = 0;
    virtual int32_t getLeftLineWidth() = 0;
    virtual int32_t getLeftMargin() = 0;
    virtual int32_t getRightLineWidth() = 0;
    virtual int32_t getRightMargin() = 0;
    virtual int32_t getTopLineWidth() = 0;
    virtual int32_t getTopMargin() = 0;
    virtual int32_t getVertAlignment() = 0;
    virtual void setAllowRePrint(bool value) = 0;
    virtual void setAllowSplitValue(bool value) = 0;
    virtual void setAntiDiagonalWidth(int32_t value) = 0;
    // The argument is unsigned because an opaque colour, such as 0xFF000000, does not fit a
    // positive int32_t.
    virtual void setBackColor(uint32_t value) = 0;
    virtual void setBackImageStyle(int32_t value) = 0;
    virtual void setBottomLineWidth(int32_t value) = 0;
    virtual void setBottomMargin(int32_t value) = 0;
    virtual void setCellStyle(int32_t value) = 0;
    virtual void setDiagonalWidth(int32_t value) = 0;
    virtual void setFontColor(uint32_t value) = 0;
    virtual void setFontIsBold(bool value) = 0;
    virtual void setFontIsItalic(bool value) = 0;
    virtual void setFontIsStrikeOut(bool value) = 0;
    virtual void setFontIsUnderLine(bool value) = 0;
    virtual void setFontName(const QString& value) = 0;
    // Sizes above 255 wrap instead of being clamped: 256 becomes 0 and 260 becomes 4. Check the
    // range before the call.
    virtual void setFontSize(int32_t value) = 0;
    virtual void setFormatString(const QString& value) = 0;
    virtual void setHandleSymbol(bool value) = 0;
    virtual void setHorzAlignment(int32_t value) = 0;
    virtual void setImageStyle(int32_t value) = 0;
    virtual void setLeftLineWidth(int32_t value) = 0;
    virtual void setLeftMargin(int32_t value) = 0;
    virtual void setRightLineWidth(int32_t value) = 0;
    virtual void setRightMargin(int32_t value) = 0;
    virtual void setTopLineWidth(int32_t value) = 0;
    virtual void setTopMargin(int32_t value) = 0;
    virtual void setVertAlignment(int32_t value) = 0;
protected:
    ~ILVTCellFormat() = default;
};

// A cell format whose 28 properties are report expressions, numbered as the
// attributes of its XML form.
struct ILVTCellExprFormat : IUnknown {
    // One reference added.
    virtual ILVTExprParser2* getExprParser(int32_t index) = 0;
    // Returns text only, so there is nothing to release, unlike getExprParser for the same index.
    virtual QString getExpr(int32_t index) = 0;
    // The index must follow the XML attribute numbering, because a wrong one puts the text on
    // another property. An empty text takes the property out of apply, which then leaves that
    // value of the target to whatever it was before.
    virtual void setExpr(int32_t index, const QString& text) = 0;
    virtual void assign(ILVTCellExprFormat* other) = 0;
    // The same step that apply runs first when prepareFirst is true. A caller that applies one
    // format many times can prepare once and pass false, as long as no expression changes in
    // between.
    virtual void prepare() = 0;
    // Evaluates the non-empty expressions into target; context reaches the data.
    virtual void apply(IUnknown* context, ILVTCellFormat* target, bool prepareFirst) = 0;
protected:
    // Prevents delete through the interface; a holder gives up its reference with Release.
    ~ILVTCellExprFormat() = default;
};

#endif
