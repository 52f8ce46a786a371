// The group model: grouping, following its source, and edits landing on their record.

#include "TBXDefaultItemDelegate.h"
#include "TabrixGroupModel.h"
#include "TabrixTreeDrawInfo.h"
#include "TabrixTreeModel.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// A group model is laid over a flat table of four records, grouped by its second column, and
// checked while the source is edited, extended, shortened, sorted and cleared. The helpers find
// group and record rows by their text, since row numbers shift with each rebuild, and signal spies
// count those rebuilds. The last test stacks a tree model and its layout on the group model and
// writes through all the layers to the source.
struct Records
{
    Records()
    {
        model.setHorizontalHeaderLabels({"Name", "Kind"});
        // The first pair fixes the element type that the braced ones convert to. Kinds alternate,
        // so each group holds two records that are not neighbours in the source.
        for (auto row : {std::make_pair("a", "x"), {"b", "y"}, {"c", "x"}, {"d", "y"}})
            add(model.rowCount(), row.first, row.second);
    }
    // Inserts before row "at"; the row count itself appends. The model takes ownership of the
    // items.
    void add(int at, const char *name, const char *kind)
    {
        model.insertRow(at, {new QStandardItem(name), new QStandardItem(kind)});
    }
    QStandardItemModel model;
};

// Searches the top level only and returns an invalid index when no row has the label. Passed on to
// names(), that index lists the top level instead of an empty group.
QModelIndex groupRow(const TabrixGroupModel &group, const QString &label)
{
    for (int r = 0; r < group.rowCount(); ++r) {
        if (group.index(r, 0).data().toString() == label)
            return group.index(r, 0);
    }
    return QModelIndex();
}

// An invalid parent stands for the top level, as in any Qt item model.
QStringList names(const TabrixGroupModel &group, const QModelIndex &parent)
{
    QStringList result;
    for (int r = 0; r < group.rowCount(parent); ++r)
        result << group.index(r, 0, parent).data().toString();
    return result;
}

// Looks at the direct children of the parent and returns the first match, or an invalid index.
QModelIndex recordRow(const TabrixGroupModel &group, const QModelIndex &parent, const QString &name)
{
    for (int r = 0; r < group.rowCount(parent); ++r) {
        if (group.index(r, 0, parent).data().toString() == name)
            return group.index(r, 0, parent);
    }
    return QModelIndex();
}

} // namespace

TEST(GroupModel, GroupsByAColumn)
{
    Records s;
    TabrixGroupModel group(&s.model);
    // Before any grouping the records stand at the top level in source order.
    EXPECT_EQ(names(group, QModelIndex()), QStringList({"a", "b", "c", "d"}));

    QSignalSpy rebuilt(&group, &TabrixGroupModel::modelRebuild);
    group.groupChanged({1});
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(group.leadingGroupColumns(), 0);
    ASSERT_EQ(group.rowCount(), 2);
    // A group's label is the header text of the grouped column, then the value.
    const QModelIndex x = groupRow(group, "Kind: x");
    ASSERT_TRUE(x.isValid());
    // Within a group the later source row comes first: "c" is source row 2, "a" is row 0.
    EXPECT_EQ(names(group, x), QStringList({"c", "a"}));
    EXPECT_EQ(group.data(x.sibling(x.row(), 1)).toString(), QString());
    EXPECT_EQ(group.data(x.sibling(x.row(), 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::gray));
    // Not editable, in line with setData() refusing the group row below.
    EXPECT_EQ(group.flags(x), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_FALSE(group.setData(x, "no"));
    EXPECT_EQ(group.parent(group.index(0, 0, x)), x);
    EXPECT_FALSE(group.parent(x).isValid());

    // Changing a value in the grouped column does not regroup by itself: the rebuild count read
    // below is still 1.
    s.model.setData(s.model.index(0, 1), "z");
    s.model.removeRows(0, 0); // no change of rows: nothing to do
    EXPECT_EQ(rebuilt.count(), 1);
}

TEST(GroupModel, FollowsItsSourceKeepingTheGroups)
{
    Records s;
    TabrixGroupModel group(&s.model);
    group.groupChanged({1});
    // Created after groupChanged(), so the first grouping is not counted.
    QSignalSpy rebuilt(&group, &TabrixGroupModel::modelRebuild);
    QSignalSpy reset(&group, &QAbstractItemModel::modelReset);

    s.add(0, "e", "x");
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(names(group, groupRow(group, "Kind: x")), QStringList({"c", "a", "e"}));

    // The record "a" is now source row 1: an edit through its group row reaches it.
    const QModelIndex a = recordRow(group, groupRow(group, "Kind: x"), "a");
    // The index was looked up again after the insert, because the reset made earlier ones invalid.
    EXPECT_EQ(group.mapToSource(a), s.model.index(1, 0));
    EXPECT_TRUE(group.setData(a, "a2"));
    EXPECT_EQ(s.model.item(1, 0)->text(), QString("a2"));
    // A mapping left from before the insert would have written to row 0 and changed "e".
    EXPECT_EQ(s.model.item(0, 0)->text(), QString("e"));

    s.model.removeRow(0);
    EXPECT_EQ(names(group, groupRow(group, "Kind: x")), QStringList({"c", "a2"}));
    s.model.sort(0);
    // One rebuild each for the insert, the removal and the sort; the edit of "a" added none.
    EXPECT_EQ(rebuilt.count(), 3);
    EXPECT_EQ(group.groupColumns(), QVector<int>({1}));

    // A reset of the source ends the grouping.
    s.model.clear();
    EXPECT_TRUE(group.groupColumns().isEmpty());
    EXPECT_EQ(group.rowCount(), 0);
    EXPECT_EQ(rebuilt.count(), 4);
}

TEST(GroupModel, EditThroughTheGroupedTreeLandsOnItsRecord)
{
    Records s;
    TabrixGroupModel group(&s.model);
    TabrixTreeDrawInfo info;
    TabrixTreeModel tree(&group);
    tree.setDrawInfo(&info);
    info.setModel(&group);
    // Connected before groupChanged(), so the first grouping already lays the tree out again.
    QObject::connect(&group, &TabrixGroupModel::modelRebuild, [&] { info.rebuildTree(false); });
    group.groupChanged({1});
    TabrixDefaultItemDelegate delegate;

    s.add(0, "e", "y");
    s.add(2, "f", "x");
    // Six records and two group rows.
    ASSERT_EQ(tree.rowCount(), 8);
    for (int r = 0; r < tree.rowCount(); ++r) {
        const QModelIndex viewIndex = tree.index(r, 0);
        // Resolves the view index through the tree and the group model down to the source record,
        // as the check of its model shows.
        const QModelIndex record = delegate.dataIndex(viewIndex);
        if (viewIndex.data().toString() != "b")
            continue;
        ASSERT_EQ(record.model(), &s.model);
        tree.setData(viewIndex, "b2");
        EXPECT_EQ(record.data().toString(), QString("b2"));
    }
    EXPECT_EQ(s.model.findItems("b2").size(), 1);
    // The source order is now e, a, f, b, c, d, which puts the edited record at row 3.
    EXPECT_EQ(s.model.item(3, 0)->text(), QString("b2"));
}
