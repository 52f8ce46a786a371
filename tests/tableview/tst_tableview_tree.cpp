/*
 * Tests the table view's tree mode, in which a hierarchical model is shown as flat rows through a
 * TabrixTreeModel put between view and data. TreeFixture builds a small tree, shows it, and offers
 * helpers that send mouse presses and grid events straight to the widgets. The tests then compare
 * expansion flags, hidden rows, signals, selection and painted pixels. Row numbers refer to the
 * flattened tree, where A, B, C, D and E are rows 0 to 4; collapsing hides rows and does not
 * renumber them.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"

#include "TabrixTreeDrawInfo.h"
#include "TabrixTreeModel.h"

#include <QDir>
#include <QPainter>
#include <QSignalSpy>

namespace {

// A(B(C), D), E shown as a tree, in three columns.
struct TreeFixture
{
    TreeFixture() : view(new TestTableView)
    {
        auto row = [](const QString &name) {
            return QList<QStandardItem *>{new QStandardItem(name), new QStandardItem(name + "-qty"),
                                          new QStandardItem(name + "-kg")};
        };
        QList<QStandardItem *> a = row("A");
        QList<QStandardItem *> b = row("B");
        b.first()->appendRow(row("C"));
        a.first()->appendRow(b);
        a.first()->appendRow(row("D"));
        model.appendRow(a);
        model.appendRow(row("E"));
        view->horizontalHeader()->setDefaultSectionSize(90);
        view->verticalHeader()->setDefaultSectionSize(20);
        view->setModel(&model);
        view->setShowAsTree(true);
        view->resize(400, 260);
        view->show();
        QApplication::setActiveWindow(view);
        QApplication::processEvents();
    }
    // Runs before the members are destroyed, so the model outlives the view that uses it.
    ~TreeFixture() { delete view; }

    TabrixTreeDrawInfo *info() { return view->priv()->treeDrawInfo; }
    bool expanded(int row) { return info()->nodes[row].has(TabrixTreeNode::Expanded); }
    // For a leaf this point falls in its indentation, which the toggle test uses to press where no
    // button acts.
    QPoint buttonOf(int row) { return view->priv()->treeButtonRect(row).center(); }
    // sendEvent delivers at once, so the effect can be checked as soon as this returns. The
    // release reports no held buttons, because the left one has just gone up.
    void press(QPoint pos)
    {
        QMouseEvent down(QEvent::MouseButtonPress, pos, view->viewport()->mapToGlobal(pos), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, pos, view->viewport()->mapToGlobal(pos), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &up);
    }
    // Hands back what the view wrote into the event, which is how a grid event gives its answer.
    int send(int type)
    {
        TBXEvent event(type, 0, 0);
        QApplication::sendEvent(view, &event);
        return event.result;
    }

    QStandardItemModel model;
    TestTableView *view;
};

TEST(TableViewTree, ShowAsTreeWrapsOnceAndRestoresTheModel)
{
    TreeFixture f;
    auto *tree = qobject_cast<TabrixTreeModel *>(f.view->model());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(f.view->dataModel(), &f.model);
    f.view->setShowAsTree(true);
    EXPECT_EQ(f.view->model(), tree);
    // The proxy counts all five nodes as rows, whereas the source model has just two at its top
    // level, A and E.
    EXPECT_EQ(f.view->model()->rowCount(), 5);

    f.view->setShowAsTree(false);
    EXPECT_EQ(f.view->model(), &f.model);
    EXPECT_EQ(f.view->dataModel(), nullptr);
    EXPECT_FALSE(f.view->isTreeMode());

    // Switching back and forth keeps no stale proxies.
    f.view->setShowAsTree(true);
    f.view->setShowAsTree(false);
    f.view->setShowAsTree(true);
    // An object released with deleteLater remains a child of the view until this event is
    // delivered, so the count below would otherwise include discarded proxies.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.view->findChildren<TabrixTreeModel *>().size(), 1);
}

TEST(TableViewTree, GroupModeIgnoresShowAsTree)
{
    TableFixture f;
    // Must come first: the test is about a tree request made while group mode is already on.
    f.view->setGroupMode(true);
    f.view->setShowAsTree(true);
    EXPECT_FALSE(f.view->isTreeMode());
    EXPECT_EQ(f.view->model(), f.model);
}

TEST(TableViewTree, ExpandedRoleChangesExpandAndCollapse)
{
    TreeFixture f;
    QSignalSpy collapsed(f.view, &TabrixTableView::collapsed);
    QSignalSpy expanded(f.view, &TabrixTableView::expanded);
    // Set on the source model, not on the proxy, so the change has to travel through to the view's
    // rows and signals.
    f.model.setData(f.model.index(0, 0), false, TabrixTableView::ExpandedRole);
    EXPECT_FALSE(f.expanded(0));
    EXPECT_TRUE(f.view->isRowHidden(1));
    ASSERT_EQ(collapsed.count(), 1);
    EXPECT_EQ(collapsed.at(0).at(0).toInt(), 0);

    // The role accepts the text "true" as well as a bool.
    f.model.setData(f.model.index(0, 0), QStringLiteral("true"), TabrixTableView::ExpandedRole);
    EXPECT_TRUE(f.expanded(0));
    EXPECT_FALSE(f.view->isRowHidden(1));
    EXPECT_EQ(expanded.count(), 1);
}

TEST(TableViewTree, ExpandAndCollapseNotifyOnlyWhenAsked)
{
    TreeFixture f;
    QSignalSpy expanded(f.view, &TabrixTableView::expanded);
    // B is already expanded, so nothing is signalled even though the second argument asks for it.
    f.view->expand(1, true);
    EXPECT_EQ(expanded.count(), 0);
    f.view->collapse(1, false);
    f.view->expand(1, false);
    EXPECT_TRUE(f.expanded(1));
    EXPECT_EQ(expanded.count(), 0);
    // Collapsed in the order 3, 1, so the increasing order checked below cannot simply be the
    // order of collapsing. D counts as collapsed although it has no children.
    f.view->collapse(3, false);
    f.view->collapse(1, false);
    f.view->expandAll();
    // Once per collapsed row, in increasing order; A never collapsed.
    QVector<int> rows;
    for (const QList<QVariant> &call : expanded)
        rows << call.at(0).toInt();
    EXPECT_TRUE(rows.contains(1) && rows.contains(3) && !rows.contains(0)) << rows.size();
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    // Equal sizes mean that no row was signalled twice.
    EXPECT_EQ(rows.toList().toSet().size(), rows.size());
    for (int r = 0; r < 5; ++r)
        EXPECT_TRUE(f.expanded(r)) << r;
}

TEST(TableViewTree, GridEventsExpandCollapseAndAnswer)
{
    TreeFixture f;
    // The events carry no row; 2015 and 2014 collapse and expand the current one, here A.
    f.view->setCurrentIndex(f.view->model()->index(0, 0));
    f.send(2015);
    EXPECT_FALSE(f.expanded(0));
    f.send(2014);
    EXPECT_TRUE(f.expanded(0));
    EXPECT_EQ(f.send(2066), 1);

    // The same question put to a view that is not in tree mode must leave 0 as the answer.
    TableFixture plain;
    TBXEvent event(2066, 0, 0);
    QApplication::sendEvent(plain.view, &event);
    EXPECT_EQ(event.result, 0);
}

TEST(TableViewTree, TreeButtonTogglesWithoutMovingTheCurrentCell)
{
    TreeFixture f;
    // E lies outside A's subtree, so its row stays visible when A collapses and the current cell
    // has no reason to move.
    const QModelIndex current = f.view->model()->index(4, 1);
    f.view->setCurrentIndex(current);
    f.press(f.buttonOf(0));
    EXPECT_FALSE(f.expanded(0));
    EXPECT_EQ(f.view->currentIndex(), current);
    f.press(f.buttonOf(0));
    EXPECT_TRUE(f.expanded(0));

    // The indentation of a leaf is an ordinary press.
    f.press(f.buttonOf(3));
    EXPECT_EQ(f.view->currentIndex().row(), 3);
}

// Draws each style on a white 13 x 13 image and counts the pixels with lightness below 160. Styles
// 0 and 4 must leave none, styles 1 to 3 at least one.
TEST(TableViewTree, ExpandMarksPerDrawStyle)
{
    TreeFixture f;
    const QStyleOptionViewItem option;
    auto marked = [&](int style) {
        f.view->setTreeDrawStyle(style);
        QImage image(13, 13, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        f.view->drawExpandMark(&painter, QRect(0, 0, 13, 13), false, option);
        // Finishes the drawing before the image is read.
        painter.end();
        int dark = 0;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x)
                dark += image.pixelColor(x, y).lightness() < 160;
        return dark;
    };
    EXPECT_EQ(marked(0), 0);
    EXPECT_EQ(marked(4), 0);
    EXPECT_GT(marked(1), 0);
    EXPECT_GT(marked(2), 0);
    EXPECT_GT(marked(3), 0);
}

// With A collapsed, rows 1 to 3 are hidden but must still be selected along with it; E in row 4 is
// not part of the subtree and must stay out.
TEST(TableViewTree, SelectingACollapsedParentTakesItsSubtree)
{
    TreeFixture f;
    f.view->collapse(0, false);
    ASSERT_TRUE(f.view->isRowHidden(1));
    f.view->selectRow(0);
    for (int r = 0; r <= 3; ++r)
        EXPECT_TRUE(f.view->selectionModel()->isRowSelected(r, QModelIndex())) << r;
    EXPECT_FALSE(f.view->selectionModel()->isRowSelected(4, QModelIndex()));
}

TEST(TableViewTree, ConnectorLinesAndFillPreviewPicture)
{
    TreeFixture f;
    f.view->setTreeDrawStyle(2);
    f.view->setCellFilling(true);
    QAbstractItemModel *shown = f.view->model();
    f.view->selectionModel()->select(QItemSelection(shown->index(1, 1), shown->index(2, 2)),
                                     QItemSelectionModel::ClearAndSelect);
    f.view->startRangeDrag();
    // The drag target and the state are set by hand in place of mouse moves, so that the grab
    // paints the fill preview down to row 4.
    f.view->rangeTargetRow = 4;
    f.view->setState(TabrixAbstractItemView::RangeFillingState);
    const QImage picture = f.view->grab().toImage();
    // Checks just that the picture can be written, into the current directory; its contents are
    // not compared.
    EXPECT_TRUE(picture.save(QDir::current().filePath("tableview_tree.png")));
    // Ends the preview, so that the picture examined next is taken in the normal state.
    f.view->setState(TabrixAbstractItemView::NoState);

    // The vertical connector of B's children runs through the left of row C.
    const QImage port = f.view->viewport()->grab().toImage();
    const QRect c = f.view->visualRect(shown->index(2, 0));
    // Lands 18 pixels right of the cell's left edge. The loop walks down row C there and compares
    // with a reference pixel 30 further right, 2 below the top; one differing pixel is enough to
    // count as the line.
    const int x = c.left() + 1 * 10 + 8;
    bool line = false;
    for (int y = c.top(); y <= c.bottom(); ++y)
        line |= port.pixelColor(x, y) != port.pixelColor(x + 30, c.top() + 2);
    EXPECT_TRUE(line);
}

} // namespace
