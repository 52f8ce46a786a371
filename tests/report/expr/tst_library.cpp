#include <gtest/gtest.h>

#include "ExprFixture.h"
#include "LVTExpressionEngine.h"
#include "LVTRecordFactories.h"

TEST(LVTFunctionLibrary, ConversionOperatorAndTextLists)
{
    ExprFixture f;
    struct Case {
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {"%Title + '!'", "Bill!"},
        {"%PageIndex", "<null>"},
        {"StrToStrList('a,,b', ',')", "'a', '', 'b'"},
        {"Sum(StrToIntList('1;2;3', ';'))", "6"},
        {"Count(StrToStrList('abc', ','))", "1"},
        {"Sum(T.Amount[])", "435"},
        {"T.Amount[Amount > 3][1] * 2", "8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.value(QString::fromUtf8(c.text)), QString::fromUtf8(c.value)) << c.text;
}

TEST(LVTFunctionLibrary, RecordFactoriesAnswerTheirConversions)
{
    QList<IXPRDataFactory*> factories;
    createRecordFactories(factories);
    ASSERT_EQ(factories.size(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(factories[i]->typeCode(), 100 + i);
    IXPRDataFactory* groups = factories[14];
    EXPECT_EQ(groups->matchType(114), 1);
    EXPECT_EQ(groups->matchType(109), 2);
    EXPECT_EQ(groups->matchType(111), 0);
    EXPECT_EQ(factories[0]->matchType(10), 2);
    for (IXPRDataFactory* factory : factories)
        factory->Release();
}
