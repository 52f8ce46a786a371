#ifndef PLATFORM_COM_UTF8_H
#define PLATFORM_COM_UTF8_H

// The one UTF-8 encoder of the tree, inline: the table engine's save runs it
// on every text. Readers keep their own decoders, whose rules for broken bytes
// follow the format each reads.

#include <cstddef>
#include <cstring>
#include <string>

namespace utf8 {

constexpr char32_t replacementCharacter = 0xFFFD;

// The bytes of c at out, 1 to 4 of them, answered. c is a scalar value: no
// surrogate and at most U+10FFFF (the callers decide what replaces the rest).
inline int encode(char32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

inline void append(std::string& out, char32_t c)
{
    char bytes[4];
    out.append(bytes, size_t(encode(c, bytes)));
}

// What a UTF-16 unit that is half of no pair becomes.
enum class LoneSurrogate {
    Replace,   // U+FFFD
    Refuse,    // the conversion stops and answers -1
};

// n UTF-16 units (char16_t, or Qt's ushort) as UTF-8 at out, which has room
// for 3 bytes a unit; answers the bytes written. A NUL unit is a 0 byte.
template <class Unit>
std::ptrdiff_t fromUtf16(const Unit* in, size_t n, char* out, LoneSurrogate lone)
{
    static_assert(sizeof(Unit) == 2, "UTF-16 units");
    char* p = out;
    size_t i = 0;
    while (i < n) {
        // Four plain ASCII units at a time.
        if (i + 4 <= n) {
            unsigned long long w;
            std::memcpy(&w, in + i, sizeof w);
            if ((w & 0xff80ff80ff80ff80ull) == 0) {
                p[0] = char(w);
                p[1] = char(w >> 16);
                p[2] = char(w >> 32);
                p[3] = char(w >> 48);
                p += 4;
                i += 4;
                continue;
            }
        }
        char32_t c = char16_t(in[i++]);
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c < 0xDC00 && i < n && char16_t(in[i]) >= 0xDC00 && char16_t(in[i]) <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (char16_t(in[i++]) - 0xDC00);
            else if (lone == LoneSurrogate::Refuse)
                return -1;
            else
                c = replacementCharacter;
        }
        p += encode(c, p);
    }
    return p - out;
}

// A text of wide characters (UTF-32 here) up to its NUL; a value that is no
// scalar value becomes U+FFFD.
inline std::string fromWide(const wchar_t* text)
{
    std::string out;
    if (!text)
        return out;
    for (; *text; ++text) {
        char32_t c = char32_t(*text);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = replacementCharacter;
        append(out, c);
    }
    return out;
}

} // namespace utf8

#endif
