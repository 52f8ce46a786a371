/*
 * Pins the arithmetic and text helpers under the page layout: scaled integer division, conversion
 * to pixels, alignment and colour translation, and text measuring. The first tests compare against
 * fixed tables. The measuring test takes its expected values from the same font at run time,
 * because glyph sizes differ between machines.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QStyle>

#include "LVTPageLayout.h"
#include "LVTTextMeasure.h"

TEST(LayoutHelpers, MulDivRoundsHalvesAwayFromZeroThroughA64BitIntermediate)
{
    // Results are rounded to the nearest integer: 2100 x 96 / 254 = 793.7 gives 794, and 5 / -2 =
    // -2.5 gives -3. A zero divisor returns -1, which a caller cannot tell from a true result of
    // -1.
    struct Case {
        int value, numerator, denominator, expected;
    };
    const Case cases[] = {
        {2100, 96, 254, 794},   // A4 width
        {2968, 96, 254, 1122},  // A4 height
        {127, 1, 254, 1},       // exactly one half rounds up
        {-127, 1, 254, -1},     // and away from zero below it
        {126, 1, 254, 0},
        {5, 1, -2, -3},         // a negative divisor flips the sign
        {0x7FFFFFFF, 2, 4, 0x40000000}, // the product leaves 32 bits
        {7, 3, 0, -1},          // no divisor
    };
    for (const Case& c : cases)
        EXPECT_EQ(lvtMulDiv(c.value, c.numerator, c.denominator), c.expected)
            << c.value << " * " << c.numerator << " / " << c.denominator;
}

TEST(LayoutHelpers, TenthsOfAMillimetreUseThePinnedDpi)
{
    EXPECT_EQ(lvtLogicalDpiX(), 96);
    // 150 x 96 / 254 = 56.7 and 200 x 96 / 254 = 75.6, both rounded up.
    EXPECT_EQ(lvtTenthMmToPixels(150), 57);
    EXPECT_EQ(lvtTenthMmToPixels(200), 76);
}

TEST(LayoutHelpers, TextHelpers)
{
    const struct {
        const char* text;
        // A leading zero is refused unless it stands alone or a decimal point follows. The letter
        // "a" passes, so true does not mean the text is numeric.
        bool number;
    } numbers[] = {{"", false}, {"0", true}, {"0.5", true}, {"05", false}, {"00", false}, {"12", true}, {"a", true}};
    for (const auto& c : numbers)
        EXPECT_EQ(isPlainNumberText(QString::fromUtf8(c.text)), c.number) << c.text;

    const struct {
        // The low hex digit comes from the horizontal value, the high one from the vertical: 1/1
        // is 0x09 + 0x20, 3/3 is 0x0C + 0x80. Vertical 0 still centres (0x80), while 4 and -1 add
        // nothing.
        int horizontal, vertical, flags;
    } alignments[] = {{0, 0, 0x80}, {1, 1, 0x29}, {2, 2, 0x4A}, {3, 3, 0x8C}, {4, 4, 0}, {3, -1, 0x0C}};
    for (const auto& c : alignments)
        EXPECT_EQ(alignmentFlags(c.horizontal, c.vertical), c.flags) << c.horizontal << "/" << c.vertical;

    // Red and blue change places and green stays, so applying it twice restores a colour whose top
    // byte is zero.
    EXPECT_EQ(TBXColorToRgb(0x00112233u), 0x00332211u);
    EXPECT_EQ(TBXColorToRgb(0xFF0000FFu), 0x00FF0000u); // the top byte is dropped
    EXPECT_EQ(TBXColorToRgb(TBXColorToRgb(0x00ABCDEFu)), 0x00ABCDEFu);
}

TEST(LayoutHelpers, MeasuredTextWrapsAtTheWidthLessTheFrame)
{
    QFont font(QStringLiteral("SimSun"));
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    EXPECT_EQ(calcTextWidth(QString(), font), 0);
    EXPECT_EQ(calcWrappedTextHeight(QString(), 100, font), 0);
    EXPECT_EQ(calcTextWidth(QStringLiteral("abc def"), font), metrics.horizontalAdvance(QStringLiteral("abc def")));

    // The height of one line serves as the unit for the wrapping checks below.
    const int line = calcWrappedTextHeight(QStringLiteral("word"), 400, font);
    EXPECT_GE(line, metrics.height());
    // A line feed breaks the line; the text wraps when the width is too small.
    EXPECT_EQ(calcWrappedTextHeight(QStringLiteral("word\nword"), 400, font), 2 * line);
    const int frame = QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    const int fits = metrics.horizontalAdvance(QStringLiteral("word word")) + frame + 2;
    EXPECT_EQ(calcWrappedTextHeight(QStringLiteral("word word"), fits, font), line);
    // 4 px less than a width with 2 px to spare leaves the text 2 px short, so the second word
    // wraps.
    EXPECT_EQ(calcWrappedTextHeight(QStringLiteral("word word"), fits - 4, font), 2 * line);
}
