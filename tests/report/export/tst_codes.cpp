// Page fields of printed headers and the sheet's size units.

#include <gtest/gtest.h>

#include "LVTXLSGrid.h"
#include "LVTXLSHeaderFooter.h"

namespace {

TEST(HeaderCodes, PageNumbersBecomePageFields)
{
    const struct {
        const char* text;
        const char* fields;
    } cases[] = {
        {"第3页 共12页", "第 &P 页 共 &N 页"},
        {"&C&9 第2页 共9页&R", "&C&9 第 &P 页 共 &N 页&R"},
        // Every occurrence of the same text is replaced.
        {"第1页/第1页", "第 &P 页/第 &P 页"},
        // Without a 第…页 text the 共…页 text stays as well.
        {"共12页", "共12页"},
        {"第3 共12页", "第 &P 页"},
        {"第3", "第3"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLVTXLSHeaderFooter::pageFields(QString::fromUtf8(c.text)), QString::fromUtf8(c.fields)) << c.text;
}

TEST(HeaderCodes, MacrosTakeThePageFieldsAndTheCellsPlace)
{
    EXPECT_EQ(CLVTXLSHeaderFooter::expandMacros(QStringLiteral("第@页数页 共@总页数页"), 2, 1, 4, 3),
              QStringLiteral("第&P页 共&N页"));
    EXPECT_EQ(CLVTXLSHeaderFooter::expandMacros(QStringLiteral("@大页数-@小页数 @列号/@列数 @行号/@行数"), 2, 1, 4, 3),
              QStringLiteral("&P-&P 3/4 1/3"));
    EXPECT_EQ(CLVTXLSHeaderFooter::expandMacros(QStringLiteral("页数 @x"), 0, 0, 1, 1), QStringLiteral("页数 @x"));
}

TEST(SheetUnits, PixelsBecomeCharactersAndPoints)
{
    EXPECT_DOUBLE_EQ(CLVTXLSGrid::columnWidth(100), 13.71);
    EXPECT_DOUBLE_EQ(CLVTXLSGrid::columnWidth(4), 0);
    EXPECT_DOUBLE_EQ(CLVTXLSGrid::rowHeight(18), 14.25);
}

} // namespace
