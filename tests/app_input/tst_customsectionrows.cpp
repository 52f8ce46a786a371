// A user-defined section changed while rows use it: every row of the project
// that holds its norm, shown or not, takes the new values and weighs again.
#include "WidgetFixture.h"

#include "STKTInputColumns.h"

TEST_F(WidgetTest, AChangedUserSectionReachesEveryRowThatUsesIt)
{
    const TBLRecord section = addCustomSection("ZDY100", 10, 0.4);
    addCustomSection("ZDY200", 12, 0.5);
    // Shown: 1500 mm of 10 kg/m and 0.4 m²/m, one piece: 15 kg and 0.6 m².
    ASSERT_TRUE(typeInGrid(first, InputColumn::Size, "ZDY100"));
    ASSERT_TRUE(typeInGrid(first, InputColumn::Length, "1500"));
    ASSERT_TRUE(typeInGrid(first, InputColumn::Count, "1"));
    ASSERT_NEAR(first.asFloat("SumWeight"), 15, 1e-9);
    const TBLRecord kept = lastDetail();
    ASSERT_TRUE(typeInGrid(kept, InputColumn::Size, "ZDY200"));
    ASSERT_TRUE(typeInGrid(kept, InputColumn::Length, "1000"));
    ASSERT_TRUE(typeInGrid(kept, InputColumn::Count, "1"));
    ASSERT_NEAR(element.asFloat("SumWeight"), 27, 1e-9);

    // Not shown: an element of two on floor 2 with three pieces of 2 m under the
    // norm as typed in lower case: 20 kg each, 60 kg, 120 kg for the element.
    const TBLRecord other = newElement(2, "GZ-2", 2);
    const TBLTable details = table("Detail");
    const TBLRecord far = details.newRecord();
    const QList<QPair<const char*, QVariant>> fields{
        {"ElementID", other.id()}, {"pID", 0},       {"Size", "zdy100"}, {"Length", 2000},     {"Count", 3},
        {"WeightPerM", 10},        {"AreaOfPerMeter", 0.4}, {"Weight", 20}, {"SumWeight", 60}};
    for (const auto& [field, value] : fields)
        far.setAsVariant(QString::fromLatin1(field), value);
    details.append(far);
    other.setAsFloat("SumWeight", 120);

    // 20 kg/m and 0.5 m²/m, renamed: 30 kg and 0.75 m² shown; 40 kg, 120 kg,
    // 1 m² a piece and 240 kg for the element on floor 2.
    section.setAsString("Norm", "ZDY150");
    section.setAsFloat("WeightPerM", 20);
    section.setAsFloat("AreaOfPerMeter", 0.5);
    EXPECT_EQ(widget->rows()->refigureCustomSectionRows("ZDY100", section.id()), 2);
    for (const TBLRecord& rec : {first, far}) {
        EXPECT_EQ(rec.asString("Size"), QStringLiteral("ZDY150"));
        EXPECT_DOUBLE_EQ(rec.asFloat("WeightPerM"), 20);
        EXPECT_DOUBLE_EQ(rec.asFloat("AreaOfPerMeter"), 0.5);
    }
    EXPECT_NEAR(first.asFloat("Weight"), 30, 1e-9);
    EXPECT_NEAR(first.asFloat("SumArea"), 0.75, 1e-9);
    EXPECT_NEAR(far.asFloat("Weight"), 40, 1e-9);
    EXPECT_NEAR(far.asFloat("SumWeight"), 120, 1e-9);
    EXPECT_NEAR(far.asFloat("Area"), 1, 1e-9);
    EXPECT_NEAR(element.asFloat("SumWeight"), 42, 1e-9);
    EXPECT_NEAR(other.asFloat("SumWeight"), 240, 1e-9);
    EXPECT_NEAR(kept.asFloat("SumWeight"), 12, 1e-9);
    EXPECT_EQ(kept.asString("Size"), QStringLiteral("ZDY200"));
    // The shown cell follows.
    EXPECT_EQ(grid()->indexOfRecord(first, InputColumn::SumWeight).data().toString(), QStringLiteral("30"));
    // Saved again unchanged: no row changes.
    EXPECT_EQ(widget->rows()->refigureCustomSectionRows("ZDY150", section.id()), 0);
    EXPECT_EQ(widget->rows()->customSectionRows(" zdy 150").size(), 2);
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
}
