// Diameter-symbol and unit-exponent texts: code search, measures and what is drawn.

#include "TBXConsts.h"
#include "TabrixSymbolText.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Two tables of cases check how symbol codes are found in a text and how square and cube units are
// replaced by mark characters. The remaining tests measure such texts with a painter on a blank
// image, then draw them and look for dark pixels where icons, letters and exponents should or
// should not be. Texts reach the measuring of unit lines already marked, while the drawing calls
// take them raw.
struct FindCase
{
    const char *text;
    std::vector<std::pair<int, int>> found; // position, table row
};

class FindSymbolsTable : public ::testing::TestWithParam<FindCase>
{
};

QImage blank(int w = 120, int h = 40)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// Counts the columns from left up to, but not including, right that hold at least one dark pixel.
// The range must lie within the image.
int inkColumns(const QImage &image, int left, int right)
{
    int count = 0;
    for (int x = left; x < right; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                ++count;
                // One dark pixel is enough, so a column is counted once.
                break;
            }
        }
    }
    return count;
}

} // namespace

TEST_P(FindSymbolsTable, FindsEveryCodeInOrder)
{
    const FindCase &c = GetParam();
    std::vector<std::pair<int, int>> found;
    // Positions count QString characters: the symbol is one there, though it takes two bytes in
    // the UTF-8 literal.
    for (const TabrixSymbolOccurrence &o : findSymbols(QString::fromUtf8(c.text)))
        found.emplace_back(o.position, o.row);
    EXPECT_EQ(found, c.found);
}

// In "2ΦB12+ΦA8" the symbols stand at 1 and 6, with the digits and the plus sign between them.
// "Φ1" is an incomplete code and finds nothing.
INSTANTIATE_TEST_SUITE_P(SymbolText, FindSymbolsTable,
                         ::testing::Values(FindCase{"Φ16x", {{0, 0}}}, FindCase{"Φ1", {}},
                                           FindCase{"2ΦB12+ΦA8", {{1, 7}, {6, 6}}},
                                           FindCase{"ΦYΦ18", {{0, 17}, {2, 5}}}, FindCase{"", {}}));

struct UnitCase
{
    const char *text;
    // The expected text, in which letter and digit together have become one character.
    const char16_t *marked;
};

class UnitMarkTable : public ::testing::TestWithParam<UnitCase>
{
};

TEST_P(UnitMarkTable, MarksSquareAndCubeUnits)
{
    EXPECT_EQ(markUnitExponents(QString::fromUtf8(GetParam().text)), QString::fromUtf16(GetParam().marked));
}

// Either case of the letter is marked, and a digit after the unit does not prevent it: "m23" gives
// the square mark followed by 3.
INSTANTIATE_TEST_SUITE_P(SymbolText, UnitMarkTable,
                         ::testing::Values(UnitCase{"12m2", u"12\u5F0D"}, UnitCase{"1.5M3", u"1.5\u5F0E"},
                                           UnitCase{"m2/m3", u"\u5F0D/\u5F0E"}, UnitCase{"mm", u"mm"},
                                           UnitCase{"m23", u"\u5F0D3"}));

TEST(SymbolText, MeasuresIconsAndText)
{
    QImage image = blank();
    QPainter painter(&image);
    // Made for the same device as the painter, so both measure at the same resolution.
    const QFontMetrics metrics(painter.font(), &image);
    // The icon stands for the whole code "Φ16" and is 13 pixels wide at scale 100; at 200 it is
    // 26.
    EXPECT_EQ(symbolTextWidth(&painter, 100, QString::fromUtf8("Φ16x")), 13 + metrics.horizontalAdvance('x'));
    EXPECT_EQ(symbolTextWidth(&painter, 200, QString::fromUtf8("ΦA")), 26);
    EXPECT_EQ(symbolTextHeight(&painter, 100, QString::fromUtf8("ΦA")), 13);
    // The taller of icon and font decides once plain text is present; the icon alone above gives
    // 13.
    EXPECT_EQ(symbolTextHeight(&painter, 100, QString::fromUtf8("ΦAx")), qMax(13, metrics.height()));

    // Up to the available width, each mark counting as "m" plus a half-size digit.
    int width = 1000;
    const QString marked = markUnitExponents("3m2\nrest");
    // The three characters are "3", the mark and the line break, which is counted but adds no
    // width. The last argument goes in as the available width and comes back as the width used.
    EXPECT_EQ(unitLineFitCount(&painter, marked, width), 3);
    EXPECT_EQ(width, metrics.horizontalAdvance('3') + unitMarkWidth(&painter));
    int narrow = 1;
    EXPECT_EQ(unitLineFitCount(&painter, "Wide", narrow), 0);
}

TEST(SymbolText, DrawsPicturesAndRaisedExponents)
{
    QImage image = blank();
    {
        // The inner block ends the painter before the pixels are read and before the image is
        // replaced.
        QPainter painter(&image);
        drawSymbolText(&painter, 100, QString::fromUtf8("ΦB"), Qt::AlignLeft | Qt::AlignTop, QRect(0, 0, 60, 20));
    }
    EXPECT_GT(inkColumns(image, 0, 13), 8);
    EXPECT_EQ(inkColumns(image, 14, 60), 0);

    // Centred as one block by the icon's scaled size.
    image = blank();
    {
        QPainter painter(&image);
        // A 13 pixel icon in 101 pixels starts at (101 - 13) / 2 = 44 and ends at 57, so the
        // columns on both sides must stay empty.
        drawSymbolText(&painter, 100, QString::fromUtf8("ΦC"), Qt::AlignHCenter | Qt::AlignVCenter,
                       QRect(0, 0, 101, 41));
    }
    EXPECT_EQ(inkColumns(image, 0, 43), 0);
    EXPECT_EQ(inkColumns(image, 58, 120), 0);

    // The exponent stands above the base line of the "m" beside it.
    image = blank(80, 40);
    {
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPointSize(16);
        painter.setFont(font);
        drawUnitText(&painter, "m2", Qt::AlignLeft, QRect(0, 0, 80, 40));
        // The advance of the "m" splits the image: dark pixels left of it belong to the letter,
        // the others to the exponent.
        const int m = QFontMetrics(font, &image).horizontalAdvance('m');
        int lowestM = 0, lowestExponent = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 80; ++x) {
                // Rows are visited from top to bottom, so the last value written is the lowest
                // dark row of each part.
                if (qGray(image.pixel(x, y)) < 128)
                    (x < m ? lowestM : lowestExponent) = y;
            }
        }
        // Zero would mean that no exponent was found, and the comparison below would then pass for
        // nothing.
        EXPECT_GT(lowestExponent, 0);
        EXPECT_LT(lowestExponent, lowestM);
    }

    // A first character wider than the cell draws nothing.
    image = blank();
    {
        QPainter painter(&image);
        drawUnitText(&painter, "W", Qt::AlignLeft, QRect(0, 0, 2, 20));
    }
    EXPECT_EQ(inkColumns(image, 0, 120), 0);
}
