/*
 * Checks a caller's font settings and stores them in FontPrivate. A bad name is reported through
 * the book's error; a size, colour or underline out of range is silently ignored.
 */
#include "libxl/Font.h"


#include "BookPrivate.h"
#include "FontPrivate.h"
#include "Text.h"

namespace libxl {

// The underline comes last because its length varies. A default font gives the name's bytes, then
// "|200,32767,0000".
std::string FontPrivate::key() const
{
    std::string k(reinterpret_cast<const char*>(name.data()), name.size() * 2);
    k += '|';
    k += std::to_string(twips) + ',' + std::to_string(color) + ',' + char('0' + bold) + char('0' + italic)
        + char('0' + strikeOut) + std::to_string(underline);
    return k;
}

Font::Font(FontPrivate* dd) : d(dd) {}

Font::~Font()
{
    delete d;
}

bool Font::setName(const wchar_t* name)
{
    std::u16string n = toUtf16(name);
    if (n.empty() || n.size() > 255) {
        d->book->setError("字体名称无效");
        return false;
    }
    d->name = n;
    return true;
}

void Font::setSize(int points)
{
    if (points > 0 && points <= 409)
        d->twips = points * 20;
}

void Font::setColor(int color)
{
    if (color < 0 || color > 0x7FFF)
        return;
    d->color = color;
    // Keeps Palette::pack from giving this entry another colour.
    d->book->palette.take(color);
}

void Font::setBold(bool bold)
{
    d->bold = bold;
}

void Font::setItalic(bool italic)
{
    d->italic = italic;
}

void Font::setStrikeOut(bool strikeOut)
{
    d->strikeOut = strikeOut;
}

void Font::setUnderline(int underline)
{
    if (underline >= 0 && underline <= 0x22)
        d->underline = underline;
}

} // namespace libxl
