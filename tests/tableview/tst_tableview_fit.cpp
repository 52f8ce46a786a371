/*
 * Checks how the table view sizes its columns and rows to the free space, to the content and to
 * limits kept in the model. The tests put design widths, minimum heights or text into a small
 * model, name the columns concerned in a list and then read back the sizes the view settled on.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"

namespace {

// The view reads this role from the model by itself, so the number has to match the one it uses.
const int kDesignWidthRole = Qt::UserRole + 4;
const int kMinimumHeightRole = Qt::UserRole + 11;

TEST(TableViewFit, FitColumnsShareTheFreeWidthAndKeepTheirDesign)
{
    // Columns 0 and 1 share; column 2 is fixed at 100; no grid lines; 400 pixels.
    TableFixture f(5, 3);
    f.view->setShowGrid(false);
    f.model->setData(f.at(0, 0), 100, kDesignWidthRole);
    f.model->setData(f.at(0, 1), 50, kDesignWidthRole);
    f.model->setData(f.at(0, 2), 100, kDesignWidthRole);
    f.view->horizontalScrollBar()->hide();
    f.view->verticalScrollBar()->hide();
    f.view->viewport()->setFixedWidth(400);
    ASSERT_EQ(f.view->viewport()->width(), 400);
    f.view->setFitColWidthCols(new GIntList{0, 1});
    f.view->fitColumnWidths(-1);
    // The fixed column leaves 400 - 100 = 300 pixels, divided 100:50 by design width, which gives
    // 200 and 100.
    EXPECT_EQ(f.view->columnWidth(0), 200);
    EXPECT_EQ(f.view->columnWidth(1), 100);
    EXPECT_EQ(f.view->columnWidth(2), 100);
    EXPECT_EQ(f.model->data(f.at(0, 0), kDesignWidthRole).toInt(), 100);
    EXPECT_EQ(f.model->data(f.at(0, 1), kDesignWidthRole).toInt(), 50);
}

TEST(TableViewFit, FullViewportLeavesFitColumnsAlone)
{
    TableFixture f(5, 3);
    f.view->setShowGrid(false);
    f.model->setData(f.at(0, 0), 100, kDesignWidthRole);
    f.model->setData(f.at(0, 1), 50, kDesignWidthRole);
    f.model->setData(f.at(0, 2), 1000, kDesignWidthRole);
    f.view->setFitColWidthCols(new GIntList{0, 1});
    f.view->fitColumnWidths(-1);
    EXPECT_EQ(f.view->columnWidth(0), 100);
    EXPECT_EQ(f.view->columnWidth(1), 50);
}

TEST(TableViewFit, RowHeightsFollowContentAndTheirMinimum)
{
    TableFixture f(5, 3);
    f.model->setData(f.at(1, 1), "a long text that needs several lines in a narrow column of sixty pixels");
    // The minimum sits in column 0, which is not in the list passed below, and still counts.
    f.model->setData(f.at(2, 0), 40, kMinimumHeightRole);
    GIntList columns{1};
    f.view->fitRowHeights(&columns);
    EXPECT_GT(f.view->rowHeight(1), 2 * QFontMetrics(f.view->font()).height());
    EXPECT_EQ(f.view->rowHeight(2), 40);
}

TEST(TableViewFit, NarrowingAContentColumnSnapsBack)
{
    TableFixture f(5, 3);
    f.model->setData(f.at(0, 1), "wide content text here");
    f.view->setSuitColWidthCols(new GIntList{1});
    const int content = f.view->sizeHintForColumn(1);
    // Widened first, so that the later request for 10 pixels shows a return to the content width
    // and not to the last width.
    f.view->horizontalHeader()->resizeSection(1, content + 40, true, true);
    f.view->horizontalHeader()->resizeSection(1, 10, true, true);
    EXPECT_EQ(f.view->columnWidth(1), content);
    f.view->horizontalHeader()->resizeSection(1, content + 20, true, true);
    EXPECT_EQ(f.view->columnWidth(1), content + 20);
}

} // namespace
