/*
 * Implements length-prefixed UTF-16 strings on top of malloc, and their conversion to and from
 * UTF-8. The caller holds a pointer to the first character, while the byte count sits just before
 * it; the length and free functions step back by that prefix. A string from here must therefore be
 * released with SysFreeString(), not with free().
 */
#include "Bstr.h"

#include "Utf8.h"

#include <cstdlib>

namespace {
constexpr size_t prefixSize = sizeof(uint32_t);

size_t textLength(const OLECHAR* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}
}

// The block holds the prefix, the text and a terminator. With 2-byte characters, "ab" takes 4 + 4
// + 2 bytes and the prefix says 4, leaving out the terminator. A null text gives zeroed characters
// for the caller to fill.
BSTR SysAllocStringLen(const OLECHAR* text, unsigned int length)
{
    const size_t bytes = size_t(length) * sizeof(OLECHAR);
    char* block = static_cast<char*>(std::malloc(prefixSize + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const uint32_t byteCount = uint32_t(bytes);
    std::memcpy(block, &byteCount, prefixSize);
    BSTR result = reinterpret_cast<BSTR>(block + prefixSize);
    if (text)
        std::memcpy(result, text, bytes);
    else
        std::memset(result, 0, bytes);
    result[length] = 0;
    return result;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    return SysAllocStringLen(text, unsigned(textLength(text)));
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<char*>(text) - prefixSize);
}

unsigned int SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    uint32_t byteCount;
    // Copied with memcpy rather than read through a cast pointer, which avoids alignment and
    // aliasing rules. The stored count lets a text contain zero characters.
    std::memcpy(&byteCount, reinterpret_cast<char*>(text) - prefixSize, prefixSize);
    return byteCount;
}

unsigned int SysStringLen(BSTR text)
{
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

namespace {

using utf8::replacementCharacter;

// The character at text[i] (moving i past it), or U+FFFD for a byte that does not
// start a well-formed sequence (i then moves past that byte only).
char32_t decodeUtf8(const unsigned char* text, size_t size, size_t& i)
{
    const unsigned char first = text[i++];
    if (first < 0x80)
        return first;
    int length;
    char32_t c;
    char32_t least;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 1;
        c = first & 0x1F;
        least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 2;
        c = first & 0x0F;
        least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 3;
        c = first & 0x07;
        least = 0x10000;
    } else {
        return replacementCharacter;
    }
    if (size - i < size_t(length))
        return replacementCharacter;
    for (int k = 0; k < length; ++k) {
        if ((text[i + size_t(k)] & 0xC0) != 0x80)
            return replacementCharacter;
        c = (c << 6) | (text[i + size_t(k)] & 0x3F);
    }
    // Rejects a value written with more bytes than it needs, a surrogate, or one past the Unicode
    // range. The bytes E0 80 80 decode to 0, below the least value 0x800, and since i has moved by
    // one byte only, they yield three replacement characters.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return replacementCharacter;
    i += size_t(length);
    return c;
}

}

std::string bstrToUtf8(BSTR text)
{
    std::string out;
    appendBstrAsUtf8(out, text);
    return out;
}

void appendBstrAsUtf8(std::string& out, BSTR text)
{
    if (!text)
        return;
    const unsigned int length = SysStringLen(text);
    const size_t at = out.size();
    // Room for the worst case: one UTF-16 unit needs at most 3 bytes, and a surrogate pair needs 4
    // for its two units. The second resize cuts off what was not used.
    out.resize(at + 3 * size_t(length));
    const std::ptrdiff_t size = utf8::fromUtf16(text, length, &out[at], utf8::LoneSurrogate::Replace);
    out.resize(at + size_t(size));
}

BSTR utf8ToBstr(const std::string& text)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    // UTF-16 never needs more units than UTF-8 has bytes.
    BSTR result = SysAllocStringLen(nullptr, unsigned(size));
    if (!result)
        return nullptr;
    size_t units = 0;
    for (size_t i = 0; i < size;) {
        const char32_t c = decodeUtf8(bytes, size, i);
        if (c >= 0x10000) {
            // Splits the character into a surrogate pair: 0x1F600 becomes 0xD83D and 0xDE00.
            result[units++] = OLECHAR(0xD800 + ((c - 0x10000) >> 10));
            result[units++] = OLECHAR(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            result[units++] = OLECHAR(c);
        }
    }
    result[units] = 0;
    // The string's length is what the text gave.
    const uint32_t byteCount = uint32_t(units * sizeof(OLECHAR));
    // The prefix still has the count from the allocation, one unit per input byte. For a single
    // 3-byte character it drops from 6 to 2; the block itself keeps its size.
    std::memcpy(reinterpret_cast<char*>(result) - prefixSize, &byteCount, prefixSize);
    return result;
}

// Null stays null, while an empty text gives an allocated string of length 0.
BSTR utf8ToBstr(const char* text)
{
    return text ? utf8ToBstr(std::string(text)) : nullptr;
}
