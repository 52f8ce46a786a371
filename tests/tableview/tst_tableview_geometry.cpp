/*
 * Checks the table view's default switches and where it places things: scroll ranges, cells
 * scrolled to, frozen columns, cell rectangles, the corner button and the size tip. Expected
 * positions are computed from the fixture's cell size plus one pixel of grid line, and two helpers
 * decide whether a row or column lies wholly inside the viewport. Some slots are invoked by name
 * through the meta-object system, and those that ask a question answer through a reference
 * argument.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"

#include "GInfoFrame.h"
#include "GTableCornerbutton.h"

namespace {

TEST(TableViewDefaults, NewViewStartsWithTheDocumentedSwitches)
{
    TableFixture f;
    TestTableView &v = *f.view;
    EXPECT_EQ(v.gridLineWidth(), 1);
    EXPECT_EQ(v.gridLineColor(), QColor(192, 192, 192));
    EXPECT_EQ(v.gridStyle(), Qt::SolidLine);
    EXPECT_TRUE(v.showGrid());
    EXPECT_EQ(v.fixedRowCount(), 0);
    EXPECT_EQ(v.fixedColCount(), 0);
    EXPECT_FALSE(v.isSortingEnabled());
    EXPECT_TRUE(v.wordWrap());
    EXPECT_TRUE(v.allowSelectRow());
    EXPECT_TRUE(v.allowSelectCol());
    EXPECT_FALSE(v.allowCopy());
    EXPECT_FALSE(v.allowPaste());
    EXPECT_FALSE(v.cellFilling());
    EXPECT_FALSE(v.rangeMoving());
    EXPECT_TRUE(v.tabKeyNavigation());
    // Tests one flag within the set; other triggers may be on beside it.
    EXPECT_TRUE(v.editTriggers() & TabrixAbstractItemView::AnyKeyPressed);
    EXPECT_NE(qobject_cast<TabrixDefaultItemDelegate *>(v.itemDelegate()), nullptr);
    EXPECT_EQ(v.findChild<GTableCornerbutton *>()->text(), QString());
}

// The text is not set on the button: it is stored in cell (0, 0) under a role of its own, and the
// button takes it from there.
TEST(TableViewDefaults, CornerButtonTakesItsTextFromTheFirstCell)
{
    TableFixture f;
    f.model->setData(f.at(0, 0), QStringLiteral("序号"), TabrixTableView::CornerTextRole);
    auto *corner = f.view->findChild<GTableCornerbutton *>();
    EXPECT_EQ(corner->cornerText(), QStringLiteral("序号"));
    EXPECT_TRUE(corner->isVisible());
    EXPECT_EQ(corner->geometry().right(), f.view->verticalHeader()->geometry().right());
}

// Whether the whole column is inside the viewport.
bool columnShown(TableFixture &f, int column)
{
    const int x = f.view->columnViewportPosition(column);
    return x >= 0 && x + f.view->columnWidth(column) <= f.view->viewport()->width();
}

// A row cut off at either edge counts as not shown, which lets the scroll test recognise the first
// row past the bottom.
bool rowShown(TableFixture &f, int row)
{
    const int y = f.view->rowViewportPosition(row);
    return y >= 0 && y + f.view->rowHeight(row) <= f.view->viewport()->height();
}

TEST(TableViewGeometry, FixedColumnsShrinkThePerItemScrollRange)
{
    for (int fixed : {0, 2}) {
        TableFixture f(50, 20);
        f.view->setFixedColCount(fixed);
        // Brings the scroll range up to date with the new frozen count before it is read.
        f.view->updateGeometries();
        QScrollBar *bar = f.view->horizontalScrollBar();
        // The range ends where the last column has just come in.
        bar->setValue(bar->maximum());
        EXPECT_TRUE(columnShown(f, 19)) << fixed;
        bar->setValue(bar->maximum() - 1);
        EXPECT_FALSE(columnShown(f, 19)) << fixed;
        // Columns that fit beside the frozen ones, plus the frozen ones, are off the range.
        int fit = 0;
        // Counts the expected end of the range by hand: the frozen columns come off the viewport
        // first, then each column takes its width plus a grid line. If 5 columns fit beside 2
        // frozen ones, the range of 20 columns ends at 20 - 5 - 2 = 13.
        int width = f.view->viewport()->width() - fixed * (TableFixture::cellWidth + 1);
        while (width >= TableFixture::cellWidth + 1) {
            width -= TableFixture::cellWidth + 1;
            ++fit;
        }
        EXPECT_EQ(bar->maximum(), 20 - fit - fixed) << fixed;
    }

    TableFixture f(50, 20);
    f.view->setFixedColCount(2);
    f.view->updateGeometries();
    EXPECT_EQ(f.view->horizontalHeader()->fixedCount(), 2);
    // Frozen columns keep their place while the others scroll.
    f.view->horizontalScrollBar()->setValue(3);
    EXPECT_EQ(f.view->columnViewportPosition(0), 0);
    EXPECT_EQ(f.view->columnViewportPosition(1), TableFixture::cellWidth + 1);
    // At value 3 the columns 2, 3 and 4 are scrolled away, so column 5 follows directly on the two
    // frozen ones.
    EXPECT_EQ(f.view->columnViewportPosition(5), 2 * (TableFixture::cellWidth + 1));
    EXPECT_EQ(f.view->indexAt(QPoint(5, 5)).column(), 0);
    EXPECT_EQ(f.view->indexAt(QPoint(2 * (TableFixture::cellWidth + 1) + 5, 5)).column(), 5);

    // A click into a frozen column does not scroll.
    f.click(0, 1);
    EXPECT_EQ(f.view->horizontalScrollBar()->value(), 3);
    EXPECT_EQ(f.view->currentIndex(), f.at(0, 1));
}

// Where the target should end up. The bottom and the right are judged by the next row or column
// not being wholly shown, since the target need not touch the edge to the pixel; the top is exact,
// and the centre has a tolerance.
enum Place { Stays, AtTop, AtBottom, AtCentre, AtRight };

// startRow is the vertical scroll value set before the call, and name is printed with a failure to
// tell the cases apart.
struct ScrollCase
{
    const char *name;
    int fixedColumns;
    int startRow;
    int row;
    int column;
    TabrixAbstractItemView::ScrollHint hint;
    Place place;
};

TEST(TableViewGeometry, ScrollToCases)
{
    const ScrollCase cases[] = {
        {"visible cell stays", 0, 0, 2, 2, TabrixAbstractItemView::EnsureVisible, Stays},
        {"cell below comes in at the bottom", 0, 0, 30, 0, TabrixAbstractItemView::EnsureVisible, AtBottom},
        {"cell above comes in at the top", 0, 20, 5, 0, TabrixAbstractItemView::EnsureVisible, AtTop},
        {"top hint", 0, 0, 10, 0, TabrixAbstractItemView::PositionAtTop, AtTop},
        {"bottom hint", 0, 0, 25, 0, TabrixAbstractItemView::PositionAtBottom, AtBottom},
        {"centre hint", 0, 0, 20, 0, TabrixAbstractItemView::PositionAtCenter, AtCentre},
        {"column beyond the right edge", 0, 0, 0, 12, TabrixAbstractItemView::EnsureVisible, AtRight},
        {"beyond the right edge beside two frozen", 2, 0, 0, 12, TabrixAbstractItemView::EnsureVisible, AtRight},
    };
    for (const ScrollCase &c : cases) {
        // Each case gets a fresh view, so no scroll position carries over from the one before.
        TableFixture f(50, 20);
        f.view->setFixedColCount(c.fixedColumns);
        f.view->updateGeometries();
        f.view->verticalScrollBar()->setValue(c.startRow);
        // Read back from the bar, because setValue clamps to the range.
        const int before = f.view->verticalScrollBar()->value();
        f.view->scrollTo(f.at(c.row, c.column), c.hint);
        EXPECT_TRUE(rowShown(f, c.row)) << c.name;
        EXPECT_TRUE(columnShown(f, c.column)) << c.name;
        switch (c.place) {
        case Stays:
            EXPECT_EQ(f.view->verticalScrollBar()->value(), before) << c.name;
            EXPECT_EQ(f.view->horizontalScrollBar()->value(), 0) << c.name;
            break;
        case AtTop:
            EXPECT_EQ(f.view->rowViewportPosition(c.row), 0) << c.name;
            break;
        case AtBottom:
            EXPECT_FALSE(rowShown(f, c.row + 1)) << c.name;
            break;
        // The braces give the local its own scope; without them the jump to the next label would
        // cross its initialisation and not compile.
        case AtCentre: {
            const int centre = f.view->rowViewportPosition(c.row) + TableFixture::cellHeight / 2;
            // The cell's middle may miss the viewport's middle by up to one row with its grid
            // line.
            EXPECT_LE(qAbs(centre - f.view->viewport()->height() / 2), TableFixture::cellHeight + 1) << c.name;
            break;
        }
        case AtRight:
            EXPECT_FALSE(columnShown(f, c.column + 1)) << c.name;
            // Does nothing when no column is frozen; with two, column 1 has to stay one cell width
            // and a grid line from the left.
            for (int frozen = 0; frozen < c.fixedColumns; ++frozen)
                EXPECT_EQ(f.view->columnViewportPosition(frozen), frozen * (TableFixture::cellWidth + 1)) << c.name;
            break;
        }
    }
}

TEST(TableViewGeometry, ColumnsAddedLaterExtendTheScrollRange)
{
    TableFixture f(10, 3);
    // Three columns fit, so there is no range at first; it has to grow from the model change and
    // the events alone, without a call to updateGeometries here.
    EXPECT_EQ(f.view->horizontalScrollBar()->maximum(), 0);
    f.model->setColumnCount(20);
    QApplication::processEvents();
    EXPECT_GT(f.view->horizontalScrollBar()->maximum(), 10);
}

// Row 40 exists in both models, so the foreign index has to be turned away by its model and not by
// its range. The hidden row belongs to the view's own model and still must not move the bar.
TEST(TableViewGeometry, ScrollToIgnoresHiddenAndForeignIndexes)
{
    TableFixture f(50, 20);
    QStandardItemModel other(60, 5);
    f.view->scrollTo(other.index(40, 0));
    f.view->hideRow(40);
    f.view->scrollTo(f.at(40, 0));
    EXPECT_EQ(f.view->verticalScrollBar()->value(), 0);
}

TEST(TableViewGeometry, CellBordersNarrowTheVisualRect)
{
    TableFixture f;
    // Two border widths packed into one integer: the 3 shifted by 24 comes off the cell's width,
    // the 2 shifted by 8 off its height, and the top left corner stays put. With a grid line of 1
    // pixel the full 3 and 2 are lost, not just what exceeds the line.
    const int border = (3 << 24) | (2 << 8);
    f.model->setData(f.at(1, 1), border, TabrixTableView::BorderRole);
    const QRect plain = f.view->visualRect(f.at(1, 2));
    const QRect bordered = f.view->visualRect(f.at(1, 1));
    EXPECT_EQ(plain.size(), QSize(TableFixture::cellWidth, TableFixture::cellHeight));
    EXPECT_EQ(bordered.size(), QSize(TableFixture::cellWidth - 3, TableFixture::cellHeight - 2));
    EXPECT_EQ(bordered.topLeft(), QPoint(TableFixture::cellWidth + 1, TableFixture::cellHeight + 1));

    // Borders no wider than the grid line take nothing.
    f.view->setGridLineWidth(3);
    EXPECT_EQ(f.view->visualRect(f.at(1, 1)).width(), TableFixture::cellWidth);
    EXPECT_EQ(f.view->visualRect(f.at(1, 1)).height(), TableFixture::cellHeight - 0);
}

// The span covers rows 2 and 3, or columns 2 and 3. Section 3 lies inside it without being its
// start and is refused all the same, while section 5 is free to move to 8.
TEST(TableViewGeometry, RowsAndColumnsThatCarryASpanCannotBeMoved)
{
    for (const bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        TableFixture f;
        const char *slot = rows ? "canRowMoved" : "canColumnMoved";
        if (rows)
            f.view->setSpan(2, 1, 2, 1);
        else
            f.view->setSpan(1, 2, 1, 2);
        // Set to true before each call, so that a refusal shows as a change. The view lives in
        // this thread, so the slot runs directly and has answered by the time invokeMethod
        // returns.
        bool canMove = true;
        QMetaObject::invokeMethod(f.view, slot, Q_ARG(int, 3), Q_ARG(int, 8), Q_ARG(bool &, canMove));
        EXPECT_FALSE(canMove);
        canMove = true;
        QMetaObject::invokeMethod(f.view, slot, Q_ARG(int, 5), Q_ARG(int, 8), Q_ARG(bool &, canMove));
        EXPECT_TRUE(canMove);
    }
}

TEST(TableViewGeometry, SortingTogglesTheHeaderConnectionsOnce)
{
    TableFixture f;
    f.view->setSortingEnabled(true);
    f.view->setSortingEnabled(true);
    EXPECT_TRUE(f.view->horizontalHeader()->isSortIndicatorShown());
    f.view->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    // The cells sort as text, so "9,0" stands before "10,0" in descending order.
    EXPECT_EQ(f.model->index(0, 0).data().toString(), QStringLiteral("9,0"));

    // A header put in later shows the indicator as well.
    auto *header = new TabrixHHeaderView(f.view);
    f.view->setHorizontalHeader(header);
    EXPECT_TRUE(header->isSortIndicatorShown());
}

// Plays one drag in three calls: after the start the tip is visible, the move writes its text, and
// the end hides it.
TEST(TableViewGeometry, SizeTipShowsPixelsAndMillimetres)
{
    TableFixture f;
    TabrixHeaderView *header = f.view->horizontalHeader();
    header->setResizeLinePosition(QPoint(40, 5));
    QMetaObject::invokeMethod(f.view, "sectionResizing", Q_ARG(QPoint, QPoint(40, 5)),
                              Q_ARG(Qt::Orientation, Qt::Horizontal),
                              Q_ARG(TabrixHeaderView::ResizeState, TabrixHeaderView::ResizeStarted));
    auto *tip = f.view->priv()->infoFrame;
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    QMetaObject::invokeMethod(f.view, "sectionResizing", Q_ARG(QPoint, QPoint(160, 5)),
                              Q_ARG(Qt::Orientation, Qt::Horizontal),
                              Q_ARG(TabrixHeaderView::ResizeState, TabrixHeaderView::ResizeMoving));
    // At 96 dots per inch this is 160 / 96 * 25.4, shown as 42.3. The width is the 160 of the
    // moving point itself, not the 120 it moved from the start at 40.
    const double mm = 160 / double(f.view->logicalDpiX()) * 25.4;
    EXPECT_EQ(tip->text(), QString("width:160pixel(%1millimetre)").arg(mm, 0, 'f', 1));
    QMetaObject::invokeMethod(f.view, "sectionResizing", Q_ARG(QPoint, QPoint(160, 5)),
                              Q_ARG(Qt::Orientation, Qt::Horizontal),
                              Q_ARG(TabrixHeaderView::ResizeState, TabrixHeaderView::ResizeFinished));
    EXPECT_FALSE(tip->isVisible());
}

} // namespace
