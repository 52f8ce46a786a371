#include "WidgetFixture.h"

#include "STKTInputColumns.h"
#include "TBXCustomGridRules.h"
#include "TBXGridRule.h"
#include "TBXTableSettings.h"

#include <algorithm>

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

// The cell colours answer colours alone: a typed length reads again the merge
// values of the rows it changed, not of every shown cell.
TEST_F(WidgetTest, ATypedLengthReadsAgainTheMergeValuesOfTheRowsItChangedAlone)
{
    const QList<TBLRecord> rows = plateRows(12);
    auto* detailSource = dynamic_cast<STKTCGridDetailDataSource*>(
        STKTCCommandLog::instance(project->getProjectModel(), false)->getDetailDataSource());
    ASSERT_NE(detailSource, nullptr);
    TBLGridDataSource* source = detailSource->gridDataSource();
    ASSERT_NE(source, nullptr);
    ASSERT_FALSE(source->queryCellAttributeEvents.empty()) << "the cell colours listen";
    struct MergeReads : TBLQueryCellAttributeEvent
    {
        int reads = 0;
        void queryCellAttribute(TBLCustomRowNode*, int, const TBLField&, const TBLRecord&, int role, QVariant&,
                                bool&) override
        {
            reads += role == TabrixTableView::MergeRole;
        }
        bool mayAnswer(int role) const override { return role == Qt::BackgroundRole; }
    } merges;
    source->queryCellAttributeEvents.push_back(&merges);
    grid()->refreshMergedCells();
    QApplication::processEvents();
    const int shownRows = grid()->bottomVisibleRow() - grid()->verticalHeader()->visualIndexAt(0) + 1;
    ASSERT_GE(shownRows, 10);
    merges.reads = 0;
    ASSERT_TRUE(typeInGrid(rows.at(5), InputColumn::Length, "2500"));
    source->queryCellAttributeEvents.erase(std::find(source->queryCellAttributeEvents.begin(),
                                                     source->queryCellAttributeEvents.end(), &merges));
    EXPECT_DOUBLE_EQ(rows.at(5).asFloat("Length"), 2500);
    // The row and its element's row; a pass over the shown cells reads them all.
    EXPECT_LE(merges.reads, 2 * grid()->model()->columnCount());
    EXPECT_GT(merges.reads, 0);

    // A handler that may answer merge values has them all read again.
    struct AnyRole : MergeReads
    {
        bool mayAnswer(int) const override { return true; }
    } any;
    source->queryCellAttributeEvents.push_back(&any);
    ASSERT_TRUE(typeInGrid(rows.at(6), InputColumn::Length, "2600"));
    source->queryCellAttributeEvents.erase(std::find(source->queryCellAttributeEvents.begin(),
                                                     source->queryCellAttributeEvents.end(), &any));
    EXPECT_GE(any.reads, shownRows * 10);
}
