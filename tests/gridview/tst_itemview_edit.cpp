// Opening editors, commit under a check, Return as Tab, clearing cells, failures during commit.

#include "GridTestView.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

using View = TabrixAbstractItemView;

namespace {

// Null has two meanings here: no editor is open, or the open one is not a QLineEdit. Callers check
// the result before using it.
QLineEdit *lineEditor(GridFixture &f)
{
    return qobject_cast<QLineEdit *>(f.openEditor());
}

} // namespace

// Runs the same editor through two commits. The first meets a refusing model and must leave
// everything as it was, the second meets an accepting model and must finish the edit.
TEST(ItemViewCommit, RefusedValueKeepsTheEditorOpenWithItsTextSelected)
{
    GridFixture f;
    f.view->setCurrentIndex(f.at(2, 1));
    ASSERT_TRUE(f.view->edit(f.at(2, 1), View::AllEditTriggers, nullptr));
    QLineEdit *editor = lineEditor(f);
    ASSERT_NE(editor, nullptr);
    editor->setText("bad value");
    // With nothing selected beforehand, the selected text found after the failed commit can only
    // come from that failure.
    editor->deselect();
    f.model->refuse = true;

    // Starts as true so that a false afterwards must have been written by the view.
    bool canClose = true;
    f.view->checkCommitDataAndCloseEditor(f.at(2, 1), canClose);

    EXPECT_FALSE(canClose);
    EXPECT_EQ(f.openEditor(), editor);
    EXPECT_EQ(f.view->state(), View::EditingState);
    EXPECT_EQ(f.view->editingIndex(), f.at(2, 1));
    EXPECT_EQ(editor->selectedText(), QString("bad value"));
    // The fixture fills a cell with its row and column, here "2,1", so this text shows that the
    // refused value did not reach the model.
    EXPECT_EQ(f.model->data(f.at(2, 1)).toString(), QString("2,1"));

    // The editor still holds "bad value", so the retry needs no new typing; it writes that text,
    // closes the editor and returns the view to NoState.
    f.model->refuse = false;
    f.view->checkCommitDataAndCloseEditor(f.at(2, 1), canClose);
    EXPECT_TRUE(canClose);
    EXPECT_EQ(f.openEditor(), nullptr);
    EXPECT_EQ(f.view->state(), View::NoState);
    EXPECT_EQ(f.model->data(f.at(2, 1)).toString(), QString("bad value"));
}

// With a delegate that is not the Tabrix one, a refused write does not turn into a refused close:
// canClose keeps the value the caller gave it and the edit ends.
TEST(ItemViewCommit, OtherDelegatesLeaveTheAnswerAlone)
{
    GridFixture f;
    // A view does not take ownership of its delegate; the parent passed here makes sure that it is
    // deleted along with the view.
    f.view->setItemDelegate(new QStyledItemDelegate(f.view));
    f.model->refuse = true;
    ASSERT_TRUE(f.view->edit(f.at(0, 0), View::AllEditTriggers, nullptr));
    bool canClose = true;
    f.view->checkCommitDataAndCloseEditor(f.at(0, 0), canClose);
    EXPECT_TRUE(canClose);
    EXPECT_FALSE(f.view->editingIndex().isValid());
}

// The EditNextItem hint moves the current cell but opens no editor there, unlike what the hint's
// name suggests. Closing also has to switch off the four clipboard abilities that were reported
// for the editor.
TEST(ItemViewCommit, ClosingClearsEditorClipboardStateAndMovesWithoutEditing)
{
    GridFixture f;
    f.view->setCurrentIndex(f.at(0, 0));
    // Records which signal fired and with what value, in order of arrival: 0 is copy, 1 is cut, 2
    // is paste and 3 is delete.
    QVector<std::pair<int, bool>> states;
    QObject::connect(f.view, &View::onEditorCanCopy, [&](bool yes) { states.append({0, yes}); });
    QObject::connect(f.view, &View::onEditorCanCut, [&](bool yes) { states.append({1, yes}); });
    QObject::connect(f.view, &View::onEditorCanPaste, [&](bool yes) { states.append({2, yes}); });
    QObject::connect(f.view, &View::onEditorCanDelete, [&](bool yes) { states.append({3, yes}); });
    QSignalSpy editing(f.view, &View::isInEditing);
    ASSERT_TRUE(f.view->edit(f.at(0, 0), View::AllEditTriggers, nullptr));
    QWidget *editor = f.openEditor();
    // Opening the editor may report abilities too; dropping those leaves just what the close
    // emits.
    states.clear();

    f.view->closeEditor(editor, QAbstractItemDelegate::EditNextItem);

    // The order is part of the check: copy, delete, cut, paste, each reported once as false.
    EXPECT_EQ(states, (QVector<std::pair<int, bool>>{{0, false}, {3, false}, {1, false}, {2, false}}));
    // The spy was attached before the edit began, so entry 0 is the true from opening and entry 1
    // the false from closing.
    ASSERT_EQ(editing.count(), 2);
    EXPECT_TRUE(editing[0][0].toBool());
    EXPECT_FALSE(editing[1][0].toBool());
    EXPECT_EQ(f.view->currentIndex(), f.at(0, 1));
    EXPECT_EQ(f.openEditor(), nullptr);
    EXPECT_EQ(f.view->state(), View::NoState);
}

// A throwing model must not leave the view between two states. The test makes the commit fail
// twice, once by a direct call and once through a key event, and then lets it succeed with the
// same editor.
TEST(ItemViewCommit, ModelExceptionLeavesViewConsistentAndEditorOpen)
{
    GridFixture f;
    f.view->setHideEditOnExit(true, false);
    f.view->setCurrentIndex(f.at(1, 1));
    ASSERT_TRUE(f.view->edit(f.at(1, 1), View::AllEditTriggers, nullptr));
    QLineEdit *editor = lineEditor(f);
    ASSERT_NE(editor, nullptr);
    editor->setText("x");
    f.model->raise = true;

    bool canClose = true;
    // On the direct call the exception travels on to the caller, yet canClose has already been set
    // to false by then.
    EXPECT_THROW(f.view->checkCommitDataAndCloseEditor(f.at(1, 1), canClose), TBXException);
    EXPECT_FALSE(canClose);
    // This pointer marks a commit in progress, so it has to be null again once the exception has
    // left the view.
    EXPECT_EQ(f.view->priv()->currentlyCommittingEditor, nullptr);
    EXPECT_TRUE(f.delegate->skipNextFocusOut());
    EXPECT_EQ(f.openEditor(), editor);

    // The same failure reached through the editor's Return key ends at the event's edge.
    f.delegate->setSkipNextFocusOut(false);
    // The flag was cleared just before this key, so the true read afterwards stems from the second
    // failure and not from the first one. No exception comes out of the key call.
    f.key(editor, Qt::Key_Return);
    EXPECT_EQ(f.openEditor(), editor);
    EXPECT_EQ(f.view->state(), View::EditingState);
    EXPECT_TRUE(f.delegate->skipNextFocusOut());

    // The commit works again once the model accepts: nothing was left half done.
    f.model->raise = false;
    f.key(editor, Qt::Key_Return);
    EXPECT_EQ(f.openEditor(), nullptr);
    EXPECT_EQ(f.model->data(f.at(1, 1)).toString(), QString("x"));
}

// The model emits dataChanged while the outer commit is still running, and the listener commits
// the same editor again. The inner call must return without writing, or write and signal would
// keep calling each other.
TEST(ItemViewCommit, CommitFromInsideACommitDoesNothing)
{
    GridFixture f;
    ASSERT_TRUE(f.view->edit(f.at(0, 0), View::AllEditTriggers, nullptr));
    QWidget *editor = f.openEditor();
    qobject_cast<QLineEdit *>(editor)->setText("outer");
    int nested = 0;
    QObject::connect(f.model, &QAbstractItemModel::dataChanged, [&] {
        ++nested;
        f.view->commitData(editor);
    });
    f.view->commitData(editor);
    // The outer commit writes once and raises one dataChanged, which makes nested 1; the inner
    // commit adds no write, so the count of writes stays at 1 as well.
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(f.model->writes, 1);
}

// ---------------------------------------------------------------------------

TEST(ItemViewReturnAsTab, ReturnEditsThenMovesOn)
{
    GridFixture f;
    f.view->setCurrentIndex(f.at(0, 0));

    // Return on a cell that can be edited opens its editor first and does not move yet.
    f.key(f.view, Qt::Key_Return);
    QLineEdit *editor = lineEditor(f);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(f.view->editingIndex(), f.at(0, 0));
    // enterState goes from 0 to 1 when Return opens the editor, and back to 0 when the second
    // Return has committed and moved on. That return to 0 lets the third Return open an editor in
    // the new cell.
    EXPECT_EQ(f.view->priv()->enterState, 1);

    editor->setText("typed");
    f.key(editor, Qt::Key_Return); // the delegate commits, closes and hands the key to the view
    EXPECT_EQ(f.model->data(f.at(0, 0)).toString(), QString("typed"));
    EXPECT_EQ(f.view->currentIndex(), f.at(0, 1));
    EXPECT_EQ(f.openEditor(), nullptr);
    EXPECT_EQ(f.view->priv()->enterState, 0);

    f.key(f.view, Qt::Key_Return);
    EXPECT_EQ(f.view->editingIndex(), f.at(0, 1));
    EXPECT_NE(f.openEditor(), nullptr);
}

// Where no editor can open, one Return moves at once. The view asks through onPressEnter which way
// to go, and the listener changes the direction through its reference argument, so the move goes
// from 3,2 down to 4,2.
TEST(ItemViewReturnAsTab, ReadOnlyCellMovesInTheListenersDirection)
{
    GridFixture f;
    f.model->item(3, 2)->setEditable(false);
    f.view->setCurrentIndex(f.at(3, 2));
    int asked = 0;
    QObject::connect(f.view, &View::onPressEnter, [&](View::CursorAction &direction) {
        ++asked;
        direction = View::MoveDown;
    });
    f.key(f.view, Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.openEditor(), nullptr);
    EXPECT_EQ(f.view->currentIndex(), f.at(4, 2));

    // Ctrl+Return neither asks, moves nor edits. The cell 4,2 was never made read-only, so the
    // missing editor is due to the modifier.
    f.key(f.view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.view->currentIndex(), f.at(4, 2));
    EXPECT_EQ(f.openEditor(), nullptr);
}

// With the option off, the second Return still commits and closes, but the current cell stays
// where it was.
TEST(ItemViewReturnAsTab, WithoutReturnAsTabReturnOnlyEdits)
{
    GridFixture f;
    f.view->setReturnKeyAsTab(false);
    f.view->setCurrentIndex(f.at(1, 0));
    f.key(f.view, Qt::Key_Return);
    EXPECT_EQ(f.view->editingIndex(), f.at(1, 0));
    QLineEdit *editor = lineEditor(f);
    ASSERT_NE(editor, nullptr);
    f.key(editor, Qt::Key_Return);
    EXPECT_EQ(f.openEditor(), nullptr);
    EXPECT_EQ(f.view->currentIndex(), f.at(1, 0));
}

// ---------------------------------------------------------------------------

struct ClearCase
{
    // Also becomes the suffix of the generated test name, so googletest needs it to be unique and
    // made of letters, digits or underscores.
    const char *name;
    int style;
    bool readOnly;
    bool editable;
    bool noTriggers;
    bool listenerRefuses;
    // Kept apart from expectCleared because a refusing listener does get the signal while the cell
    // keeps its value.
    bool expectSignal;
    bool expectCleared;
};

class ClearCellTable : public ::testing::TestWithParam<ClearCase>
{
};

// Follows Delete through its gates: the delegate's style, read-only state and editability and the
// view's triggers decide whether the signal is sent, and then the listener decides whether the
// write happens.
TEST_P(ClearCellTable, DeleteClearsOnlyEditableCells)
{
    const ClearCase &c = GetParam();
    GridFixture f;
    f.delegate->style = c.style;
    f.delegate->readOnly = c.readOnly;
    f.delegate->editable = c.editable;
    if (c.noTriggers)
        f.view->setEditTriggers(View::NoEditTriggers);
    f.view->setCurrentIndex(f.at(4, 4));
    QVector<QVariant> values;
    // commit is passed by reference; setting it to false stops the write that would follow the
    // signal.
    QObject::connect(f.view, &View::onCommitEditor, [&](QModelIndex index, QVariant data, bool &commit) {
        EXPECT_EQ(index, f.at(4, 4));
        values.append(data);
        if (c.listenerRefuses)
            commit = false;
    });
    f.key(f.view, Qt::Key_Delete);
    EXPECT_EQ(values.size(), c.expectSignal ? 1 : 0);
    if (!values.isEmpty()) {
        // Delete writes an invalid QVariant, not an empty string, and the listener is shown that
        // same value.
        EXPECT_FALSE(values.first().isValid());
    }
    // A cleared cell has no valid data at all. In the "editable" row the value is gone, in the
    // "readOnly" row the original text remains and is valid.
    EXPECT_EQ(f.model->data(f.at(4, 4)).isValid(), !c.expectCleared);
}

// The first row is the case that clears. Each later row changes one input of it, so a failing row
// points to the gate that broke.
INSTANTIATE_TEST_SUITE_P(
    ItemView, ClearCellTable,
    ::testing::Values(ClearCase{"editable", 1, false, true, false, false, true, true},
                      ClearCase{"listenerRefuses", 1, false, true, false, true, true, false},
                      ClearCase{"styleNone", 0, false, true, false, false, false, false},
                      ClearCase{"readOnly", 1, true, true, false, false, false, false},
                      ClearCase{"cannotEdit", 1, false, false, false, false, false, false},
                      ClearCase{"noTriggers", 1, false, true, true, false, false, false}),
    [](const ::testing::TestParamInfo<ClearCase> &info) { return std::string(info.param.name); });

// Despite its name, clearCell writes whatever value it is given. The listener must see that value
// before it reaches the model.
TEST(ItemViewClearCell, ListenerSeesTheValueAboutToBeWritten)
{
    GridFixture f;
    QVariant seen;
    QObject::connect(f.view, &View::onCommitEditor, [&](QModelIndex, QVariant data, bool &) { seen = data; });
    f.view->clearCell(f.at(0, 0), QVariant(QString("pasted")));
    EXPECT_EQ(seen, QVariant(QString("pasted")));
    EXPECT_EQ(f.model->data(f.at(0, 0)).toString(), QString("pasted"));
}

// Covers two cases: Delete sent to the view while an editor is open emits nothing, and a model
// that throws on the write leaves the cell unchanged.
TEST(ItemViewClearCell, DeleteDuringEditingAndModelFailures)
{
    GridFixture f;
    f.view->setCurrentIndex(f.at(0, 0));
    ASSERT_TRUE(f.view->edit(f.at(0, 0), View::AllEditTriggers, nullptr));
    int emitted = 0;
    QObject::connect(f.view, &View::onCommitEditor, [&](QModelIndex, QVariant, bool &) { ++emitted; });
    f.key(f.view, Qt::Key_Delete);
    EXPECT_EQ(emitted, 0);
    // Ends the running edit, so the next Delete finds the view idle and takes effect.
    f.view->reset();

    f.view->setCurrentIndex(f.at(0, 0));
    f.model->raise = true;
    f.key(f.view, Qt::Key_Delete); // the throwing model is stopped at the key handler
    // The count is 1 although the write failed, because the signal is sent before the model is
    // touched.
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(f.model->data(f.at(0, 0)).toString(), QString("0,0"));
}

// ---------------------------------------------------------------------------

struct TriggerCase
{
    const char *name;
    // An int, since several triggers may be joined with a bitwise or; the test turns it back into
    // EditTriggers.
    int triggers;
    std::function<void(GridFixture &)> act;
    bool expectEditor;
    QString expectText; // text of the opened editor
};

class EditTriggerTable : public ::testing::TestWithParam<TriggerCase>
{
};

// The current cell is set to 2,2 before the action runs, so each action starts from one selected
// cell whose text is "2,2".
TEST_P(EditTriggerTable, OpensAnEditorOnlyForItsTriggers)
{
    const TriggerCase &c = GetParam();
    GridFixture f;
    f.view->setEditTriggers(View::EditTriggers(c.triggers));
    f.view->setCurrentIndex(f.at(2, 2));
    c.act(f);
    QLineEdit *editor = lineEditor(f);
    EXPECT_EQ(editor != nullptr, c.expectEditor);
    // A null string means that the text is not checked, while QString("") is empty but not null
    // and demands an empty editor, as for Backspace.
    if (editor && !c.expectText.isNull()) {
        EXPECT_EQ(editor->text(), c.expectText);
    }
    // A key or click that opens nothing must not move the current cell either.
    if (!editor) {
        EXPECT_EQ(f.view->currentIndex(), f.at(2, 2));
    }
}

// Most gestures appear twice, once with their trigger and once without. The typed letter must
// replace the old text, giving "q" and not "2,2q". A click under SelectedClicked shows no editor
// yet, because that one opens after a delay.
INSTANTIATE_TEST_SUITE_P(
    ItemView, EditTriggerTable,
    ::testing::Values(
        TriggerCase{"doubleClick", View::DoubleClicked, [](GridFixture &f) { f.doubleClick(2, 2); }, true, QString()},
        TriggerCase{"doubleClickNotAllowed", View::EditKeyPressed, [](GridFixture &f) { f.doubleClick(2, 2); }, false, QString()},
        TriggerCase{"f2", View::EditKeyPressed, [](GridFixture &f) { f.key(f.view, Qt::Key_F2); }, true, QString("2,2")},
        TriggerCase{"f2NotAllowed", View::DoubleClicked, [](GridFixture &f) { f.key(f.view, Qt::Key_F2); }, false, QString()},
        TriggerCase{"letterReachesEditor", View::AnyKeyPressed,
                    [](GridFixture &f) { f.key(f.view, Qt::Key_Q, Qt::NoModifier, "q"); }, true, QString("q")},
        TriggerCase{"letterNotAllowed", View::DoubleClicked | View::EditKeyPressed,
                    [](GridFixture &f) { f.key(f.view, Qt::Key_Q, Qt::NoModifier, "q"); }, false, QString()},
        TriggerCase{"backspaceOpensEmpty", View::AnyKeyPressed | View::DoubleClicked,
                    [](GridFixture &f) { f.key(f.view, Qt::Key_Backspace); }, true, QString("")},
        TriggerCase{"backspaceNoTriggers", View::NoEditTriggers,
                    [](GridFixture &f) { f.key(f.view, Qt::Key_Backspace); }, false, QString()},
        TriggerCase{"pressOnWholeSelection", View::DoubleClicked, [](GridFixture &f) { f.press(2, 2); }, true, QString()},
        TriggerCase{"alwaysShowEditor", View::DoubleClicked,
                    [](GridFixture &f) {
                        f.view->setAlwaysShowEditor(true);
                        // Presses a cell other than the current one: with the option on, a single
                        // press is enough to open the editor there.
                        f.press(5, 1);
                    },
                    true, QString("5,1")},
        TriggerCase{"selectedClickWaits", View::SelectedClicked, [](GridFixture &f) { f.click(2, 2); }, false, QString()}),
    [](const ::testing::TestParamInfo<TriggerCase> &info) { return std::string(info.param.name); });

// Plays out the delayed edit without waiting for it: the click starts a timer, and a hand-made
// timer event then stands for its expiry.
TEST(ItemViewEditTriggers, SelectedClickOpensWhenTheDelayEnds)
{
    GridFixture f;
    f.view->setEditTriggers(View::SelectedClicked);
    f.view->setCurrentIndex(f.at(2, 2));
    // Extends the selection to 2,2 and 2,3 and makes 2,3 current, so the click that follows lands
    // on a cell that is selected but not current.
    f.key(f.view, Qt::Key_Right, Qt::ShiftModifier);
    f.click(2, 2); // a click on a selected cell of a larger selection
    EXPECT_EQ(f.view->selectionModel()->selectedIndexes(), QModelIndexList{f.at(2, 2)});
    EXPECT_EQ(f.openEditor(), nullptr);
    ASSERT_TRUE(f.view->priv()->delayedEditing.isActive());
    // The event carries the id of the running timer, which is how the view can tell it from other
    // timer events.
    QTimerEvent expiry(f.view->priv()->delayedEditing.timerId());
    QApplication::sendEvent(f.view, &expiry);
    EXPECT_NE(f.openEditor(), nullptr);
    EXPECT_EQ(f.view->editingIndex(), f.at(2, 2));
}

// Two ways for edit() to fail: an index that names no cell, and a delegate that yields no editor.
// Neither may leave an editing index or EditingState behind.
TEST(ItemViewEditTriggers, InvalidIndexAndMissingEditor)
{
    GridFixture f;
    EXPECT_FALSE(f.view->edit(QModelIndex(), View::AllEditTriggers, nullptr));
    f.delegate->editable = false; // the delegate makes no editor
    EXPECT_FALSE(f.view->edit(f.at(1, 1), View::AllEditTriggers, nullptr));
    EXPECT_FALSE(f.view->editingIndex().isValid());
    EXPECT_EQ(f.view->state(), View::NoState);
}

TEST(ItemViewIndexWidget, WidgetDeletedByItsOwnerIsForgotten)
{
    GridFixture f;
    auto widget = new QLineEdit;
    // The widget was created without a parent; registering it makes it a child of the viewport.
    f.view->setIndexWidget(f.at(1, 1), widget);
    EXPECT_EQ(f.view->indexWidget(f.at(1, 1)), widget);
    EXPECT_EQ(widget->parentWidget(), f.view->viewport());
    // Index widgets are persistent: a commit and close of them leaves them registered.
    f.view->closeEditor(widget, QAbstractItemDelegate::NoHint);
    EXPECT_EQ(f.view->indexWidget(f.at(1, 1)), widget);

    // From here on the pointer is dead, so the view must answer null at once and drop its own
    // records of the widget.
    delete widget;
    EXPECT_EQ(f.view->indexWidget(f.at(1, 1)), nullptr);
    // Laying out walks over the registered editors, so an entry left behind would be used here
    // after its deletion.
    f.view->resize(320, 140); // lays the editors out again
    QApplication::processEvents();
    EXPECT_TRUE(f.view->priv()->editorIndexHash.isEmpty());
    EXPECT_TRUE(f.view->priv()->persistent.isEmpty());
}
