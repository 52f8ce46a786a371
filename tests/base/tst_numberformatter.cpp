#include <gtest/gtest.h>

#include <limits>

#include "GNumberFormatter.h"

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

TEST(NumberFormatter, FormatDoubleTakesTheMaskFirst)
{
    EXPECT_EQ(formatDouble("#,##0.00", 1234.567), QString("1,234.57"));
}
