/*
 * Implements the cell-format accessors once and leaves storage to the class that derives from the
 * template and names itself as its argument. A read runs from a virtual getter through v() to the
 * derived class's record; a write wraps its value in a lambda that change() passes on. Values are
 * converted at this border: colours switch between signed and unsigned, and line widths and
 * margins are cut to one byte. The font flags are single bits of one style word, which can be read
 * whole here but is written one bit at a time.
 */
#ifndef LVT_LVTCELLFORMATACCESS_H
#define LVT_LVTCELLFORMATACCESS_H

#include "LVTCellFormatData.h"
#include "lvtengine/LVTFormatIntf.h"

// The cell-format interface over one CLVTCellFormatData, for every class that
// shows a format: getters read Self::values(), setters hand Self::changeValues
// the change to make, so a class that must not change its record in place (a
// pooled result format) decides where the change goes.
template <class Self>
class LVTCellFormatAccess : public ILVTCellFormat
{
public:
    bool getAllowRePrint() override { return v().allowRePrint; }
    bool getAllowSplitValue() override { return v().allowSplitValue; }
    int32_t getAntiDiagonalWidth() override { return v().antiDiagonalWidth; }
    // The record keeps colours signed; the cast returns the same 32 bits unsigned, so a stored -1
    // reads as 0xFFFFFFFF.
    uint32_t getBackColor() override { return uint32_t(v().backColor); }
    int32_t getBackImageStyle() override { return v().backImageStyle; }
    int32_t getBottomLineWidth() override { return v().bottomLineWidth; }
    int32_t getBottomMargin() override { return v().bottomMargin; }
    int32_t getCellStyle() override { return v().cellStyle; }
    int32_t getDiagonalWidth() override { return v().diagonalWidth; }
    uint32_t getFontColor() override { return uint32_t(v().fontColor); }
    // The conversion to bool tests one bit: with fontStyles 0x6, bold (0x2) and italic (0x4) read
    // true, underline and strike-out false.
    bool getFontIsBold() override { return v().fontStyles & CLVTCellFormatData::StyleBold; }
    bool getFontIsItalic() override { return v().fontStyles & CLVTCellFormatData::StyleItalic; }
    bool getFontIsStrikeOut() override { return v().fontStyles & CLVTCellFormatData::StyleStrikeOut; }
    bool getFontIsUnderLine() override { return v().fontStyles & CLVTCellFormatData::StyleUnderLine; }
    QString getFontName() override { return v().fontName; }
    int32_t getFontSize() override { return v().fontSize; }
    uint32_t getFontStyles() override { return uint32_t(v().fontStyles); }
    QString getFormatString() override { return v().formatString; }
    bool getHandleSymbol() override { return v().handleSymbol; }
    int32_t getHorzAlignment() override { return v().horzAlignment; }
    int32_t getImageStyle() override { return v().imageStyle; }
    int32_t getLeftLineWidth() override { return v().leftLineWidth; }
    int32_t getLeftMargin() override { return v().leftMargin; }
    int32_t getRightLineWidth() override { return v().rightLineWidth; }
    int32_t getRightMargin() override { return v().rightMargin; }
    int32_t getTopLineWidth() override { return v().topLineWidth; }
    int32_t getTopMargin() override { return v().topMargin; }
    int32_t getVertAlignment() override { return v().vertAlignment; }

    using Data = CLVTCellFormatData;
    void setAllowRePrint(bool x) override { change([x](Data& d) { d.allowRePrint = x; }); }
    void setAllowSplitValue(bool x) override { change([x](Data& d) { d.allowSplitValue = x; }); }
    // Only the low byte is kept: 256 is stored as 0 and -1 as 255. The other line widths and the
    // margins follow the same rule.
    void setAntiDiagonalWidth(int32_t x) override { change([x](Data& d) { d.antiDiagonalWidth = Data::byteOf(x); }); }
    void setBackColor(uint32_t x) override { change([x](Data& d) { d.backColor = int32_t(x); }); }
    void setBackImageStyle(int32_t x) override { change([x](Data& d) { d.backImageStyle = x; }); }
    void setBottomLineWidth(int32_t x) override { change([x](Data& d) { d.bottomLineWidth = Data::byteOf(x); }); }
    void setBottomMargin(int32_t x) override { change([x](Data& d) { d.bottomMargin = Data::byteOf(x); }); }
    void setCellStyle(int32_t x) override { change([x](Data& d) { d.cellStyle = x; }); }
    void setDiagonalWidth(int32_t x) override { change([x](Data& d) { d.diagonalWidth = Data::byteOf(x); }); }
    // Same bits, now signed: 0xFF000000 is stored as -16777216, and getFontColor turns it back.
    void setFontColor(uint32_t x) override { change([x](Data& d) { d.fontColor = int32_t(x); }); }
    // Touches the bold bit alone: switching it on turns 0x4 into 0x6, switching it off gives 0x4
    // again.
    void setFontIsBold(bool x) override { change([x](Data& d) { d.setFontStyle(Data::StyleBold, x); }); }
    void setFontIsItalic(bool x) override { change([x](Data& d) { d.setFontStyle(Data::StyleItalic, x); }); }
    void setFontIsStrikeOut(bool x) override { change([x](Data& d) { d.setFontStyle(Data::StyleStrikeOut, x); }); }
    void setFontIsUnderLine(bool x) override { change([x](Data& d) { d.setFontStyle(Data::StyleUnderLine, x); }); }
    // The string is captured by reference, so changeValues must run the lambda before it returns
    // and must not keep it for later.
    void setFontName(const QString& x) override { change([&x](Data& d) { d.fontName = x; }); }
    // Keeps the full int; a class that wants a byte-sized value overrides this, as CLVTCellFormat
    // does.
    void setFontSize(int32_t x) override { change([x](Data& d) { d.fontSize = x; }); }
    void setFormatString(const QString& x) override { change([&x](Data& d) { d.formatString = x; }); }
    void setHandleSymbol(bool x) override { change([x](Data& d) { d.handleSymbol = x; }); }
    void setHorzAlignment(int32_t x) override { change([x](Data& d) { d.horzAlignment = x; }); }
    void setImageStyle(int32_t x) override { change([x](Data& d) { d.imageStyle = x; }); }
    void setLeftLineWidth(int32_t x) override { change([x](Data& d) { d.leftLineWidth = Data::byteOf(x); }); }
    void setLeftMargin(int32_t x) override { change([x](Data& d) { d.leftMargin = Data::byteOf(x); }); }
    void setRightLineWidth(int32_t x) override { change([x](Data& d) { d.rightLineWidth = Data::byteOf(x); }); }
    void setRightMargin(int32_t x) override { change([x](Data& d) { d.rightMargin = Data::byteOf(x); }); }
    void setTopLineWidth(int32_t x) override { change([x](Data& d) { d.topLineWidth = Data::byteOf(x); }); }
    void setTopMargin(int32_t x) override { change([x](Data& d) { d.topMargin = Data::byteOf(x); }); }
    void setVertAlignment(int32_t x) override { change([x](Data& d) { d.vertAlignment = x; }); }

protected:
    // Protected, so outside code cannot delete an object through a pointer to this base.
    ~LVTCellFormatAccess() = default;

private:
    // Returns a reference, so Self::values() must hand out a record that outlives the call, not a
    // temporary.
    const Data& v() { return static_cast<Self*>(this)->values(); }
    // Each setter's lambda has its own type, so changeValues must accept any callable that takes a
    // Data&.
    template <class Change>
    void change(Change c) { static_cast<Self*>(this)->changeValues(c); }
};

#endif
