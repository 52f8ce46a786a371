/*
 * Fills a format record through the cell-format interface and compares two records. Both assign
 * and the comparison name every field by hand, so a new field has to be added to each, or it is
 * lost in copies or ignored when formats are matched.
 */
#include "LVTCellFormatData.h"

#include <tuple>

#include "LVTCellFormat.h"
#include "LVTConsts.h"

// Only the font name is fetched at run time; the other defaults are the member initialisers.
CLVTCellFormatData::CLVTCellFormatData()
    : fontName(lvt::txtDefaultFontName())
{
}

void CLVTCellFormatData::assignFromObject(CLVTCellFormat* format)
{
    assign(format);
}

void CLVTCellFormatData::assign(ILVTCellFormat* format)
{
    if (!format)
        return;
    allowRePrint = format->getAllowRePrint();
    allowSplitValue = format->getAllowSplitValue();
    antiDiagonalWidth = byteOf(format->getAntiDiagonalWidth());
    backColor = int32_t(format->getBackColor());
    backImageStyle = format->getBackImageStyle();
    bottomLineWidth = byteOf(format->getBottomLineWidth());
    bottomMargin = byteOf(format->getBottomMargin());
    cellStyle = format->getCellStyle();
    diagonalWidth = byteOf(format->getDiagonalWidth());
    fontColor = int32_t(format->getFontColor());
    fontName = format->getFontName();
    // Cut to a byte and widened again for the int field: 256 becomes 0.
    fontSize = int32_t(byteOf(format->getFontSize()));
    // Copied as a whole word, so bits without a named style survive too.
    fontStyles = int32_t(format->getFontStyles());
    formatString = format->getFormatString();
    handleSymbol = format->getHandleSymbol();
    horzAlignment = format->getHorzAlignment();
    imageStyle = format->getImageStyle();
    leftLineWidth = byteOf(format->getLeftLineWidth());
    leftMargin = byteOf(format->getLeftMargin());
    rightLineWidth = byteOf(format->getRightLineWidth());
    rightMargin = byteOf(format->getRightMargin());
    topLineWidth = byteOf(format->getTopLineWidth());
    topMargin = byteOf(format->getTopMargin());
    vertAlignment = format->getVertAlignment();
}

bool CLVTCellFormatData::operator==(const CLVTCellFormatData& o) const
{
    auto tie = [](const CLVTCellFormatData& f) {
        // The tuple holds references, so comparing copies no strings.
        return std::tie(f.allowRePrint, f.allowSplitValue, f.antiDiagonalWidth, f.backColor, f.bottomLineWidth,
                        f.cellStyle, f.diagonalWidth, f.fontColor, f.fontName, f.fontSize, f.fontStyles,
                        f.formatString, f.handleSymbol, f.horzAlignment, f.leftMargin, f.topMargin, f.rightMargin,
                        f.bottomMargin, f.leftLineWidth, f.backImageStyle, f.imageStyle, f.rightLineWidth,
                        f.topLineWidth, f.vertAlignment);
    };
    return tie(*this) == tie(o);
}
