/*
 * Converts between wide strings, taken as one code point per element, and the UTF-16 kept in
 * memory. A null pointer reads as empty text, values above 0x10FFFF become U+FFFD, and unpaired
 * surrogates pass through unchanged.
 */
#include "Text.h"

namespace libxl {

std::u16string toUtf16(const wchar_t* text)
{
    std::u16string out;
    if (!text)
        return out;
    for (; *text; ++text) {
        const unsigned long c = static_cast<unsigned long>(*text);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // U+1F600 leaves 0xF600 after the subtraction and becomes the pair D83D DE00.
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else if (c > 0x10FFFF) {
            out += char16_t(0xFFFD);
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

std::wstring fromUtf16(const std::u16string& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            out += wchar_t(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out += wchar_t(c);
        }
    }
    return out;
}

bool allBelow256(const std::u16string& text)
{
    for (char16_t c : text)
        if (c > 0xFF)
            return false;
    return true;
}

} // namespace libxl
