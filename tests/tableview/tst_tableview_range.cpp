/*
 * Drives fill-handle and move-border drags on a 20 by 6 table with mouse events sent to the
 * viewport, then reads the model to see which cells changed. RangeFixture switches both features
 * on and takes its grab point from the selection's geometry, so a block must be selected before
 * handle() is called. The last two tests set the drag fields directly and call the move steps
 * without a mouse.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"

#include <QSignalSpy>

#include "TBXWidgetResources.h"

namespace {

struct RangeFixture : TableFixture
{
    RangeFixture() : TableFixture(20, 6)
    {
        view->setCellFilling(true);
        view->setRangeMoveEnabled(true);
    }
    void select(int top, int left, int bottom, int right)
    {
        view->selectionModel()->select(QItemSelection(at(top, left), at(bottom, right)),
                                       QItemSelectionModel::ClearAndSelect);
    }
    QPoint handle()
    {
        // The selection's repaint region reaches past the block to leave room for the frame, so
        // stepping back three pixels lands by the block's own corner.
        const QRect b = view->visualRegionForSelection(view->selectionModel()->selection()).boundingRect();
        return QPoint(b.right() - 3, b.bottom() - 3);
    }
    void drag(QPoint from, QPoint to)
    {
        mouse(view->viewport(), QEvent::MouseButtonPress, from);
        // A move has no button of its own; the held left button goes in the buttons argument,
        // which tells a drag from a hover.
        QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        mouse(view->viewport(), QEvent::MouseButtonRelease, to);
    }
    QString text(int row, int column) { return model->data(at(row, column)).toString(); }
};

TEST(TableViewRange, DraggingTheHandleRepeatsTheBlockDownwards)
{
    RangeFixture f;
    f.model->setData(f.at(2, 1), "row1");
    f.model->setData(f.at(3, 1), "row2");
    f.select(2, 1, 3, 1);
    EXPECT_TRUE(f.view->isOnFillHandle(f.handle()));
    f.drag(f.handle(), f.centre(8, 1));
    QStringList filled;
    for (int r = 4; r <= 8; ++r)
        filled << f.text(r, 1);
    // Rows 4 to 8 take the two source rows in turn: row 8 has offset 4, and 4 % 2 = 0 gives row1
    // again.
    EXPECT_EQ(filled, (QStringList{"row1", "row2", "row1", "row2", "row1"}));
    EXPECT_EQ(f.text(9, 1), QStringLiteral("9,1"));
    EXPECT_EQ(f.view->state(), TabrixAbstractItemView::NoState);
    EXPECT_TRUE(f.view->selectionModel()->isSelected(f.at(8, 1)));
}

TEST(TableViewRange, HoverShowsTheGridCursors)
{
    tbx::initWidgetResources();
    RangeFixture f;
    f.select(2, 1, 3, 2);
    auto hover = [&](QPoint pos) {
        QMouseEvent move(QEvent::MouseMove, pos, f.view->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(f.view->viewport(), &move);
        return f.view->viewport()->cursor();
    };
    const QCursor fill = hover(f.handle());
    EXPECT_EQ(fill.shape(), Qt::BitmapCursor);
    EXPECT_FALSE(fill.pixmap().isNull());
    const QRect block = f.view->visualRect(f.at(2, 1)) | f.view->visualRect(f.at(3, 2));
    // With the cursor cleared, the bitmap cursor checked next has to come from the move border and
    // cannot be left over from the handle.
    f.view->viewport()->unsetCursor();
    EXPECT_EQ(hover(QPoint(block.left(), block.center().y())).shape(), Qt::BitmapCursor);
    hover(f.centre(10, 4));
    EXPECT_FALSE(f.view->viewport()->testAttribute(Qt::WA_SetCursor));
}

TEST(TableViewRange, FillSignalsLetAReceiverTakeOver)
{
    RangeFixture f;
    f.select(2, 1, 3, 2);
    QVector<int> seen;
    QObject::connect(f.view, qOverload<QModelIndexList, QModelIndexList, int, int, bool &>(&TabrixTableView::rangeFill),
                     [&](QModelIndexList src, QModelIndexList dest, int rows, int destRows, bool &handled) {
                         // Two rows by two columns make 4 source indexes; rows 4 to 6 by two
                         // columns make 6 destination indexes.
                         seen = {src.size(), dest.size(), rows, destRows};
                         handled = true;
                     });
    f.drag(f.handle(), f.centre(6, 1));
    // The fourth argument is the destination's row count.
    EXPECT_EQ(seen, (QVector<int>{4, 6, 2, 3}));
    EXPECT_EQ(f.text(5, 1), QStringLiteral("5,1"));
}

TEST(TableViewRange, MovingABlockDownByOneRowKeepsEveryValue)
{
    RangeFixture f;
    f.select(2, 1, 3, 2);
    const QRect block = f.view->visualRect(f.at(2, 1)) | f.view->visualRect(f.at(3, 2));
    const QPoint border(block.left(), block.center().y());
    ASSERT_TRUE(f.view->isOnMoveBorder(border));
    // The block follows the row under the mouse past its bottom edge.
    f.drag(border, QPoint(border.x(), f.centre(4, 1).y()));
    // Source rows 2 to 3 and target rows 3 to 4 share row 3, so its old values must be read before
    // new ones land, or row 4 would get "2,1" instead of "3,1".
    EXPECT_EQ(f.text(2, 1), QString());
    EXPECT_EQ(f.text(2, 2), QString());
    EXPECT_EQ(f.text(3, 1), QStringLiteral("2,1"));
    EXPECT_EQ(f.text(3, 2), QStringLiteral("2,2"));
    EXPECT_EQ(f.text(4, 1), QStringLiteral("3,1"));
    EXPECT_EQ(f.text(4, 2), QStringLiteral("3,2"));
    EXPECT_TRUE(f.view->selectionModel()->isSelected(f.at(4, 2)));
    EXPECT_FALSE(f.view->selectionModel()->isSelected(f.at(2, 1)));
}

TEST(TableViewRange, MovedNumbersKeepTheirStoredValue)
{
    RangeFixture f;
    f.model->setData(f.at(0, 0), 1.23456789, Qt::EditRole);
    f.view->rangeSource = QRect(0, 0, 1, 1);
    // Ranges hold columns in x and rows in y, so QRect(3, 5, 1, 1) is the cell at row 5, column 3.
    f.view->moveRange(QRect(0, 0, 1, 1), QRect(3, 5, 1, 1));
    EXPECT_DOUBLE_EQ(f.model->data(f.at(5, 3), Qt::EditRole).toDouble(), 1.23456789);
    EXPECT_FALSE(f.model->data(f.at(0, 0), Qt::EditRole).isValid());
}

TEST(TableViewRange, MoveOntoDifferentSpansChangesNothing)
{
    RangeFixture f;
    f.view->setSpan(8, 1, 2, 1);
    f.view->rangeSource = QRect(QPoint(1, 2), QPoint(1, 3));
    f.view->rangeTargetRow = 9;
    f.view->rangeTargetColumn = 1;
    // The source is two single cells, but rows 8 and 9 of column 1 are one merged cell, so the
    // move is refused.
    EXPECT_FALSE(f.view->computeMoveDestination());
}

} // namespace
