/*
 * Copies the values of a cell format into a plain record and compares them. One format has every
 * value changed from its default, so a field the copy forgets keeps its default and is caught. The
 * record can be filled from the object or through the interface, and both ways have to agree.
 */
#include <gtest/gtest.h>

#include "LVTCellFormat.h"
#include "LVTCellFormatData.h"

namespace {

// A format whose every value differs from a new one's.
void fillAll(CLVTCellFormat& f)
{
    f.setAllowRePrint(true);
    f.setAllowSplitValue(false);
    f.setAntiDiagonalWidth(3);
    f.setBackColor(0xFF102030u);
    f.setBackImageStyle(4);
    f.setBottomLineWidth(5);
    f.setBottomMargin(6);
    f.setCellStyle(7);
    f.setDiagonalWidth(8);
    f.setFontColor(0xFF405060u);
    f.setFontName(QStringLiteral("黑体"));
    f.setFontSize(200);
    f.setFontIsBold(true);
    f.setFontIsUnderLine(true);
    f.setFormatString(QStringLiteral("0.00"));
    f.setHandleSymbol(true);
    f.setHorzAlignment(2);
    f.setImageStyle(9);
    f.setLeftLineWidth(10);
    f.setLeftMargin(11);
    f.setRightLineWidth(12);
    f.setRightMargin(13);
    f.setTopLineWidth(14);
    f.setTopMargin(15);
    f.setVertAlignment(3);
}

}

TEST(CellFormatData, CopiesEveryValueOfAFormat)
{
    CLVTCellFormat format;
    fillAll(format);
    CLVTCellFormatData data;
    data.assignFromObject(&format);

    EXPECT_TRUE(data.allowRePrint);
    EXPECT_FALSE(data.allowSplitValue);
    EXPECT_EQ(data.antiDiagonalWidth, 3);
    // Compares the bits as unsigned: with its top bit set, 0xFF102030 would be negative in a
    // signed 32-bit field.
    EXPECT_EQ(uint32_t(data.backColor), 0xFF102030u);
    EXPECT_EQ(data.backImageStyle, 4);
    EXPECT_EQ(data.bottomLineWidth, 5);
    EXPECT_EQ(data.bottomMargin, 6);
    EXPECT_EQ(data.cellStyle, 7);
    EXPECT_EQ(data.diagonalWidth, 8);
    EXPECT_EQ(uint32_t(data.fontColor), 0xFF405060u);
    EXPECT_EQ(data.fontName, QStringLiteral("黑体"));
    // An 8-bit size widens without sign.
    EXPECT_EQ(data.fontSize, 200);
    // The separate bold and underline switches end up as two bits of one field, 0x12 together.
    EXPECT_EQ(data.fontStyles, 0x2 | 0x10);
    EXPECT_EQ(data.formatString, QStringLiteral("0.00"));
    EXPECT_TRUE(data.handleSymbol);
    EXPECT_EQ(data.horzAlignment, 2);
    EXPECT_EQ(data.imageStyle, 9);
    EXPECT_EQ(data.leftLineWidth, 10);
    EXPECT_EQ(data.leftMargin, 11);
    EXPECT_EQ(data.rightLineWidth, 12);
    EXPECT_EQ(data.rightMargin, 13);
    EXPECT_EQ(data.topLineWidth, 14);
    EXPECT_EQ(data.topMargin, 15);
    EXPECT_EQ(data.vertAlignment, 3);

    CLVTCellFormatData viaInterface;
    viaInterface.assign(static_cast<ILVTCellFormat*>(&format));
    // Equality stands in for the checks above, so the interface route must fill the same fields.
    EXPECT_EQ(viaInterface, data);
}

TEST(CellFormatData, NewRecordEqualsANewFormatsAndStylesAloneTellApart)
{
    CLVTCellFormat plain;
    CLVTCellFormatData fresh;
    CLVTCellFormatData ofPlain;
    ofPlain.assignFromObject(&plain);
    // The record's defaults and the format's are set apart from each other; changing one of them
    // alone breaks this.
    EXPECT_EQ(fresh, ofPlain);

    CLVTCellFormat italic;
    italic.setFontIsItalic(true);
    CLVTCellFormatData ofItalic;
    ofItalic.assignFromObject(&italic);
    EXPECT_NE(ofItalic, ofPlain);
    // Evening out the styles makes the records equal again, so italic changed no other field.
    ofItalic.fontStyles = ofPlain.fontStyles;
    EXPECT_EQ(ofItalic, ofPlain);

    // Nothing to copy from leaves the record as it was.
    ofItalic.assign(nullptr);
    EXPECT_EQ(ofItalic, ofPlain);
}
