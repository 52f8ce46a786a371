// Keys, mouse selection, the comment frame and the start of a drag.

#include "GridTestView.h"

#include "GCommentFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

using View = TabrixAbstractItemView;

namespace {

// The selection model promises no order for its indexes. Sorting both sides lets two lists be
// compared by content, and a duplicate would still show up as a difference.
QModelIndexList sorted(QModelIndexList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Both corners are included: top 1, left 2, bottom 3, right 2 gives 1,2 and 2,2 and 3,2. If bottom
// is above top, the list is empty.
QModelIndexList block(const QAbstractItemModel *model, int top, int left, int bottom, int right)
{
    QModelIndexList list;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            list.append(model->index(row, column));
    return sorted(list);
}

} // namespace

// The view scrolls by whole rows, so one step of the scroll bar is one row. The current cell stays
// at 0,0 throughout.
TEST(ItemViewKeys, CtrlArrowsScrollByOneAndKeepTheCurrentCell)
{
    GridFixture f;
    f.view->setCurrentIndex(f.at(0, 0));
    const int before = f.view->verticalScrollBar()->value();
    f.key(f.view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(f.view->verticalScrollBar()->value(), before + 1);
    f.key(f.view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(f.view->verticalScrollBar()->value(), before);
    EXPECT_EQ(f.view->currentIndex(), f.at(0, 0));
}

TEST(ItemViewKeys, PageKeysPlaceTheNewRowAtTheOppositeEdge)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        View::ScrollHint hint;
    };
    // Page Down puts the new row at the top and Page Up at the bottom, so the reader sees the page
    // that follows or precedes. With Ctrl the row merely has to be visible.
    const Case cases[] = {{Qt::Key_PageDown, Qt::NoModifier, View::PositionAtTop},
                          {Qt::Key_PageUp, Qt::NoModifier, View::PositionAtBottom},
                          {Qt::Key_PageDown, Qt::ControlModifier, View::EnsureVisible}};
    for (const Case &c : cases) {
        GridFixture f;
        f.view->setCurrentIndex(f.at(5, 0));
        // Setting the current cell may scroll as well; without this, first() could return a hint
        // from before the key.
        f.view->scrollHints.clear();
        f.key(f.view, c.key, c.modifiers);
        ASSERT_FALSE(f.view->scrollHints.isEmpty());
        EXPECT_EQ(f.view->scrollHints.first(), c.hint);
    }
}

// The plain Right moves to 1,2 and makes it the anchor. Two Shift+Down then stretch the selection
// from there to 3,2, so three cells are selected and 1,1 is not among them.
TEST(ItemViewKeys, ArrowsMoveAndShiftExtendsFromTheAnchor)
{
    GridFixture f;
    f.view->setCurrentIndex(f.at(1, 1));
    f.key(f.view, Qt::Key_Right);
    EXPECT_EQ(f.view->currentIndex(), f.at(1, 2));
    EXPECT_EQ(f.view->selectionModel()->selectedIndexes(), QModelIndexList{f.at(1, 2)});
    f.key(f.view, Qt::Key_Down, Qt::ShiftModifier);
    f.key(f.view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(f.view->currentIndex(), f.at(3, 2));
    EXPECT_EQ(sorted(f.view->selectionModel()->selectedIndexes()), block(f.model, 1, 2, 3, 2));
}

TEST(ItemViewKeys, TabNeverLeavesTheView)
{
    GridFixture f;
    // Gives Tab another widget to go to; if the view were alone in its window, keeping the focus
    // would prove nothing.
    QLineEdit neighbour(f.view->window());
    neighbour.show();
    f.view->setFocus();
    f.view->setCurrentIndex(f.at(0, 0));
    f.key(f.view, Qt::Key_Tab);
    EXPECT_TRUE(f.view->hasFocus());
    f.view->setTabKeyNavigation(true);
    f.key(f.view, Qt::Key_Tab);
    // Also shows that the first Tab, sent with navigation off, did not move: otherwise two Tabs
    // would have ended at 0,2.
    EXPECT_EQ(f.view->currentIndex(), f.at(0, 1));
    f.key(f.view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f.view->currentIndex(), f.at(0, 0));
}

TEST(ItemViewKeys, EscapeAndArrowsResetTheReturnState)
{
    for (int key : {Qt::Key_Escape, Qt::Key_Up, Qt::Key_Left}) {
        GridFixture f;
        f.view->setCurrentIndex(f.at(2, 2));
        // Sets a value other than 0 by hand, so the 0 read after the key must come from a reset.
        f.view->priv()->enterState = 2;
        f.key(f.view, key);
        EXPECT_EQ(f.view->priv()->enterState, 0) << key;
    }
}

// ---------------------------------------------------------------------------

TEST(ItemViewMouse, PressOutsideEveryCellChangesNothing)
{
    GridFixture f;
    // Leaves rows 0 to 2. At 20 pixels a row they end at y 60, so the point at y 110 used below
    // lies under the last row.
    f.model->removeRows(3, 7);
    f.view->setCurrentIndex(f.at(1, 1));
    f.moveToPoint(QPoint(10, 110), Qt::NoButton);
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(10, 110), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &press);
    EXPECT_EQ(f.view->currentIndex(), f.at(1, 1));
    EXPECT_EQ(f.view->selectionModel()->selectedIndexes(), QModelIndexList{f.at(1, 1)});
}

// Drags from 1,1 over 2,2 to 4,3. Both modes select the same block of 4 rows by 3 columns, 12
// cells; they differ in the current cell, which stays at the press with range selection and
// otherwise follows the mouse.
TEST(ItemViewMouse, RangeSelectKeepsThePressedCellCurrent)
{
    for (bool range : {true, false}) {
        GridFixture f;
        f.view->setRangeSelect(range);
        f.press(1, 1);
        f.moveTo(2, 2, Qt::LeftButton);
        f.moveTo(4, 3, Qt::LeftButton);
        f.release(4, 3);
        EXPECT_EQ(f.view->currentIndex(), range ? f.at(1, 1) : f.at(4, 3)) << range;
        EXPECT_EQ(sorted(f.view->selectionModel()->selectedIndexes()), block(f.model, 1, 1, 4, 3)) << range;
    }
}

// Without multi-selection, Ctrl+click acts like a plain click and replaces the selection, leaving
// 3,2 alone. With it, 1,1 and 3,2 are both selected and multiSelectPressed is set.
TEST(ItemViewMouse, CtrlClickAddsOnlyInMultiSelection)
{
    for (bool multi : {false, true}) {
        GridFixture f;
        f.view->setMultiSelection(multi);
        f.click(1, 1);
        f.click(3, 2, Qt::ControlModifier);
        const QModelIndexList expected = multi ? sorted({f.at(1, 1), f.at(3, 2)}) : QModelIndexList{f.at(3, 2)};
        EXPECT_EQ(sorted(f.view->selectionModel()->selectedIndexes()), expected) << multi;
        EXPECT_EQ(f.view->priv()->multiSelectPressed, multi);
    }
}

TEST(ItemViewMouse, NonArrowCursorOnlyFinishesTheSelection)
{
    GridFixture f;
    f.view->setCurrentIndex(f.at(0, 0));
    // Set on the view itself, which is what makes the click leave the current cell alone.
    f.view->setCursor(Qt::SizeHorCursor);
    f.click(3, 3);
    EXPECT_EQ(f.view->currentIndex(), f.at(0, 0));
}

// A resize cursor left on a window around the view (a sub-window's frame the
// pointer crossed) is not the view's own: clicks and double-clicks still work.
TEST(ItemViewMouse, CursorOfAnEnclosingWindowDoesNotStopClicks)
{
    QWidget frame;
    GridFixture f;
    frame.resize(320, 150);
    // The cursor belongs to the enclosing widget, and the view inherits it without having set one
    // of its own.
    frame.setCursor(Qt::SizeVerCursor);
    f.view->setParent(&frame);
    frame.show();
    QApplication::setActiveWindow(&frame);
    f.view->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    f.view->setCurrentIndex(f.at(0, 0));
    f.click(3, 3);
    EXPECT_EQ(f.view->currentIndex(), f.at(3, 3));
    f.doubleClick(2, 1);
    EXPECT_EQ(f.view->currentIndex(), f.at(2, 1));
    EXPECT_NE(f.openEditor(), nullptr);
    // Takes the view out of the frame before teardown, so that it is no longer among the children
    // the frame deletes.
    f.view->setParent(nullptr);
}

TEST(ItemViewMouse, ClickSignalsAndDoubleClickOnAnotherCell)
{
    GridFixture f;
    QSignalSpy clicked(f.view, &View::clicked);
    QSignalSpy doubled(f.view, &View::doubleClicked);
    f.press(2, 0, Qt::NoModifier, Qt::RightButton);
    f.release(2, 0, Qt::NoModifier, Qt::RightButton);
    // The single signal comes from the right button: a click is reported for it too.
    EXPECT_EQ(clicked.count(), 1);

    f.press(1, 1);
    f.release(1, 1);
    // The last press was on 1,1, but this double-click arrives at 4,4. Since the two cells differ,
    // no doubleClicked is sent and the event works as a press on 4,4.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, f.view->cellCentre(4, 4), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &dbl);
    EXPECT_EQ(doubled.count(), 0);
    EXPECT_EQ(f.view->currentIndex(), f.at(4, 4)); // handled as a press
}

// ---------------------------------------------------------------------------

TEST(ItemViewComment, FrameFollowsTheMouseOverCommentedCells)
{
    GridFixture f;
    // The view reads a cell's comment from this role; a cell without data there has no comment.
    f.model->setData(f.at(1, 2), QString("check this weld"), Qt::UserRole + 5);
    f.moveTo(1, 2);
    GCommentFrame *frame = f.view->priv()->commentFrame;
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->commentText(), QString("check this weld"));
    const QRect cell = f.view->visualRect(f.at(1, 2));
    // Adding the viewport's position turns viewport coordinates into those of the view, which
    // frame->pos() uses. The frame then sits 15 pixels right of the cell's top right corner and 10
    // above it.
    const QPoint corner(cell.right() + f.view->viewport()->x(), cell.top() + f.view->viewport()->y());
    EXPECT_EQ(frame->pos(), corner + QPoint(15, -10));
    EXPECT_TRUE(f.view->hasComment(f.at(1, 2)));

    f.moveTo(0, 0);
    EXPECT_FALSE(frame->isVisible());

    bool allow = false;
    // The listener reads allow by reference, so changing the variable later changes its answer
    // without a new connection.
    QObject::connect(f.view, &View::canShowComment, [&](QModelIndex, bool &canShow) { canShow = allow; });
    f.moveTo(1, 2);
    EXPECT_FALSE(frame->isVisible()); // a refusing listener leaves the frame as it was
    allow = true;
    f.moveTo(1, 2);
    EXPECT_TRUE(frame->isVisible());

    // Leaving the viewport hides the frame even though no other cell was entered.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.view->viewport(), &leave);
    EXPECT_FALSE(frame->isVisible());
}

TEST(ItemViewComment, HyperlinkQueryAsksTheListener)
{
    GridFixture f;
    EXPECT_FALSE(f.view->isHyperlinkAt(f.view->cellCentre(0, 0)));
    // Starts as a valid index, so the invalid one found at the end proves that the listener was
    // asked about a point outside the cells.
    QModelIndex asked = f.at(3, 3);
    QObject::connect(f.view, &View::onQueryIndexDataType,
                     [&](QModelIndex index, TabrixDefaultItemDelegate::GDataType &type) {
                         asked = index;
                         type = index.isValid() ? TabrixDefaultItemDelegate::LinkText
                                                : TabrixDefaultItemDelegate::OrdinaryData;
                     });
    EXPECT_TRUE(f.view->isHyperlinkAt(f.view->cellCentre(0, 0)));
    // Five columns of 50 pixels end at x 250, so x 290 is right of the last one.
    EXPECT_FALSE(f.view->isHyperlinkAt(QPoint(290, 5)));
    EXPECT_FALSE(asked.isValid());
}

// ---------------------------------------------------------------------------

TEST(ItemViewDrag, MoveBeyondTheStartDistanceStartsTheDrag)
{
    for (bool allowed : {true, false}) {
        GridFixture f;
        f.view->setDragEnabled(true);
        f.view->setEditTriggers(View::NoEditTriggers);
        f.view->allowDrag = allowed;
        // Selects the cell first, so the press that follows lands on a selected cell and the move
        // goes into a drag instead of a new selection.
        f.click(2, 1);
        f.press(2, 1);
        // One pixel is enough to enter DraggingState, but startDrag waits for a move beyond the
        // platform's start distance.
        f.moveToPoint(f.view->cellCentre(2, 1) + QPoint(1, 0), Qt::LeftButton);
        EXPECT_EQ(f.view->state(), View::DraggingState);
        f.moveToPoint(f.view->cellCentre(2, 1) + QPoint(QApplication::startDragDistance() + 5, 1), Qt::LeftButton);
        EXPECT_EQ(f.view->dragStarts, allowed ? 1 : 0) << allowed;
        if (allowed) {
            // Once startDrag has returned, the view must be idle and have forgotten the pressed
            // cell, or the next move would continue a finished drag.
            EXPECT_EQ(f.view->state(), View::NoState);
            EXPECT_EQ(f.view->lastDragActions, f.model->supportedDragActions());
            EXPECT_FALSE(f.view->priv()->pressedIndex.isValid());
        }
    }
}

TEST(ItemViewDrag, DragDropModeSwitchesDragAndDrop)
{
    // Uses a bare view without a model: the mode alone sets the drag and drop flags.
    GridTestView view;
    view.setDragDropMode(View::InternalMove);
    EXPECT_TRUE(view.dragEnabled());
    EXPECT_TRUE(view.acceptDrops());
    EXPECT_EQ(view.dragDropMode(), View::InternalMove);
    view.setDragDropMode(View::DragOnly);
    EXPECT_FALSE(view.acceptDrops());
    EXPECT_EQ(view.dragDropMode(), View::DragOnly);
}

TEST(ItemViewOptions, NumbersCarryNoGroupSeparator)
{
    GridFixture f;
    // This locale would write 1,234,567, so plain digits show that the view's options switch the
    // group separator off.
    f.view->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStyleOptionViewItem option = f.view->priv()->viewOptionsV4();
    EXPECT_EQ(option.locale.toString(1234567), QString("1234567"));
    EXPECT_EQ(option.widget, f.view);
    EXPECT_EQ(option.displayAlignment, Qt::AlignLeft | Qt::AlignVCenter);
}
