/*
 * Mouse, wheel and selection events are sent to a horizontal header of three sections, and the
 * tests check the sizes, order, signals and pixels that result. Nearly all positions are literal
 * viewport coordinates and rest on sections 100 wide in an unscrolled header. A press near a
 * section edge starts a resize and one in the middle a click or a move, so the x value decides
 * which path a test takes. Signals are recorded by spies or by the fixture's list of resize
 * states.
 */
#include <gtest/gtest.h>

#include "HeaderTestSupport.h"
#include "TabrixHeaderView.h"

#include <QImage>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QWheelEvent>

using namespace headertest;

namespace {

class HeaderInteraction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setColumnCount(3);
        model.setRowCount(2);
        for (int column = 0; column < 3; ++column)
            model.setHeaderData(column, Qt::Horizontal, QString("Column %1").arg(column));
        header.setModel(&model);
        // Wider than the three sections together, so nothing scrolls. The height of 30 makes y =
        // 29 the bottom row, which the grid line test reads.
        header.resize(400, 30);
        header.show();
        QObject::connect(&header, &TabrixHeaderView::sectionResizing,
                         [this](QPoint &, Qt::Orientation, TabrixHeaderView::ResizeState state) {
                             states.append(state);
                         });
    }

    QWidget *viewport() { return header.viewport(); }

    QStandardItemModel model;
    TabrixHeaderView header{Qt::Horizontal};
    QVector<int> states;
};

TEST_F(HeaderInteraction, DragResizeMovesOnlyTheLineUntilRelease)
{
    QSignalSpy resized(&header, &TabrixHeaderView::sectionResized);
    // One pixel inside the right edge of section 0, where its resize handle is. The new size is
    // the old one plus the distance dragged: 100 + (139 - 99) = 140.
    press(viewport(), QPoint(99, 10));
    drag(viewport(), QPoint(119, 10));
    drag(viewport(), QPoint(139, 10));
    EXPECT_EQ(header.sectionSize(0), 100) << "the section keeps its size while dragging";
    EXPECT_EQ(header.resizeLinePosition(), QPoint(139, 10));
    release(viewport(), QPoint(139, 10));

    // Two mouse moves give two moving states between one start and one finish.
    EXPECT_EQ(states, (QVector<int>{TabrixHeaderView::ResizeStarted, TabrixHeaderView::ResizeMoving,
                                    TabrixHeaderView::ResizeMoving, TabrixHeaderView::ResizeFinished}));
    // One signal for the whole drag, from 100 straight to 140; the 120 passed on the way is not
    // reported.
    ASSERT_EQ(resized.count(), 1);
    EXPECT_EQ(resized.at(0).at(0).toInt(), 0);
    EXPECT_EQ(resized.at(0).at(1).toInt(), 100);
    EXPECT_EQ(resized.at(0).at(2).toInt(), 140);
    EXPECT_TRUE(resized.at(0).at(3).toBool());
    EXPECT_EQ(header.sectionSize(0), 140);
}

TEST_F(HeaderInteraction, HandlesAndLimitsOfAResize)
{
    // The left part of a section grabs the previous section's handle.
    press(viewport(), QPoint(103, 10));
    // Ten pixels to the right go to section 0, the owner of the handle, and not to section 1 under
    // the pointer.
    drag(viewport(), QPoint(113, 10));
    release(viewport(), QPoint(113, 10));
    EXPECT_EQ(header.sectionSize(0), 110);
    EXPECT_EQ(header.sectionSize(1), 100);

    // Dragging past the section's start leaves the minimum size.
    press(viewport(), QPoint(109, 10));
    // From 109 to -50 is 159 to the left, which would make the size 110 - 159 = -49 without the
    // lower limit.
    drag(viewport(), QPoint(-50, 10));
    release(viewport(), QPoint(-50, 10));
    EXPECT_EQ(header.sectionSize(0), header.minimumSectionSize());

    // A section that is not interactive cannot be resized by mouse.
    states.clear();
    header.setResizeMode(TabrixHeaderView::Fixed);
    // Worked out from section 1 because section 0 has just shrunk to its minimum. Two pixels
    // before that start is still handle area, so the missing states are due to the Fixed mode and
    // not to a missed handle.
    const int edge = header.sectionPosition(1) - 2;
    press(viewport(), QPoint(edge, 10));
    release(viewport(), QPoint(edge + 30, 10));
    EXPECT_TRUE(states.isEmpty());
}

TEST_F(HeaderInteraction, CascadingResizeTakesFromTheNextSection)
{
    header.setCascadingSectionResizes(true);
    press(viewport(), QPoint(99, 10));
    drag(viewport(), QPoint(139, 10));
    release(viewport(), QPoint(139, 10));
    // The 40 pixels gained by section 0 come out of section 1, and section 2 is untouched. The
    // sizes still add up to 300, while length() reports 303.
    EXPECT_EQ(header.sectionSize(0), 140);
    EXPECT_EQ(header.sectionSize(1), 60);
    EXPECT_EQ(header.sectionSize(2), 100);
    EXPECT_EQ(header.length(), 303);
}

TEST_F(HeaderInteraction, DoubleClicksTellHandlesFromSections)
{
    QSignalSpy handle(&header, &TabrixHeaderView::sectionHandleDoubleClicked);
    QSignalSpy section(&header, &TabrixHeaderView::sectionDoubleClicked);
    // x = 99 is on the handle of section 0 and x = 150 is in the middle of section 1. A count of
    // one for both spies also shows that neither double click fires the other signal.
    send(viewport(), QEvent::MouseButtonDblClick, QPoint(99, 10), Qt::LeftButton, Qt::LeftButton);
    send(viewport(), QEvent::MouseButtonDblClick, QPoint(150, 10), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(handle.count(), 1);
    EXPECT_EQ(handle.at(0).at(0).toInt(), 0);
    ASSERT_EQ(section.count(), 1);
    EXPECT_EQ(section.at(0).at(0).toInt(), 1);
}

TEST_F(HeaderInteraction, ClicksToggleTheSortOrder)
{
    header.setSortIndicatorShown(true);
    QSignalSpy clicked(&header, &TabrixHeaderView::sectionClicked);
    struct Step { int x; int section; Qt::SortOrder order; };
    // Repeated clicks on section 1 alternate the order. Moving on to section 2 starts again at
    // ascending instead of carrying on the alternation.
    const Step steps[] = {{150, 1, Qt::AscendingOrder}, {150, 1, Qt::DescendingOrder},
                          {150, 1, Qt::AscendingOrder}, {250, 2, Qt::AscendingOrder}};
    for (const Step &step : steps) {
        click(viewport(), QPoint(step.x, 10));
        EXPECT_EQ(header.sortIndicatorSection(), step.section);
        EXPECT_EQ(header.sortIndicatorOrder(), step.order);
    }
    EXPECT_EQ(clicked.count(), 4);
}

TEST_F(HeaderInteraction, ReceiversMayRefuseADraggedSection)
{
    // Captured by reference, so changing it later changes the answer of the receiver already
    // connected.
    bool allow = false;
    QObject::connect(&header, &TabrixHeaderView::canSectionMove,
                     [&](int, int, bool &canMove) { canMove = allow; });
    QSignalSpy moved(&header, &TabrixHeaderView::sectionMoved);
    QSignalSpy clicked(&header, &TabrixHeaderView::sectionClicked);
    // Two pixels of movement are too few to start a drag and twenty are enough. The pointer then
    // ends at 290, inside section 2, which is the drop target.
    auto dragSection = [&] {
        press(viewport(), QPoint(150, 10));
        drag(viewport(), QPoint(152, 10));
        // The indicator may not exist before the first drag, hence the null test.
        EXPECT_TRUE(!header.sectionIndicator() || !header.sectionIndicator()->isVisible())
            << "no drag before the start distance";
        drag(viewport(), QPoint(170, 10));
        drag(viewport(), QPoint(290, 10));
        EXPECT_TRUE(header.sectionIndicator() && header.sectionIndicator()->isVisible());
        release(viewport(), QPoint(290, 10));
        EXPECT_FALSE(header.sectionIndicator()->isVisible());
    };
    dragSection();
    EXPECT_EQ(moved.count(), 0);
    // After the refusal position 2 still shows section 2; after the accepted drag it shows section
    // 1.
    EXPECT_EQ(header.logicalIndex(2), 2);
    // Kept to compare with the second drag: the indicator is hidden on release and used again, not
    // recreated.
    QWidget *indicator = header.sectionIndicator();

    allow = true;
    dragSection();
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(header.logicalIndex(2), 1);
    EXPECT_EQ(header.sectionIndicator(), indicator) << "one indicator serves every drag";
    EXPECT_EQ(clicked.count(), 0) << "a drag is no click";
}

TEST_F(HeaderInteraction, FixedSectionsAreNeitherDraggedNorDropTargets)
{
    // Makes section 0 the fixed one. The first drag starts on it and the second tries to drop
    // section 2 on it, so both ends of the rule are covered.
    header.setFixedCount(1);
    QSignalSpy moved(&header, &TabrixHeaderView::sectionMoved);
    press(viewport(), QPoint(50, 10));
    drag(viewport(), QPoint(80, 10));
    drag(viewport(), QPoint(260, 10));
    release(viewport(), QPoint(260, 10));
    press(viewport(), QPoint(250, 10));
    drag(viewport(), QPoint(230, 10));
    drag(viewport(), QPoint(20, 10));
    release(viewport(), QPoint(20, 10));
    EXPECT_EQ(moved.count(), 0);
    EXPECT_FALSE(header.sectionsMoved());
}

TEST_F(HeaderInteraction, WheelScrollsTheOwnerNotTheHeader)
{
    QScrollArea area;
    area.resize(300, 200);
    struct Counter : QObject {
        int wheels = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Wheel)
                ++wheels;
            // False lets the event go on, so counting does not change how the wheel is handled.
            return false;
        }
    } counter;
    area.viewport()->installEventFilter(&counter);
    // Makes the scroll area the owner that is expected to receive the wheel event.
    header.setParent(&area);
    QWheelEvent wheel(QPointF(50, 10), QPointF(50, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &wheel);
    EXPECT_EQ(counter.wheels, 1);
    EXPECT_EQ(header.offset(), 0);
    // Required before the area goes out of scope. A QWidget deletes its children, and the header
    // is a fixture member that must not be deleted that way.
    header.setParent(nullptr);
}

QColor pixel(TabrixHeaderView &header, QPoint at)
{
    // grab() renders the widget itself, so the result does not depend on what covers it on screen.
    // Image pixels match widget coordinates at a device pixel ratio of 1.
    return header.grab().toImage().pixelColor(at);
}

TEST_F(HeaderInteraction, GridLinesAndTheGridHighlight)
{
    header.setFixedCellEvent(true);
    header.setGridLineColor(QColor(255, 0, 0));
    EXPECT_EQ(pixel(header, QPoint(100, 5)), QColor(255, 0, 0)) << "right column of the first section";
    EXPECT_EQ(pixel(header, QPoint(50, 29)), QColor(255, 0, 0)) << "bottom row";

    header.selectionModel()->select(model.index(0, 1), QItemSelectionModel::Select);
    const QColor gold = pixel(header, QPoint(110, 4));
    // Ranges instead of one exact colour: green may lie from 195 to 225 and blue from 110 to 170.
    EXPECT_GE(gold.red(), 240);
    EXPECT_NEAR(gold.green(), 210, 15);
    EXPECT_NEAR(gold.blue(), 140, 30);

    // A style the factory does not know draws its own lines.
    auto custom = new QProxyStyle(QStyleFactory::create("Fusion"));
    custom->setObjectName("NotABuiltInStyle");
    // The application takes ownership of the style and deletes it when the next one is set, so
    // custom must not be used after that.
    QApplication::setStyle(custom);
    const QColor line = pixel(header, QPoint(100, 5));
    // The style is application-wide, so it is put back before the check and later tests do not
    // inherit the custom one.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    EXPECT_NE(line, QColor(255, 0, 0));
}

// The viewport's region repainted while the current cell moves: the strips of
// the sections it leaves and enters, and no other section's; a move along one
// section repaints none.
TEST_F(HeaderInteraction, MovingTheCurrentCellRepaintsTheStripsItTouches)
{
    // Unites the regions of all paint events, since one move may be painted in several steps.
    struct PaintLog : QObject {
        QRegion region;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                region |= static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    };
    const struct {
        const char *name;
        QPoint from; // (row, column); a negative row is no current cell
        QPoint to;
        // Sections expected to be repainted. Going from column 0 to column 2 touches those two and
        // must leave section 1, lying between them, alone.
        QVector<int> strips;
    } cases[] = {
        {"along the column", {0, 1}, {1, 1}, {}},
        {"to another column", {0, 0}, {1, 2}, {0, 2}},
        {"from no current cell", {-1, 0}, {0, 1}, {1}},
    };
    QItemSelectionModel *selection = header.selectionModel();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        selection->setCurrentIndex(c.from.x() < 0 ? QModelIndex() : model.index(c.from.x(), c.from.y()),
                                   QItemSelectionModel::NoUpdate);
        // Delivers the repaints caused by the starting position before the log is installed, or
        // they would be counted as part of the move.
        QApplication::processEvents();
        PaintLog log;
        viewport()->installEventFilter(&log);
        selection->setCurrentIndex(model.index(c.to.x(), c.to.y()), QItemSelectionModel::NoUpdate);
        // update() merely queues a paint event, so the log stays empty until the events are
        // processed.
        QApplication::processEvents();
        viewport()->removeEventFilter(&log);
        for (int section = 0; section < model.columnCount(); ++section) {
            // The strip's inside, clear of the grid lines it shares with its neighbours.
            const QRect inside(header.sectionViewportPosition(section) + 2, 2, header.sectionSize(section) - 4,
                               viewport()->height() - 4);
            // An expected strip must be repainted in full and another one not at all, so a partly
            // repainted strip fails in either case.
            if (c.strips.contains(section))
                EXPECT_TRUE(log.region.contains(inside)) << "section " << section;
            else
                EXPECT_FALSE(log.region.intersects(inside)) << "section " << section;
        }
    }
}

} // namespace
