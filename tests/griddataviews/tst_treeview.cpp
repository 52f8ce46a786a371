#include "GridDataFixture.h"

#include <QDir>

#include "TBLGridDataSource.h"
#include "TBLGridDataSourceModel.h"
#include "TBLRowNode.h"
#include "TBLTableView.h"
#include "TBXException.h"

using namespace griddata_test;

namespace {

// Node(NodeID, Name, ParentID -> Node, Qty, Amount): Frame > Column > Base plate, Frame > Beam, Bracing.
class TreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        node = m.addTable(QStringLiteral("Node"), {QStringLiteral("ParentID=Node")});
        EngineModel::addField(node, "Qty", tbl::FieldData, tbl::DataInt32);
        EngineModel::addField(node, "Amount", tbl::FieldData, tbl::DataDouble);
        const struct {
            const char* name;
            const char* parent;
            int qty;
            double amount;
        } rows[] = {{"Frame", "", 1, 120.5}, {"Column", "ParentID=1", 4, 310.25}, {"Base plate", "ParentID=2", 4, 18},
                    {"Beam", "ParentID=1", 2, 245}, {"Bracing", "", 6, 52.75}};
        for (const auto& r : rows) {
            const TBLRecord rec = EngineModel::add(node, QLatin1String(r.name),
                                                   r.parent[0] ? QStringList{QLatin1String(r.parent)} : QStringList{});
            rec.setAsInteger(QStringLiteral("Qty"), r.qty);
            rec.setAsFloat(QStringLiteral("Amount"), r.amount);
        }
        source = dynamic_cast<TBLGridDataSource*>(model.dataSource());
        try {
            source->loadGridSetting(QStringLiteral(GRIDDATA_TEST_DATA "/Tree.tbf"));
            source->assignViews({TBLView(node)});
            source->setActive(true);
        } catch (const TBXException& e) {
            FAIL() << e.message().toStdString();
        }
        view.resize(420, 260);
        view.setModel(&model);
        view.show();
    }

    EngineModel m;
    TBLTable node;
    TBLGridDataSourceModel model;
    TBLGridDataSource* source = nullptr;
    TBLTableView view;
};

} // namespace

TEST_F(TreeViewTest, ACollapsedRowStaysCollapsedAfterARebuild)
{
    ASSERT_TRUE(view.isTreeMode());
    view.collapse(0);
    EXPECT_FALSE(source->rootNode()->child(0)->expanded());
    EXPECT_TRUE(view.isRowHidden(1));
    node.deleteRecord(node.recordByID(5)); // the engine's rebuild and reset
    EXPECT_FALSE(source->rootNode()->child(0)->expanded());
    EXPECT_TRUE(view.isRowHidden(1)) << "Column stays under its collapsed frame";
    view.expand(0);
    EXPECT_FALSE(view.isRowHidden(1));
}

TEST_F(TreeViewTest, RenderForReview)
{
    view.collapse(3); // Beam has no rows below: nothing changes
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
    ASSERT_TRUE(view.grab().save(QStringLiteral(STKT_BUILD_DIR "/screenshots/tblTableView_tree.png")));
}
