// Field writes in a live tree grid of many rows map their rows without walking
// the tree layout: a peer of the layout counts the nodes each look-up visits.
#include "GridDataFixture.h"

#include "TBLGridDataSource.h"
#include "TBLGridDataSourceModel.h"
#include "TBLGridSetting.h"
#include "TBLTableView.h"
#include "TabrixTreeDrawInfo.h"
#include "TBXException.h"

using namespace griddata_test;

class TabrixTreeDrawInfoPeer
{
public:
    explicit TabrixTreeDrawInfoPeer(TabrixTreeDrawInfo* info)
        : m_info(info)
    {
    }
    int mostVisited() const { return m_info->mostVisited; }
    void resetCount() { m_info->mostVisited = 0; }

private:
    TabrixTreeDrawInfo* m_info;
};

namespace {

constexpr int parents = 1000, childrenEach = 9;

TEST(TreeLookupTest, FieldWritesInALargeLiveTreeVisitAFewNodesEach)
{
    EngineModel m;
    const TBLTable node = m.addTable(QStringLiteral("Node"), {QStringLiteral("ParentID=Node")});
    EngineModel::addField(node, "Qty", tbl::FieldData, tbl::DataInt32);
    EngineModel::addField(node, "Amount", tbl::FieldData, tbl::DataDouble);
    for (int p = 0; p < parents; ++p) {
        const TBLRecord parent = EngineModel::add(node, QStringLiteral("P%1").arg(p));
        for (int c = 0; c < childrenEach; ++c)
            EngineModel::add(node, QStringLiteral("C%1").arg(c), {QStringLiteral("ParentID=%1").arg(parent.id())});
    }
    TBLGridDataSourceModel model;
    auto* source = dynamic_cast<TBLGridDataSource*>(model.dataSource());
    try {
        source->loadGridSetting(QStringLiteral(GRIDDATA_TEST_DATA "/Tree.tbf"));
        source->assignViews({TBLView(node)});
        source->setActive(true);
    } catch (const TBXException& e) {
        FAIL() << e.message().toStdString();
    }
    TBLTableView view;
    view.resize(420, 260);
    view.setModel(&model);
    view.show();
    ASSERT_TRUE(view.isTreeMode());
    auto* info = view.findChild<TabrixTreeDrawInfo*>();
    ASSERT_TRUE(info);
    ASSERT_EQ(info->nodes.size(), parents * (1 + childrenEach) + 1) << "the rows and the total row";

    // The look-up table is made once after the rows changed; writes change no rows.
    TabrixTreeDrawInfoPeer peer(info);
    const int last = node.recordCount() - 1;
    ASSERT_GE(info->findNode(model.index(0, 0)), 0);
    peer.resetCount();
    for (int i = 0; i < 1000; ++i) {
        // Rows from the whole table, top-level and nested, near the end as well.
        const TBLRecord rec = node.record((i * 7919) % node.recordCount());
        rec.setAsInteger(QStringLiteral("Qty"), i);
    }
    node.record(last).setAsInteger(QStringLiteral("Qty"), -1);
    EXPECT_GT(peer.mostVisited(), 0) << "the writes were mapped through the layout";
    EXPECT_LE(peer.mostVisited(), 32);

    // The mapping still names the right rows: the last record is the last row above the total.
    const QModelIndex cell = view.indexOfRecord(node.record(last), 1);
    EXPECT_EQ(cell.row(), view.model()->rowCount() - 2);
    EXPECT_EQ(cell.data().toString(), QStringLiteral("-1"));
}

} // namespace
