#include <gtest/gtest.h>

#include "TableTestSupport.h"

#include <QDir>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QTest>

namespace {

const int kThickRightAndBottom = (3 << 24) | (3 << 8);

// A sheet of take-off rows: a frozen mark column, merged element names,
// heavy borders under each element, comments and a selected block.
struct PaintFixture : TableFixture
{
    PaintFixture() : TableFixture(30, 8, QSize(520, 330))
    {
        const QStringList heads{"构件", "规格", "材质", "长度", "数量", "单重", "总重", "备注"};
        for (int c = 0; c < heads.size(); ++c)
            model->setHeaderData(c, Qt::Horizontal, heads[c]);
        for (int r = 0; r < 30; ++r) {
            model->setData(at(r, 0), QString("GZ-%1").arg(r / 3 + 1));
            model->setData(at(r, 0), r / 3 + 1, TabrixTableView::MergeRole);
            model->setData(at(r, 1), QString("H%1x200x8x12").arg(300 + 50 * (r % 3)));
            model->setData(at(r, 2), "Q355B");
            model->setData(at(r, 3), QString::number(6000 + 150 * r));
            model->setData(at(r, 6), QString::number(321.5 + r, 'f', 1));
            if (r % 3 == 2)
                for (int c = 0; c < 8; ++c)
                    model->setData(at(r, c), kThickRightAndBottom & 0xffff, TabrixTableView::BorderRole);
        }
        model->setData(at(1, 3), "按图纸复核", TabrixTableView::CommentRole);
        model->setData(at(4, 6), "含焊缝", TabrixTableView::CommentRole);
        view->setFixedColCount(1);
        view->setCellFilling(true);
        view->horizontalScrollBar()->setValue(1);
        view->refreshLayout();
        view->setCurrentIndex(at(2, 3));
        view->selectionModel()->select(QItemSelection(at(2, 3), at(4, 5)), QItemSelectionModel::ClearAndSelect);
        view->setFocus();
        QApplication::processEvents();
    }

    QImage paint() { return view->viewport()->grab().toImage(); }
    // What the window shows of the viewport: only the parts repainted are new.
    QImage shown()
    {
        const QPoint at = view->viewport()->mapTo(view->window(), QPoint(0, 0));
        const QPixmap window = QGuiApplication::primaryScreen()->grabWindow(view->window()->winId());
        return window.copy(QRect(at, view->viewport()->size())).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Gathers the regions the viewport was painted in.
struct PaintRecorder : QObject
{
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QRegion painted;
};

TEST(TableViewPaint, SheetWithFrozenColumnMergedCellsBordersAndFrame)
{
    PaintFixture f;
    const QImage sheet = f.view->grab().toImage();
    EXPECT_TRUE(sheet.save(QDir::current().filePath("tableview_core.png")));

    const QImage port = f.paint();
    const QRect cell = f.view->visualRect(f.at(7, 2));
    // Plain grid lines are light grey, one pixel, right of and below each cell.
    EXPECT_EQ(port.pixelColor(cell.right() + 1, cell.center().y()), QColor(192, 192, 192));
    EXPECT_EQ(port.pixelColor(cell.center().x(), cell.bottom() + 1), QColor(192, 192, 192));
    // The heavy border under an element is three pixels in the bound-line colour.
    const QRect last = f.view->visualRect(f.at(8, 2));
    const int lineEnd = f.view->rowViewportPosition(8) + f.view->rowHeight(8);
    for (int y = lineEnd - 2; y <= lineEnd; ++y)
        EXPECT_EQ(port.pixelColor(last.center().x(), y), QColor(Qt::black)) << y;
    EXPECT_NE(port.pixelColor(last.center().x(), lineEnd - 3), QColor(Qt::black));
    // Comment marks sit in the top-right corner.
    const QRect commented = f.view->visualRect(f.at(1, 3));
    EXPECT_EQ(port.pixelColor(commented.right() - 1, commented.top() + 1), QColor(Qt::red));
    // The merged element name covers its three rows: no grid line crosses it.
    const QRect merged = f.view->visualRect(f.at(4, 0));
    EXPECT_EQ(merged.height(), 3 * TableFixture::cellHeight + 2 - 3);
    EXPECT_NE(port.pixelColor(merged.center().x(), merged.top() + TableFixture::cellHeight), QColor(192, 192, 192));
    // The thick frame runs around the block with its fill handle at the corner.
    const QRect topLeft = f.view->visualRect(f.at(2, 3));
    EXPECT_EQ(port.pixelColor(topLeft.center().x(), topLeft.top() - 1), QColor(Qt::black));
    const int handleX = f.view->columnViewportPosition(5) + f.view->columnWidth(5);
    const int handleY = f.view->rowViewportPosition(4) + f.view->rowHeight(4);
    EXPECT_EQ(port.pixelColor(handleX + 2, handleY + 2), QColor(Qt::black));
    EXPECT_EQ(port.pixelColor(handleX + 3, handleY + 3), QColor(Qt::white));
    const QRect corner(handleX - 12, handleY - 12, 24, 24);
    EXPECT_TRUE(port.copy(corner).scaled(corner.size() * 8).save(QDir::current().filePath("tableview_core_handle.png")));
}

TEST(TableViewPaint, FrameIsThinWhileEditingAndGreyWithoutFocus)
{
    PaintFixture f;
    const QRect topLeft = f.view->visualRect(f.at(2, 3));
    f.view->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.paint().pixelColor(topLeft.center().x(), topLeft.top() - 1), QColor(Qt::darkGray));
    f.view->setCellFilling(false);
    EXPECT_EQ(f.paint().pixelColor(topLeft.center().x(), topLeft.top() - 1), QColor(107, 143, 217));
}

TEST(TableViewPaint, FocusOutAndInShowWhatAFullRepaintShowsAndRepaintLess)
{
    PaintFixture f;
    PaintRecorder recorder;
    f.view->viewport()->installEventFilter(&recorder);
    for (const bool focus : {false, true}) {
        const QImage before = f.paint();
        recorder.painted = QRegion();
        if (focus)
            f.view->setFocus();
        else
            f.view->clearFocus();
        QApplication::processEvents();
        ASSERT_EQ(f.view->hasFocus(), focus);
        const QRegion repainted = recorder.painted;
        const QImage full = f.paint().convertToFormat(QImage::Format_RGB32);
        EXPECT_NE(before.convertToFormat(QImage::Format_RGB32), full) << "focus " << focus;
        EXPECT_EQ(f.shown(), full) << "focus " << focus;
        EXPECT_FALSE((QRegion(f.view->viewport()->rect()) - repainted).isEmpty()) << "focus " << focus;
    }
}

// Two changed cells far apart paint their own rows, not every row between them,
// and leave on screen what a full repaint draws.
TEST(TableViewPaint, CellsFarApartPaintOnlyTheirRows)
{
    PaintFixture f;
    struct RowRecorder : TabrixDefaultItemDelegate
    {
        using TabrixDefaultItemDelegate::TabrixDefaultItemDelegate;
        void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
        {
            painted.insert(index.row());
            TabrixDefaultItemDelegate::paint(painter, option, index);
        }
        mutable QSet<int> painted;
    };
    auto *delegate = new RowRecorder(f.view);
    f.view->setItemDelegate(delegate);
    f.view->viewport()->update();
    QApplication::processEvents();
    ASSERT_TRUE(f.view->viewport()->rect().contains(f.view->visualRect(f.at(11, 4))));
    delegate->painted.clear();
    f.model->setData(f.at(1, 3), "6100");
    f.model->setData(f.at(11, 4), "400.5");
    QApplication::processEvents();
    EXPECT_TRUE(delegate->painted.contains(1));
    EXPECT_TRUE(delegate->painted.contains(11));
    EXPECT_FALSE(delegate->painted.contains(6));
    EXPECT_EQ(f.shown(), f.paint().convertToFormat(QImage::Format_RGB32));
}

// A changed cell paints itself, not its neighbours, and leaves on screen what a full repaint draws: by a
// heavy border, by a merged cell, beside the frozen column, under a comment.
TEST(TableViewPaint, AChangedCellPaintsItselfAndNotItsNeighbours)
{
    PaintFixture f;
    struct CellRecorder : TabrixDefaultItemDelegate
    {
        using TabrixDefaultItemDelegate::TabrixDefaultItemDelegate;
        void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
        {
            painted.insert(qMakePair(index.row(), index.column()));
            TabrixDefaultItemDelegate::paint(painter, option, index);
        }
        mutable QSet<QPair<int, int>> painted;
    };
    auto *delegate = new CellRecorder(f.view);
    f.view->setItemDelegate(delegate);
    f.view->setCurrentIndex(f.at(8, 6));
    f.view->selectionModel()->clearSelection();
    f.view->viewport()->update();
    QApplication::processEvents();
    const struct {
        const char *name;
        int row, column;
        QString value;
    } cases[] = {
        {"above a heavy border", 5, 4, "3"},
        {"beside the frozen column", 7, 2, "Q235B"},
        {"under a comment", 1, 3, "6110"},
        {"the last column", 6, 7, "x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(f.view->viewport()->rect().contains(f.view->visualRect(f.at(c.row, c.column))));
        delegate->painted.clear();
        f.model->setData(f.at(c.row, c.column), c.value);
        QApplication::processEvents();
        EXPECT_TRUE(delegate->painted.contains(qMakePair(c.row, c.column)));
        // Its neighbours' frames end on the shared grid line: they need no repaint.
        for (const auto &cell : qAsConst(delegate->painted))
            EXPECT_EQ(cell, qMakePair(c.row, c.column)) << "painted " << cell.first << "," << cell.second;
        EXPECT_EQ(f.shown(), f.paint().convertToFormat(QImage::Format_RGB32));
    }
    // Around a selected block, whose frame runs on the cells' shared edges.
    f.view->selectionModel()->select(QItemSelection(f.at(2, 3), f.at(4, 5)), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    for (const QPoint &cell : {QPoint(1, 4), QPoint(3, 6), QPoint(5, 3), QPoint(3, 2), QPoint(3, 4)}) {
        f.model->setData(f.at(cell.x(), cell.y()), "changed");
        QApplication::processEvents();
        EXPECT_EQ(f.shown(), f.paint().convertToFormat(QImage::Format_RGB32)) << cell.x() << "," << cell.y();
    }
}

// Closing an editor gives the focus back to the view: where the style draws
// the frame alike with and without focus, neither the frame nor the scroll
// bars are repainted, and the window shows what a full repaint draws.
TEST(TableViewPaint, AClosedEditorRepaintsNeitherTheFrameNorTheScrollBars)
{
    PaintFixture f;
    f.view->setItemDelegate(new TableTestDelegate(f.view));
    PaintRecorder bars;
    PaintRecorder frame;
    f.view->horizontalScrollBar()->installEventFilter(&bars);
    f.view->verticalScrollBar()->installEventFilter(&bars);
    f.view->installEventFilter(&frame);
    f.view->setCurrentIndex(f.at(5, 3));
    f.view->edit(f.at(5, 3));
    QApplication::processEvents();
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != f.view);
    bars.painted = frame.painted = QRegion();
    QTest::keyClicks(editor, "7");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(f.view->hasFocus());
    EXPECT_TRUE(bars.painted.isEmpty()) << bars.painted.boundingRect().width();
    EXPECT_TRUE(frame.painted.isEmpty()) << frame.painted.boundingRect().width();
    EXPECT_EQ(f.shown(), f.paint().convertToFormat(QImage::Format_RGB32));
}

TEST(TableViewPaint, ExplicitGridColourSwitchesToTheBoundLineRule)
{
    PaintFixture f;
    f.view->setFixedCellEvent(true);
    f.view->setBoundLineColor(QColor(0, 0, 200));
    f.view->setGridColor(Qt::green);
    const QRect cell = f.view->visualRect(f.at(7, 2));
    EXPECT_EQ(f.paint().pixelColor(cell.right() + 1, cell.center().y()), QColor(0, 0, 200));
}

TEST(TableViewPaint, PaintToDrawsIntoAnotherDevice)
{
    PaintFixture f;
    QImage image(f.view->viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    f.view->paintTo(painter, QRegion(image.rect()));
    painter.end();
    const QRect cell = f.view->visualRect(f.at(7, 2));
    EXPECT_EQ(image.pixelColor(cell.right() + 1, cell.center().y()), QColor(192, 192, 192));
}

} // namespace
