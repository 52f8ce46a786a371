#include "GridDataFixture.h"

#include <QDir>

#include "TBLGridDataSource.h"
#include "TBLGridDataSourceModel.h"
#include "TBLGridSetting.h"
#include "TBLRowNode.h"
#include "TBLTableView.h"
#include "TabrixFooterModel.h"
#include "TabrixTreeModel.h"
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
            source->gridSetting()->setTotalRowAtFooter(totalAtFooter());
            source->assignViews({TBLView(node)});
            source->setActive(true);
        } catch (const TBXException& e) {
            FAIL() << e.message().toStdString();
        }
        view.resize(420, 260);
        view.setModel(&model);
        view.show();
    }

    virtual bool totalAtFooter() const { return false; }

    // The names of the selected records after rows and the last (total) row are
    // selected, by whole rows and by single cells.
    QStringList namesSelectedAfter(const QList<int>& rows)
    {
        QItemSelectionModel* selection = view.selectionModel();
        selection->clearSelection();
        for (int r : rows)
            selection->select(view.model()->index(r, r % 2), QItemSelectionModel::Select);
        selection->select(view.model()->index(view.model()->rowCount() - 1, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QStringList names;
        for (const TBLRecord& r : view.selectedRecordList())
            names << r.asString(QStringLiteral("Name"));
        return names;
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

TEST_F(TreeViewTest, SelectedRowsGiveTheirOwnRecordsAtAnyDepth)
{
    ASSERT_TRUE(view.isTreeMode());
    EXPECT_EQ(namesSelectedAfter({2, 1}), (QStringList{QStringLiteral("Base plate"), QStringLiteral("Column")}))
        << "the total row gives no record";
    EXPECT_EQ(namesSelectedAfter({3}), QStringList{QStringLiteral("Beam")});
}

TEST_F(TreeViewTest, RenderForReview)
{
    view.collapse(3); // Beam has no rows below: nothing changes
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
    ASSERT_TRUE(view.grab().save(QStringLiteral(STKT_BUILD_DIR "/screenshots/tblTableView_tree.png")));
}

// With the total row in the footer strip the body holds the tree: every row
// maps to its own source row, however deep.
class FooterTreeViewTest : public TreeViewTest
{
protected:
    bool totalAtFooter() const override { return true; }
};

TEST_F(FooterTreeViewTest, TheBodyKeepsTheTree)
{
    ASSERT_TRUE(view.isTreeMode());
    ASSERT_TRUE(view.isTotalRowAtFooter());
    const auto* tree = qobject_cast<const TabrixTreeModel*>(view.model());
    ASSERT_TRUE(tree);
    const auto* body = qobject_cast<const TabrixFooterBodyModel*>(tree->sourceModel());
    ASSERT_TRUE(body);
    const QModelIndex frame = body->index(0, 0);
    ASSERT_EQ(body->rowCount(frame), 2);
    const QModelIndex column = body->index(0, 0, frame);
    EXPECT_EQ(body->parent(column), frame);
    ASSERT_EQ(body->rowCount(column), 1);
    const QModelIndex plate = body->index(0, 0, column);
    EXPECT_EQ(body->rowCount(plate), 0);
    EXPECT_EQ(body->parent(plate), column);
    EXPECT_EQ(plate.data(), model.index(0, 0, model.index(0, 0, model.index(0, 0))).data());
    EXPECT_EQ(body->index(1, 1, frame).data(), model.index(1, 1, model.index(0, 0)).data());
    EXPECT_EQ(body->mapToSource(plate), model.index(0, 0, model.index(0, 0, model.index(0, 0))));
    EXPECT_EQ(view.model()->index(2, 0).data(), plate.data()) << "the third view row is the base plate";
    view.collapse(0);
    EXPECT_TRUE(view.isRowHidden(1));
    EXPECT_TRUE(view.isRowHidden(2));
    view.expand(0);
    EXPECT_FALSE(view.isRowHidden(2));
    // Through the tree and the body, the selected rows give their own records;
    // the last body row is Bracing, the total stands in the footer.
    EXPECT_EQ(namesSelectedAfter({2, 0}),
              (QStringList{QStringLiteral("Base plate"), QStringLiteral("Frame"), QStringLiteral("Bracing")}));
    EXPECT_EQ(namesSelectedAfter({1}), (QStringList{QStringLiteral("Column"), QStringLiteral("Bracing")}));
}
