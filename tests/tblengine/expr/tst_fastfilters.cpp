#include "ExprFixture.h"

// Simple comparisons take a shortcut over the stored values; "and (1 = 1)" keeps
// the same meaning but sends the text through the general evaluator. Both must
// pick the same records, nulls and mixed number types included.

namespace {

QVector<int> idsOf(ITBLView* v)
{
    QVector<int> ids;
    for (int i = 0; i < v->recordCount(); ++i) {
        Ref<ITBLRecord> r = v->record(i);
        ids.append(r->id());
    }
    return ids;
}

} // namespace

TEST(TblengineExprFastFilters, ShortcutAnswersAsTheGeneralEvaluator)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("Part", {{"I", tbl::FieldData, tbl::DataInt32},
                                           {"L", tbl::FieldData, tbl::DataInt64},
                                           {"D", tbl::FieldData, tbl::DataDouble},
                                           {"F", tbl::FieldData, tbl::DataFloat},
                                           {"S", tbl::FieldData, tbl::DataText}});
    const QVector<QVector<QVariant>> rows = {
        {1, qlonglong(5000000000LL), 1.0, 0.5, "Beam"},
        {2, qlonglong(-7), 2.5, 1.5, "beam"},
        {-3, qlonglong(0), 1.0 + 1e-13, 2.0, "Column"},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {2, qlonglong(4294967296LL), -0.0, QVariant(), ""},
        {0, QVariant(), 3.0, -1.25, "BEAM"},
    };
    for (const auto& r : rows)
        m.append(t.get(), r);

    const char* const texts[] = {
        "I = 2", "I <> 2", "I < 2", "I > -3", "I <= 0", "I >= 2",
        "2 = I", "2 < I", "-3 >= I", "I = 2.0", "I < 2.5", "I = 1.0000000000001",
        "L > 4294967295", "L = 5000000000", "L < 0", "L <> 0",
        "D = 1", "D = 1.0", "D > 1", "D = 0", "D <> 3", "1 < D",
        "F = 0.5", "F >= 1.5", "F < 0",
        "S = 'Beam'", "S = 'beam'", "S <> 'Beam'", "S < 'b'", "S >= 'Column'", "S = ''", "'Beam' = S",
        "(I = 2) and (D > 2)", "(I = 2) or (S = 'BEAM')", "(I = 1) or (L < 0)",
        "not (I = 2)", "not (S = 'Beam')", "not ((I = 2) and (L < 0))", "(not (D = 1)) or (F < 0)",
        "((I > 0) and (L > 0)) or ((D < 2) and not (S <> 'Column'))",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Ref<ITBLView> quick = t->createView(text, nullptr);
        Ref<ITBLView> general = t->createView(QString("(%1) and (1 = 1)").arg(text), nullptr);
        EXPECT_EQ(idsOf(quick.get()), idsOf(general.get()));
    }
}

TEST(TblengineExprFastFilters, ViewsBuiltByTheShortcutFollowUpdates)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("Part", {{"I", tbl::FieldData, tbl::DataInt32}, {"S", tbl::FieldData, tbl::DataText}});
    Ref<ITBLRecord> a = m.append(t.get(), {1, "x"});
    Ref<ITBLRecord> b = m.append(t.get(), {2, "y"});
    Ref<ITBLView> ones = t->createView("I = 1", nullptr);
    Ref<ITBLView> xs = t->createView("S = 'x'", nullptr);
    ASSERT_EQ(ones->recordCount(), 1);
    b->setAsInteger("I", 1);
    EXPECT_EQ(ones->recordCount(), 2);
    a->setAsVariant("I", QVariant());
    EXPECT_EQ(idsOf(ones.get()), QVector<int>{b->id()});
    a->setAsString("S", "X");
    EXPECT_EQ(xs->recordCount(), 0);
    b->setAsString("S", "x");
    EXPECT_EQ(idsOf(xs.get()), QVector<int>{b->id()});
    t->deleteRecord(b.get());
    EXPECT_EQ(ones->recordCount(), 0);
    EXPECT_EQ(xs->recordCount(), 0);
}
