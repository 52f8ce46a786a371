#include "WidgetFixture.h"

#include "STKTInputColumns.h"
#include "TBXCustomGridRules.h"
#include "TBXGridRule.h"
#include "TBXTableSettings.h"

namespace {

// Every merged cell of the view with its block's rows and columns.
QVector<QVector<int>> blocksOf(const TBLTableView* view)
{
    QVector<QVector<int>> blocks;
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const int rows = view->rowSpan(r, c);
            const int columns = view->columnSpan(r, c);
            if (rows > 1 || columns > 1)
                blocks.append({r, c, rows, columns});
        }
    return blocks;
}

}

// A merge rule may read the element's fields from its detail rows: typing into
// the element row then changes how its rows merge, though only the element row
// is reported changed.
TEST_F(WidgetTest, MergesOverAnElementFieldFollowATypedElementValue)
{
    plateRows(3);
    auto* detailSource = dynamic_cast<STKTCGridDetailDataSource*>(
        STKTCCommandLog::instance(project->getProjectModel(), false)->getDetailDataSource());
    ASSERT_NE(detailSource, nullptr);
    TBLGridDataSource* source = detailSource->gridDataSource();
    ASSERT_NE(source, nullptr);
    TBXTableSettings* tables = source->gridSetting()->tableSettings();
    ASSERT_EQ(tables->count(), 2);
    auto* rule = dynamic_cast<TBXMergeRule*>(tables->tableSetting(1)->rules()->insert(-1, grtMerge));
    ASSERT_NE(rule, nullptr);
    rule->MergeExpr = QStringLiteral("Len(Element.Remark)");
    grid()->refreshMergedCells();
    const QVector<QVector<int>> unmerged = blocksOf(grid());

    ASSERT_TRUE(typeInGrid(element, InputColumn::Remark, "abc"));
    const QVector<QVector<int>> afterCommit = blocksOf(grid());
    grid()->refreshMergedCells();
    EXPECT_EQ(afterCommit, blocksOf(grid()));
    EXPECT_NE(afterCommit, unmerged) << "the rule merges the element's rows once the remark has a length";
}
