/*
 * Checks what Group, Max, Distinct and IIF return when they are called from a compiled expression.
 * expectValues compares the printed value, while withValue passes the data itself to a check, so
 * that groups can be counted and record lists turned into row indexes by recordRows. Reads of
 * Price show that IIF leaves the values it does not choose unevaluated.
 */
#include <gtest/gtest.h>

#include "CLVTDataReader.h"
#include "CLVTDataWithRecord.h"
#include "CLVTRecordListData.h"
#include "CLVTTable.h"
#include "ExprFixture.h"
#include "LVTException.h"
#include "lvtengine/CLVTRecord.h"

namespace {

struct Case {
    const char* text;
    const char* value;
};

void expectValues(ExprFixture& f, std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(f.value(QString::fromUtf8(c.text)), QString::fromUtf8(c.value)) << c.text;
}

// Evaluates a text and hands its value to check while the parser lives.
template <class Check>
void withValue(ExprFixture& f, const QString& text, Check check)
{
    CLVTExprParser* parser = f.newParser(text);
    parser->compile();
    CLVTDataReader* reader = parser->evaluateReader();
    EXPECT_TRUE(reader) << text.toStdString();
    // EXPECT_TRUE records a failure but does not stop, so a null reader still has to be kept from
    // the check.
    if (reader)
        check(reader->data());
    parser->Release();
}

// The row index of every item of a record list.
QList<int> recordRows(IXPRData* data)
{
    QList<int> rows;
    auto* list = dynamic_cast<CLVTRecordListData*>(data);
    // Data of another class makes the cast null and the result an empty list. An entry without a
    // record counts as -1, so positions in the list are kept.
    for (int i = 0; list && i < list->count(); ++i) {
        CLVTRecord* record = list->entryAt(i)->recordObject();
        rows << (record ? record->recordIndex() : -1);
    }
    return rows;
}

}

TEST(LVTGroupFunctions, GroupMakesRunsOfAdjacentKeys)
{
    ExprFixture f;
    // Sorted by Amount: left alone, the list would be sorted by its own field.
    withValue(f, QStringLiteral("Group(T.Other[Amount = 0 or Amount = 1 or Amount = 3 or Amount = 6|Amount])"), [](IXPRData* d) {
        auto* groups = dynamic_cast<CLVTGroupListData*>(d);
        // ASSERT_ returns from this lambda only, so withValue still releases the parser. Amounts
        // 0, 1, 3 and 6 have the Other values 0, 1, 0 and 0: the last two are adjacent and share a
        // group, while the first 0 stays on its own.
        ASSERT_TRUE(groups);
        ASSERT_EQ(groups->count(), 3);
        EXPECT_EQ(groups->asString(), QStringLiteral("0, 1, 0"));
        EXPECT_EQ(groups->entryAt(0)->recordCount(), 1);
        EXPECT_EQ(groups->entryAt(1)->recordCount(), 1);
        EXPECT_EQ(groups->entryAt(2)->recordCount(), 2);
        EXPECT_FALSE(d->isNull());
    });
    // The key expression is read with each record made current.
    withValue(f, QStringLiteral("Group(T.Name[Amount < 6], T.Other)"), [](IXPRData* d) {
        EXPECT_EQ(d->asString(), QStringLiteral("0, 1, 2, 0, 1, 2"));
    });
    // Reading the key moves the table's current record, and afterwards there must be none again,
    // as before.
    EXPECT_EQ(f.store->findTable(QStringLiteral("T"))->dataWithRecordObject(), nullptr);
    withValue(f, QStringLiteral("Group(V.Val[Id = 7])"), [](IXPRData* d) {
        EXPECT_EQ(dynamic_cast<CLVTGroupListData*>(d)->count(), 1);
        // A list can hold one group and still read as null, so count() and isNull() have to be
        // asked separately.
        EXPECT_TRUE(d->isNull());
    });
}

TEST(LVTGroupFunctions, MaxTakesTheFirstLargestRecordPerGroup)
{
    ExprFixture f;
    // Values far below -2^31 still win their group.
    withValue(f, QStringLiteral("Max(Group(V.Key[Id < 8]), 'Val')"), [](IXPRData* d) {
        EXPECT_EQ(recordRows(d), (QList<int>{1, 3, 6}));
    });
    // -3000000000 lies below the smallest 32-bit integer, -2147483648. A search that started from
    // that number would never accept it as the largest value of its group.
    expectValues(f, {{"Max(Group(V.Key[Id < 5]), 'Val')", "7,-3000000000"}});
}

TEST(LVTGroupFunctions, DistinctKeepsFirstOccurrences)
{
    ExprFixture f;
    // A value seen in the first list is not repeated from the second: 1,2,2 and 3,1 give 1, 2, 3.
    // A selection without records prints as null.
    expectValues(f, {
        {"Distinct(StrToIntList('1,2,2', ','), StrToIntList('3,1', ','))", "1, 2, 3"},
        {"Distinct(StrToStrList('b,a', ','), StrToStrList('a,c', ','))", "'b', 'a', 'c'"},
        {"Distinct(T.Other[Amount < 6])", "0,1,2"},
        {"Distinct(T.Other[Amount > 100])", "<null>"},
    });
    withValue(f, QStringLiteral("Distinct(V.Key[Id < 8], V.Key[Id > 5])"), [](IXPRData* d) {
        // Both selections admit Ids 6 and 7. Keys already met in the first list are skipped in the
        // second, and the rows keep the order in which their keys first appear.
        EXPECT_EQ(recordRows(d), (QList<int>{0, 3, 5, 8, 11}));
    });
}

TEST(LVTGroupFunctions, IIFChoosesLazily)
{
    ExprFixture f;
    // The arguments are pairs of condition and value, closed by a default. The first true
    // condition decides; if none holds the default is taken, as in the last row, where 28 + 29
    // gives 57.
    expectValues(f, {
        {"IIF(1 = 2, T.Name[Amount = 1][1], 1 = 1, T.Name[Amount = 2][1], T.Name[Amount = 3][1])", "n02"},
        {"IIF(1 = 2, T.Name[Amount = 1][1], 1 = 3, T.Name[Amount = 2][1], T.Name[Amount = 3][1])", "n03"},
        {"IIF(1 = 1, T.Amount[Amount = 2][1], T.Amount[Amount = 3][1])", "2"},
        {"Sum(IIF(1 = 2, T.Amount[Amount < 3], T.Amount[Amount > 27]))", "57"},
    });
    // Four arguments leave no place for a default after the pairs, so the text must fail to
    // compile.
    EXPECT_FALSE(f.compileError(QStringLiteral("IIF(1 = 1, T.Name[], T.Name[], T.Name[])")).isEmpty());

    // Price is read only by the values that are not chosen.
    for (const char* text : {"IIF(1 = 2, T.Name[Price > 3][1], T.Name[Amount = 4][1])",
                             "IIF(1 = 1, T.Name[Amount = 4][1], T.Name[Price > 3][1])"}) {
        CLVTExprParser* parser = f.newParser(QString::fromUtf8(text));
        parser->compile();
        // Reset after compile(), so that only reads made by the evaluation are counted.
        f.t->resetReadCounts();
        CLVTDataReader* reader = parser->evaluateReader();
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->asString(), QStringLiteral("n04")) << text;
        EXPECT_EQ(f.t->readCount(QStringLiteral("Price")), 0) << text;
        parser->Release();
    }
}
