/*
 * Exercises editing, grid switches and comment frames on a live table view. The commit tests open
 * an editor on cell (1,1), then call the view's commit and close operations directly, with
 * listeners that veto, record or rebuild the model on the way. Outcomes are read from the model,
 * the editing index, focus, scroll bars and painted regions. Several checks depend on event
 * delivery, so where a test pumps events is part of what it tests.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"

#include "GCustomCommentFrame.h"
#include "TabrixMultiHeaderView.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QSignalSpy>

namespace {

// The base fixture is built first, so the view already exists when the delegate is created as its
// child; deleting the view also deletes the delegate.
struct EditFixture : TableFixture
{
    EditFixture() : delegate(new TableTestDelegate(view))
    {
        view->setItemDelegate(delegate);
        view->setCurrentIndex(at(1, 1));
    }
    // Returns null when the delegate opened no editor, so callers check the result before using
    // it.
    QWidget *open()
    {
        view->edit(at(1, 1));
        return delegate->currentEditor();
    }
    TableTestDelegate *delegate;
};

TEST(TableViewCommit, RefusedCheckDisablesBothScrollBarsUntilThePostedEvent)
{
    EditFixture f;
    QWidget *editor = f.open();
    ASSERT_NE(editor, nullptr);
    // The veto travels back through the bool reference. A lambda connected without a context
    // object runs directly inside the emit, so the answer is there when the signal returns.
    QObject::connect(f.view, &TabrixAbstractItemView::onCommitEditor,
                     [](QModelIndex, QVariant, bool &commit) { commit = false; });
    // Starts as true, so that false afterwards proves the refusal was passed on.
    bool canClose = true;
    f.view->checkCommitData(editor, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_FALSE(f.view->verticalScrollBar()->isEnabled());
    EXPECT_FALSE(f.view->horizontalScrollBar()->isEnabled());
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_FALSE(f.view->priv()->commitDataSucceeded);

    // Delivers only what was posted to the view itself, without running the event loop. This ties
    // the re-enabling of the scroll bars to an event of the view's own.
    QCoreApplication::sendPostedEvents(f.view, 0);
    EXPECT_TRUE(f.view->verticalScrollBar()->isEnabled());
    EXPECT_TRUE(f.view->horizontalScrollBar()->isEnabled());
}

TEST(TableViewCommit, RefusedCommitKeepsTheEditorAndRevertStillCloses)
{
    EditFixture f;
    QWidget *editor = f.open();
    ASSERT_NE(editor, nullptr);
    QModelIndex seen;
    QVariant value;
    QObject::connect(f.view, &TabrixAbstractItemView::onCommitEditor, [&](QModelIndex index, QVariant data, bool &ok) {
        seen = index;
        value = data;
        ok = false;
    });
    if (auto line = qobject_cast<QLineEdit *>(editor))
        line->setText("typed");
    f.view->commitData(editor);
    EXPECT_EQ(seen, f.at(1, 1));
    // The listener saw the index and value, yet the model still holds the fixture's original text.
    EXPECT_EQ(f.model->data(f.at(1, 1)).toString(), QStringLiteral("1,1"));

    // The refusing listener is still connected, so an ordinary close leaves the cell in editing.
    // Reverting has nothing to commit and ends the editing despite the refusal.
    f.view->closeEditor(editor, QAbstractItemDelegate::NoHint);
    EXPECT_TRUE(f.view->editingIndex().isValid());
    f.view->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    EXPECT_FALSE(f.view->editingIndex().isValid());
}

// A committed value moves the rows only where it needs a taller row; otherwise
// the view repaints what changed, not the whole viewport.
TEST(TableViewCommit, OnlyACommitThatChangesARowHeightRelaysTheRows)
{
    const struct
    {
        const char *text;
        bool taller;
    } cases[] = {{"short", false}, {"three lines of text", true}};
    for (const auto &c : cases) {
        EditFixture f;
        // Column 1 holds the edited cell, so its text can decide the height of row 1. The longer
        // text has to wrap in a column of 60 pixels, while the short one fits the existing row.
        f.view->setSuitRowHeightCols(new GIntList{1});
        f.view->refreshLayout();
        QApplication::processEvents();
        const int height = f.view->rowHeight(1);
        const int below = f.view->rowViewportPosition(2);
        auto *line = qobject_cast<QLineEdit *>(f.open());
        ASSERT_NE(line, nullptr);
        // Lets the paints caused by opening the editor pass before the recorder is installed;
        // otherwise they would count as repaints of the commit.
        QApplication::processEvents();
        QRegion painted;
        // Gathers the region of each paint event the viewport gets. Returning false lets the event
        // go on, so the view still paints as usual.
        struct Recorder : QObject
        {
            QRegion *painted;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    *painted += static_cast<QPaintEvent *>(event)->region();
                return false;
            }
        } recorder;
        recorder.painted = &painted;
        f.view->viewport()->installEventFilter(&recorder);
        line->setText(c.text);
        bool canClose = true;
        f.view->checkCommitData(line, canClose);
        // The resized rows repaint from a timer of their own.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        f.view->viewport()->removeEventFilter(&recorder);
        EXPECT_EQ(f.model->data(f.at(1, 1)).toString(), QString(c.text));
        EXPECT_EQ(f.view->rowHeight(1) > height, c.taller) << c.text;
        // Row 2 must move by exactly the growth of row 1: if that goes from 20 to 50 pixels, row 2
        // starts 30 lower. With the short text the difference is zero.
        EXPECT_EQ(f.view->rowViewportPosition(2), below + f.view->rowHeight(1) - height) << c.text;
        // Nothing is left after subtracting the painted region, so the edited cell was repainted
        // in full.
        EXPECT_TRUE((QRegion(f.view->visualRect(f.at(1, 1))) - painted).isEmpty()) << c.text;
        // Cell (2,4) shares neither row nor column with the edit. It may be painted only when the
        // rows below had to move, which exposes a needless repaint of the whole viewport.
        EXPECT_EQ(painted.intersects(f.view->visualRect(f.at(2, 4))), c.taller) << c.text;
    }
}

// A cancelled editor hands nothing to the close listeners; a closed one hands its text.
TEST(TableViewCommit, ARevertTellsTheCloseListenersNothing)
{
    EditFixture f;
    QStringList closed;
    QObject::connect(f.view, &TabrixAbstractItemView::onCloseEditor,
                     [&](QModelIndex, QVariant data, bool &) { closed << data.toString(); });
    QWidget *editor = f.open();
    ASSERT_NE(editor, nullptr);
    if (auto line = qobject_cast<QLineEdit *>(editor))
        line->setText("cancelled");
    f.view->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    EXPECT_FALSE(f.view->editingIndex().isValid());
    EXPECT_TRUE(closed.isEmpty()) << closed.join(u'|').toStdString();
    EXPECT_EQ(f.model->data(f.at(1, 1)).toString(), QStringLiteral("1,1"));

    // Opens the same cell again on the same view, which also shows that the revert left it
    // editable.
    editor = f.open();
    ASSERT_NE(editor, nullptr);
    if (auto line = qobject_cast<QLineEdit *>(editor))
        line->setText("kept");
    f.view->closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Comparing the whole list shows both that "kept" arrived once and that "cancelled" never did.
    EXPECT_EQ(closed, QStringList{"kept"});
}

// A close listener whose work rebuilds the model (a reset releases the editor
// before the view is done with it): the view keeps the keyboard and still moves
// on from the cell the listener puts back.
TEST(TableViewCommit, AResetWhileTheEditorClosesKeepsTheKeyboardAndMovesOn)
{
    EditFixture f;
    QObject::connect(f.view, &TabrixAbstractItemView::onCloseEditor, [&](QModelIndex, QVariant, bool &) {
        // clear() also drops the rows and columns, so the 50 x 10 size must be restored before
        // at(1, 1) can give a valid index again.
        f.model->clear();
        f.model->setRowCount(50);
        f.model->setColumnCount(10);
        f.view->setCurrentIndex(f.at(1, 1));
    });
    QWidget *editor = f.open();
    ASSERT_NE(editor, nullptr);
    // The editor must hold the focus first; otherwise finding it on the view afterwards would
    // prove nothing.
    editor->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(editor->hasFocus());
    f.view->closeEditor(editor, QAbstractItemDelegate::EditNextItem);
    EXPECT_TRUE(f.view->hasFocus());
    // EditNextItem moves one column on from the (1,1) that the listener set, not from the index
    // that was current before the reset.
    EXPECT_EQ(f.view->currentIndex(), f.at(1, 2));
    EXPECT_FALSE(f.view->editingIndex().isValid());
}

TEST(TableViewCommit, EditStyleSevenOpensNoEditor)
{
    EditFixture f;
    // Set after the fixture has installed the delegate, which works because the style is read when
    // editing starts.
    f.delegate->style = 7;
    EXPECT_EQ(f.open(), nullptr);
    EXPECT_FALSE(f.view->editingIndex().isValid());
}

// One row per grid setting: the call the engine-bound view makes and what it must change.
TEST(TableViewSwitches, GridSettingCallsChangeTheirSwitch)
{
    // The rows share this view and earlier settings stay on, so their order matters. "a:GridColor"
    // needs the fixed cell events switched on near the top, and "a:GridLineWidth" expects a width
    // of 2 on the horizontal header, which "a:VertLine" later turns to 0.
    TableFixture f;
    TestTableView &v = *f.view;
    struct Row
    {
        const char *key;
        std::function<void()> apply;
        std::function<bool()> check;
    };
    const Row rows[] = {
        {"a:ShowAsTree off", [&] { v.setTreeDrawStyle(3); }, [&] { return v.treeDrawStyle() == 3; }},
        {"a:FixedCellEvent", [&] { v.setFixedCellEvent(true); },
         [&] { return v.fixedCellEvent() && v.horizontalHeader()->fixedCellEvent() && v.verticalHeader()->fixedCellEvent(); }},
        {"a:CellFilling", [&] { v.setCellFilling(true); }, [&] { return v.cellFilling() && v.canRangeFill(); }},
        {"a:AllowSort", [&] { v.setSortingEnabled(true); }, [&] { return v.isSortingEnabled(); }},
        {"a:AllowCopyPaste", [&] { v.setAllowCopy(true); v.setAllowPaste(true); },
         [&] { return v.allowCopy() && v.allowPaste(); }},
        {"a:GridLineWidth", [&] { v.setGridLineWidth(2); },
         [&] { return v.gridLineWidth() == 2 && v.horizontalHeader()->gridLineWidth() == 2; }},
        {"a:GridLineColor", [&] { v.setGridLineColor(QColor(0x112233)); },
         [&] { return v.gridLineColor() == QColor(0x112233) && v.verticalHeader()->gridLineColor() == QColor(0x112233); }},
        {"a:BoundLineColor", [&] { v.setBoundLineColor(Qt::blue); }, [&] { return v.boundLineColor() == Qt::blue; }},
        {"a:HorzLine", [&] { v.setShowHorzLine(false); },
         [&] { return !v.showHorzLine() && v.verticalHeader()->gridLineWidth() == 0; }},
        {"a:VertLine", [&] { v.setShowVertLine(false); },
         [&] { return !v.showVertLine() && v.horizontalHeader()->gridLineWidth() == 0; }},
        {"a:AllowSelectRow", [&] { v.setAllowSelectRow(false); }, [&] { return !v.allowSelectRow(); }},
        {"a:AllowSelectCol", [&] { v.setAllowSelectCol(false); }, [&] { return !v.allowSelectCol(); }},
        {"a:CellFillEditField", [&] { v.setCellFillEditField(false); }, [&] { return !v.cellFillEditField(); }},
        {"a:GridColor", [&] { v.setGridColor(Qt::red); }, [&] { return v.gridColor() == Qt::red; }},
        {"a:Allow3DStyle", [&] { v.setAllow3DStyle(true); },
         [&] { return v.horizontalHeader()->allow3DStyle() && v.verticalHeader()->allow3DStyle(); }},
        {"range moving", [&] { v.setRangeMoving(true); }, [&] { return v.rangeMoving(); }},
    };
    for (const Row &row : rows) {
        row.apply();
        // Checked straight after its own call, before a later row can change the same state. A
        // failure names the row and the loop goes on.
        EXPECT_TRUE(row.check()) << row.key;
    }
}

TEST(TableViewSwitches, GridColourActsOnlyWithFixedCellEvents)
{
    TableFixture f;
    // Without fixed cell events the call is dropped: the colour stays invalid and the flag unset.
    // A caller has to switch the events on before setting the colour.
    f.view->setGridColor(Qt::green);
    EXPECT_FALSE(f.view->gridColor().isValid());
    EXPECT_FALSE(f.view->priv()->gridColorSet);
    f.view->setFixedCellEvent(true);
    f.view->setGridColor(Qt::green);
    EXPECT_EQ(f.view->gridColor(), Qt::green);
    EXPECT_TRUE(f.view->priv()->gridColorSet);
}

TEST(TableViewSwitches, ExpandedAndCollapsedAreEmittedOnlyWhenAsked)
{
    TableFixture f;
    QSignalSpy expanded(f.view, &TabrixTableView::expanded);
    QSignalSpy collapsed(f.view, &TabrixTableView::collapsed);
    // The last argument asks for the signal. This expansion passes false and emits nothing; the
    // collapse after it passes true and is reported once, carrying the 5.
    f.view->doExpandedOrCollapsed(5, true, false);
    f.view->doExpandedOrCollapsed(5, false, true);
    EXPECT_EQ(expanded.count(), 0);
    ASSERT_EQ(collapsed.count(), 1);
    EXPECT_EQ(collapsed.at(0).at(0).toInt(), 5);
}

TEST(TableViewComments, FrameFollowsScrollingAndResizesAndWritesBack)
{
    TableFixture f;
    auto *frame = new GCustomCommentFrame(f.view);
    f.view->setCommentFrame(f.at(3, 1), frame);
    frame->show();
    const QPoint start = frame->pos();
    const QRect cell = f.view->visualRect(f.at(3, 1));
    // visualRect is in viewport coordinates, while the frame is a child of the view, hence the
    // mapping to the parent. The anchor is the cell's upper right corner.
    EXPECT_EQ(frame->anchor(), f.view->viewport()->mapToParent(QPoint(cell.right(), cell.top())));

    f.view->verticalScrollBar()->setValue(1);
    // Scrolling goes by item, so a value of 1 hides one row: 20 pixels of cell plus 1 of grid
    // line, moving the frame up by 21.
    EXPECT_EQ(frame->pos(), start - QPoint(0, TableFixture::cellHeight + 1));

    // A manual resize places the frame at the cell's new corner.
    f.view->horizontalHeader()->resizeSection(0, 100, true, true);
    // Lets the resize take effect first. Column 0 grows from 60 to 100 pixels, so the corner of
    // column 1 moves 40 to the right.
    QApplication::processEvents();
    const QRect moved = f.view->visualRect(f.at(3, 1));
    EXPECT_EQ(frame->anchor(), f.view->viewport()->mapToParent(QPoint(moved.right(), moved.top())));

    frame->setCommentText("check the weld");
    // The text reaches the model while the frame is still open, without waiting for it to be
    // hidden.
    EXPECT_EQ(f.model->data(f.at(3, 1), TabrixTableView::CommentRole).toString(), QStringLiteral("check the weld"));

    // The hover comment stays away while the frame is open.
    bool canShow = true;
    // The test emits the view's own signal to put the question; the answer comes back through the
    // reference before the emit returns.
    emit f.view->canShowComment(f.at(3, 1), canShow);
    EXPECT_FALSE(canShow);
}

TEST(TableViewComments, TextFromAnUnregisteredFrameIsIgnored)
{
    TableFixture f;
    // Never handed to setCommentFrame, so the view knows no cell for it, although its signal is
    // wired to the view's slot.
    GCustomCommentFrame stray(nullptr);
    // String connections are matched at run time, so a renamed signal or slot has to be changed
    // here by hand.
    QObject::connect(&stray, SIGNAL(textChanged(QString)), f.view, SLOT(writeComment(QString)));
    stray.setCommentText("lost");
    // A null value, unlike an empty string, shows that no comment was ever written to these cells.
    for (int r = 0; r < 5; ++r)
        EXPECT_TRUE(f.model->data(f.at(r, 0), TabrixTableView::CommentRole).isNull());
}

} // namespace
