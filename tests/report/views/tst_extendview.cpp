/*
 * Tests the table view that shows an extend grid: the rows it lists, merged cells, opening and
 * closing rows by click, and the resizing offered under the mouse. Hidden grid rows are left out
 * of the model, so the two sides number rows differently: in the fixture, view rows 0, 1 and 2 are
 * grid rows 0, 2 and 3. Tests that use the mouse or take a picture first show the view and wait
 * until its window is exposed.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "ExtendTestGrid.h"
#include "LVTDataSourceModel.h"
#include "LVTExtendGridDataSource.h"
#include "LVTExtendRow.h"
#include "LVTExtendTableView.h"
#include "LVTExtendTableViewImpl.h"
#include "TestWait.h"

namespace {

// Five rows, shown 1 0 1 1 0, of levels 0 1 1 2 0; three columns with texts.
struct ExtendFixture {
    // The grid takes columns first, then rows.
    ExtendFixture() : t(3, 5)
    {
        const bool shown[5] = {true, false, true, true, false};
        const int levels[5] = {0, 1, 1, 2, 0};
        for (int r = 0; r < 5; ++r) {
            t.grid->setRowVisible(r, shown[r]);
            t.grid->extendRow(r)->setLevel(levels[r]);
            t.grid->setRowHeight(r, 22);
            // The place at column 2 of row 3 gets no cell, so a shown row also contains an empty
            // place.
            for (int c = 0; c < 3; ++c)
                if (!(r == 3 && c == 2))
                    t.put(c, r)->setText(QStringLiteral("g%1c%2").arg(r).arg(c));
        }
        for (int c = 0; c < 3; ++c)
            t.grid->setColWidth(c, 80);
    }
    ExtendTestGrid t;
};

TEST(ExtendView, ListsOnlyTheShownRows)
{
    // Declared before the view, here and in the tests below, so that the grid outlives it: locals
    // are destroyed in reverse order.
    ExtendFixture f;
    LVTExtendTableView view;
    view.setExtendGrid(f.t.grid);
    LVTExtendGridDataSource* source = view.extendDataSource();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(view.model()->rowCount(), 3);
    // Grid row 1 is hidden, so the second listed row is grid row 2, and its text "g2c0" confirms
    // the mapping.
    EXPECT_EQ(source->shownRow(1), 2);
    EXPECT_EQ(view.model()->index(1, 0).data().toString(), QStringLiteral("g2c0"));
    EXPECT_EQ(view.rowHeight(2), 22);
    EXPECT_EQ(view.columnWidth(1), 80);
    EXPECT_FALSE(view.verticalHeader()->isHidden());
    EXPECT_TRUE(view.horizontalHeader()->isHidden());
}

TEST(ExtendView, MergedPlacesShowTheMergedCell)
{
    ExtendTestGrid t(3, 2);
    // The cell covers columns 0 and 1 of both rows; column 2 stays outside it as the unmerged
    // case.
    CLVTExtendCell* merged = t.put(0, 0, 2, 2);
    merged->setText(QStringLiteral("wide"));
    merged->cellFormat()->setFontSize(14);
    t.put(2, 0)->setText(QStringLiteral("own"));
    LVTExtendTableView view;
    view.setExtendGrid(t.grid);
    const QAbstractItemModel* model = view.model();
    // This place is the far corner of the merge and has no cell of its own, yet it must answer
    // with the text and font of the cell put at the top left.
    EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("wide"));
    EXPECT_EQ(model->index(1, 1).data(Qt::FontRole).value<QFont>().pointSize(), 14);
    // Places of one merge share a number other than 0, and 0 means not merged. The test compares
    // the numbers with each other and does not fix a value.
    const int id = model->index(0, 0).data(LVTDataSourceModel::MergeRole).toInt();
    EXPECT_NE(id, 0);
    EXPECT_EQ(model->index(1, 1).data(LVTDataSourceModel::MergeRole).toInt(), id);
    EXPECT_EQ(model->index(0, 2).data(LVTDataSourceModel::MergeRole).toInt(), 0);
}

// A point in the middle of the row's height, 30 pixels into column 1. It is worked out anew for
// each click, since opening or closing a row can move the others.
QPoint rowPoint(LVTExtendTableView& view, int row)
{
    return QPoint(view.columnViewportPosition(1) + 30, view.rowViewportPosition(row) + view.rowHeight(row) / 2);
}

// The expansion lives in the grid: a click opens a closed row, a second closes it.
TEST(ExtendView, ClicksOpenAndCloseRowsWithChildren)
{
    ExtendFixture f;
    // Closed before the view receives the grid, so the view must take the state over from the grid
    // at the start.
    f.t.grid->setRowExpanded(2, 0);
    LVTExtendTableView view;
    view.resize(400, 200);
    view.setExtendGrid(f.t.grid);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, testwait::deadlineMs()));
    // View row 1 (grid row 2, level 1) owns view row 2 (grid row 3, level 2), hidden while closed.
    EXPECT_FALSE(f.t.grid->isRowExpanded(2));
    EXPECT_TRUE(view.isRowHidden(2));

    // The click lands in column 1, so opening a row is not tied to its first column.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(view, 1));
    EXPECT_TRUE(f.t.grid->isRowExpanded(2));
    EXPECT_FALSE(view.isRowHidden(2));

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(view, 1));
    EXPECT_FALSE(f.t.grid->isRowExpanded(2));
    EXPECT_TRUE(view.isRowHidden(2));

    // A row without children ignores the click.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(view, 0));
    EXPECT_FALSE(f.t.grid->isRowExpanded(0));
}

TEST(ExtendView, EngineObjectSetsGridAndFixedCounts)
{
    ExtendFixture f;
    LVTExtendTableViewImpl impl;
    ILVTExtendView* face = &impl;
    face->setExtendMatrix(f.t.grid);
    // The interface hands out a widget; the cast proves it is the extend view, on which the
    // effects of the interface calls can then be read.
    auto* view = qobject_cast<LVTExtendTableView*>(face->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rowCount(), 3);
    face->setFixedRowCount(2);
    face->setFixedColCount(1);
    EXPECT_EQ(view->fixedRowCount(), 2);
    EXPECT_EQ(view->fixedColCount(), 1);
}

TEST(ExtendView, PictureForReview)
{
    ExtendFixture f;
    // Opens grid row 2 so that its child row is in the picture too.
    f.t.grid->setRowExpanded(2, 1);
    LVTExtendTableView view;
    view.resize(320, 120);
    view.setExtendGrid(f.t.grid);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, testwait::deadlineMs()));
    // Only the saving is checked. The picture is written for a person to look at and is not
    // compared with anything.
    const QImage image = view.grab().toImage();
    EXPECT_TRUE(image.save(QStringLiteral(STKT_BUILD_DIR "/extendview.png")));
}

// Beside the row header the grid offers no resizing: the move is not the library's.
TEST(ExtendView, MovesBesideTheRowHeaderOfferNoResizing)
{
    ExtendFixture f;
    LVTExtendTableView view;
    view.resize(400, 200);
    view.setExtendGrid(f.t.grid);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, testwait::deadlineMs()));
    QTest::mouseMove(view.viewport(), QPoint(5, 10));
    EXPECT_FALSE(view.resizeSectionsInViewport());
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
    // The second move shows that the flag is decided again for each mouse position: further right
    // it is switched on, so the first result was not just a view with resizing turned off.
    QTest::mouseMove(view.viewport(), QPoint(view.verticalHeader()->width() + 60, 10));
    EXPECT_TRUE(view.resizeSectionsInViewport());
}

} // namespace
