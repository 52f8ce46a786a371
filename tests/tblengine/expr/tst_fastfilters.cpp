/*
 * Selects records twice, by a plain filter text and by the same text joined to "(1 = 1)", and
 * compares the record ids in order. Two tests run a list of texts over tables left alone once
 * filled; the other two keep views open while records are written and deleted. Most expected
 * answers come from the second view, so a few ids and counts worked by hand guard against both
 * paths failing alike.
 */
#include "ExprFixture.h"

#include <random>

// Simple comparisons take a shortcut over the stored values (over the table's
// number columns when a view reads the whole table, record by record under
// another view); "and (1 = 1)" keeps the same meaning but sends the text
// through the general evaluator. All must pick the same records, nulls and
// mixed number types included.

namespace {

} // namespace

TEST(TblengineExprFastFilters, ShortcutAnswersAsTheGeneralEvaluator)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("Part", {{"I", tbl::FieldData, tbl::DataInt32},
                                           {"L", tbl::FieldData, tbl::DataInt64},
                                           {"D", tbl::FieldData, tbl::DataDouble},
                                           {"F", tbl::FieldData, tbl::DataFloat},
                                           {"S", tbl::FieldData, tbl::DataText}});
    // The fourth row is null throughout and the last two hold one null each, so nulls stand beside
    // values that match. 5000000000 does not fit in 32 bits, 4294967296 is 2^32 with its low 32
    // bits all zero, and 1.0 + 1e-13 lies close enough to 1 to show whether both paths compare
    // doubles alike.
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
        "I < 5000000000", "I > -5000000000", "I = 4294967298", "I <> 4294967298",
        "L = 5000000000.0", "L > 4294967295.5", "L >= -7.0000000000001", "D < 1.0000000000001", "D >= -0.0",
        "F <> 0.5", "F <= 1.5000000000001",
        "(S = 'Beam') and (I > 0)", "(S < 'c') or (L > 0)", "not (S = 'beam') or (D <= 1)",
        "not ((I = 2) or (D > 2))", "not (I = 2) and (D > 1)", "(L = 0) or not (F > 0)",
    };
    Ref<ITBLView> everything = t->createView("", nullptr);
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Ref<ITBLView> quick = t->createView(text, nullptr);
        Ref<ITBLView> general = t->createView(QString("(%1) and (1 = 1)").arg(text), nullptr);
        Ref<ITBLView> under = everything->createSubView(text, nullptr);
        EXPECT_EQ(idsOf(quick.get()), idsOf(general.get()));
        EXPECT_EQ(idsOf(under.get()), idsOf(general.get()));
    }
}

// Column scans go in blocks: results must not depend on where a block ends.
TEST(TblengineExprFastFilters, LongTablesAnswerAsTheGeneralEvaluator)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("Part", {{"I", tbl::FieldData, tbl::DataInt16},
                                           {"L", tbl::FieldData, tbl::DataInt64},
                                           {"D", tbl::FieldData, tbl::DataDouble},
                                           {"S", tbl::FieldData, tbl::DataText}});
    // The fixed seed gives the same table on each run. The elements of a braced list are evaluated
    // left to right, so the order of the draws is fixed too.
    std::mt19937 gen(11);
    for (int n = 0; n < 1100; ++n) {
        auto pick = [&](int range) { return int(gen() % unsigned(range)); };
        m.append(t.get(), {pick(7) == 0 ? QVariant() : QVariant(pick(9) - 4),
                           pick(5) == 0 ? QVariant() : QVariant(qlonglong(pick(1000)) << 30),
                           pick(6) == 0 ? QVariant() : QVariant(pick(40) * 0.25),
                           pick(4) == 0 ? QVariant() : QVariant(QString(QChar('a' + pick(3))))});
    }
    const char* const texts[] = {
        "I = 3", "I <> 0", "I >= -2", "D > 4.5", "D = 2.25", "L < 536870912000", "L = 0",
        "(I > 0) and (D < 5)", "(I = 1) or (L > 1000000000000)", "not (D >= 3) and (S = 'b')",
        "not ((I < 0) or (S <> 'a'))", "(I = 100)",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Ref<ITBLView> quick = t->createView(text, nullptr);
        Ref<ITBLView> general = t->createView(QString("(%1) and (1 = 1)").arg(text), nullptr);
        EXPECT_EQ(idsOf(quick.get()), idsOf(general.get()));
    }
}

// Equalities joined by "and" with one on the key or a reference field take
// their candidates from the id hash or the key index; the answer is that of a
// scan (which "and (1 = 1)" forces), in table order, and follows changes.
TEST(TblengineExprFastFilters, AndJoinedEqualitiesThroughTheIndexAnswerAsAScan)
{
    TestModel m;
    Ref<ITBLTable> floor = m.addTable("Floor", {{"Name", tbl::FieldData, tbl::DataText}});
    Ref<ITBLTable> t = m.addTable("Element", {{"FloorID", tbl::FieldReference, tbl::DataInt32},
                                              {"TypeID", tbl::FieldData, tbl::DataInt32},
                                              {"Weight", tbl::FieldData, tbl::DataDouble},
                                              {"Name", tbl::FieldData, tbl::DataText}});
    {
        Ref<ITBLTableSchema> s = t->tableSchema();
        Ref<ITBLFieldSchema> f = s->fieldByName("FloorID");
        f.as<ITBLTypedFieldSchema>(IID_ITBLTypedFieldSchema12)->setDerivedText("Floor");
    }
    for (int i = 0; i < 3; ++i)
        m.append(floor.get(), {QString("F%1").arg(i)});
    QVector<Ref<ITBLRecord>> rows;
    // FloorID cycles through 1, 2, 3 and TypeID through 0 to 3, so a pair of values comes back
    // after 12 records, except where each seventh FloorID is null.
    for (int i = 0; i < 40; ++i)
        rows.append(m.append(t.get(), {i % 7 == 0 ? QVariant() : QVariant(1 + i % 3), i % 4,
                                       i % 5 == 0 ? QVariant() : QVariant(1.0 + (i % 2) * 1e-13),
                                       QString("E%1").arg(i % 6)}));
    // Takes the record with id 38 to the front, so that table order differs from id order and an
    // answer left in id order would be noticed.
    t->moveRecord(37, 0);
    const char* const texts[] = {
        "FloorID = 2", "(FloorID = 2) and (TypeID = 1)", "(TypeID = 3) and (FloorID = 1)",
        "(FloorID = 1) and (Weight = 1)", "(FloorID = 3) and (Name = 'E2') and (TypeID = 2)",
        "(FloorID = 1) and (FloorID = 2)", "(ID = 12) and (TypeID = 3)", "(ID = 12) and (TypeID = 2)",
        "(TypeID = 0) and (ID = 9) and (FloorID = 1)", "(FloorID = 9) and (TypeID = 1)",
        "(1 = FloorID) and (2 = TypeID)",
    };
    QVector<std::pair<Ref<ITBLView>, Ref<ITBLView>>> live;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Ref<ITBLView> quick = t->createView(text, nullptr);
        Ref<ITBLView> scan = t->createView(QString("(%1) and (1 = 1)").arg(text), nullptr);
        EXPECT_EQ(idsOf(quick.get()), idsOf(scan.get()));
        live.append(std::make_pair(quick, scan));
    }
    // FloorID 2 needs i % 3 = 1 and TypeID 1 needs i % 4 = 1, so i is 1, 13, 25 or 37, none a
    // multiple of 7. Their ids are 2, 14, 26 and 38, and the move puts 38 first.
    EXPECT_EQ(idsOf(live[1].first.get()), (QVector<int>{38, 2, 14, 26}));

    // The kept view shows whether changes reach it, the newly made one whether the index itself
    // kept up. The pair at k belongs to texts[k], so both lists must stay in step.
    auto checkAll = [&](const char* after) {
        for (int k = 0; k < live.size(); ++k) {
            SCOPED_TRACE(QString("%1 after %2").arg(texts[k], after).toStdString());
            EXPECT_EQ(idsOf(live[k].first.get()), idsOf(live[k].second.get()));
            Ref<ITBLView> fresh = t->createView(texts[k], nullptr);
            EXPECT_EQ(idsOf(fresh.get()), idsOf(live[k].second.get()));
        }
    };
    // rows[5] started with FloorID 3 and TypeID 1, so this write alone brings it into "(FloorID =
    // 2) and (TypeID = 1)"; the next one repeats the value already there.
    rows[5]->setAsInteger("FloorID", 2);
    rows[5]->setAsInteger("TypeID", 1);
    rows[17]->setAsVariant("FloorID", QVariant());
    rows[8]->setAsInteger("TypeID", 3);
    checkAll("writes");
    // rows[12] held FloorID 1 and Weight 1, so it must leave "(FloorID = 1) and (Weight = 1)"
    // although its Weight stays the same.
    rows[12]->setAsInteger("FloorID", 3);
    checkAll("a write of the indexed field alone");
    t->deleteRecord(rows[29].get());
    Ref<ITBLRecord> extra = t->newRecord();
    extra->setAsInteger("FloorID", 2);
    extra->setAsInteger("TypeID", 1);
    t->insertRecord(0, extra.get());
    t->sort("Name Desc");
    rows[1]->setAsInteger("TypeID", 1);
    checkAll("inserts, deletes and a sort");
}

// Takes two kept views through single changes with known results: a null leaves "I = 1", "X" no
// longer equals 'x' because text equality minds case, and one delete empties both views.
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
