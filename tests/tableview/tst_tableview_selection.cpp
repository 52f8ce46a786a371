/*
 * Checks how the table view moves its cursor, selects through cells and headers, copies to the
 * clipboard and repaints after a selection change. Each test builds its own TableFixture, acts
 * through the view, a header click or the selection model, and then compares indexes, selection
 * state, copied text or signal counts. The repaint test also gathers paint regions with an event
 * filter, so pending events have to be processed before its recorder starts and again before it is
 * read. The final test swaps models and headers under one view and counts what each header hears.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"

#include <QClipboard>
#include <QDateTime>
#include <QPaintEvent>
#include <QSignalSpy>
#include <functional>

namespace {

TEST(TableViewCursor, CtrlRightJumpsAViewportOrToTheLastVisibleColumn)
{
    TableFixture f(20, 20);
    f.view->setCurrentIndex(f.at(3, 1));
    QModelIndex next = f.view->moveCursor(TabrixAbstractItemView::MoveRight, Qt::ControlModifier);
    EXPECT_EQ(next.row(), 3);
    // A plain step would end on column 2; landing beyond column 4 shows that the jump covers
    // several columns.
    EXPECT_GT(next.column(), 4);

    f.view->hideColumn(19);
    f.view->setCurrentIndex(f.at(3, 16));
    next = f.view->moveCursor(TabrixAbstractItemView::MoveRight, Qt::ControlModifier);
    // The jump from column 16 is cut off at the end of the row, and with column 19 hidden the last
    // column it may land on is 18.
    EXPECT_EQ(next, f.at(3, 18));

    f.view->setCurrentIndex(f.at(3, 2));
    EXPECT_EQ(f.view->moveCursor(TabrixAbstractItemView::MoveLeft, Qt::ControlModifier), f.at(3, 0));
}

TEST(TableViewCursor, PlainMovesSkipHiddenCellsAndStepOverSpans)
{
    TableFixture f(20, 10);
    f.view->hideColumn(2);
    f.view->setCurrentIndex(f.at(4, 1));
    EXPECT_EQ(f.view->moveCursor(TabrixAbstractItemView::MoveRight, Qt::NoModifier), f.at(4, 3));

    // The span covers rows 5 to 7 and columns 3 to 4. Moving down from row 4 enters it at its
    // top-left cell, and moving down from there adds the span's height: 5 + 3 = 8.
    f.view->setSpan(5, 3, 3, 2);
    f.view->setCurrentIndex(f.at(4, 3));
    EXPECT_EQ(f.view->moveCursor(TabrixAbstractItemView::MoveDown, Qt::NoModifier), f.at(5, 3));
    f.view->setCurrentIndex(f.at(5, 3));
    EXPECT_EQ(f.view->moveCursor(TabrixAbstractItemView::MoveDown, Qt::NoModifier), f.at(8, 3));
    EXPECT_EQ(f.view->moveCursor(TabrixAbstractItemView::MoveEnd, Qt::ControlModifier), f.at(19, 9));
    f.view->setCurrentIndex(f.at(0, 9));
    // Next wraps from the last column to the first column of the following row.
    EXPECT_EQ(f.view->moveCursor(TabrixAbstractItemView::MoveNext, Qt::NoModifier), f.at(1, 0));
}

TEST(TableViewCursor, SidewaysMovesSkipHiddenAndDisabledCellsAndWrapOnlyForNextAndPrevious)
{
    // Column 2 hidden, cell (1, 3) disabled, cells (2, 0) and (2, 1) merged.
    TableFixture f(4, 5);
    f.view->hideColumn(2);
    f.model->item(1, 3)->setEnabled(false);
    f.view->setSpan(2, 0, 1, 2);
    using V = TabrixAbstractItemView;
    // Each case gives a start cell, an action and the expected target. From (1, 1) a move right
    // passes hidden column 2 and disabled column 3 and lands on 4. From (2, 3) a move left passes
    // hidden column 2, meets the merged cell at column 1 and lands on its first cell, column 0.
    // Right and left stay put when no cell is left in the row, as at (0, 4), while next and
    // previous go on to another row and even wrap between (3, 4) and (0, 0).
    const struct
    {
        int row, column;
        V::CursorAction action;
        int toRow, toColumn;
    } cases[] = {
        {0, 1, V::MoveRight, 0, 3},
        {0, 4, V::MoveRight, 0, 4},
        {1, 1, V::MoveRight, 1, 4},
        {1, 4, V::MoveLeft, 1, 1},
        {0, 0, V::MoveLeft, 0, 0},
        {0, 4, V::MoveNext, 1, 0},
        {1, 1, V::MoveNext, 1, 4},
        {3, 4, V::MoveNext, 0, 0},
        {1, 0, V::MovePrevious, 0, 4},
        {0, 0, V::MovePrevious, 3, 4},
        {2, 0, V::MoveRight, 2, 3},
        {2, 3, V::MoveLeft, 2, 0},
        {2, 0, V::MovePrevious, 1, 4},
        {1, 4, V::MoveNext, 2, 0},
    };
    for (const auto &c : cases) {
        f.view->setCurrentIndex(f.at(c.row, c.column));
        EXPECT_EQ(f.view->moveCursor(c.action, Qt::NoModifier), f.at(c.toRow, c.toColumn))
            << "from " << c.row << "," << c.column << " action " << int(c.action);
    }
}

TEST(TableViewHeaders, ColumnSelectionFollowsTheSwitchAndTheVeto)
{
    TableFixture f(10, 5);
    f.clickHeader(f.view->horizontalHeader(), 2);
    EXPECT_TRUE(f.view->selectionModel()->isColumnSelected(2, QModelIndex()));
    EXPECT_EQ(f.view->currentIndex().column(), 2);

    // A listener that refuses the move of the current cell keeps the selection as it was.
    f.view->clearSelection();
    // The listener refuses through the canMove reference, so the header click has to ask before it
    // touches the selection; selecting first would leave column 3 selected.
    QObject::connect(f.view, &TabrixAbstractItemView::onbeforeMoveCurrent,
                     [](QModelIndex, QModelIndex, QItemSelectionModel::SelectionFlags &,
                        TabrixAbstractItemView::MoveReason, bool &canMove) { canMove = false; });
    f.clickHeader(f.view->horizontalHeader(), 3);
    EXPECT_FALSE(f.view->selectionModel()->hasSelection());
}

TEST(TableViewHeaders, SwitchedOffHeaderSelectionLeavesTheSlotsUsable)
{
    TableFixture f(10, 5);
    f.view->setAllowSelectCol(false);
    f.view->setAllowSelectRow(false);
    // The single-line calls obey the switches and select nothing, while selectColumns below works
    // in spite of them.
    f.view->selectColumn(1);
    f.view->selectRow(1);
    EXPECT_FALSE(f.view->selectionModel()->hasSelection());
    f.view->selectColumns(1, 2);
    EXPECT_TRUE(f.view->selectionModel()->isColumnSelected(1, QModelIndex()));
    EXPECT_TRUE(f.view->selectionModel()->isColumnSelected(2, QModelIndex()));
    f.clickHeader(f.view->verticalHeader(), 4);
    EXPECT_FALSE(f.view->selectionModel()->isRowSelected(4, QModelIndex()));
    // Dragging over the header still extends a row selection.
    QMetaObject::invokeMethod(f.view, "_q_selectRow", Q_ARG(int, 4));
    EXPECT_TRUE(f.view->selectionModel()->isRowSelected(4, QModelIndex()));
}

TEST(TableViewHeaders, APressOnAHeaderReturnsTheFocusToAnOpenEditor)
{
    TableFixture f(10, 5);
    auto *delegate = new TableTestDelegate(f.view);
    f.view->setItemDelegate(delegate);
    f.view->setCurrentIndex(f.at(1, 1));
    f.view->edit(f.at(1, 1));
    ASSERT_TRUE(f.view->editingIndex().isValid());
    QWidget *editor = delegate->currentEditor();
    ASSERT_NE(editor, nullptr);
    // Focus is taken away from the editor first, so the check after the click passes only if the
    // header press gives it back. The same press must not select column 3 either.
    f.view->setFocus();
    f.clickHeader(f.view->horizontalHeader(), 3);
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_FALSE(f.view->selectionModel()->isColumnSelected(3, QModelIndex()));
}

TEST(TableViewHeaders, GroupedColumnsAreTheLeadingRun)
{
    TableFixture f;
    f.view->groupChanged({0, 1, 3});
    // Only grouped columns that run on from column 0 count: {0, 1, 3} breaks at 2 and gives 2, and
    // {1, 2} lacks column 0 and gives 0.
    EXPECT_EQ(f.view->priv()->groupedColumnCount, 2);
    f.view->groupChanged({1, 2});
    EXPECT_EQ(f.view->priv()->groupedColumnCount, 0);
}

TEST(TableViewCopy, CellsAreTabbedAndQuotedWhereTheyHoldLineBreaks)
{
    TableFixture f(4, 4);
    f.model->setData(f.at(0, 0), "a");
    f.model->setData(f.at(0, 1), "b\tc");
    f.model->setData(f.at(1, 0), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    f.model->setData(f.at(1, 1), "x\ny");
    f.view->selectionModel()->select(QItemSelection(f.at(0, 0), f.at(1, 1)), QItemSelectionModel::Select);
    // A tab inside a cell becomes a space so that it can't pass for a column separator, and a cell
    // with a line break is put in quotes so that the break can't pass for a new row. Rows are
    // joined by CRLF with none after the last one.
    const QString expected = QStringLiteral("a\tb c\r\n2020-01-02 03:04:05\t\"x\ny\"");
    EXPECT_EQ(f.view->copySelection(), expected);
    EXPECT_EQ(QApplication::clipboard()->text(), expected);

    f.model->setData(f.at(1, 1), "say \"hi\"\r\nbye");
    // Splitting on CRLF finds the rows only because the cell's own CRLF is reduced to a bare line
    // feed. Quotes inside a quoted cell are doubled.
    EXPECT_EQ(f.view->copySelection().split("\r\n").last(),
              QStringLiteral("2020-01-02 03:04:05\t\"say \"\"hi\"\"\nbye\""));
}

TEST(TableViewCopy, EachRangeOfASplitSelectionKeepsItsPlace)
{
    TableFixture f(6, 6);
    f.view->selectionModel()->select(QItemSelection(f.at(0, 0), f.at(0, 1)), QItemSelectionModel::Select);
    f.view->selectionModel()->select(QItemSelection(f.at(2, 2), f.at(2, 2)), QItemSelectionModel::Select);
    // The text covers the rectangle around both ranges, rows 0 to 2 by columns 0 to 2. Unselected
    // cells in it stay empty but keep their tabs, so row 1 is just two tabs and "2,2" stays in the
    // third column.
    EXPECT_EQ(f.view->copySelection(), QStringLiteral("0,0\t0,1\t\r\n\t\t\r\n\t\t2,2"));

    f.view->clearSelection();
    QApplication::clipboard()->setText("kept");
    // An empty selection returns an empty string and must leave the clipboard's earlier text in
    // place.
    EXPECT_EQ(f.view->copySelection(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST(TableViewSelection, RectanglesSelectWholeSpansAndRowModeWholeRows)
{
    TableFixture f(10, 6);
    f.view->setSpan(2, 2, 2, 2);
    // The rectangle ends on cell (2, 2), the corner of a span over rows 2 to 3 and columns 2 to 3.
    // It grows to take in the whole span, so row 3 is selected in column 1 as well, but row 4 is
    // not.
    f.view->setSelection(QRect(f.centre(1, 1), f.centre(2, 2)), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(f.view->selectionModel()->isSelected(f.at(3, 3)));
    EXPECT_TRUE(f.view->selectionModel()->isSelected(f.at(3, 1)));
    EXPECT_FALSE(f.view->selectionModel()->isSelected(f.at(4, 1)));

    f.view->setSelectionBehavior(TabrixAbstractItemView::SelectRows);
    f.view->setSelection(QRect(f.centre(5, 1), f.centre(6, 1)), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(f.view->selectionModel()->isRowSelected(5, QModelIndex()));
    EXPECT_TRUE(f.view->selectionModel()->isRowSelected(6, QModelIndex()));
}

TEST(TableViewSelection, RepaintRegionLeavesRoomForTheThickFrame)
{
    TableFixture f(10, 6);
    const QRect cell = f.view->visualRect(f.at(2, 2));
    const QRegion region = f.view->visualRegionForSelection(QItemSelection(f.at(2, 2), f.at(2, 2)));
    // The frame is drawn partly outside the cells, so a region cut to the cell alone would leave
    // bits of an old frame on screen.
    EXPECT_TRUE(region.boundingRect().contains(cell.adjusted(-3, -3, 3, 3)));
}

TEST(TableViewSelection, CurrentCellInAMergedBlockSelectsTheBlock)
{
    TableFixture f(10, 6);
    f.view->setSpan(1, 1, 2, 3);
    f.click(2, 2);
    // A click on any cell under the span makes its top-left cell current, and the selection
    // reaches the span's far corner at (2, 3).
    EXPECT_EQ(f.view->currentIndex(), f.at(1, 1));
    EXPECT_TRUE(f.view->selectionModel()->isSelected(f.at(2, 3)));
}

TEST(TableViewSelection, SetCurrentIndexMapsDataIndexesAndTakesViewIndexesAsTheyAre)
{
    TableFixture f(10, 6);
    f.view->setCurrentIndex(4, 2);
    EXPECT_EQ(f.view->currentIndex(), f.at(4, 2));
    f.view->setCurrentIndex(f.at(5, 1));
    EXPECT_EQ(f.view->currentIndex(), f.at(5, 1));
}

// Whatever was selected and whatever the mode's own command would do, the row
// ends up selected alone, the current cell on its first column, in one change.
TEST(TableViewSelection, OnlyRowReplacesAnySelectionInOneChange)
{
    using V = TabrixAbstractItemView;
    const struct
    {
        const char *name;
        V::SelectionMode mode;
        QRect before; // rows top..bottom, columns left..right; empty for none
        // How many selectionChanged signals selectOnlyRow may send: none if the row is already
        // selected alone, otherwise one, so that clearing and selecting never show as two steps.
        int changes;
    } cases[] = {
        {"nothing selected", V::ExtendedSelection, QRect(), 1},
        {"other rows", V::ExtendedSelection, QRect(QPoint(0, 1), QPoint(5, 2)), 1},
        {"a block over the row", V::ExtendedSelection, QRect(QPoint(1, 3), QPoint(3, 6)), 1},
        {"the row itself", V::ExtendedSelection, QRect(QPoint(0, 4), QPoint(5, 4)), 0},
        {"the row where a press toggles", V::MultiSelection, QRect(QPoint(0, 4), QPoint(5, 4)), 0},
        {"other rows where a press adds", V::MultiSelection, QRect(QPoint(0, 7), QPoint(5, 8)), 1},
    };
    for (const auto &c : cases) {
        TableFixture f(10, 6);
        f.view->setSelectionMode(c.mode);
        // The current cell starts away from row 4, so it has to move in every case, even where the
        // selection stays the same.
        f.view->setCurrentIndex(f.at(9, 5));
        if (!c.before.isNull())
            f.view->selectionModel()->select(QItemSelection(f.at(c.before.top(), c.before.left()),
                                                            f.at(c.before.bottom(), c.before.right())),
                                             QItemSelectionModel::ClearAndSelect);
        // The spy is created after the setup, so it counts only what selectOnlyRow causes.
        QSignalSpy changes(f.view->selectionModel(), &QItemSelectionModel::selectionChanged);
        f.view->selectOnlyRow(4);
        EXPECT_EQ(changes.count(), c.changes) << c.name;
        const QModelIndexList selected = f.view->selectionModel()->selectedIndexes();
        EXPECT_EQ(selected.size(), 6) << c.name;
        for (const QModelIndex &index : selected)
            EXPECT_EQ(index.row(), 4) << c.name;
        EXPECT_EQ(f.view->currentIndex(), f.at(4, 0)) << c.name;
    }

    // A view that takes no row selections is left with none.
    TableFixture f(10, 6);
    // A row is selected beforehand so that ending with no selection means the old one was cleared.
    f.view->selectRow(2);
    f.view->setSelectionBehavior(V::SelectColumns);
    f.view->selectOnlyRow(4);
    EXPECT_FALSE(f.view->selectionModel()->hasSelection());
}

// Collects the regions the watched widgets paint.
class PaintRecorder : public QObject
{
public:
    QRegion painted(QWidget *widget) const { return regions.value(widget); }
    void watch(QWidget *widget) { widget->installEventFilter(this); }
    void clear() { regions.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast holds because watch() accepts only widgets. Regions add up until clear(), so
        // several paints of one widget count together.
        if (event->type() == QEvent::Paint)
            regions[static_cast<QWidget *>(watched)] += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the widget go on to handle the event and paint as usual.
        return false;
    }

private:
    QHash<QWidget *, QRegion> regions;
};

// A shown view repaints the rows the selection leaves and enters, in the cells
// and in the row header, and no row beyond; a hidden view ends in the same state.
TEST(TableViewSelection, OnlyRowRepaintsTheRowsItLeavesAndEnters)
{
    TableFixture f(50, 6);
    QWidget *cells = f.view->viewport();
    QWidget *rows = f.view->verticalHeader()->viewport();
    auto strip = [&](QWidget *port, int row) {
        // Two pixels are trimmed from each side so that lines shared with a neighbouring row don't
        // decide the result.
        return QRect(0, f.view->rowViewportPosition(row), port->width(), TableFixture::cellHeight).adjusted(2, 2, -2, -2);
    };
    f.view->selectOnlyRow(1);
    // Paints still waiting from the first selection are flushed here; otherwise the recorder would
    // count them as part of the second.
    QApplication::processEvents();
    PaintRecorder recorder;
    recorder.watch(cells);
    recorder.watch(rows);
    f.view->selectOnlyRow(3);
    QApplication::processEvents();
    for (QWidget *port : {cells, rows}) {
        const QRegion painted = recorder.painted(port);
        const char *name = port == cells ? "cells" : "row header";
        EXPECT_TRUE(painted.contains(strip(port, 1))) << name;
        EXPECT_TRUE(painted.contains(strip(port, 3))) << name;
        EXPECT_FALSE(painted.intersects(strip(port, 8))) << name;
    }
    // The current cell alone moving sideways repaints the column header's strips it leaves and enters.
    QWidget *columns = f.view->horizontalHeader()->viewport();
    recorder.watch(columns);
    QApplication::processEvents();
    recorder.clear();
    // NoUpdate moves the current cell from column 0 to column 4 and leaves the selection alone.
    // Column 2 must stay unpainted, so the two header strips have to be updated separately and not
    // as one rectangle spanning both.
    f.view->selectionModel()->setCurrentIndex(f.at(3, 4), QItemSelectionModel::NoUpdate);
    QApplication::processEvents();
    auto column = [&](int c) {
        return QRect(f.view->columnViewportPosition(c), 0, TableFixture::cellWidth, columns->height()).adjusted(2, 2, -2, -2);
    };
    EXPECT_TRUE(recorder.painted(columns).contains(column(0)));
    EXPECT_TRUE(recorder.painted(columns).contains(column(4)));
    EXPECT_FALSE(recorder.painted(columns).intersects(column(2)));

    // While hidden, the view still has to send each signal once and end in the full state; only
    // the scrolling is checked after it is shown again.
    f.view->hide();
    QSignalSpy current(f.view->selectionModel(), &QItemSelectionModel::currentChanged);
    QSignalSpy changes(f.view->selectionModel(), &QItemSelectionModel::selectionChanged);
    f.view->selectOnlyRow(40);
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(f.view->currentIndex(), f.at(40, 0));
    EXPECT_EQ(f.view->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(f.view->selectionModel()->isRowSelected(40, QModelIndex()));
    // Shown again, the view scrolls the row it was given into sight.
    f.view->show();
    QApplication::processEvents();
    const QRect row40 = f.view->visualRect(f.at(40, 0));
    EXPECT_TRUE(cells->rect().intersects(row40));
}

// A header that counts what it hears of its selection model.
class HearingHeader : public TabrixHeaderView
{
public:
    using TabrixHeaderView::TabrixHeaderView;
    int currents = 0;
    int selections = 0;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        // Count first, then pass the call on, so the header behaves like a plain one.
        ++currents;
        TabrixHeaderView::currentChanged(current, previous);
    }
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override
    {
        ++selections;
        TabrixHeaderView::selectionChanged(selected, deselected);
    }
};

// The headers hear each change of the table's selection model once, whether
// the table tells them or they hear for themselves, as the table's selection
// model, its model and its headers change; a header taken out hears on.
TEST(TableViewHeaders, EachHeaderHearsEachSelectionChangeOnce)
{
    TableFixture f(20, 5);
    auto *rows = new HearingHeader(Qt::Vertical);
    auto *columns = new HearingHeader(Qt::Horizontal);
    f.view->setVerticalHeader(rows);
    f.view->setHorizontalHeader(columns);
    auto *otherModel = new QStandardItemModel(12, 4, f.view);
    HearingHeader *detached = nullptr;
    const struct {
        // The steps run in order and build on each other. They capture by reference, so the loop
        // below sees the new header that the last step stores in rows.
        const char *name;
        std::function<void()> change;
    } steps[] = {
        {"installed on the table", [] {}},
        {"another selection model on the table",
         [&] { f.view->setSelectionModel(new QItemSelectionModel(f.view->model(), f.view)); }},
        {"the table's selection model set on a header itself",
         [&] { columns->setSelectionModel(f.view->selectionModel()); }},
        {"another model on the table", [&] { f.view->setModel(otherModel); }},
        {"a header taken out and replaced",
         [&] {
             detached = rows;
             // Without a parent the old header is no longer owned by the table, so it outlives the
             // replacement and the test deletes it at the end.
             detached->setParent(nullptr);
             rows = new HearingHeader(Qt::Vertical);
             f.view->setVerticalHeader(rows);
         }},
    };
    int row = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        for (HearingHeader *h : {rows, columns, detached})
            if (h)
                h->currents = h->selections = 0;
        // The row grows with each step, so the current cell and the selection both really change
        // and each should be heard exactly once.
        f.view->selectionModel()->setCurrentIndex(f.view->model()->index(++row, 1),
                                                  QItemSelectionModel::ClearAndSelect);
        for (HearingHeader *h : {rows, columns, detached}) {
            // Skips the detached header while it is still null, and any header that follows
            // another selection model.
            if (!h || h->selectionModel() != f.view->selectionModel())
                continue;
            EXPECT_EQ(h->currents, 1) << (h == detached ? "the header taken out" : "");
            EXPECT_EQ(h->selections, 1) << (h == detached ? "the header taken out" : "");
        }
    }
    ASSERT_TRUE(detached);
    // This also proves that the loop did not skip the detached header in the last step, so its
    // counts of 1 were really checked.
    EXPECT_EQ(detached->selectionModel(), f.view->selectionModel());
    delete detached;
}

} // namespace
