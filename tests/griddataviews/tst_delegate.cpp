#include <gtest/gtest.h>

#include "TBLDefaultItemDelegate.h"

TEST(Delegate, MapEditStyle)
{
    struct Case {
        int style;
        int kind;
        bool readOnly;
    };
    const Case cases[] = {
        {0, 1, false}, // no field
        {1, 1, false}, {2, 15, true}, {3, 15, false}, {4, 5, true},  {5, 5, false}, {6, 8, false},
        {7, 16, false}, {8, 7, false}, {9, 17, true}, {10, 14, false}, {11, 17, false}, {12, 1, false},
        {-1, 1, false},
    };
    for (const Case& c : cases) {
        bool readOnly = false;
        EXPECT_EQ(TBLDefaultItemDelegate::mapEditStyle(TBLField(), c.style, readOnly), c.kind) << c.style;
        EXPECT_EQ(readOnly, c.readOnly) << c.style;
    }
}

TEST(Delegate, MemoCaptionIsTheLastTitleLevelWithoutBlanksAndColon)
{
    EXPECT_EQ(TBLDefaultItemDelegate::memoCaption(QString::fromUtf8("Remarks|Note text\xEF\xBC\x9A")),
              QStringLiteral("Notetext"));
    EXPECT_EQ(TBLDefaultItemDelegate::memoCaption(QStringLiteral(" Name : ")), QStringLiteral("Name"));
    EXPECT_EQ(TBLDefaultItemDelegate::memoCaption(QStringLiteral(":")), QString());
    EXPECT_EQ(TBLDefaultItemDelegate::memoCaption(QString()), QString());
}
