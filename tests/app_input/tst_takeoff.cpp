/*
 * Checks the sizes, weights, areas and totals that result from rows typed into the input table.
 * One table of literals drives the test: each entry is typed into the row that the previous
 * entry's size added, and the records are kept in the same order for the comparison afterwards.
 * The welded section is then followed into its split plates, and the element totals come last
 * because they sum all those rows.
 */
#include "InputFixture.h"

#include "STKTInputColumns.h"
#include "TBLView.h"

namespace {

// One typed row and the text its cells must show, each pair holding weight first, then area. A
// null length is not typed. An empty string expects a blank cell, except in perMeter, which is
// compared for the first three rows only.
struct Row {
    const char* typed;
    const char* stored;
    const char* length;
    const char* count;
    const char* perMeter[2];
    const char* unit[2];
    const char* sums[2];
};

}

// The take-off of one 钢柱 typed row by row: Size, Length, Count, then the element count.
TEST_F(InputTest, TypedRowsGiveTheEstimatorsNumbers)
{
    // Each figure builds on the one before: 49.9 per metre times 6 m gives 299.4, and a count of 2
    // gives 598.8.
    const Row typed[] = {
        {"hw200*200", "HW200*200*8*12", "6000", "2", {"49.9", "1.16"}, {"299.4", "6.96"}, {"598.8", "13.92"}},
        {"[20a", "[20a", "3000", "4", {"22.637", "0.654"}, {"67.911", "1.962"}, {"271.644", "7.848"}},
        {"L100*10", "L100*10", "2000", "3", {"15.12", "0.392"}, {"30.24", "0.784"}, {"90.72", "2.352"}},
        {"10*200", "10*200", "1000", "2", {"", ""}, {"15.7", "0.4"}, {"31.4", "0.8"}},
        {"WS200*10", "WS200*10", nullptr, "5", {"", ""}, {"8.911", "0.126"}, {"44.555", "0.628"}},
        {"H400*200*8*12", "H400*200*8*12*12", "6000", "2", {"", ""}, {"", ""}, {"", ""}},
    };
    TBLRecord rec = addDetail();
    QList<TBLRecord> shown;
    for (const Row& r : typed) {
        type(rec, InputColumn::Size, QString::fromUtf8(r.typed));
        if (r.length)
            type(rec, InputColumn::Length, QString::fromLatin1(r.length));
        type(rec, InputColumn::Count, QString::fromLatin1(r.count));
        shown << rec;
        const TBLView all = table("Detail").createView(QStringLiteral("ElementID = %1").arg(element.id()));
        rec = all.record(all.recordCount() - 1); // the row the last Size added
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
    EXPECT_TRUE(prompt.dialogs.isEmpty()) << prompt.dialogs.join('\n').toStdString();

    for (int i = 0; i < shown.size(); ++i) {
        const Row& r = typed[i];
        const TBLRecord& d = shown.at(i);
        SCOPED_TRACE(r.typed);
        EXPECT_EQ(d.asString("Size"), QString::fromUtf8(r.stored));
        if (i < 3) {
            EXPECT_EQ(display(d, "WeightPerM"), r.perMeter[0]);
            EXPECT_EQ(display(d, "AreaOfPerMeter"), r.perMeter[1]);
        }
        EXPECT_EQ(display(d, "Weight"), r.unit[0]);
        EXPECT_EQ(display(d, "Area"), r.unit[1]);
        EXPECT_EQ(display(d, "SumWeight"), r.sums[0]);
        EXPECT_EQ(display(d, "SumArea"), r.sums[1]);
    }
    EXPECT_EQ(shown.at(3).asFloat("Weight"), 15.7);
    EXPECT_EQ(display(shown.at(4), "Length"), "");
    // The stored values keep more digits than the cells show, and the sums use them: 5 *
    // 0.125663704 shows as 0.628, where the rounded 0.126 would give 0.63.
    EXPECT_NEAR(shown.at(4).asFloat("Weight"), 8.91102269, 1e-8);
    EXPECT_NEAR(shown.at(4).asFloat("Area"), 0.125663704, 1e-9);

    const TBLRecord welded = shown.at(5);
    const TBLView plates = table("Detail").createView(QStringLiteral("pID = %1").arg(welded.id()));
    ASSERT_EQ(plates.recordCount(), 3);
    // The web is 400 - 2 * 12 = 376 high. Its weights build on the rounded 23.613: times 6 m is
    // 141.678, times 2 is 283.356.
    const struct {
        const char* name;
        const char* size;
        const char* values[6];
    } expected[] = {
        {"上翼缘", "12*200", {"18.84", "0.4", "113.04", "2.4", "226.08", "4.8"}},
        {"下翼缘", "12*200", {"18.84", "0.4", "113.04", "2.4", "226.08", "4.8"}},
        {"腹板", "8*376", {"23.613", "0.752", "141.678", "4.512", "283.356", "9.024"}},
    };
    for (int i = 0; i < 3; ++i) {
        const TBLRecord p = plates.record(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(p.index(), welded.index() + 1 + i);
        EXPECT_EQ(p.asString("DetailTypeName"), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(p.asString("Size"), expected[i].size);
        EXPECT_EQ(p.asInteger("Count"), 2);
        EXPECT_EQ(display(p, "Length"), "6000");
        const char* fields[] = {"KmPerM", "M2PerM", "Weight", "Area", "SumWeight", "SumArea"};
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(display(p, fields[f]), expected[i].values[f]) << fields[f];
    }

    select(element);
    ASSERT_TRUE(rows->commitElementCell(element, InputColumn::Count, " 2 "));
    element.setAsInteger("Count", 2);
    rows->updateElementSums();
    // The rows sum to 1772.635, the blank welded row adding nothing beside its three plates, and
    // the element count of 2 doubles that.
    EXPECT_EQ(QString::number(element.asFloat("SumWeight"), 'f', 3), "3545.270");
    EXPECT_EQ(QString::number(element.asFloat("SumArea"), 'f', 3), "88.345");
    EXPECT_EQ(lastStatus(), QString::fromUtf8("提示信息： 构件类型：钢柱    构件数量：2    总重(kg)：3545.3    "
                                               "总面积(m2)：88.3    "));
}
