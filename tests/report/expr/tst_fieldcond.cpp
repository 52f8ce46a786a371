/*
 * Checks which records a field condition lets through, in what order, and how many records have to
 * be read for it. Matching compiles an outer expression to get a field variable, gives its context
 * to a condition parser and builds the table's indexes; run() then sends each matched record to a
 * Collect. Counting the reads of a column that only the condition names shows whether an index
 * range narrowed the candidates or every record was evaluated. Later tests cover the splitting of
 * conditions into branches, bounds taken from fields, and nulls.
 */
#include <gtest/gtest.h>

#include "CLVTDataWithRecord.h"
#include "CLVTGroup.h"
#include "CLVTTable.h"
#include "ExprFixture.h"
#include "LVTException.h"
#include "LVTFieldCondExprParser.h"
#include "LVTFieldVars.h"
#include "LVTLogicalExprOptimal.h"
#include "LVTParserContext.h"

namespace {

// Collects the Amount of each record a condition lets through.
struct Collect : ILVTAfterMatchRecordEvent
{
    QList<int> amounts;
    void onMatchRecord(CLVTDataWithRecord* r) override
    {
        amounts << r->recordObject()->asInteger(r->tableObject()->dataSourceObject()->findField(QStringLiteral("Amount")));
    }
};

struct Matching
{
    // The order counts: outer is compiled before its variable and context are taken, and the
    // condition parser has its context before its text is set and compiled. Names without a prefix
    // in the condition, such as Amount, are looked up in the table handed to the parser.
    explicit Matching(ExprFixture& f, const QString& condition)
    {
        table = f.store->findTable(QStringLiteral("T"));
        outer = f.newParser(QStringLiteral("T.Name"));
        outer->compile();
        // T.Name is the only variable of the outer text, so it stands at index 0. The cast would
        // give null for a variable of another class.
        field = dynamic_cast<CLVTFieldVar*>(outer->variableAt(0));
        parser = new CLVTFieldCondExprParser(outer, table);
        parser->AddRef();
        parser->context()->assign(outer->context());
        parser->setText(condition);
        parser->compile();
        table->rootGroupObject()->buildIndexes();
    }
    // Gives back the reference taken by AddRef() and the one that came with newParser(). The
    // condition parser goes first because it was built on outer.
    ~Matching()
    {
        parser->Release();
        outer->Release();
    }
    QList<int> run(ExprFixture& f, int* otherReads = nullptr)
    {
        // Clears what compiling and building the indexes may have read, so the count covers the
        // matching alone.
        f.t->resetReadCounts();
        Collect c;
        CLVTFieldCondExprParser::matchRecords(field, table->rootGroupObject(), parser, &c);
        if (otherReads)
            *otherReads = f.t->readCount(QStringLiteral("Other"));
        return c.amounts;
    }

    CLVTTable* table;
    CLVTExprParser* outer;
    CLVTFieldVar* field;
    CLVTFieldCondExprParser* parser;
};

// Both ends are included: range(10, 19) has ten values. When from is above to the list is empty.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

}

TEST(LVTFieldCondition, IndexedRangesVisitOnlyTheirRecords)
{
    ExprFixture f;
    int reads = 0;
    {
        // Other is read only by the condition: once per record evaluated.
        Matching m(f, QStringLiteral("Amount >= 10 and Amount < 20 and Other >= 0"));
        ASSERT_NE(m.parser->range(), nullptr);
        EXPECT_EQ(m.run(f, &reads), range(10, 19));
        // One read for each of the rows 10 to 19. A plain scan would have offered all 30 rows as
        // candidates.
        EXPECT_EQ(reads, 10);
    }
    {
        // With the number on the left, 10 <= Amount still works as a low bound of 10. Rows 10 to
        // 29 become candidates, which makes 20 reads of Other, and Amount > 25 then leaves 26 to
        // 29.
        Matching m(f, QStringLiteral("10 <= Amount and Other >= 0 and Amount > 25"));
        EXPECT_EQ(m.run(f, &reads), range(26, 29)) << "the first low bound holds, later ones only filter";
        EXPECT_EQ(reads, 20);
    }
    {
        Matching m(f, QStringLiteral("Amount <= 5"));
        // With only an upper bound the records come from the bound downwards, hence 5 to 0 and not
        // 0 to 5.
        EXPECT_EQ(m.run(f), (QList<int>{5, 4, 3, 2, 1, 0}));
    }
    {
        Matching m(f, QStringLiteral("(Amount = 3 or Amount = 7) and Other >= 0"));
        // The or inside the and is split into two branches, each with its own equality. Each finds
        // a single record, so Other is read twice, and the results follow the order of the
        // branches.
        EXPECT_EQ(m.parser->branchCount(), 2);
        EXPECT_EQ(m.run(f, &reads), (QList<int>{3, 7}));
        EXPECT_EQ(reads, 2);
    }
    {
        // A non-integer bound on an integer column is searched numerically.
        Matching m(f, QStringLiteral("Amount >= 2.5 and Amount < 5"));
        EXPECT_EQ(m.run(f), (QList<int>{3, 4}));
    }
    {
        // Bounds beyond 32 bits do not wrap.
        Matching m(f, QStringLiteral("Amount > 2147483647"));
        // 2147483647 is the largest signed 32-bit value. Adding one to it in 32 bits would give a
        // negative bound, and all 30 rows would pass instead of none.
        EXPECT_EQ(m.run(f), QList<int>());
    }
    {
        Matching m(f, QStringLiteral("Name >= 'N28'"));
        // The names are stored in lower case, n00 to n29. Compared by character code, 'N' sorts
        // before 'n' and every name would pass.
        EXPECT_EQ(m.run(f), (QList<int>{28, 29})) << "text bounds ignore case";
    }
}

TEST(LVTFieldCondition, ConditionsWithoutARangeEvaluateEveryRecord)
{
    ExprFixture f;
    {
        // A comparison on another table: no range, every record evaluated.
        Matching m(f, QStringLiteral("Amount > 25 and U.Code = 'b'"));
        EXPECT_EQ(m.parser->range(), nullptr);
        EXPECT_EQ(m.run(f), range(26, 29));
    }
    {
        Matching m(f, QStringLiteral("not (Amount > 25)"));
        // A comparison under not gives no range, although the rows it lets through, 0 to 25, form
        // a single run.
        EXPECT_EQ(m.parser->range(), nullptr);
        EXPECT_EQ(m.run(f), range(0, 25));
    }
    {
        // A boolean column alone keeps the range of the comparison beside it.
        Matching m(f, QStringLiteral("Flag and Amount > 25"));
        EXPECT_NE(m.parser->range(), nullptr);
        // The range offers rows 26 to 29 and Flag then drops 27 and 29.
        EXPECT_EQ(m.run(f), (QList<int>{26, 28}));
    }
    {
        // Price is never registered as an index column: no range on it.
        Matching m(f, QStringLiteral("Amount >= 0 and Price > 37.5"));
        ASSERT_NE(m.parser->range(), nullptr);
        // The range is built on Amount, whose bound of 0 excludes no row, so it is Price > 37.5
        // that cuts the 30 candidates down to four.
        EXPECT_EQ(m.parser->range()->variable->fieldName(), QStringLiteral("Amount"));
        EXPECT_EQ(m.run(f), range(26, 29));
    }
}

// normalise() rewrites a condition as branches without an or between their terms; a record matches
// when one branch holds. An or is distributed over the and beside it, a not moves inwards and
// turns comparisons round (> becomes <=), and xor becomes the two ways in which exactly one side
// holds. Equal branches collapse into one, as in T.Flag or T.Flag.
TEST(LVTFieldCondition, NormaliserTexts)
{
    ExprFixture f;
    struct Case {
        const char* text;
        // The expected branches in order, joined by a bar.
        const char* branches;
    };
    const Case cases[] = {
        {"T.Flag and T.Amount > 1", "(T.Flag and (T.Amount > 1))"},
        {"(T.Flag or T.Amount > 1) and T.Other = 2", "((T.Other = 2) and T.Flag)|((T.Other = 2) and (T.Amount > 1))"},
        {"T.Other = 2 and (T.Flag or T.Amount > 1)", "((T.Other = 2) and T.Flag)|((T.Other = 2) and (T.Amount > 1))"},
        {"not (T.Other = 1 or T.Amount > 2)", "((T.Other <> 1) and (T.Amount <= 2))"},
        {"not not T.Flag", "T.Flag"},
        {"T.Flag xor T.Amount > 1", "((not T.Flag) and (T.Amount > 1))|(T.Flag and (T.Amount <= 1))"},
        {"T.Flag or T.Flag", "T.Flag"},
        {"not (T.Other in [1, 2])", "(not (T.Other in [1, 2]))"},
        {"T.Name like 'n1%' or T.Other = 1", "T.Name like 'n1%'|(T.Other = 1)"},
    };
    for (const Case& c : cases) {
        CLVTExprParser* parser = f.newParser(QLatin1String(c.text));
        parser->compile();
        CLVTLogicalExprOptimal splitter;
        EXPECT_EQ(splitter.normalise(parser).join(QLatin1Char('|')), QLatin1String(c.branches)) << c.text;
        parser->Release();
    }
}

// A range's bound on another table's field is read once per matching, not
// again for each candidate; a bound on the matched table's own column follows
// each candidate.
TEST(LVTFieldCondition, BoundsAreReadOncePerMatchingUnlessTheyNameTheTable)
{
    ExprFixture f;
    {
        Matching m(f, QStringLiteral("Name >= U.Code"));
        ASSERT_NE(m.parser->range(), nullptr);
        // run() resets only the counters of T, so those of U are cleared here.
        f.u->resetReadCounts();
        EXPECT_EQ(m.run(f), range(0, 29));
        // The condition itself reads it for each of the 30 candidates, the range twice.
        EXPECT_LE(f.u->readCount(QStringLiteral("Code")), 30 + 2);
    }
    {
        // Amount is never below Other (Amount mod 3).
        Matching m(f, QStringLiteral("Amount >= Other and Amount < 5"));
        ASSERT_NE(m.parser->range(), nullptr);
        int reads = 0;
        EXPECT_EQ(m.run(f, &reads), range(0, 4));
        // Each of the five rows that pass needs its own Other. Had the bound been read once for
        // the whole matching, the count could stay below five.
        EXPECT_GE(reads, 5);
    }
}

// A null is never below nor above a bound: a condition the range alone decides
// drops it, as its evaluation does.
TEST(LVTFieldCondition, RangesAnswerAsTheEvaluationDoes)
{
    ExprFixture f;
    auto* w = new LVTMemoryDataSource(QStringLiteral("W"));
    w->addColumn(QStringLiteral("Name"), 4);
    w->addColumn(QStringLiteral("Qty"), 3);
    w->addRow({QStringLiteral("Beam"), 2.5});
    // The row that matters here: if null counted as smaller than any number, Qty < 3 and Qty <= 4
    // would let it through.
    w->addRow({QVariant(), QVariant()});
    w->addRow({QStringLiteral("Bolt"), 4});
    f.store->addDataSource(w, QStringLiteral("W"), QString());
    CLVTTable* table = f.store->findTable(QStringLiteral("W"));
    CLVTExprParser* outer = f.newParser(QStringLiteral("W.Name"));
    outer->compile();
    auto* field = dynamic_cast<CLVTFieldVar*>(outer->variableAt(0));
    // Writes a null name as <null>, so a null row that slips through shows up in the comparison.
    struct Names : ILVTAfterMatchRecordEvent
    {
        QStringList names;
        void onMatchRecord(CLVTDataWithRecord* r) override
        {
            CLVTFieldSchema* name = r->tableObject()->dataSourceObject()->findField(QStringLiteral("Name"));
            names << (r->recordObject()->isNull(name) ? QStringLiteral("<null>") : r->recordObject()->asString(name));
        }
    };
    // Qty + 0 < 3 asks the same as Qty < 3 by way of arithmetic and has to give the same answer,
    // Beam alone.
    const struct {
        const char* condition;
        QStringList names;
    } cases[] = {
        {"Qty < 3", {"Beam"}},
        {"Qty >= 0", {"Beam", "Bolt"}},
        {"Qty <= 4", {"Bolt", "Beam"}},
        {"Qty < 3 and Qty > -5", {"Beam"}},
        {"Qty = 4", {"Bolt"}},
        {"Name < 'C'", {"Bolt", "Beam"}},
        {"Qty < 3 or Qty > 3.5", {"Beam", "Bolt"}},
        {"Qty + 0 < 3", {"Beam"}},
    };
    for (const auto& c : cases) {
        auto* parser = new CLVTFieldCondExprParser(outer, table);
        parser->AddRef();
        parser->context()->assign(outer->context());
        parser->setText(QLatin1String(c.condition));
        parser->compile();
        table->rootGroupObject()->buildIndexes();
        Names seen;
        CLVTFieldCondExprParser::matchRecords(field, table->rootGroupObject(), parser, &seen);
        // Upper bounds deliver their records in descending order, so both lists are sorted and
        // only the set of names is compared.
        QStringList sorted = seen.names, expected = c.names;
        sorted.sort();
        expected.sort();
        EXPECT_EQ(sorted, expected) << c.condition;
        parser->Release();
    }
    outer->Release();
    w->Release();
}
