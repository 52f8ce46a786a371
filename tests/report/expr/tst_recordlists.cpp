/*
 * Runs expression texts through a fresh parser fixture and compares the result, as text, with a
 * fixed answer. List items come out joined by commas and a null item as nothing, so "1," is 1
 * followed by a null, while a lone null reads "<null>". The tables T, U and V come from the
 * fixture.
 */
#include <gtest/gtest.h>

#include "CLVTTable.h"
#include "ExprFixture.h"

namespace {

struct Case {
    const char* text;
    const char* value;
};

}

TEST(LVTRecordListFunctions, ListsFromTableFieldAndFilter)
{
    ExprFixture f;
    // A doubled quote inside a quoted argument stands for one quote, so the second row filters by
    // Key = 'd': 7.5 + 6.5 - 7 = 7.
    const Case cases[] = {
        {"IntRecordList('T', 'Amount', 'Amount < 3')", "0,1,2"},
        {"Sum(FloatRecordList('V', 'Val', 'Key = ''d'''))", "7"},
        {"StrRecordList('U', 'Code', '')", "b,a"},
        {"Count(IntRecordList('T', 'Amount', 'Amount > 100'))", "0"},
        // A blank index is no index.
        {"Count(T.Name[Amount < 3][ ])", "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.value(QString::fromUtf8(c.text)), QString::fromUtf8(c.value)) << c.text;
    // The wrong count fails the parse, before any evaluation.
    EXPECT_TRUE(f.compileError(QStringLiteral("IntRecordList('T', 'Amount', '', '')"))
                    .contains(QStringLiteral("RecordList函数需要三个参数，分别表示表、字段和过滤串")));
    EXPECT_FALSE(f.compileError(QStringLiteral("StrRecordList('T', 'Name', '')")).size());
    // An unknown table shows up in the evaluated text, which ends with the message.
    EXPECT_TRUE(f.value(QStringLiteral("IntRecordList('Nope', 'Amount', '')")).endsWith(QStringLiteral("[数据源[Nope]不存在]")));
}

TEST(LVTRecordListFunctions, AbsListAndArithmetic)
{
    ExprFixture f;
    // Key = 'd' lists 7.5, 6.5 and -7. Div 2 rounds them to 8, 6 and -7, then truncates towards
    // zero: 4, 3, -3.
    const Case cases[] = {
        {"AbsList(V.Val[Key = 'c'])", "1.5,2,"},
        {"AbsList(V.Val[Id = 7])", "<null>"},
        {"AbsList(T.Amount[Amount < 2])", "0,1"},
        {"V.Val[Id = 6 or Id = 7] - 1", "1,"},
        {"10 - V.Val[Id = 6 or Id = 7]", "8,"},
        {"V.Val[Id = 6] + 0.5", "2.5"},
        {"V.Val[Id = 6] * 3", "6"},
        {"V.Val[Id = 6] * 3.0", "6"},
        {"V.Val[Id = 6] / 4", "0.5"},
        {"V.Val[Id = 7] * 3", "<null>"},
        // Halves round to the even neighbour before the integer quotient.
        {"V.Val[Key = 'd'] Div 2", "4,3,-3"},
        {"15 Div V.Val[Key = 'd']", "1,2,-2"},
        // A divisor that rounds to 0 gives a null item, not a failure.
        {"V.Val[Key = 'd'] Div 0.4", ",,"},
        {"3 Div V.Val[Key = 'e']", ""},
        {"V.Val[Id = 6] / 0", "inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.value(QString::fromUtf8(c.text)), QString::fromUtf8(c.value)) << c.text;
}

TEST(LVTRecordListFunctions, FieldOperandIsReadPerRecord)
{
    ExprFixture f;
    CLVTTable* v = f.store->findTable(QStringLiteral("V"));
    // A field without an index is read from the record of the current item: Ids 8, 9 and 10 give
    // 7.5 * 8 = 60, 6.5 * 9 = 58.5 and -7 * 10 = -70.
    EXPECT_EQ(f.value(QStringLiteral("V.Val[Key = 'd'] * V.Id")), QStringLiteral("60,58.5,-70"));
    // The per-record state set on the shared table must not outlast the evaluation.
    EXPECT_EQ(v->dataWithRecordObject(), nullptr);
    EXPECT_EQ(f.value(QStringLiteral("V.Id + V.Val[Key = 'd']")), QStringLiteral("15.5,15.5,3"));
}
