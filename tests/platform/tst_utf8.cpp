/*
 * Checks the UTF-8 encoders at code point boundaries and on text that is not well formed. A small
 * wrapper supplies the output buffer and turns a negative result into a flag, so the same table
 * can run with lone surrogates replaced and refused.
 */
#include <gtest/gtest.h>

#include "com/Utf8.h"

#include <string>

namespace {

std::string fromUtf16(const std::u16string& text, utf8::LoneSurrogate lone, bool* refused = nullptr)
{
    // Three bytes per unit are enough: a single unit needs at most 3, and a surrogate pair needs 4
    // for its two units.
    std::string out(3 * text.size(), '\x7f');
    const std::ptrdiff_t n = utf8::fromUtf16(text.data(), text.size(), &out[0], lone);
    if (refused)
        *refused = n < 0;
    out.resize(n < 0 ? 0 : size_t(n));
    return out;
}

} // namespace

TEST(Utf8, EachLengthEndsAtItsLastCodePoint)
{
    // The first and last code point of each length: 0x7F still takes one byte and 0x80 takes two.
    const struct {
        char32_t c;
        std::string bytes;
    } cases[] = {
        {0x00, std::string(1, '\0')}, {0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"}, {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        std::string out;
        utf8::append(out, c.c);
        EXPECT_EQ(out, c.bytes) << std::hex << unsigned(c.c);
    }
}

// The save of the table engine falls back on a lone surrogate; a BSTR turns it into U+FFFD.
TEST(Utf8, LoneSurrogatesAreReplacedOrRefusedAsAsked)
{
    const std::string fffd = "\xEF\xBF\xBD";
    // In D834 D834 DD1E the first unit is alone and the other two form a pair, so one replacement
    // precedes the four-byte character.
    const struct {
        std::u16string text;
        std::string replaced;
        bool refused;
    } cases[] = {
        {u"plain text, more than four", "plain text, more than four", false},
        {std::u16string(u"ab\0cdefg", 8), std::string("ab\0cdefg", 8), false},
        {u"abc\u00E9defg\u5DE5", "abc\xC3\xA9" "defg\xE5\xB7\xA5", false},
        {u"x\U0001D11Ey", "x\xF0\x9D\x84\x9Ey", false},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF", false},
        {std::u16string(u"end") + char16_t(0xD834), "end" + fffd, true},
        {std::u16string(1, char16_t(0xD834)) + u"x", fffd + "x", true},
        {std::u16string(1, char16_t(0xDD1E)) + u"x", fffd + "x", true},
        {std::u16string{char16_t(0xD834), char16_t(0xD834), char16_t(0xDD1E)}, fffd + "\xF0\x9D\x84\x9E", true},
        {std::u16string{char16_t(0xDD1E), char16_t(0xD834)}, fffd + fffd, true},
    };
    for (const auto& c : cases) {
        bool refused = false;
        EXPECT_EQ(fromUtf16(c.text, utf8::LoneSurrogate::Replace, &refused), c.replaced);
        EXPECT_FALSE(refused);
        const std::string kept = fromUtf16(c.text, utf8::LoneSurrogate::Refuse, &refused);
        EXPECT_EQ(refused, c.refused) << c.replaced;
        // After a refusal the wrapper returns empty text, so there is nothing to compare.
        if (!c.refused) {
            EXPECT_EQ(kept, c.replaced);
        }
    }
}

TEST(Utf8, WideTextsStopAtNulAndReplaceWhatIsNoCharacter)
{
    // The surrogate, the value past 0x10FFFF and -1 become one U+FFFD each; the "b" after the
    // terminator must not appear.
    const wchar_t text[] = {L'a', wchar_t(0x1D11E), wchar_t(0xD800), wchar_t(0x110000), wchar_t(-1), L'\x5DE5',
                            L'\0', L'b', L'\0'};
    EXPECT_EQ(utf8::fromWide(text), "a\xF0\x9D\x84\x9E\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xE5\xB7\xA5");
    EXPECT_EQ(utf8::fromWide(nullptr), "");
}
