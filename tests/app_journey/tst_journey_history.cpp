// Undo steps and typed values through the real window, checked again after a
// save and a reopen: a density change is one step with every row it weighed
// again, and a connector's typed unit weight outlives its length taken out.
// Figures by hand: a plate 20 × 400, 400 long, weighs 20 × 0.4 × 0.4 m³ times
// the density: 25.12 kg at 7850, 19.2 kg at 6000.
#include "JourneyTest.h"

#include <QAbstractButton>
#include <QTest>

#include "JourneyDriver.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTInputColumns.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableView.h"
#include "TBLView.h"

using namespace journey;

namespace {

using namespace InputColumn;

}

class History : public JourneyTest
{
protected:
    QModelIndex cell(int row, int column) { return grid()->model()->index(row, column); }
    QString shown(int row, int column) { return shownRows().value(row).value(column); }
    // Unit weight and weight of the row as shown.
    QStringList weights(int row) { return {shown(row, Weight), shown(row, SumWeight)}; }
    void press(const QString& button)
    {
        QAbstractButton* b = findButton(&window(), button);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << button.toStdString();
        click(b);
        settle();
    }
    // The density the project holds, as its file keeps it.
    QString density()
    {
        const TBLTable info = project()->getProjectModel().findTable(QStringLiteral("ProjectInfo"), QStringLiteral("DB"));
        const TBLView view = info.isNull() ? TBLView() : info.createView(QStringLiteral("Code = 'Density'"));
        return view.isNull() || view.recordCount() == 0 ? QStringLiteral("?") : view.record(0).asString("Value");
    }
    void typeRow(int row, const QString& size, const QString& length, const QString& count)
    {
        ASSERT_GE(row, 0);
        ASSERT_TRUE(typeInCell(grid(), cell(row, Size), size));
        ASSERT_TRUE(typeInCell(grid(), cell(row, Length), length));
        ASSERT_TRUE(typeInCell(grid(), cell(row, Count), count));
    }
    // Saved under the name, closed, opened again, and the floor and type shown.
    void reopenOn(const QString& name, const QString& type)
    {
        ASSERT_NO_FATAL_FAILURE(saveAndReopen(documents(QStringLiteral("STKT/prj/") + name)));
        ASSERT_TRUE(chooseInCombo(floorBox(), QStringLiteral("第 1 层")));
        ASSERT_TRUE(clickTreeText(typeTree(), type));
    }
};

// 钢材密度 7850 → 6000 and one 撤销: every plate and the project are at 7850
// again; one 恢复 puts both at 6000; undone once more, a plate typed afterwards
// is weighed at 7850 like the rest, and so is everything after the reopen.
TEST_F(History, ADensityChangeIsOneUndoStepWithTheRowsItWeighedAgain)
{
    ASSERT_EQ(newProject({QStringLiteral("钢框架")}).size(), 1);
    const QString column = newElement(QStringLiteral("第 1 层"), QStringLiteral("钢柱"));
    ASSERT_FALSE(column.isEmpty());
    ASSERT_TRUE(typeInCell(grid(), cell(elementRow(column), Count), QStringLiteral("1")));
    const QString plate = QStringLiteral("底板");
    ASSERT_NO_FATAL_FAILURE(
        typeRow(detailRow(column, plate), QStringLiteral("20*400"), QStringLiteral("400"), QStringLiteral("2")));
    const QStringList at7850{"25.12", "50.24"};
    const QStringList at6000{"19.2", "38.4"};
    ASSERT_EQ(weights(detailRow(column, plate)), at7850);
    ASSERT_EQ(density(), QStringLiteral("7850"));

    const QString told = setDensity(QStringLiteral("6000"));
    EXPECT_TRUE(told.contains(QStringLiteral("1 行"))) << told.toStdString();
    EXPECT_EQ(weights(detailRow(column, plate)), at6000);
    EXPECT_EQ(density(), QStringLiteral("6000"));

    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("撤销")));
    EXPECT_EQ(weights(detailRow(column, plate)), at7850);
    EXPECT_EQ(density(), QStringLiteral("7850"));
    EXPECT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("50.24"));

    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("恢复")));
    EXPECT_EQ(weights(detailRow(column, plate)), at6000);
    EXPECT_EQ(density(), QStringLiteral("6000"));
    EXPECT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("38.4"));

    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("撤销")));
    EXPECT_EQ(density(), QStringLiteral("7850"));
    const QString second = QStringLiteral("连接板");
    ASSERT_NO_FATAL_FAILURE(
        typeRow(detailRow(column, second), QStringLiteral("20*400"), QStringLiteral("400"), QStringLiteral("2")));
    EXPECT_EQ(weights(detailRow(column, second)), at7850);
    EXPECT_EQ(weights(detailRow(column, plate)), at7850);
    EXPECT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("100.48"));

    ASSERT_NO_FATAL_FAILURE(reopenOn(QStringLiteral("density.stkt"), QStringLiteral("钢柱")));
    EXPECT_EQ(density(), QStringLiteral("7850"));
    EXPECT_EQ(weights(detailRow(column, plate)), at7850);
    EXPECT_EQ(weights(detailRow(column, second)), at7850);
    EXPECT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("100.48"));
    EXPECT_TRUE(screenshot("historyDensityOneStep"));
}

// 花篮螺栓 M20 of a typed 1.5 kg, 300 long, two of them: 3 kg. Its 长度 taken
// out with Delete and typed again keeps the typed weight; so does the reopen.
TEST_F(History, AConnectorKeepsItsTypedWeightWhenItsLengthIsTakenOut)
{
    ASSERT_EQ(newProject({QStringLiteral("钢框架")}).size(), 1);
    const QString type = QStringLiteral("柱间支撑");
    const QString brace = newElement(QStringLiteral("第 1 层"), type);
    ASSERT_FALSE(brace.isEmpty());
    ASSERT_TRUE(typeInCell(grid(), cell(elementRow(brace), Count), QStringLiteral("1")));
    const QString part = QStringLiteral("花篮螺栓");
    if (detailRow(brace, part) < 0)
        ASSERT_TRUE(chooseInCell(grid(), cell(detailRow(brace, QString()), DetailType), part));
    ASSERT_NO_FATAL_FAILURE(
        typeRow(detailRow(brace, part), QStringLiteral("M20"), QStringLiteral("300"), QStringLiteral("2")));
    ASSERT_TRUE(typeInCell(grid(), cell(detailRow(brace, part), Weight), QStringLiteral("1.5")));
    const QStringList typed{"1.5", "3"};
    ASSERT_EQ(weights(detailRow(brace, part)), typed);
    ASSERT_EQ(shown(elementRow(brace), SumWeight), QStringLiteral("3"));

    clickIndex(grid(), cell(detailRow(brace, part), Length));
    pressKey(grid(), Qt::Key_Delete);
    EXPECT_EQ(shown(detailRow(brace, part), Length), QString());
    EXPECT_EQ(weights(detailRow(brace, part)), typed);
    EXPECT_EQ(shown(elementRow(brace), SumWeight), QStringLiteral("3"));

    ASSERT_TRUE(typeInCell(grid(), cell(detailRow(brace, part), Length), QStringLiteral("300")));
    EXPECT_EQ(weights(detailRow(brace, part)), typed);
    EXPECT_EQ(shown(elementRow(brace), SumWeight), QStringLiteral("3"));

    ASSERT_NO_FATAL_FAILURE(reopenOn(QStringLiteral("turnbuckle.stkt"), type));
    EXPECT_EQ(shown(detailRow(brace, part), Length), QStringLiteral("300"));
    EXPECT_EQ(weights(detailRow(brace, part)), typed);
    EXPECT_EQ(shown(elementRow(brace), SumWeight), QStringLiteral("3"));
    EXPECT_TRUE(screenshot("historyConnectorTypedWeight"));
}
