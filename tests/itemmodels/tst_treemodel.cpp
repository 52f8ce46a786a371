// The tree layout's node table and the flat tree model following its source.

#include "TabrixHeaderView.h"
#include "TabrixTreeDrawInfo.h"
#include "TabrixTreeModel.h"

#include <QStandardItemModel>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Node = TabrixTreeNode;

// A(B(C), D), E
struct SmallTree
{
    SmallTree()
    {
        auto a = new QStandardItem("A");
        auto b = new QStandardItem("B");
        b->appendRow(new QStandardItem("C"));
        a->appendRow(b);
        a->appendRow(new QStandardItem("D"));
        model.appendRow(a);
        model.appendRow(new QStandardItem("E"));
        model.setColumnCount(2);
        info.setModel(&model);
        tree.setDrawInfo(&info);
    }
    QStandardItem *item(const char *text) { return model.findItems(text, Qt::MatchRecursive).value(0); }
    QString textAt(int row) { return tree.data(tree.index(row, 0)).toString(); }
    QString texts()
    {
        QString all;
        for (int r = 0; r < tree.rowCount(); ++r)
            all += textAt(r);
        return all;
    }

    QStandardItemModel model;
    TabrixTreeDrawInfo info;
    TabrixTreeModel tree{&model};
};

struct NodeRow
{
    int parent;
    int level;
    bool children;
    bool nextSibling;
    int descendants;
};

void expectNodes(const QVector<Node> &nodes, const std::vector<NodeRow> &rows)
{
    ASSERT_EQ(nodes.size(), int(rows.size()));
    for (int i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodes[i].parent, rows[i].parent);
        EXPECT_EQ(nodes[i].level, rows[i].level);
        EXPECT_EQ(nodes[i].has(Node::HasChildren), rows[i].children);
        EXPECT_EQ(nodes[i].has(Node::HasNextSibling), rows[i].nextSibling);
        EXPECT_EQ(nodes[i].descendants(), rows[i].descendants);
    }
}

} // namespace

TEST(TreeDrawInfo, NodeTableOfASmallTree)
{
    SmallTree t;
    expectNodes(t.info.nodes, {{-1, 0, true, true, 3}, {0, 1, true, true, 1}, {1, 2, false, false, 0},
                               {0, 1, false, false, 0}, {-1, 0, false, false, 0}});
    EXPECT_EQ(t.texts(), QString("ABCDE"));
    for (const Node &node : t.info.nodes)
        EXPECT_TRUE(node.has(Node::Expanded));
    EXPECT_EQ(t.info.lastDescendant(0), 3);
    // A source index of any column finds its row's node.
    EXPECT_EQ(t.info.findNode(t.model.index(1, 1)), 4);
    EXPECT_EQ(t.info.findNode(QModelIndex()), -1);

    QStandardItemModel one;
    one.appendRow(new QStandardItem("only"));
    TabrixTreeDrawInfo single;
    single.setModel(&one);
    expectNodes(single.nodes, {{-1, 0, false, false, 0}});
    EXPECT_EQ(single.nodes[0].flags, quint32(Node::Expanded));
}

TEST(TreeDrawInfo, CollapseAndExpandKeepInnerStates)
{
    SmallTree t;
    EXPECT_EQ(t.info.collapse(0), 4);
    for (int row : {1, 2, 3})
        EXPECT_TRUE(t.info.nodes[row].has(Node::Hidden));
    EXPECT_FALSE(t.info.nodes[0].has(Node::Expanded));

    // B stays marked expanded, but the model does not ask for it: C stays hidden.
    t.info.expand(0);
    EXPECT_FALSE(t.info.nodes[1].has(Node::Hidden));
    EXPECT_FALSE(t.info.nodes[3].has(Node::Hidden));
    EXPECT_TRUE(t.info.nodes[2].has(Node::Hidden));
    EXPECT_FALSE(t.info.nodes[1].has(Node::Expanded));

    t.info.collapse(0);
    t.info.nodes[1].set(Node::Expanded, true);
    t.item("B")->setData(true, TabrixTreeModel::ExpandedRole);
    t.info.expand(0);
    EXPECT_FALSE(t.info.nodes[2].has(Node::Hidden));
    EXPECT_EQ(t.info.collapse(4), 5);
}

TEST(TreeModel, FollowsInsertsAndRemovalsOfItsSource)
{
    SmallTree t;
    t.info.collapse(0);

    // A row arriving under the collapsed A is hidden like its siblings.
    t.item("A")->appendRow(new QStandardItem("F"));
    EXPECT_EQ(t.texts(), QString("ABCDFE"));
    expectNodes(t.info.nodes, {{-1, 0, true, true, 4}, {0, 1, true, true, 1}, {1, 2, false, false, 0},
                               {0, 1, false, true, 0}, {0, 1, false, false, 0}, {-1, 0, false, false, 0}});
    EXPECT_TRUE(t.info.nodes[4].has(Node::Hidden));

    // A child under the leaf C: every ancestor's count grows, E stays reachable by skipping.
    t.item("C")->appendRow(new QStandardItem("G"));
    EXPECT_EQ(t.texts(), QString("ABCGDFE"));
    EXPECT_EQ(t.info.nodes[0].descendants(), 5);
    EXPECT_EQ(t.tree.mapFromSource(t.item("E")->index()).row(), 6);

    t.model.insertRow(0, new QStandardItem("Z"));
    EXPECT_EQ(t.texts(), QString("ZABCGDFE"));
    EXPECT_EQ(t.tree.mapToSource(t.tree.index(7, 0)), t.item("E")->index());

    t.item("A")->removeRow(0);
    EXPECT_EQ(t.texts(), QString("ZADFE"));
    EXPECT_EQ(t.info.nodes[1].descendants(), 2);
    t.tree.setData(t.tree.index(3, 0), "F2");
    EXPECT_EQ(t.item("A")->child(1)->text(), QString("F2"));
}

TEST(TreeModel, RebuildsOnChangesItCannotPlace)
{
    SmallTree t;
    // A sort rearranges every stored index at once.
    t.model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(t.texts(), QString("EADBC"));
    EXPECT_EQ(t.tree.mapToSource(t.tree.index(3, 0)), t.item("B")->index());

    // A notification whose parent has no node starts the layout over.
    QStandardItemModel other;
    other.appendRow(new QStandardItem("x"));
    t.info.nodes[2].sourceIndex = other.index(0, 0);
    t.item("D")->appendRow(new QStandardItem("H"));
    EXPECT_EQ(t.texts(), QString("EADHBC"));
}

// A source change reaches the flat model at the visual rows of its corners,
// also when both corners have the same row number under different parents.
TEST(TreeModel, SourceChangesArriveAtTheirVisualRows)
{
    SmallTree t;
    const struct
    {
        const char *from;
        int fromColumn;
        const char *to;
        int toColumn;
        int top, left, bottom, right;
    } cases[] = {
        {"C", 0, "C", 0, 2, 0, 2, 0},
        {"A", 0, "A", 1, 0, 0, 0, 1},
        {"B", 0, "D", 0, 1, 0, 3, 0},
        {"A", 0, "B", 0, 0, 0, 1, 0},
        {"D", 0, "E", 0, 3, 0, 4, 0},
    };
    for (const auto &c : cases) {
        QModelIndex topLeft, bottomRight;
        const auto connection = QObject::connect(&t.tree, &QAbstractItemModel::dataChanged,
                                                 [&](const QModelIndex &a, const QModelIndex &b) {
                                                     topLeft = a;
                                                     bottomRight = b;
                                                 });
        const QModelIndex from = t.item(c.from)->index();
        const QModelIndex to = t.item(c.to)->index();
        emit t.model.dataChanged(from.sibling(from.row(), c.fromColumn), to.sibling(to.row(), c.toColumn));
        QObject::disconnect(connection);
        EXPECT_EQ(topLeft, t.tree.index(c.top, c.left)) << c.from << " to " << c.to;
        EXPECT_EQ(bottomRight, t.tree.index(c.bottom, c.right)) << c.from << " to " << c.to;
    }
}

TEST(TreeModel, HeaderAndIndexRules)
{
    SmallTree t;
    t.model.setVerticalHeaderItem(1, new QStandardItem("row E"));
    t.item("B")->setData("child B", TabrixTreeModel::ChildRowHeaderRole);
    EXPECT_EQ(t.tree.headerData(4, Qt::Vertical).toString(), QString("row E"));
    EXPECT_EQ(t.tree.headerData(1, Qt::Vertical).toString(), QString("child B"));
    EXPECT_FALSE(t.tree.index(t.tree.rowCount(), 0).isValid());
    EXPECT_EQ(t.tree.rowCount(t.tree.index(0, 0)), 5);
    EXPECT_FALSE(t.tree.parent(t.tree.index(2, 0)).isValid());
}

// Every source cell maps to its own row and back, whatever the tree's shape:
// siblings share their parent's id, rows of different parents share numbers.
TEST(TreeModel, EverySourceCellMapsToItsRowAndBack)
{
    const struct
    {
        const char *name;
        std::vector<int> children; // per top-level row
        int grandchildren;         // under each child
    } shapes[] = {
        {"flat", {0, 0, 0, 0}, 0},
        {"one parent", {30}, 0},
        {"parents of many sizes", {3, 0, 40, 1, 7}, 0},
        {"three levels", {4, 2, 5}, 3},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.name);
        QStandardItemModel model;
        for (std::size_t p = 0; p < shape.children.size(); ++p) {
            auto parent = new QStandardItem(QString("p%1").arg(p));
            for (int c = 0; c < shape.children[p]; ++c) {
                auto child = new QStandardItem(QString("p%1c%2").arg(p).arg(c));
                for (int g = 0; g < shape.grandchildren; ++g)
                    child->appendRow(new QStandardItem(QString("p%1c%2g%3").arg(p).arg(c).arg(g)));
                parent->appendRow(child);
            }
            model.appendRow(parent);
        }
        model.setColumnCount(3);
        TabrixTreeDrawInfo info;
        info.setModel(&model);
        TabrixTreeModel tree(&model);
        tree.setDrawInfo(&info);
        QVector<QModelIndex> pending{QModelIndex()};
        int seen = 0;
        while (!pending.isEmpty()) {
            const QModelIndex parent = pending.takeLast();
            // Top-level rows have three columns, the others one.
            const int last = model.columnCount(parent) - 1;
            for (int r = 0; r < model.rowCount(parent); ++r) {
                const QModelIndex cell = model.index(r, last, parent);
                const QModelIndex row = tree.mapFromSource(cell);
                ASSERT_TRUE(row.isValid()) << model.index(r, 0, parent).data().toString().toStdString();
                EXPECT_EQ(row.column(), last);
                EXPECT_EQ(tree.data(tree.index(row.row(), 0)).toString(), model.index(r, 0, parent).data().toString());
                EXPECT_EQ(tree.mapToSource(row), cell);
                pending.append(model.index(r, 0, parent));
                ++seen;
            }
        }
        EXPECT_EQ(seen, tree.rowCount());
    }
}

TEST(TreeDrawInfo, KeepsTheVerticalHeaderInStep)
{
    SmallTree t;
    TabrixHeaderView header(Qt::Vertical);
    header.setModel(&t.tree);
    t.info.setHeader(&header);
    t.info.rebuildTree(false);
    // Collapsed: only the top-level rows A and E are shown.
    QVector<bool> hidden;
    for (int r = 0; r < 5; ++r)
        hidden.append(header.isSectionHidden(r));
    EXPECT_EQ(hidden, QVector<bool>({false, true, true, true, false}));

    t.info.expand(0);
    EXPECT_FALSE(header.isSectionHidden(1));
    EXPECT_FALSE(header.isSectionHidden(3));
    EXPECT_TRUE(header.isSectionHidden(2));

    t.info.collapse(0);
    t.item("A")->appendRow(new QStandardItem("F"));
    ASSERT_EQ(header.count(), 6);
    EXPECT_TRUE(header.isSectionHidden(4));
    EXPECT_FALSE(header.isSectionHidden(5));
}

// Rows asked for by their keys, in runs of siblings and across parents, name
// the node that holds their index after every kind of change to the rows.
TEST(TreeDrawInfo, RowsByTheirKeysFollowEachChange)
{
    SmallTree t;
    const struct
    {
        const char *name;
        std::function<void(SmallTree &)> change;
    } changes[] = {
        {"as built", [](SmallTree &) {}},
        {"a child of the leaf E", [](SmallTree &s) { s.item("E")->appendRow(new QStandardItem("G")); }},
        // E keeps its keys and moves down a row: its child, asked last, is asked first now.
        {"a child after A's", [](SmallTree &s) { s.item("A")->appendRow(new QStandardItem("F")); }},
        {"a row before every other", [](SmallTree &s) { s.model.insertRow(0, new QStandardItem("Z")); }},
        {"A's first child gone", [](SmallTree &s) { s.item("A")->removeRow(0); }},
        {"sorted the other way", [](SmallTree &s) { s.model.sort(0, Qt::DescendingOrder); }},
        {"collapsed and expanded", [](SmallTree &s) { s.info.expand(s.info.collapse(0) - 1); }},
        {"the top row gone", [](SmallTree &s) { s.model.removeRow(0); }},
        {"laid out again", [](SmallTree &s) { s.info.rebuildTree(true); }},
        {"laid out again from the start", [](SmallTree &s) { s.info.rebuild(); }},
        // A node's keys written over are put back by the layout made again.
        {"a node's keys written over, then laid out again",
         [](SmallTree &s) {
             s.info.nodes[1].sourceIndex = s.info.nodes[0].sourceIndex;
             s.info.rebuildTree(true);
         }},
        {"a row more, then laid out again",
         [](SmallTree &s) {
             s.model.appendRow(new QStandardItem("Y"));
             s.info.rebuildTree(true);
         }},
    };
    const auto nodeOf = [&t](const QModelIndex &index) {
        for (int i = 0; i < t.info.nodes.size(); ++i) {
            if (t.info.nodes[i].sourceIndex == index)
                return i;
        }
        return -1;
    };
    // The row asked for last is asked for first after the change, wherever it went.
    QPersistentModelIndex lastAsked;
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        change.change(t);
        if (lastAsked.isValid())
            EXPECT_EQ(t.info.findNode(lastAsked), nodeOf(lastAsked));
        // The rows from the last parent's children back, then each parent's children in order.
        QVector<QModelIndex> rows;
        QVector<QModelIndex> pending{QModelIndex()};
        while (!pending.isEmpty()) {
            const QModelIndex parent = pending.takeFirst();
            for (int r = 0; r < t.model.rowCount(parent); ++r) {
                rows.append(t.model.index(r, 0, parent));
                pending.append(rows.last());
            }
        }
        ASSERT_EQ(rows.size(), t.info.nodes.size());
        for (int pass = 0; pass < 2; ++pass) {
            for (int k = 0; k < rows.size(); ++k) {
                const QModelIndex row = rows.at(pass == 1 ? k : rows.size() - 1 - k);
                const QModelIndex parent = row.parent();
                SCOPED_TRACE(row.data().toString().toStdString());
                EXPECT_EQ(t.info.findChild(parent.isValid() ? parent.row() : -1, parent.internalId(), row.row(),
                                           row.internalId()),
                          nodeOf(row));
                EXPECT_EQ(t.info.findNode(row), nodeOf(row));
                lastAsked = row;
            }
        }
    }

    // Two nodes with B's keys under A: the keys find what the look-up by the
    // row's index finds, the first of them, run after run.
    SmallTree twice;
    twice.info.nodes[3].sourceIndex = twice.info.nodes[1].sourceIndex;
    twice.item("E")->appendRow(new QStandardItem("G"));
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < twice.info.nodes.size(); ++i) {
            const QModelIndex row = twice.info.nodes.at(i).sourceIndex;
            const QModelIndex parent = row.parent();
            SCOPED_TRACE(i);
            EXPECT_EQ(twice.info.findChild(parent.isValid() ? parent.row() : -1, parent.internalId(), row.row(),
                                           row.internalId()),
                      twice.info.findChild(parent, row.row(), &row));
        }
    }
}
