#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include <QStringList>

#include "GNumberFormatter.h"
#include "ReferenceNumberFormatter.h"

namespace {

struct FormatCase {
    double value;
    const char* mask;
    const char* expected;
};

}

TEST(NumberFormatter, Masks)
{
    const FormatCase cases[] = {
        {1234.567, "#,##0.00", "1,234.57"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {1234567, "#,##0", "1,234,567"},
        {0.5, "0.00", "0.50"},
        {0.5, "#.##", ".5"},
        {0, "#.##", ""},
        {0, "0.00", "0.00"},
        {12.5, "0", "13"},
        {2.5, "0", "3"},
        {1.005, "0.00", "1.00"},
        {-5, "0.00;'neg '0.00", "neg 5.00"},
        {0, "0.00;;'zero'", "zero"},
        {-5, "0.00;;'zero'", ""},
        {0, "0.00;'neg '0.00", "0.00"},
        {5, "0.00 kg", "5.00"},
        {5, "0.00' kg'", "5.00 kg"},
        {12345.678, "0.00E+00", "1.23E+04"},
        {12345.678, "0.00E-00", "1.23E04"},
        {12345.678, "0.00E+000", "1.23E+004"},
        {0.0012345, "0.00E+00", "1.23E-03"},
        {0, "0.00E+00", "0.00E-01"},
        {1e20, "#,##0.00", "1e+20"},
        {1e20, "0.00E+00", "1.00E+20"},
        {-1e-20, "0.00", "-0.00"},
        {-0.0001, "0.00", "0.00"},
        {1.5, "", "1.5"},
        {-1.5, "", "-1.5"},
        {0, "", "0"},
        {1.5, ";0.00", "1.5"},
        // Further rules of the mask language.
        {9.96, "0.0", "10.0"},
        {999.5, "#,##0", "1,000"},
        {7, "000", "007"},
        {1234.5, "#", "1235"},
        {0.25, "0.0#", "0.25"},
        {0.2, "0.0#", "0.2"},
        {42, "\"a;b\"0", "a;b42"},
        {-42, "0;\"(\"0\")\"", "(42)"},
        {3, "'unterminated 0", "unterminated 0"},
        {12345.678, "0.00e+00", "1.23e+04"},
        {1234, "0.0", "1234.0"},
        {123456789012345678.0, "0", "1.23456789012346e+17"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(c.value, c.mask), QString(c.expected))
            << c.value << " with " << c.mask;
}

TEST(NumberFormatter, NonFiniteValuesUseTheGeneralForm)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(formatFloat(inf, "#,##0.00"), QString("inf"));
    EXPECT_EQ(formatFloat(-inf, "0.00;'neg '0.00"), QString("-inf"));
    EXPECT_EQ(formatFloat(nan, "0.00E+00"), QString("nan"));
}

TEST(NumberFormatter, IntegersReadAsTheirPlainNumbers)
{
    std::vector<qlonglong> values = {0, 1, -1, 9, 10, -10, 99, 100, 12345, -12345, 2147483647, -2147483647 - 1,
        std::numeric_limits<qlonglong>::max(), std::numeric_limits<qlonglong>::min()};
    for (qlonglong p = 10; p < std::numeric_limits<qlonglong>::max() / 10; p *= 10) {
        for (qlonglong v : {p - 1, p, p + 1})
            values.insert(values.end(), {v, -v});
    }
    for (qlonglong v : values)
        EXPECT_EQ(formatInteger(v), QString::number(v)) << v;
    // Small counts, whose texts are kept: asked twice, and a text changed by
    // its receiver leaves the kept one as it was.
    for (int pass = 0; pass < 2; ++pass) {
        for (qlonglong v = -2; v <= 1100; ++v) {
            QString text = formatInteger(v);
            EXPECT_EQ(text, QString::number(v)) << v << " pass " << pass;
            text.append(QLatin1Char('x'));
        }
    }
}

// A plain mask's texts, whose string is written again once no one holds it: a
// text kept, or changed, by its receiver stays as it was while later numbers,
// shorter and longer, are formatted.
TEST(NumberFormatter, KeptTextsStayAsTheyWere)
{
    const struct {
        double x;
        const char* mask;
        const char* text;
    } cases[] = {{1000, "0", "1000"}, {7, "0.00", "7.00"}, {123456789012345.0, "0", "123456789012345"},
        {-2.5, "0.0", "-2.5"}, {0.125, "0.###", "0.125"}, {12345678.25, "000000000000.00", "000012345678.25"},
        {3, "#", "3"}};
    QStringList kept;
    for (int pass = 0; pass < 3; ++pass) {
        for (const auto& c : cases) {
            QString text = formatDouble(QLatin1String(c.mask), c.x);
            ASSERT_EQ(text, QLatin1String(c.text)) << c.x << " " << c.mask << " pass " << pass;
            // The first pass keeps each text, the second changes each, the last drops each.
            if (pass == 0)
                kept.append(text);
            else if (pass == 1)
                text.append(QLatin1Char('x'));
        }
    }
    for (int i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept.at(i), QLatin1String(cases[i].text)) << i;
}

TEST(NumberFormatter, FormatDoubleTakesTheMaskFirst)
{
    EXPECT_EQ(formatDouble("#,##0.00", 1234.567), QString("1,234.57"));
}

namespace {

// The masks of the shipped grid settings and report templates, the masks above
// and a few that stress sections, quotes, grouping and exponents.
const char* const equivalenceMasks[] = {
    "0.00", "0", "0.000", "'0.00'", "'0'", "'0.000'", "0.###", "", "00", "#",
    "#,##0.00", "#,##0", "#.##", "0.0", "0.0#", "000", "0.00;'neg '0.00",
    "0.00;;'zero'", "0.00 kg", "0.00' kg'", "0.00E+00", "0.00E-00", "0.00E+000",
    "0.00e+00", ";0.00", "\"a;b\"0", "0;\"(\")\"", "'unterminated 0", "#,##0.00;(#,##0.00);'-'",
    "##0.0E+0", "0.###E-0000", "#,#,#0.0#0", "0.", ".00", "#.#", "0,000.0000",
    "'x'#'y'.'z'0", "0.00;", "0.00;;", ";;0", "0E+", "E+00", "0.0000000000000000000",
    "#,##0.##########", "0;-0;'nil'", "00000000000000000000.00",
    "0.0000000000000000000E+00", "#.###################E-0",
};

void expectSameText(double value, const char* mask)
{
    const QString format = QString::fromLatin1(mask);
    const QString expected = referenceFormatFloat(value, format);
    const QString actual = formatFloat(value, format);
    if (actual != expected)
        ADD_FAILURE() << "value " << value << " (" << std::hexfloat << value << std::defaultfloat
                      << ") mask '" << mask << "': expected '" << expected.toStdString()
                      << "', got '" << actual.toStdString() << "'";
}

std::vector<double> edgeValues()
{
    std::vector<double> v = {0.0, -0.0, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::epsilon(),
        1e-16, 1e-17, 9.999999999999999e-17, 0.5, 1.5, 2.5, 0.05, 0.005, 0.0005, 1.005,
        9.995, 99.95, 999.5, 9999.5, 0.95, 0.995, 0.9995, 123456789012345678.0,
        999999999999999999.0, 1e18, 1e17, 99999999999999999.0};
    for (int e = -20; e <= 25; ++e) {
        v.push_back(std::pow(10.0, e));
        v.push_back(std::nextafter(std::pow(10.0, e), 0.0));
        v.push_back(5 * std::pow(10.0, e));
    }
    for (int e = -60; e <= 70; ++e)
        v.push_back(std::ldexp(1.0, e));
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i)
        v.push_back(-v[i]);
    return v;
}

}

TEST(NumberFormatter, KeptMasksGiveTheTextsOfAFreshScan)
{
    std::vector<double> values = edgeValues();
    std::mt19937_64 random(35);
    std::uniform_real_distribution<double> exponent(-19, 21);
    std::uniform_int_distribution<int> cents(-200000, 200000);
    std::uniform_int_distribution<int> places(0, 4);
    for (int i = 0; i < 2500; ++i) {
        const double magnitude = std::pow(10.0, exponent(random));
        values.push_back(random() % 2 ? magnitude : -magnitude);
        // Values on and next to the halves that rounding decides on.
        const double half = (cents(random) + 0.5) / std::pow(10.0, places(random));
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0));
        // Binary fractions whose 19th place is a 5: ties at the 18th.
        values.push_back(std::ldexp(double(random() % 1000000 + 1), -19));
        values.push_back(std::ldexp(double(random() >> 11), -int(random() % 110)));
    }
    // Each value runs through every mask in turn, so the kept masks are used
    // again and again and replaced when there are more than the cache holds.
    for (double value : values)
        for (const char* mask : equivalenceMasks)
            expectSameText(value, mask);
}

TEST(NumberFormatter, ThreadsFormatSideBySide)
{
    const std::vector<double> values = edgeValues();
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (double value : values)
                    for (const char* mask : equivalenceMasks) {
                        const QString format = QString::fromLatin1(mask);
                        if (formatFloat(value, format) != referenceFormatFloat(value, format))
                            ++mismatches[t];
                    }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(NumberFormatter, PlainMasksGiveTheTextsOfTheGeneralLayout)
{
    // Placeholders and a point only are laid out from integers; these masks
    // span the places that take that way, the first that does not, leading and
    // trailing zeros, a second section and the bounds of the digits kept.
    const char* const plainMasks[] = {"0.###", "0.#", "0.##", "0", "#", "#0.###", "00.0#0", ".###",
        "000000.###", "0.###############", "0.################", "#.###############",
        "0.###;0.###", "0.###;;0.0", "0.000000000", "00000000000000000000000000000000000000.0"};
    std::vector<double> values = edgeValues();
    std::mt19937_64 random(17);
    std::uniform_int_distribution<std::int64_t> thousandths(-100000000, 100000000);
    std::uniform_int_distribution<int> power(-18, 16);
    for (int i = 0; i < 4000; ++i) {
        // Lengths as a grid holds them, their halves and neighbours.
        const double length = thousandths(random) / 1000.0;
        const double half = (thousandths(random) + 0.5) / 1000.0;
        for (double v : {length, half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)})
            values.push_back(v);
        // Around the bound of fifteen digits and below the smallest counted.
        const double scaled = double(random() >> 11) * std::pow(10.0, power(random)) / 9007199254740992.0;
        values.push_back(scaled);
        values.push_back(-scaled);
        values.push_back(std::nextafter(1e15, 0.0) / std::pow(10.0, random() % 16));
    }
    // Whole numbers, which take the way without places: around each power of
    // ten up to the bound of fifteen digits, and whole lengths.
    for (double p = 1; p <= 1e16; p *= 10) {
        for (double v : {p - 1, p, p + 1, std::nextafter(p, 0.0), std::nextafter(p, 1e300)})
            values.insert(values.end(), {v, -v});
    }
    for (int i = 0; i < 1000; ++i) {
        const double whole = double(thousandths(random) / 1000);
        values.insert(values.end(), {whole, -whole});
    }
    values.insert(values.end(), {0.0, -0.0, 1.0, -1.0});
    for (double value : values)
        for (const char* mask : plainMasks)
            expectSameText(value, mask);
}
