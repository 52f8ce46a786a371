/*
 * Checks a caller's cell format settings and stores them in FormatPrivate, whose key tells equal
 * formats apart from different ones. Values out of range leave the old setting in place without an
 * error. A pattern colour is also marked as taken in the book's palette.
 */
#include "libxl/Format.h"

#include "BookPrivate.h"
#include "FontPrivate.h"
#include "FormatPrivate.h"
#include "libxl/Font.h"

namespace libxl {

namespace {

bool inRange(int v, int low, int high)
{
    return v >= low && v <= high;
}

} // namespace

// The comma after each number keeps neighbours apart: 1 then 11 differs from 11 then 1.
std::string FormatPrivate::key(int fontIndex) const
{
    std::string k;
    for (int v : {fontIndex, numFormat, alignH, alignV, int(wrap), int(shrink), foreColor, pattern, diagonal,
                  border[0], border[1], border[2], border[3]})
        k += std::to_string(v) + ',';
    return k;
}

Format::Format(FormatPrivate* dd) : d(dd) {}

Format::~Format()
{
    delete d;
}

// Null clears the font, and a font of another book is ignored. The font's data is shared, not
// copied, so later changes to the font reach this format.
void Format::setFont(Font* font)
{
    if (!font || font->d->book == d->book)
        d->font = font ? font->d : nullptr;
}

void Format::setAlignH(int align)
{
    if (inRange(align, 0, 7))
        d->alignH = align;
}

void Format::setAlignV(int align)
{
    if (inRange(align, 0, 4))
        d->alignV = align;
}

void Format::setWrap(bool wrap)
{
    d->wrap = wrap;
}

void Format::setShrinkToFit(bool shrink)
{
    d->shrink = shrink;
}

void Format::setNumFormat(int numFormat)
{
    if (inRange(numFormat, 0, 0xFFFF))
        d->numFormat = numFormat;
}

int Format::numFormat() const
{
    return d->numFormat;
}

void Format::setPatternForegroundColor(int color)
{
    if (!inRange(color, 0, 127))
        return;
    d->foreColor = color;
    d->book->palette.take(color);
}

void Format::setFillPattern(int pattern)
{
    if (inRange(pattern, 0, 18))
        d->pattern = pattern;
}

void Format::setBorderDiagonal(int direction)
{
    // Directions add up as bits: 1 and then 2 leaves 3. Only 0 clears them.
    if (direction == 0)
        d->diagonal = 0;
    else if (inRange(direction, 1, 3))
        d->diagonal |= direction;
}

// side follows the order of FormatPrivate::border: left, right, top, bottom.
static void setSide(FormatPrivate* d, int side, int style)
{
    if (inRange(style, 0, 13))
        d->border[side] = style;
}

void Format::setBorder(int style)
{
    for (int side = 0; side < 4; ++side)
        setSide(d, side, style);
}

void Format::setBorderLeft(int style)
{
    setSide(d, 0, style);
}

void Format::setBorderRight(int style)
{
    setSide(d, 1, style);
}

void Format::setBorderTop(int style)
{
    setSide(d, 2, style);
}

void Format::setBorderBottom(int style)
{
    setSide(d, 3, style);
}

} // namespace libxl
