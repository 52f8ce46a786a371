/*
 * Tests how a table view consults handlers registered on its data source, and how the view, the
 * data source and the footer stay in step. Handler structs record the arguments they receive and
 * answer as told; a test pushes their addresses into the source's event lists, drives the view,
 * then compares the recorded nodes and cells with the view's own rows. Further tests measure
 * repainted regions, row heights after a record is deleted, and warnings raised while cell
 * triggers are set up. Expected rows are mostly found by position and compared by their Name text,
 * so they follow the sort order.
 */
#include "LiveViewFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>

#include "GFooterView.h"
#include "TBLCellTriggers.h"
#include "TBLGridCols.h"
#include "TBLRowNode.h"

using namespace griddata_test;

namespace {

// Opens the handlers the view keeps protected.
class HandlerView : public TBLTableView
{
public:
    using TBLTableView::canDragIndexes;
};

// The regions the viewport paints.
class PaintSpy : public QObject
{
public:
    // The filter sees paint events before the widget does. Qt removes it by itself when the spy is
    // destroyed.
    explicit PaintSpy(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The type check makes the cast below valid. Regions are added up because one update may
        // arrive as several paint events.
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false passes the event on, so the widget still paints normally.
        return false;
    }
    QRegion painted;
};

// At file scope because a Qt message handler is a plain function and can't carry its own state.
QStringList warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Messages of other types are dropped while this handler is installed.
    if (type == QtWarningMsg)
        warnings << message;
}

class ViewHandlerTest : public LiveViewTest<HandlerView>
{
protected:
    QString nameAt(const TBLCustomRowNode* node) const
    {
        // A missing node gives an empty name, so a failed lookup shows up as a mismatch with a
        // real name instead of a crash.
        return node ? node->record().asString(QStringLiteral("Name")) : QString();
    }
    QString nameOfRow(int row) const { return nameAt(view.recordAt(row)); }
};

// One object serves both events: allow is the answer to the question whether a fill may happen,
// handle decides whether the view's own copy is suppressed.
struct RangeHandlers : TBLCanRangeFillEvent, TBLRangeFillEvent {
    bool allow = true;
    bool handle = true;
    TBLCellRange asked;
    TBLCellRange first;
    TBLCellRange second;
    int fills = 0;
    void canRangeFill(const TBLCellRange* range, bool& allowed, bool& handled) override
    {
        // Copied by value, so the test can inspect the range after the call has returned.
        asked = *range;
        allowed = allow;
        handled = true;
    }
    void rangeFill(const TBLCellRange& a, const TBLCellRange& b, bool& handled) override
    {
        first = a;
        second = b;
        ++fills;
        handled = handle;
    }
};

// In both arrays, index 0 is the cell being left and index 1 the cell being entered. Reasons are
// logged for refused moves too, whereas afters grows only when a move has gone through.
struct MoveHandlers : TBLBeforeMoveCurrentEvent, TBLAfterMoveCurrentEvent {
    TBLCustomRowNode* refuse = nullptr;
    QList<int> reasons;
    TBLCellPos before[2];
    TBLCellPos after[2];
    int afters = 0;
    void beforeMoveCurrent(const TBLCellPos& oldPos, const TBLCellPos& newPos, int reason, bool* canMove,
                           bool& handled) override
    {
        before[0] = oldPos;
        before[1] = newPos;
        reasons << reason;
        // canMove is written only to refuse; otherwise the value passed in by the view stands.
        // While refuse is null, only a target without a node matches.
        if (newPos.node == refuse)
            *canMove = false;
        handled = true;
    }
    void afterMoveCurrent(const TBLCellPos& oldPos, const TBLCellPos& newPos, int, bool& handled) override
    {
        after[0] = oldPos;
        after[1] = newPos;
        ++afters;
        handled = true;
    }
};

} // namespace

TEST_F(ViewHandlerTest, RangeFillHandlersSeeTheRowsAndDataColumnsAndMayTakeTheFillOver)
{
    RangeHandlers handlers;
    // The source holds plain pointers to this local object, so the lists are cleared before the
    // test ends.
    source->canRangeFillEvents.push_back(&handlers);
    source->rangeFillEvents.push_back(&handlers);
    view.setCellFilling(true);
    // Visual rows 1-2 of Qty and Amount; rows follow the sort by Name.
    view.rangeSource = QRect(QPoint(1, 1), QPoint(2, 2));
    const QString top = nameOfRow(1);
    const QString bottom = nameOfRow(2);
    // Remembered before filling, to show later that a handled fill left the target cell unchanged.
    const QVariant qty = view.model()->index(3, 1).data();

    handlers.allow = false;
    EXPECT_FALSE(view.canRangeFill());
    EXPECT_EQ(nameAt(handlers.asked.firstNode), top);
    EXPECT_EQ(nameAt(handlers.asked.lastNode), bottom);
    EXPECT_EQ(handlers.asked.cols, (QList<int>{1, 2}));
    handlers.allow = true;
    EXPECT_TRUE(view.canRangeFill());
    // The handler would still allow the fill here, so the refusal can only come from the switch.
    view.setCellFilling(false);
    EXPECT_FALSE(view.canRangeFill()) << "the view's own switch comes first";

    // QPoint takes the column first: this covers columns 1-2 in rows 3-4, directly below the
    // source rows 1-2.
    const QRect target(QPoint(1, 3), QPoint(2, 4));
    view.rangeTargetRow = 4;
    view.doRangeFill(view.rangeSource, target);
    EXPECT_EQ(handlers.fills, 1);
    EXPECT_EQ(nameAt(handlers.first.firstNode), top);
    EXPECT_EQ(nameAt(handlers.second.firstNode), nameOfRow(3));
    EXPECT_EQ(nameAt(handlers.second.lastNode), nameOfRow(4));
    EXPECT_EQ(handlers.second.cols, (QList<int>{1, 2}));
    EXPECT_EQ(view.model()->index(3, 1).data(), qty) << "a handled fill writes nothing itself";

    // Not handled: the view copies the source rows down.
    handlers.handle = false;
    // Two source rows onto two target rows: row 3 takes its values from row 1 and row 4 from row
    // 2. One cell is checked in each column.
    view.doRangeFill(view.rangeSource, target);
    EXPECT_EQ(view.model()->index(3, 1).data(), view.model()->index(1, 1).data());
    EXPECT_EQ(view.model()->index(4, 2).data(), view.model()->index(2, 2).data());
    source->canRangeFillEvents.clear();
    source->rangeFillEvents.clear();
}

TEST_F(ViewHandlerTest, DragHandlersGetTheNodesOfTheDraggedCells)
{
    EXPECT_TRUE(view.canDragIndexes({view.model()->index(2, 0)})) << "no handler allows the drag";
    struct Refuse : TBLCanDragEvent {
        QStringList names;
        void canDrag(const QVector<TBLCustomRowNode*>& nodes, bool& result, bool& handled) override
        {
            for (const TBLCustomRowNode* node : nodes)
                names << node->record().asString(QStringLiteral("Name"));
            result = false;
            handled = true;
        }
    } refuse;
    source->canDragEvents.push_back(&refuse);
    // The two cells lie in different rows and columns. The handler receives one node for each, in
    // the order the indexes were passed.
    EXPECT_FALSE(view.canDragIndexes({view.model()->index(2, 0), view.model()->index(4, 1)}));
    EXPECT_EQ(refuse.names, (QStringList{nameOfRow(2), nameOfRow(4)}));
    source->canDragEvents.clear();
}

TEST_F(ViewHandlerTest, MoveHandlersSeeBothCellsAndMayRefuseTheMove)
{
    MoveHandlers handlers;
    source->beforeMoveCurrentEvents.push_back(&handlers);
    source->afterMoveCurrentEvents.push_back(&handlers);
    // Gives the next move a known starting cell, row 1 column 0. The handlers are already
    // attached, so this move is recorded too and then overwritten.
    view.setCurrentIndex(view.model()->index(1, 0));
    ASSERT_EQ(view.currentIndex().row(), 1);

    view.setCurrentIndex(view.model()->index(2, 1));
    EXPECT_EQ(view.currentIndex().row(), 2);
    EXPECT_EQ(nameAt(handlers.before[0].node), nameOfRow(1));
    EXPECT_EQ(handlers.before[0].col, 0);
    EXPECT_EQ(handlers.before[1].node, view.recordAt(2));
    EXPECT_EQ(handlers.before[1].col, 1);
    EXPECT_EQ(handlers.before[1].field.fieldName(), QStringLiteral("Qty"));
    EXPECT_EQ(handlers.before[1].record.id(), view.recordAt(2)->record().id());
    EXPECT_EQ(handlers.after[1].node, view.recordAt(2));
    EXPECT_EQ(handlers.reasons.last(), int(TBLTableView::MoveByProgram));
    EXPECT_EQ(source->currentRow(), view.recordAt(2)) << "the data source follows the view";

    // A refused move leaves the cell, the data source and the after handler alone.
    handlers.refuse = view.recordAt(3);
    // Earlier moves have already raised the counter, so the refused move is checked against this
    // value and not against zero.
    const int afters = handlers.afters;
    view.setFocus();
    // Down from row 2 aims at row 3, the refused node. The before handler must still see that
    // target and the keyboard reason, although the current cell stays put.
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(handlers.reasons.last(), int(TBLTableView::MoveByKeyboard));
    EXPECT_EQ(handlers.before[1].node, view.recordAt(3));
    EXPECT_EQ(view.currentIndex().row(), 2);
    EXPECT_EQ(source->currentRow(), view.recordAt(2));
    EXPECT_EQ(handlers.afters, afters);
    source->beforeMoveCurrentEvents.clear();
    source->afterMoveCurrentEvents.clear();
}

TEST_F(ViewHandlerTest, UpdateRowNodeRepaintsTheCellTheRowOrEverything)
{
    PaintSpy spy(view.viewport());
    // The first processEvents flushes paints still pending, so that after the reset only the
    // tested update is recorded; the second delivers the paint that updateRowNode merely
    // scheduled. Without the first, older regions would enlarge the result.
    auto repaintOf = [&](const QModelIndex& index, int col) {
        QCoreApplication::processEvents();
        spy.painted = QRegion();
        view.updateRowNode(index, col);
        QCoreApplication::processEvents();
        return spy.painted.boundingRect();
    };
    const QModelIndex cell = model.indexOfNode(view.recordAt(2), 1);
    const QRect cellRect = view.visualRect(view.model()->index(2, 1));
    EXPECT_EQ(repaintOf(cell, 1), cellRect);
    // Column -1 asks for the whole row: same top and height as the cell, but the full viewport
    // width. An invalid index, used below, repaints the whole viewport.
    const QRect row = repaintOf(model.indexOfNode(view.recordAt(2), 0), -1);
    EXPECT_EQ(row.top(), cellRect.top());
    EXPECT_EQ(row.height(), cellRect.height());
    EXPECT_EQ(row.width(), view.viewport()->width());
    EXPECT_EQ(repaintOf(QModelIndex(), -1), view.viewport()->rect());
}

TEST_F(ViewHandlerTest, AResetGivesTheFooterTotalRowItsSettingsHeight)
{
    ASSERT_TRUE(view.footerView());
    const TBLCustomRowNode* total = source->rootNode()->children().last();
    ASSERT_TRUE(total->isTotalRow());
    EXPECT_EQ(source->rowHeight(total->parent(), total->position(), 0), 26);
    // 40 differs from the configured 26, so finding 26 after the reset proves that the height was
    // applied again.
    view.footerView()->setRowHeight(0, 40);
    view.setRowHeight(3, 33, true);
    view.afterRowResized(3, 33);
    // The record is kept because row numbers can shift when another record is deleted; the row is
    // looked up again through it.
    const TBLRecord resized = view.recordAt(3)->record();
    grid.detail.deleteRecord(grid.rec(6)); // the engine's rebuild and reset
    EXPECT_EQ(view.footerView()->rowHeight(0), 26);
    EXPECT_EQ(view.rowHeight(view.indexOfRecord(resized, 0).row()), 33) << "the total row takes no body row's height";
    grid.detail.deleteRecord(grid.rec(5));
    EXPECT_EQ(view.footerView()->rowHeight(0), 26);
}

TEST(ViewTriggerTest, AMacroTheEngineCannotWatchIsSkippedWithAWarning)
{
    QFile live(QStringLiteral(GRIDDATA_TEST_DATA "/Live.tbf"));
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    QByteArray xml = live.readAll();
    // Replacing text that isn't there changes nothing, so this guards against testing an intact
    // file by mistake.
    ASSERT_TRUE(xml.contains("DisplayExpr=\"=Qty*2\""));
    xml.replace("DisplayExpr=\"=Qty*2\"", "DisplayExpr=\"=Nowhere*2\"");
    QTemporaryDir dir;
    QFile broken(dir.filePath(QStringLiteral("Broken.tbf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(xml);
    // Closing flushes the data to disk before the source loads the file by name.
    broken.close();

    // Declared ahead of the model and the view, so it is destroyed after both of them.
    LiveGrid grid;
    TBLGridDataSourceModel model;
    auto* source = dynamic_cast<TBLGridDataSource*>(model.dataSource());
    try {
        source->loadGridSetting(broken.fileName());
        source->assignViews({grid.detail.createView(QString())});
        source->setActive(true);
    } catch (const TBXException& e) {
        FAIL() << e.message().toStdString();
    }
    TBLTableView view;
    view.setModel(&model);
    TBLCustomRowNode* total = source->rootNode()->children().last();
    ASSERT_TRUE(total->isTotalRow());

    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    // Two body rows and the total row become visible. Each body row has the expression naming the
    // unknown field, which accounts for the two warnings expected below.
    view.visibleRowsChanged({model.indexOfNode(source->rootNode()->child(0), 0),
                             model.indexOfNode(source->rootNode()->child(1), 0),
                             model.indexOfNode(total, 0)});
    // Restored before any assertion, so a failing check can't leave the collecting handler
    // installed for later tests.
    qInstallMessageHandler(previous);

    ASSERT_EQ(source->gridRows()->count(), 3);
    EXPECT_EQ(warnings.count(), 2) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings.value(0).contains(QLatin1String("No cell trigger for \"Nowhere\""))) << warnings.value(0).toStdString();
    EXPECT_EQ(source->gridRows()->at(0)->triggers->count(), 0);
    EXPECT_EQ(source->gridRows()->at(2)->triggers->count(), 1) << "the total row still watches its total";
    // The changed amount must reach the total's text with no further call to visibleRowsChanged,
    // showing that the skipped macros didn't stop the remaining trigger.
    grid.rec(2).setAsFloat(QStringLiteral("Amount"), 100);
    EXPECT_EQ(model.index(total->position(), 2).data().toString(), QStringLiteral("109.50"));
}
