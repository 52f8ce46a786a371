/*
 * Runs the report calculation on the fixture's project and compares the tables it saves with rows
 * worked out by hand. build() calculates for a choice of floors, and rows() reads a table back
 * from the database at reportFile. Rows are turned into strings by canon; expectByFloor ignores
 * the order within a floor, while tables compared directly must match in row order too. The later
 * cases cover repeated runs, a process killed in mid-calculation, and the sorting of element types
 * into groups.
 */
#include "ReportFixture.h"

#include <algorithm>

#include "ReportDataBuilder.h"
#include "ReportDataBuilder_p.h"
#include "KilledChild.h"

#include <QDir>
#include <QElapsedTimer>

namespace {

// The ideographic space belongs in the expected name: stripSpaces takes out plain spaces and
// leaves this one, as ElementGroups checks.
const QString F1 = QStringLiteral("基础\u3000层");
const QString F2 = QStringLiteral("1层");

QString canon(const QVariantList& row)
{
    QStringList parts;
    // Doubles are cut to 12 significant digits, so rounding noise does not count:
    // 411.5226236979167 becomes 411.522623698. The format also drops trailing zeros, so 30.0 and
    // the integer 30 give the same text.
    for (const QVariant& v : row)
        parts << (v.type() == QVariant::Double ? QString::number(v.toDouble(), 'g', 12) : v.toString());
    return parts.join(u'|');
}

QStringList canon(const QList<QVariantList>& rows)
{
    QStringList out;
    for (const QVariantList& r : rows)
        out << canon(r);
    return out;
}

// Rows sorted by the floor-order column, compared as a multiset within each floor.
void expectByFloor(const QList<QVariantList>& actual, const QList<QVariantList>& expected, int orderColumn)
{
    // Equal neighbours are allowed, since a floor has several rows. The base floor's order value
    // is -1000, so its rows come before those of the floor with 2.
    for (int i = 1; i < actual.size(); ++i)
        EXPECT_LE(actual[i - 1][orderColumn].toInt(), actual[i][orderColumn].toInt()) << "row " << i;
    QStringList a = canon(actual), e = canon(expected);
    std::sort(a.begin(), a.end());
    std::sort(e.begin(), e.end());
    EXPECT_EQ(a, e);
}

} // namespace

TEST_F(ReportDataTest, TheElementTablesHoldTheChosenFloorsElements)
{
    build();
    // All tables of a run go out in one save, which is what lets the killed calculation below
    // expect a whole result.
    EXPECT_EQ(saves, 1);
    // The last two columns are weight and area per piece: GL1 has 500 / 2 = 250 and 20 / 2 = 10.
    // ZDY1 has count 0, and its values are 0 instead of the result of a division by zero.
    expectByFloor(rows("ElementReport"),
                  {{-1000, F1, "钢柱", "GZ1", 3, 1234.56789, 30.0, "柱清单", 411.5226236979167, 10.0},
                   {-1000, F1, "未知构件", "WZ1", 1, 50.0, 6.0, "", 50.0, 6.0},
                   {2, F2, "钢梁", "GL1", 2, 500.0, 20.0, "", 250.0, 10.0},
                   {2, F2, "压型板", "YXB1", 4, 100.0, 40.0, "板", 25.0, 10.0},
                   {2, F2, "自定义构件", "ZDY1", 0, 10.0, 5.0, "", 0.0, 0.0}},
                  0);
    // The per-unit weight comes from the single-precision sum, 1234.56787109375.
    const auto element = rows("ElementReport").first();
    EXPECT_DOUBLE_EQ(element[8].toDouble(), 411.5226236979167);
    // Where ElementReport leaves the list name empty, this table falls back to the type name, as
    // for 钢梁 and 自定义构件. 未知构件 gets no such fallback and stays empty.
    expectByFloor(rows("DetailType"),
                  {{-1000, F1, "钢柱", "GZ1", 3, 1234.56789, 30.0, "柱清单", 411.5226236979167, 10.0},
                   {-1000, F1, "未知构件", "WZ1", 1, 50.0, 6.0, "", 50.0, 6.0},
                   {2, F2, "钢梁", "GL1", 2, 500.0, 20.0, "钢梁", 250.0, 10.0},
                   {2, F2, "自定义构件", "ZDY1", 0, 10.0, 5.0, "自定义构件", 0.0, 0.0},
                   {2, F2, "压型板", "YXB1", 4, 100.0, 40.0, "板", 25.0, 10.0}},
                  0);
    // 压型板 is a panel; 钢梁's second dictionary entry (group 2) does not count.
    expectByFloor(rows("PanelReport"), {{2, F2, "压型板", "YXB1", 4, 10.0, 40.0}}, 0);
    // The totals cover both chosen floors: 1234.56789 + 50 + 500 + 100 + 10 = 1894.56789, reported
    // as 1894.57, and 30 + 6 + 20 + 40 + 5 = 101.
    EXPECT_EQ(usage, (QList<QPair<QString, QString>>{{"TWFloorComponentReportTotalWeight", "1894.57"},
                                                     {"TWFloorComponentReportTotalArea", "101"}}));
}

// The comparison is direct, so the row order is part of the result: the rows of a material stay
// together, with Q355B ahead of Q345B, and sizes ascend as text within a material.
TEST_F(ReportDataTest, TheMaterialSummarySumsPlatesByThicknessAndPartsUnderTheirParents)
{
    build();
    // Plates 10x200 and 10x300 share the key 10; the welded parent gives way to its
    // parts; the round tube counts under its parent's size; bolts, studs, the panel,
    // the missing element and floor 3 add nothing.
    EXPECT_EQ(canon(rows("DetailReport")), canon({{"Q235B", "10", 9, 91.5},
                                                  {"Q235B", "12", 12, 15.0},
                                                  {"Q235B", "P100x5", 6, 24.0},
                                                  {"Q235B", "Z1", 2, 4.0},
                                                  {"Q355B", "6", 2, 80.0},
                                                  {"Q355B", "8", 4, 80.0},
                                                  {"Q345B", "16", 2, 7.0}}));
}

TEST_F(ReportDataTest, BoltsAndStudsAreListedDetailByDetail)
{
    build();
    // The fifth column is the number per element times the element count, the two columns after
    // it: 8 * 3 = 24 for GZ1's M20.
    expectByFloor(rows("BoltReport"),
                  {{"10.9S", "M20", 60.0, "钢柱", 24, 8, 3, "GZ1", F1, -1000},
                   {"Q235B", "M16", 200.0, "钢梁", 4, 2, 2, "GL1", F2, 2},
                   {"Q235B", "M12", 30.0, "钢柱", 3, 1, 3, "GZ1", F1, -1000},
                   {"Q235B", "Z1", 50.0, "钢梁", 2, 1, 2, "GL1", F2, 2},
                   {"Q345B", "M10", 40.0, "未知构件", 5, 5, 1, "WZ1", F1, -1000}},
                  9);
    // The first stud was entered by its kind and has no name.
    expectByFloor(rows("StudReport"),
                  {{"Ф19", 100.0, 10, "焊接", "GZ1", "钢柱", 3, F1, -1000, ""},
                   {"Ф16", 80.0, 6, "", "GL1", "钢梁", 2, F2, 2, ""}},
                  8);
}

TEST_F(ReportDataTest, CoatsSummaryAndFireproofing)
{
    build();
    // The seventh column is area per piece, 30 / 3 = 10 for GZ1, and again 0 for a count of 0. The
    // three coat columns after it return in the summary's rows below.
    expectByFloor(rows("PaintReport"),
                  {{-1000, F1, "钢柱", "GZ1", 3, 30.0, 10.0, 9.0, 1.5, 9.0},
                   {-1000, F1, "未知构件", "WZ1", 1, 6.0, 6.0, 2.5, 0.0, 0.0},
                   {2, F2, "钢梁", "GL1", 2, 20.0, 10.0, 12.0, 0.0, 0.0},
                   {2, F2, "压型板", "YXB1", 4, 40.0, 10.0, 160.0, 0.0, 0.0},
                   {2, F2, "自定义构件", "ZDY1", 0, 5.0, 0.0, 0.0, 0.0, 0.0}},
                  0);
    // Every type has its row, 钢支撑 (floor 3 only) with zeros.
    EXPECT_EQ(canon(rows("SummaryReport")), canon({{"钢柱", 3, 1234.56789, 30.0, 9.0, 1.5, 9.0},
                                                   {"钢梁", 2, 500.0, 20.0, 12.0, 0.0, 0.0},
                                                   {"压型板", 4, 100.0, 40.0, 160.0, 0.0, 0.0},
                                                   {"自定义构件", 0, 10.0, 5.0, 0.0, 0.0, 0.0},
                                                   {"未知构件", 1, 50.0, 6.0, 2.5, 0.0, 0.0},
                                                   {"钢支撑", 0, 0.0, 0.0, 0.0, 0.0, 0.0}}));
    // All floors count; "X", the none-value "不做" and pairs without area form no row.
    EXPECT_EQ(canon(rows("FireproofReport")), canon({{"1.5h", "厚型", 171.0}, {"2.0h", "薄型", 12.0}}));
}

TEST_F(ReportDataTest, ARunStartsFromNothingAndTwoRunsAgree)
{
    // Floor 3 alone fills the database first, so that rows surviving into the next run would show
    // up there.
    build({3});
    ASSERT_FALSE(rows("SummaryReport").isEmpty());
    build();
    QList<QStringList> first;
    const QStringList tables{"ElementReport", "DetailReport", "BoltReport", "PaintReport", "StudReport",
                             "SummaryReport", "DetailType", "FireproofReport", "PanelReport"};
    for (const QString& t : tables)
        first << canon(rows(t));
    build();
    // canon keeps the row order, so the second run has to repeat the order as well as the values.
    for (int i = 0; i < tables.size(); ++i)
        EXPECT_EQ(canon(rows(tables[i])), first[i]) << tables[i].toStdString();
    for (const QVariantList& row : rows("ElementReport"))
        EXPECT_NE(row[1].toString(), QStringLiteral("2层"));
}

// Killed at random moments of calculations that alternate two floor choices: the
// saved database always holds all nine tables of one choice, never a mix.
TEST_F(ReportDataTest, AKilledCalculationLeavesOneWholeCalculation)
{
    // The folder holds nothing but the database, so any other file found there after a kill was
    // left by the calculation.
    const QString folder = dir.filePath("calc");
    ASSERT_TRUE(QDir().mkpath(folder));
    reportFile = folder + "/Report.tbl";
    const QStringList tables{"ElementReport", "DetailReport", "BoltReport", "PaintReport", "StudReport",
                             "SummaryReport", "DetailType", "FireproofReport", "PanelReport"};
    const auto snapshot = [&] {
        QStringList all;
        for (const QString& t : tables) {
            QStringList r = canon(rows(t));
            // Sorted, since only the content matters here; the table name in front keeps equal
            // rows of different tables apart.
            std::sort(r.begin(), r.end());
            all << t + ": " + r.join(u';');
        }
        return all;
    };
    QElapsedTimer pass;
    pass.start();
    build({2});
    const QStringList second = snapshot();
    build({1});
    // Nanoseconds over two builds, divided by 1000 for microseconds and by 2 for one build: 80 ms
    // in all gives 40000. The kill delays scale with it, so they suit slow and fast machines
    // alike.
    const long passMicros = long(pass.nsecsElapsed() / 2000);
    const QStringList first = snapshot();
    // If both choices gave the same tables, a mix of them could not be told from a whole result.
    ASSERT_NE(first, second);
    // A database is whole when it reads as one of the two calculations.
    const auto whole = [&](const QString&, const QByteArray& bytes) {
        // snapshot() reads whatever reportFile names, so the field is pointed at a copy of the
        // bytes and must be set back before returning. The copy lies outside the watched folder.
        const QString saved = reportFile;
        reportFile = dir.filePath("leftover.tbl");
        QFile copy(reportFile);
        const bool written = copy.open(QIODevice::WriteOnly | QIODevice::Truncate) && copy.write(bytes) == bytes.size();
        copy.close();
        // A copy that could not be written yields an empty list, which equals neither calculation
        // and so counts as not whole.
        const QStringList got = written ? snapshot() : QStringList();
        QFile::remove(reportFile);
        reportFile = saved;
        return got == first || got == second;
    };
    int seen[2] = {0, 0}, leftovers = 0;
    for (long delay : killed::delays(6 * passMicros, 100)) {
        SCOPED_TRACE(delay);
        const killed::Round round = killed::runAndKill([&] {
            build({2});
            build({1});
        }, delay);
        // A child that ended by itself was never interrupted, so such a round would prove nothing.
        ASSERT_TRUE(round.killed);
        const QStringList got = snapshot();
        ASSERT_TRUE(got == first || got == second) << got.join(u'\n').toStdString();
        // Index 0 counts databases holding floor 1's calculation, index 1 those holding floor 2's.
        ++seen[got == second];
        EXPECT_EQ(killed::strays(folder, {"Report.tbl"}, round.pid, whole, &leftovers).join(u' ').toStdString(), "");
    }
    // The parent's last build was for floor 1, so finding floor 2's result shows that at least one
    // child got as far as saving before it was killed.
    EXPECT_GT(seen[1], 0);
    RecordProperty("left_behind", leftovers);
}

TEST_F(ReportDataTest, ElementGroups)
{
    // The private builder is made directly with a save callback that does nothing, as only its
    // grouping is asked for.
    ReportDataBuilderPrivate builder(project, sysInfo, report, {1}, [](const TBLModel&) {});
    // The dictionary wins over a custom type of the same name; a custom type is 4.
    EXPECT_EQ(builder.elementGroup(1), 1);
    EXPECT_EQ(builder.elementGroup(2), 1);
    EXPECT_EQ(builder.elementGroup(3), 2);
    EXPECT_EQ(builder.elementGroup(4), 4);
    // -1 is the answer for a type that belongs to no group.
    EXPECT_EQ(builder.elementGroup(6), -1);
    EXPECT_EQ(builder.elementGroup(99), -1);
    EXPECT_EQ(ReportDataBuilder::stripSpaces(QStringLiteral(" 1 层\t\u3000")), QStringLiteral("1层\t\u3000"));
}
