/*
 * Answers a cell's border widths, margins, colours, font and symbol flag from the format that the
 * derived source returns through cellFormat. Each method asks for that format anew and keeps
 * nothing between calls, and where it is null the answer is 0, false, an invalid colour or a
 * default font. The format's values are converted on the way out: fonts are scaled by fontZoom,
 * and widths and margins are packed into one int.
 */
#include "LVTBaseGridDataSource.h"

#include "LVTPageLayout.h"
#include "lvtengine/LVTFormatIntf.h"

namespace {

// Style bits 0x2 bold, 0x4 italic, 0x10 underline, 0x100 strike-out.
QFont formatFont(ILVTCellFormat* format, int zoom)
{
    QFont font;
    font.setFamily(format->getFontName());
    const int points = int(format->getFontSize() * zoom / 100.0);
    // The scaled size is cut to whole points, so 9 at 50 percent gives 4. Qt rejects a point size
    // of zero, so a size that shrinks to nothing leaves the default.
    if (points > 0)
        font.setPointSize(points);
    const unsigned int styles = format->getFontStyles();
    font.setWeight(styles & 0x2 ? 75 : 50);
    font.setItalic(styles & 0x4);
    font.setUnderline(styles & 0x10);
    font.setStrikeOut(styles & 0x100);
    return font;
}

// A stored blue-green-red colour as an opaque display colour.
QColor formatColor(unsigned int stored)
{
    QColor colour(QRgb(TBXColorToRgb(stored)));
    colour.setAlpha(255);
    return colour;
}

} // namespace

int LVTBaseGridDataSource::borderWidths(int row, int column)
{
    ILVTCellFormat* f = cellFormat(row, column);
    if (!f)
        return 0;
    // Widths 1, 2, 3, 4 pack to 0x04030201; a value above 255 keeps only its low byte.
    return packBytes(f->getTopLineWidth(), f->getBottomLineWidth(), f->getLeftLineWidth(), f->getRightLineWidth());
}

int LVTBaseGridDataSource::margins(int row, int column)
{
    ILVTCellFormat* f = cellFormat(row, column);
    if (!f)
        return 0;
    return packBytes(f->getTopMargin(), f->getBottomMargin(), f->getLeftMargin(), f->getRightMargin());
}

QColor LVTBaseGridDataSource::backColor(int row, int column)
{
    ILVTCellFormat* f = cellFormat(row, column);
    return f ? formatColor(f->getBackColor()) : QColor();
}

QColor LVTBaseGridDataSource::fontColor(int row, int column)
{
    ILVTCellFormat* f = cellFormat(row, column);
    return f ? formatColor(f->getFontColor()) : QColor();
}

QFont LVTBaseGridDataSource::font(int row, int column)
{
    ILVTCellFormat* f = cellFormat(row, column);
    return f ? formatFont(f, fontZoom()) : QFont();
}

bool LVTBaseGridDataSource::isSymbol(int row, int column)
{
    ILVTCellFormat* f = cellFormat(row, column);
    return f && f->getHandleSymbol();
}
