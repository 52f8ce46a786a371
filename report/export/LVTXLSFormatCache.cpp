/*
 * Converts cell formats into workbook formats and reuses each one for cells that look alike.
 * format() searches first by the address of the format record, then by a key holding the values,
 * and only then builds a new format with make(). withNumberFormat() derives number variants from
 * such a format and caches them separately. The formats belong to the book, so they are usable
 * only while it lives.
 */
#include "LVTXLSFormatCache.h"

#include "LVTPrevCellFormatAdapter.h"
#include "LVTXLSBook.h"
#include "libxl.h"
#include "lvtengine/LVTFormatIntf.h"

namespace {
// Low bits of the key's flags; bits 8 and 9 hold the two diagonals.
enum : uint32_t { Bold = 1, Italic = 2, StrikeOut = 4, UnderLine = 8 };
}

LVTXLSFormatKey LVTXLSFormatKey::of(ILVTCellFormat* f)
{
    LVTXLSFormatKey k;
    k.fontName = f->getFontName();
    k.fontSize = f->getFontSize();
    k.fontColor = f->getFontColor();
    k.backColor = f->getBackColor();
    k.horzAlignment = f->getHorzAlignment();
    k.vertAlignment = f->getVertAlignment();
    k.flags = (f->getFontIsBold() ? Bold : 0) | (f->getFontIsItalic() ? Italic : 0)
              | (f->getFontIsStrikeOut() ? StrikeOut : 0) | (f->getFontIsUnderLine() ? UnderLine : 0);
    // The widths themselves only tell formats apart, as the cache compares them.
    const int widths[] = {f->getDiagonalWidth(), f->getAntiDiagonalWidth(), f->getBottomLineWidth(),
                          f->getRightLineWidth(), f->getLeftLineWidth(), f->getTopLineWidth()};
    // Folds the six widths in array order: a top width of 1 alone gives 1, a left width of 1 alone
    // gives 257.
    k.lineWidths = 0;
    for (int w : widths)
        k.lineWidths = k.lineWidths * 257u + uint32_t(w & 0xFF);
    // A bold, underlined format with the first diagonal gives 1 + 8 + 256 = 265.
    k.flags |= uint32_t(widths[0] != 0) << 8 | uint32_t(widths[1] != 0) << 9;
    return k;
}

bool LVTXLSFormatKey::operator==(const LVTXLSFormatKey& o) const
{
    // The name is compared last, after the cheap integers. A field that make() uses has to be
    // compared here, or differing cells would share one format.
    return fontSize == o.fontSize && fontColor == o.fontColor && backColor == o.backColor
           && horzAlignment == o.horzAlignment && vertAlignment == o.vertAlignment && flags == o.flags
           && lineWidths == o.lineWidths && fontName == o.fontName;
}

uint qHash(const LVTXLSFormatKey& k, uint seed)
{
    // Hashes the same fields that operator== compares, so equal keys get equal hashes, as QHash
    // requires.
    uint h = qHash(k.fontName, seed);
    for (uint v : {uint(k.fontSize), k.fontColor, k.backColor, uint(k.horzAlignment),
                   uint(k.vertAlignment), k.flags, k.lineWidths})
        h = h * 31u + v;
    return h;
}

int lvtXlsColor(libxl::Book* book, uint32_t bgr)
{
    // Red sits in the low byte: 0xFF8000 is packed as red 0, green 128, blue 255.
    return book->colorPack(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

CLVTXLSFormatCache::CLVTXLSFormatCache(libxl::Book* book)
    : m_book(book)
{
}

libxl::Format* CLVTXLSFormatCache::format(ILVTCellFormat* cellFormat)
{
    const auto* adapter = dynamic_cast<CLVTPrevCellFormatAdapter*>(cellFormat);
    // The address stands for the record's values, so a record must stay alive and unchanged while
    // the cache is in use. Other implementations of the interface have no record here and go by
    // value alone.
    const void* record = adapter ? adapter->current() : nullptr;
    if (record) {
        const auto known = m_byRecord.constFind(record);
        if (known != m_byRecord.constEnd())
            return known.value();
    }
    const LVTXLSFormatKey key = LVTXLSFormatKey::of(cellFormat);
    auto it = m_formats.constFind(key);
    if (it == m_formats.constEnd())
        it = m_formats.insert(key, make(key));
    if (record)
        m_byRecord.insert(record, it.value());
    return it.value();
}

libxl::Format* CLVTXLSFormatCache::withNumberFormat(libxl::Format* format, const QString& numberFormat)
{
    if (!format)
        return format;
    const QPair<libxl::Format*, QString> key(format, numberFormat);
    auto it = m_numbered.constFind(key);
    if (it == m_numbered.constEnd()) {
        // Works on a copy, since cells without this number format share the base one.
        libxl::Format* f = m_book->addFormat(format);
        if (!numberFormat.isEmpty())
            f->setNumFormat(m_book->addCustomNumFormat(numberFormat.toStdWString().c_str()));
        // A number wider than its column shows smaller rather than as "###" or
        // wrapped: the spreadsheet program shrinks it only when it does not wrap.
        f->setWrap(false);
        f->setShrinkToFit(true);
        it = m_numbered.insert(key, f);
    }
    return it.value();
}

// Builds from the key alone, so whatever is to affect the look must first become part of the key.
libxl::Format* CLVTXLSFormatCache::make(const LVTXLSFormatKey& k)
{
    libxl::Font* font = m_book->addFont();
    // A format read without a font name keeps the book's default font.
    if (!k.fontName.isEmpty())
        LVTXLSBook::check(m_book, font->setName(k.fontName.toStdWString().c_str()));
    font->setSize(k.fontSize);
    font->setColor(lvtXlsColor(m_book, k.fontColor));
    font->setBold(k.flags & Bold);
    font->setItalic(k.flags & Italic);
    font->setStrikeOut(k.flags & StrikeOut);
    if (k.flags & UnderLine)
        font->setUnderline(1);

    libxl::Format* f = m_book->addFormat();
    f->setFont(font);
    static const int horz[] = {libxl::AlignGeneral, libxl::AlignLeft, libxl::AlignRight, libxl::AlignCentre};
    // Alignment 2 gives right; a value outside 0 to 3, such as 4, is justified.
    f->setAlignH(k.horzAlignment >= 0 && k.horzAlignment <= 3 ? horz[k.horzAlignment] : libxl::AlignJustify);
    static const int vert[] = {libxl::AlignMiddle, libxl::AlignTop, libxl::AlignBottom, libxl::AlignMiddle};
    f->setAlignV(k.vertAlignment >= 0 && k.vertAlignment <= 3 ? vert[k.vertAlignment] : libxl::AlignVJustify);
    f->setWrap(true);

    const int back = lvtXlsColor(m_book, k.backColor);
    // A colour that packs to 9 gets no fill, and one answered as -1 is filled with 9.
    if (back != 9) {
        f->setFillPattern(libxl::FillSolid);
        f->setPatternForegroundColor(back == -1 ? 9 : back);
    }
    const bool down = k.flags & (1u << 8);
    const bool up = k.flags & (1u << 9);
    if (down)
        f->setBorderDiagonal(libxl::DiagonalDown);
    if (up)
        f->setBorderDiagonal(libxl::DiagonalUp);
    f->setBorderLeft(libxl::BorderThin);
    f->setBorderRight(libxl::BorderThin);
    f->setBorderTop(libxl::BorderThin);
    f->setBorderBottom(libxl::BorderThin);
    return f;
}
