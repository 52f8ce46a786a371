// Construction defaults, model binding, the event protocol and moves of the current index.

#include "GridTestView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

using View = TabrixAbstractItemView;

// These values are a contract for existing callers, so a changed default must show up here and not
// in a grid that relied on it.
TEST(ItemViewDefaults, NewViewHasTheGridLibrarysSwitches)
{
    GridTestView view;
    EXPECT_EQ(view.model(), nullptr);
    EXPECT_EQ(view.selectionModel(), nullptr);
    EXPECT_NE(qobject_cast<QStyledItemDelegate *>(view.itemDelegate()), nullptr);
    EXPECT_TRUE(view.alternatingRowColors());
    EXPECT_TRUE(view.hasAutoScroll());
    EXPECT_EQ(view.autoScrollMargin(), 16);
    // The cast compares the whole flag mask, so one trigger too many fails as surely as a missing
    // one.
    EXPECT_EQ(int(view.editTriggers()), 10);
    EXPECT_EQ(view.selectionMode(), View::ExtendedSelection);
    EXPECT_EQ(view.selectionBehavior(), View::SelectItems);
    EXPECT_TRUE(view.returnKeyAsTab());
    EXPECT_TRUE(view.allowSelectAll());
    EXPECT_TRUE(view.borderStyle());
    EXPECT_TRUE(view.rangeSelect());
    EXPECT_EQ(view.highlightMode(), 0);
    EXPECT_FALSE(view.alwaysShowEditor());
    EXPECT_FALSE(view.multiSelection());
    EXPECT_TRUE(view.testAttribute(Qt::WA_MouseTracking));
    // This is the value of a default-constructed QSize, which Qt treats as invalid: no icon size
    // has been set.
    EXPECT_EQ(view.iconSize(), QSize(-1, -1));
    EXPECT_EQ(view.state(), View::NoState);
}

TEST(ItemViewDefaults, DelegateFlagsFollowTheViewOnlyWhenTheyChange)
{
    GridTestView view;
    auto delegate = new TabrixDefaultItemDelegate(&view);
    view.setItemDelegate(delegate);
    EXPECT_EQ(delegate->view(), &view);
    EXPECT_TRUE(delegate->returnKeyAsTab());
    EXPECT_TRUE(delegate->includeLeading());
    EXPECT_TRUE(delegate->useCompleter());

    // Starting from false makes the two calls below distinguishable. The flag stays false while
    // hideEditOnExit is unchanged and turns true once hideEditOnExit goes from false to true.
    delegate->setIgnoreDeactivation(false);
    view.setHideEditOnExit(false, true); // unchanged flag: the companion is not handed over either
    EXPECT_FALSE(delegate->ignoreDeactivation());
    view.setHideEditOnExit(true, true);
    EXPECT_TRUE(delegate->hideEditOnExit());
    EXPECT_TRUE(delegate->ignoreDeactivation());

    view.setReturnKeyAsTab(false);
    EXPECT_FALSE(delegate->returnKeyAsTab());
    view.setUseBlendColor(true);
    EXPECT_TRUE(delegate->useBlendColor());
}

TEST(ItemViewDefaults, GridColourIgnoresTheNoColourMarker)
{
    GridTestView view;
    // Read before the marker is passed in, so the test can show that the palette was left alone
    // and not merely that no grid colour was stored.
    const QColor before = view.palette().color(QPalette::Base);
    view.setGridColor(QColor(5, 0, 0, 255));
    EXPECT_FALSE(view.gridColor().isValid());
    EXPECT_EQ(view.palette().color(QPalette::Base), before);
    view.setGridColor(QColor(10, 20, 30));
    EXPECT_EQ(view.gridColor(), QColor(10, 20, 30));
    // color(role) alone reads the current colour group, so the inactive group is asked for by
    // name. The viewport has a palette of its own and is checked separately.
    EXPECT_EQ(view.palette().color(QPalette::Inactive, QPalette::Base), QColor(10, 20, 30));
    EXPECT_EQ(view.viewport()->palette().color(QPalette::Base), QColor(10, 20, 30));
}

TEST(ItemViewBinding, SetModelAndSelectionModelRules)
{
    GridTestView view;
    QStandardItemModel model(3, 3);
    view.setModel(&model);
    QItemSelectionModel *first = view.selectionModel();
    ASSERT_NE(first, nullptr);
    // Binding the same model again must keep the selection model, or pointers and connections held
    // by callers would refer to a replaced object.
    view.setModel(&model);
    EXPECT_EQ(view.selectionModel(), first);

    QStandardItemModel other(2, 2);
    // A selection model built on another model is refused and the old one stays. The root index
    // below follows the same rule: an index of another model leaves the root invalid.
    QItemSelectionModel foreign(&other);
    view.setSelectionModel(&foreign);
    EXPECT_EQ(view.selectionModel(), first);

    view.setRootIndex(other.index(0, 0));
    EXPECT_EQ(view.rootIndex(), QModelIndex());

    // Unbinding differs from never binding: a new view has no selection model, but after a null
    // model the view holds one, and it is not the one that served the old model.
    view.setModel(nullptr);
    EXPECT_EQ(view.model(), nullptr);
    EXPECT_NE(view.selectionModel(), nullptr);
    EXPECT_NE(view.selectionModel(), first);
}

TEST(ItemViewBinding, ResetForgetsTheOpenEditor)
{
    GridFixture f;
    f.view->setCurrentIndex(f.at(1, 1));
    // Asserted because the checks after reset() would pass trivially if no editor had been opened.
    ASSERT_TRUE(f.view->edit(f.at(1, 1), View::AllEditTriggers, nullptr));
    ASSERT_NE(f.openEditor(), nullptr);
    f.view->reset();
    // The editor is remembered in several places: the view's editing index, its index widget, its
    // state and the delegate's current editor. A reset has to clear them together, or one would
    // still refer to an editor the others have dropped.
    EXPECT_FALSE(f.view->editingIndex().isValid());
    EXPECT_EQ(f.view->indexWidget(f.at(1, 1)), nullptr);
    EXPECT_EQ(f.view->state(), View::NoState);
    EXPECT_EQ(f.delegate->currentEditor(), nullptr);
}

// ---------------------------------------------------------------------------

struct TbxCase
{
    // Becomes part of the generated test name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char *name;
    int type;
    int value1;
    int value2;
    int currentRow; // -1: no current index
    // Gives a model with no rows but still three columns.
    bool emptyModel;
    bool allowSelectAll;
    // Compared with event.result after delivery, which is where the view leaves its answer; the
    // return value of sendEvent is a separate matter.
    int expectedResult;
    // True demands that sendEvent returns true. False demands nothing, so such a row says nothing
    // about consumption.
    bool expectedConsumed;
};

class TbxEventTable : public ::testing::TestWithParam<TbxCase>
{
};

TEST_P(TbxEventTable, AnswersThroughResult)
{
    const TbxCase &c = GetParam();
    GridTestView view;
    // Locals are destroyed in reverse order, so this model goes before the view that shows it.
    GridTestModel model(c.emptyModel ? 0 : 4, 3);
    view.setModel(&model);
    view.setAllowSelectAll(c.allowSelectAll);
    if (c.currentRow >= 0)
        view.setCurrentIndex(model.index(c.currentRow, 0));
    TBXEvent event(c.type, c.value1, c.value2);
    // sendEvent delivers synchronously, so the event can live on the stack and its result is ready
    // on the next line.
    const bool consumed = QApplication::sendEvent(&view, &event);
    EXPECT_EQ(event.result, c.expectedResult);
    if (c.expectedConsumed) {
        EXPECT_TRUE(consumed);
    }
}

// The row queries answer 1 when there is somewhere to go. With four rows the last is row 3, so
// 2053 at row 3 gives 0 and 2051 at row 1 gives 1. Without a current index the answer is 1, unless
// the model is empty. For 2071 the answer follows allowSelectAll.
INSTANTIATE_TEST_SUITE_P(
    ItemView, TbxEventTable,
    ::testing::Values(TbxCase{"firstRowNoCurrent", 2050, 0, 0, -1, false, true, 1, false},
                      TbxCase{"firstRowAtRow0", 2050, 0, 0, 0, false, true, 0, false},
                      TbxCase{"firstRowAtRow2", 2052, 0, 0, 2, false, true, 1, false},
                      TbxCase{"lastRowEmptyModel", 2051, 0, 0, -1, true, true, 0, false},
                      TbxCase{"lastRowNoCurrent", 2051, 0, 0, -1, false, true, 1, false},
                      TbxCase{"lastRowAtLast", 2053, 0, 0, 3, false, true, 0, false},
                      TbxCase{"lastRowAtRow1", 2051, 0, 0, 1, false, true, 1, false},
                      TbxCase{"selectAllAllowed", 2071, 0, 0, -1, false, true, 1, false},
                      TbxCase{"selectAllForbidden", 2071, 0, 0, -1, false, false, 0, false},
                      TbxCase{"scrollBars", 2101, 2, 0, -1, false, true, 0, true}),
    [](const ::testing::TestParamInfo<TbxCase> &info) { return std::string(info.param.name); });

TEST(ItemViewTbxEvent, CommandsMoveSelectAndSwitchScrollBars)
{
    GridTestView view;
    GridTestModel model(4, 3);
    view.setModel(&model);

    // The two values are row and column, so 2 and 1 lead to index(2, 1).
    TBXEvent move(2020, 2, 1);
    QApplication::sendEvent(&view, &move);
    EXPECT_EQ(view.currentIndex(), model.index(2, 1));

    // Cleared so that the list compared below holds just the two cursor commands that follow, in
    // the order they were sent.
    view.cursorCalls.clear();
    TBXEvent up(2000, 0, 0);
    QApplication::sendEvent(&view, &up);
    TBXEvent end(2003, 0, 0);
    QApplication::sendEvent(&view, &end);
    EXPECT_EQ(view.cursorCalls, (QVector<View::CursorAction>{View::MoveUp, View::MoveEnd}));
    EXPECT_EQ(view.currentIndex(), model.index(2, 1)); // the cursor's answer is not applied

    TBXEvent all(2021, 0, 0);
    QApplication::sendEvent(&view, &all);
    // Four rows of three columns make 12 selected cells.
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 12);

    // First value 2 with second value 0 disables the horizontal bar and leaves the vertical one
    // enabled. The next event, with 0 and 1, brings the horizontal bar back.
    TBXEvent bars(2101, 2, 0);
    EXPECT_TRUE(QApplication::sendEvent(&view, &bars));
    EXPECT_FALSE(view.horizontalScrollBar()->isEnabled());
    EXPECT_TRUE(view.verticalScrollBar()->isEnabled());
    TBXEvent both(2101, 0, 1);
    QApplication::sendEvent(&view, &both);
    EXPECT_TRUE(view.horizontalScrollBar()->isEnabled());
}

// ---------------------------------------------------------------------------

namespace {

// Listens to both ends of a move: the question before it, which a receiver may refuse, and the
// report after it. The lambdas capture this and have no context object, so the recorder must stay
// where it is, uncopied, for as long as the view can still emit.
struct MoveRecorder
{
    explicit MoveRecorder(View *view)
    {
        // The connection is direct, so what the lambda writes to canMove or command through the
        // references is there when the emitting code continues.
        QObject::connect(view, &View::onbeforeMoveCurrent,
                         [this](QModelIndex, QModelIndex to, QItemSelectionModel::SelectionFlags &command,
                                View::MoveReason reason, bool &canMove) {
                             reasons.append(reason);
                             targets.append(to);
                             if (veto)
                                 canMove = false;
                             if (rewriteCommand)
                                 command = QItemSelectionModel::NoUpdate;
                         });
        QObject::connect(view, &View::onAfterMoveCurrent,
                         [this](QModelIndex, QModelIndex, QItemSelectionModel::SelectionFlags &, View::MoveReason) {
                             // Counts completed moves, so a refused one raises the number of
                             // reasons but not this.
                             ++afterCount;
                         });
    }
    // Read at the time of the signal, so tests can set these switches after the recorder is
    // connected.
    bool veto = false;
    bool rewriteCommand = false;
    QVector<View::MoveReason> reasons;
    QVector<QModelIndex> targets;
    int afterCount = 0;
};

} // namespace

TEST(ItemViewMoveCurrent, EachRoadReportsItsReason)
{
    GridFixture f;
    f.view->setCurrentIndex(f.at(0, 0));
    // Connected after the starting position is set, so that reasons[0] belongs to the click.
    MoveRecorder recorder(f.view);
    f.click(2, 2);
    f.key(f.view, Qt::Key_Down);
    f.view->setCurrentIndex(f.at(5, 1));
    // One action may report more than once, hence a lower bound. For the same reason the mouse and
    // program moves are checked at the two ends and the keyboard move just has to occur. The
    // assert also guards the access to reasons[0].
    ASSERT_GE(recorder.reasons.size(), 3);
    EXPECT_EQ(recorder.reasons[0], View::MoveByMouse);
    EXPECT_EQ(recorder.reasons.back(), View::MoveByProgram);
    EXPECT_TRUE(recorder.reasons.contains(View::MoveByKeyboard));
    EXPECT_EQ(f.view->currentIndex(), f.at(5, 1));
    // With no veto, each question is followed by exactly one report.
    EXPECT_EQ(recorder.afterCount, recorder.reasons.size());
}

TEST(ItemViewMoveCurrent, VetoStopsClickArrowEventAndProgram)
{
    GridFixture f;
    f.view->setCurrentIndex(f.at(1, 1));
    // Cleared by hand so that the last check can see it set again: a refused move still marks the
    // index as set.
    f.view->priv()->currentIndexSet = false;
    MoveRecorder recorder(f.view);
    recorder.veto = true;
    QSignalSpy pressed(f.view, &View::pressed);

    f.click(3, 3);
    f.key(f.view, Qt::Key_Right);
    TBXEvent move(2020, 4, 0);
    QApplication::sendEvent(f.view, &move);
    f.view->setCurrentIndex(f.at(6, 2));

    EXPECT_EQ(f.view->currentIndex(), f.at(1, 1));
    EXPECT_EQ(recorder.afterCount, 0);
    // Four attempts by four different roads must ask at least four times; fewer would mean that
    // one of them bypasses the question.
    EXPECT_GE(recorder.reasons.size(), 4);
    EXPECT_EQ(pressed.count(), 1); // the press is reported although its move was refused
    // The selection has to stay with the current index. If a refused click still selected (3, 3),
    // the two would drift apart.
    const QModelIndexList selected = f.view->selectionModel()->selectedIndexes();
    EXPECT_EQ(selected, QModelIndexList{f.at(1, 1)});
    EXPECT_TRUE(f.view->priv()->currentIndexSet);
}

TEST(ItemViewMoveCurrent, ReceiverCannotRewriteTheCommand)
{
    GridFixture f;
    MoveRecorder recorder(f.view);
    recorder.rewriteCommand = true;
    // Had the rewritten NoUpdate been used, nothing would be selected. The cell is selected, so
    // the view works with its own command and not with what the receiver left behind.
    f.view->setCurrentIndex(f.at(2, 3));
    EXPECT_EQ(f.view->selectionModel()->selectedIndexes(), QModelIndexList{f.at(2, 3)});
}

// ---------------------------------------------------------------------------

TEST(ItemViewSelectAll, TogglesAndNoticesHandMadeSelections)
{
    GridFixture f;
    // selectedRows() counts rows selected across all columns, so the ten fixture rows can be
    // counted directly.
    f.view->setSelectionBehavior(View::SelectRows);
    QItemSelectionModel *selection = f.view->selectionModel();
    f.view->setCurrentIndex(f.at(0, 0));

    f.view->selectAll();
    EXPECT_EQ(selection->selectedRows().size(), 10);
    // The second call is the other half of the toggle: it clears the current index along with the
    // selection.
    f.view->selectAll();
    EXPECT_TRUE(selection->selection().isEmpty());
    EXPECT_FALSE(f.view->currentIndex().isValid());

    f.view->selectAll();
    // Goes to the selection model directly, past the view. The Rows flag widens the cell to the
    // whole of row 3, leaving nine rows selected, so a bare toggle would clear them now.
    selection->select(f.at(3, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    f.view->selectAll(); // the hand-made change is noticed: everything is selected again
    EXPECT_EQ(selection->selectedRows().size(), 10);
}

TEST(ItemViewSelectAll, SingleSelectionAndForbiddenSelectAll)
{
    GridFixture f;
    QItemSelectionModel *selection = f.view->selectionModel();
    f.view->setSelectionMode(View::SingleSelection);
    f.view->selectAll();
    EXPECT_TRUE(selection->selection().isEmpty());
    // The toggle flips even though single selection lets nothing be selected.
    EXPECT_TRUE(f.view->priv()->selectAllToggled);

    // Back to a mode that permits selecting everything, so that the ban alone can explain the
    // empty selection. The toggle is reset by hand to show that a forbidden call does not even
    // flip it.
    f.view->setSelectionMode(View::ExtendedSelection);
    f.view->setAllowSelectAll(false);
    f.view->priv()->selectAllToggled = false;
    TBXEvent all(2021, 0, 0);
    QApplication::sendEvent(f.view, &all);
    f.key(f.view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(selection->selection().isEmpty());
    EXPECT_FALSE(f.view->priv()->selectAllToggled);
}

// ---------------------------------------------------------------------------

TEST(ItemViewHighlight, ModesAnswerFromCurrentOrPressedIndex)
{
    GridFixture f;
    EXPECT_FALSE(f.view->isHighlighted(f.at(2, 2)));
    // Mode 4 accepts a valid index without regard to its row or column, but still rejects an
    // invalid one.
    f.view->setHighlightMode(4);
    EXPECT_TRUE(f.view->isHighlighted(f.at(2, 2)));
    EXPECT_FALSE(f.view->isHighlighted(QModelIndex()));

    f.view->setHighlightMode(2);
    // clear() drops the current index as well, so the pressed index is what answers. In row mode
    // (3, 4) matches the pressed (3, 0), while (2, 0) shares just its column and does not.
    f.view->selectionModel()->clear();
    f.view->priv()->pressedIndex = f.at(3, 0);
    EXPECT_TRUE(f.view->isHighlighted(f.at(3, 4)));
    EXPECT_FALSE(f.view->isHighlighted(f.at(2, 0)));

    f.view->setCurrentIndex(f.at(5, 1));
    // With (5, 1) current, mode 1 matches that cell alone and not its neighbour (5, 2). Mode 3
    // matches by column, so (0, 1) counts.
    f.view->setHighlightMode(1);
    EXPECT_TRUE(f.view->isHighlighted(f.at(5, 1)));
    EXPECT_FALSE(f.view->isHighlighted(f.at(5, 2)));
    f.view->setHighlightMode(3);
    EXPECT_TRUE(f.view->isHighlighted(f.at(0, 1)));
}

TEST(ItemViewHighlight, RowModeRepaintsOnlyWhenTheRowChanges)
{
    GridFixture f;
    f.view->setHighlightMode(2);
    f.view->setCurrentIndex(f.at(1, 0));
    // Drops the requests made while reaching (1, 0), so the log starts with the move inside row 1.
    f.view->regionRequests.clear();
    f.view->setCurrentIndex(f.at(1, 3));
    EXPECT_TRUE(f.view->regionRequests.isEmpty());
    f.view->setCurrentIndex(f.at(4, 3));
    EXPECT_EQ(f.view->regionRequests, (QVector<QModelIndex>{f.at(4, 3), f.at(1, 3)})); // new row, then old
}
