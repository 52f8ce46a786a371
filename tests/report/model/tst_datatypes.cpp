/*
 * Pins down the data type codes as tables: the display name, base type, calculation type and list
 * flag of each code, then the mapping between expression types and data types in both directions.
 * Codes outside the table are tested too, since callers get a plain answer for them and no error.
 */
#include <gtest/gtest.h>

#include "LVTDataTypes.h"

TEST(LVTDataTypes, TableOfCodes)
{
    struct Row {
        int32_t code;
        const char* name;
        int32_t base;
        int32_t calc;
        bool list;
    };
    // Lists, records and groups share the base of their single type: 7, 100, 105 and 110 all come
    // down to 2. Dates keep base 6 but calculate as 3. Unknown codes such as 0, 13 or -5 have no
    // name and fall back to 1, while 12 has no name either but stays 12.
    const Row rows[] = {
        {1, "默认", 1, 1, false},        {2, "整形", 2, 2, false},          {3, "浮点", 3, 3, false},
        {4, "字符串", 4, 4, false},      {5, "布尔", 5, 5, false},          {6, "日期", 6, 3, false},
        {7, "整形列表", 2, 2, true},     {8, "浮点列表", 3, 3, true},       {9, "字符串列表", 4, 4, true},
        {10, "布尔列表", 5, 5, true},    {11, "日期列表", 6, 3, true},      {12, "", 12, 12, false},
        {100, "整形记录", 2, 2, false},  {101, "浮点记录", 3, 3, false},    {102, "字符串记录", 4, 4, false},
        {103, "布尔记录", 5, 5, false},  {104, "日期记录", 6, 3, false},    {105, "整形记录列表", 2, 2, true},
        {106, "浮点记录列表", 3, 3, true}, {107, "字符串记录列表", 4, 4, true}, {108, "布尔记录列表", 5, 5, true},
        {109, "日期记录列表", 6, 3, true}, {110, "整形组", 2, 2, true},     {111, "浮点组", 3, 3, true},
        {112, "字符串组", 4, 4, true},   {113, "布尔组", 5, 5, true},       {114, "日期组", 6, 3, true},
        {115, "空", 115, 115, false},    {116, "空列表", 1, 1, true},       {117, "图片", 4, 4, false},
        {118, "矢量图", 12, 12, false},  {119, "统计图", 4, 4, false},      {0, "", 1, 1, false},
        {13, "", 1, 1, false},           {99, "", 1, 1, false},             {120, "", 1, 1, false},
        {-5, "", 1, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(dataTypeDisplayName(r.code), QString::fromUtf8(r.name));
        EXPECT_EQ(baseDataType(r.code), r.base);
        EXPECT_EQ(baseCalcDataType(r.code), r.calc);
        EXPECT_EQ(isListDataType(r.code), r.list);
    }
    EXPECT_EQ(dataTypeNames().first().first, 1);
    EXPECT_EQ(dataTypeNames().first().second, QStringLiteral("默认"));
}

TEST(LVTDataTypes, ExpressionTypesBothWays)
{
    // Each pair is an expression type and its data type. With high bits added, 0x030A gives 2, but
    // 0x0302 goes back to 0x030A.
    const int32_t pairs[][2] = {{0, 1},   {1, 115}, {2, 116}, {10, 2}, {11, 3}, {12, 4},  {13, 5},
                                {14, 6},  {18, 12}, {20, 7},  {21, 8}, {22, 9}, {23, 10}, {24, 11}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p[0]);
        EXPECT_EQ(xprTypeToDataType(p[0]), p[1]);
        EXPECT_EQ(dataTypeToXprType(p[1]), p[0]);
        // Only the low byte of an expression type counts; the high bits of a code stay.
        EXPECT_EQ(xprTypeToDataType(0x0300 | p[0]), p[1]);
        EXPECT_EQ(dataTypeToXprType(0x0300 | p[1]), 0x0300 | p[0]);
    }
    // This one works in one direction only: 17 gives 4, while 4 goes back to 12.
    EXPECT_EQ(xprTypeToDataType(17), 4);
    // A type without a pair keeps its low byte and loses the high bits.
    EXPECT_EQ(xprTypeToDataType(0x7F00 | 15), 15);
    EXPECT_EQ(xprTypeToDataType(100), 100);
    EXPECT_EQ(dataTypeToXprType(100), 100);
    EXPECT_EQ(dataTypeToXprType(0x0500 | 119), 0x0500 | 119);
}
