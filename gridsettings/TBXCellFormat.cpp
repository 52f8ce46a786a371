/*
 * Gives a cell format its starting look, compares two formats and moves one to or from a binary
 * stream. The constructor sets the font name and both colours; the other starting values come from
 * the class's own initialisers. isDefault() builds such a fresh format and relies on operator==,
 * so a new field has to join the comparison as well as read() and write().
 */
#include "TBXCellFormat.h"

#include "TBXBinaryIO.h"
#include "TBXConsts.h"
#include "TBXGridValueUtils.h"

TBXCellFormat::TBXCellFormat()
    : FontName(gridDefaultFontFamily)
    , ForeColor(tbxColorBlack)
    , BackColor(tbxColorWhite)
{
}

bool TBXCellFormat::isDefault(int horzAlignment) const
{
    // The given alignment replaces the default before comparing, so an untouched format, whose
    // HorzAlignment is 0, passes isDefault(0) but fails isDefault(2).
    TBXCellFormat defaults;
    defaults.HorzAlignment = horzAlignment;
    return *this == defaults;
}

bool TBXCellFormat::operator==(const TBXCellFormat& o) const
{
    // Names and format strings ignore case: formats that differ only in "Arial" against "ARIAL"
    // are equal.
    return FontName.compare(o.FontName, Qt::CaseInsensitive) == 0
        && FormatStr.compare(o.FormatStr, Qt::CaseInsensitive) == 0
        && FontSize == o.FontSize && ForeColor == o.ForeColor && FontStyle == o.FontStyle
        && BackColor == o.BackColor && LeftLineWidth == o.LeftLineWidth
        && TopLineWidth == o.TopLineWidth && BottomLineWidth == o.BottomLineWidth
        && RightLineWidth == o.RightLineWidth && DiagonalWidth == o.DiagonalWidth
        && AntiDiagonalWidth == o.AntiDiagonalWidth && HorzAlignment == o.HorzAlignment
        && VertAlignment == o.VertAlignment && NullIsZero == o.NullIsZero
        && LeftMargin == o.LeftMargin && RightMargin == o.RightMargin
        && TopMargin == o.TopMargin && BottomMargin == o.BottomMargin
        && ImageLayout == o.ImageLayout && ImageIndex == o.ImageIndex;
}

void TBXCellFormat::read(QIODevice* d)
{
    using namespace tbxio;
    FontName = readShortText(d);
    FontSize = readI32(d);
    ForeColor = readU32(d);
    BackColor = readU32(d);
    LeftLineWidth = readU8(d);
    TopLineWidth = readU8(d);
    // The right line precedes the bottom one in the stream, unlike in the class declaration.
    RightLineWidth = readU8(d);
    BottomLineWidth = readU8(d);
    DiagonalWidth = readU8(d);
    AntiDiagonalWidth = readU8(d);
    HorzAlignment = readI32(d);
    VertAlignment = readI32(d);
    FormatStr = readShortText(d);
    NullIsZero = readBool(d);
    FontStyle = readU8(d);
    LeftMargin = readU8(d);
    RightMargin = readU8(d);
    TopMargin = readU8(d);
    BottomMargin = readU8(d);
    ImageIndex = readI32(d);
    ImageLayout = readI32(d);
}

void TBXCellFormat::write(QIODevice* d) const
{
    using namespace tbxio;
    // Fields carry no tags, so one moved here must move in read() too, or the values after it are
    // misread.
    writeShortText(d, FontName);
    writeI32(d, FontSize);
    writeU32(d, ForeColor);
    writeU32(d, BackColor);
    writeU8(d, LeftLineWidth);
    writeU8(d, TopLineWidth);
    writeU8(d, RightLineWidth);
    writeU8(d, BottomLineWidth);
    writeU8(d, DiagonalWidth);
    writeU8(d, AntiDiagonalWidth);
    writeI32(d, HorzAlignment);
    writeI32(d, VertAlignment);
    writeShortText(d, FormatStr);
    writeBool(d, NullIsZero);
    writeU8(d, FontStyle);
    writeU8(d, LeftMargin);
    writeU8(d, RightMargin);
    writeU8(d, TopMargin);
    writeU8(d, BottomMargin);
    writeI32(d, ImageIndex);
    writeI32(d, ImageLayout);
}
