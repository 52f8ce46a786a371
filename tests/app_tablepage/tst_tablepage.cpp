/*
 * Exercises the table page as a whole: its floor box, tool bar, undo keys, summary button and
 * splitter. SetUp() takes the first page of the test's main form and its floor box; tests then act
 * on those widgets and read the outcome from two recordings of the main form, its calls and its
 * state notices. The floor box keeps a floor's Order with its item but announces the record
 * identifier, so both appear here. The box and the floor editor both have to follow the Floor
 * table when it changes through an edit, an undo or a redo.
 */
#include "TablePageFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include <algorithm>

#include "FakeUsageServer.h"
#include "GElementInfo.h"
#include "STKTCReportState.h"
#include "STKCustomToolButton.h"
#include "STKTCCommandLog.h"
#include "STKTCFloorSetting.h"
#include "STKTCTableFrame.h"
#include "STKTCUsageLog.h"

namespace {

class TablePage : public TablePageTest
{
protected:
    // A failed ASSERT in SetUp() keeps the test body from running, so the tests can use page and
    // combo without checking them. The calls made while the page was being built are dropped at
    // the end.
    void SetUp() override
    {
        TablePageTest::SetUp();
        ASSERT_FALSE(mainForm->pages.isEmpty());
        page = dynamic_cast<STKTCTableFrame*>(mainForm->pages.first());
        ASSERT_NE(page, nullptr);
        combo = page->findChild<QComboBox*>(QStringLiteral("STKTCTableFrameFloorComboBox"));
        ASSERT_NE(combo, nullptr);
        mainForm->calls.clear();
    }
    bool withPages() const override { return true; }

    // Finds a button on the tool bars by its tool tip; null if there is none.
    STKCustomToolButton* button(const QString& toolTip) const
    {
        for (const auto& w : mainForm->toolBarWidgets)
            if (auto* b = qobject_cast<STKCustomToolButton*>(w.second))
                if (b->toolTip() == toolTip)
                    return b;
        return nullptr;
    }
    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    // Identifiers from the floor selection notices, oldest first, with other codes skipped. Each
    // such notice must carry the same value twice, which is checked on the way.
    QList<int> floorNotices() const
    {
        QList<int> ids;
        for (const auto& n : mainForm->notices)
            if (n.code == int(StateFloorSelected)) {
                EXPECT_EQ(n.value1, n.value2);
                ids << n.value1.toInt();
            }
        return ids;
    }
    // Delivered straight to the page and handled before the call returns, so neither focus nor an
    // active window is needed.
    void key(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(page, &event);
    }
    // Searches from the end, because the latest call tells the state the buttons are in now. The
    // two digits stand for undo and redo; the result is empty if there was no such call.
    QString lastUndoRedo() const
    {
        for (int i = mainForm->calls.size() - 1; i >= 0; --i)
            if (mainForm->calls.at(i).startsWith("setUndoRedoEnabled"))
                return mainForm->calls.at(i);
        return QString();
    }
    // Adds a floor and then reports the modification, which gives the undo tests one step to take
    // back.
    void editFloors()
    {
        const TBLRecord r = table("Floor").newRecord();
        r.setAsString("Name", "new");
        r.setAsInteger("Order", 9);
        table("Floor").append(r);
        project().setModified();
    }

    STKTCTableFrame* page = nullptr;
    QComboBox* combo = nullptr;
};

}

TEST_F(TablePage, TheToolBarHoldsTheFloorBoxAndTenButtonsAndTheSplitterBothPanes)
{
    // After the floors come an item without text and the entry that opens the editor.
    EXPECT_EQ(items(), QStringList({"3", "2", "1", "-1", "0", "", "添加楼层"}));
    EXPECT_EQ(combo->currentText(), "1");
    // Items carry the Order of their floor, not its record identifier.
    EXPECT_EQ(combo->itemData(3, Qt::UserRole), QVariant(-1));
    EXPECT_FALSE(combo->isEditable());
    // Loading a project must not announce a floor choice that nobody made.
    for (const auto& n : loadNotices)
        EXPECT_NE(n.code, int(StateFloorSelected));
    // The table page's eleven, then the report pages' three on the report bar.
    ASSERT_EQ(mainForm->toolBarWidgets.size(), 14);
    EXPECT_EQ(mainForm->toolBarWidgets.first().second, combo);
    for (int i = 11; i < 14; ++i)
        EXPECT_EQ(mainForm->toolBarWidgets.at(i).first, 2);
    const QStringList tips = {"工程信息", "添加零件", "删除行", "填充颜色", "汇总报表",
                              "层间复制", "导出主表到Excel", "设置列", "上移", "下移"};
    // Shifted by one because the floor box comes first on the bar.
    for (int i = 0; i < tips.size(); ++i) {
        EXPECT_EQ(mainForm->toolBarWidgets.at(i + 1).first, 1);
        auto* b = qobject_cast<STKCustomToolButton*>(mainForm->toolBarWidgets.at(i + 1).second);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), tips.at(i));
    }
    EXPECT_EQ(button("汇总报表")->hoverImage(), "images/UIIcons/toolbar/sumReport1.png");
    auto* splitter = page->findChild<QSplitter*>();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->count(), 2);
    EXPECT_STREQ(splitter->widget(0)->metaObject()->className(), "STKTCElementListWidget");
    EXPECT_STREQ(splitter->widget(1)->metaObject()->className(), "STKTCInputTableWidget");
}

TEST_F(TablePage, ChoosingAFloorSendsItsIdAndTheAddItemOpensTheEditorInstead)
{
    mainForm->notices.clear();
    combo->setCurrentIndex(1);
    EXPECT_EQ(floorNotices(), QList<int>({floorId("2")}));
    mainForm->notices.clear();
    // The last entry is an action, not a floor: the box falls back to the floor chosen before and
    // no selection is announced.
    combo->setCurrentIndex(combo->count() - 1);
    EXPECT_EQ(combo->currentText(), "2");
    EXPECT_TRUE(floorNotices().isEmpty());
    auto* editor = page->findChild<STKTCFloorSetting*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    editor->hide();
    // There is no floor of Order 7, and 1 is the answer for an unknown Order.
    EXPECT_EQ(page->floorIdByOrder(7), 1);
    EXPECT_EQ(page->floorIdByOrder(-1), floorId("-1"));
}

TEST_F(TablePage, AFloorListChangeReloadsTheBoxAndSelectsTheNamedFloor)
{
    // Written directly to the table, so the box learns of the new name through the notice that
    // follows.
    table("Floor").record(1).setAsString("Name", "roof");
    mainForm->notices.clear();
    mainForm->notifyStateListeners(StateFloorListChanged, true, QStringLiteral("roof"));
    EXPECT_EQ(combo->currentText(), "roof");
    // Once from the refill, once from the code-2 handler.
    EXPECT_EQ(floorNotices(), QList<int>({floorId("roof"), floorId("roof")}));
    mainForm->notices.clear();
    // Without a name the box goes to floor 1.
    mainForm->notifyStateListeners(StateFloorListChanged, true, QString());
    EXPECT_EQ(combo->currentText(), "1");
    EXPECT_EQ(floorNotices(), QList<int>({floorId("1"), floorId("1")}));
}

// A floor of 200 characters leaves the box as wide as before; its tool tips
// show the name whole.
TEST_F(TablePage, ALongFloorNameKeepsTheBoxWidthAndIsShownWholeInTheListAndTip)
{
    // Measured before the long name arrives, so that the size hint can be compared with itself.
    const int before = combo->sizeHint().width();
    const QString name = QString(200, QChar(u'层'));
    table("Floor").record(1).setAsString("Name", name);
    mainForm->notifyStateListeners(StateFloorListChanged, true, name);
    ASSERT_EQ(combo->currentText(), name);
    EXPECT_EQ(combo->sizeHint().width(), before);
    EXPECT_LT(combo->sizeHint().width(), 300);
    EXPECT_EQ(combo->toolTip(), name);
    const int row = combo->findText(name);
    ASSERT_GE(row, 0);
    EXPECT_EQ(combo->itemData(row, Qt::ToolTipRole).toString(), name);
}

// A floor inserted in the editor reaches the box when the editor is left with Esc,
// and the box is wide enough for "添加楼层" in its list.
TEST_F(TablePage, AFloorInsertedAndLeftWithEscIsInTheBoxWhichShowsTheAddItemWhole)
{
    // Choosing the last entry is what creates and shows the editor, so it can be looked up only
    // afterwards.
    combo->setCurrentIndex(combo->count() - 1);
    auto* editor = page->findChild<STKTCFloorSetting*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    auto* floors = editor->findChild<QListWidget*>();
    ASSERT_NE(floors, nullptr);
    QListWidgetItem* first = floors->findItems(QStringLiteral("1"), Qt::MatchExactly).value(0);
    ASSERT_NE(first, nullptr);
    floors->setCurrentItem(first);
    emit floors->itemClicked(first);
    for (QPushButton* b : editor->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("插入楼层"))
            b->click();
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    // The highest floor is 3 and the insert starts from floor 1, so the new floor gets Order 4 and
    // the default name for it.
    EXPECT_TRUE(items().contains(QStringLiteral("第 4 层"))) << items().join(u'|').toStdString();

    const QString add = QStringLiteral("添加楼层");
    // The least width at which the caption fits beside an icon.
    const int needed = combo->fontMetrics().horizontalAdvance(add) + combo->iconSize().width();
    EXPECT_GE(combo->sizeHint().width(), needed);
    combo->adjustSize();
    combo->show();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    const QModelIndex last = combo->model()->index(combo->count() - 1, 0);
    // Measured on the open list, since the row there may be narrower than the box's size hint
    // suggests. The row must also satisfy the width its own delegate asks for.
    EXPECT_GE(list->visualRect(last).width(), std::max(needed, list->sizeHintForIndex(last).width()));
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
    EXPECT_TRUE(list->window()->grab().save(QStringLiteral(STKT_BUILD_DIR "/screenshots/floorBoxList.png")));
    combo->hidePopup();
}

TEST_F(TablePage, OnlyCtrlZAndCtrlYReachUndoAndRedoWhichTheButtonsMirror)
{
    const int before = table("Floor").recordCount();
    editFloors();
    EXPECT_EQ(lastUndoRedo(), "setUndoRedoEnabled 1 0");
    // With Shift held as well the key must do nothing, so the added floor is still there.
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(table("Floor").recordCount(), before + 1);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(table("Floor").recordCount(), before);
    EXPECT_EQ(lastUndoRedo(), "setUndoRedoEnabled 0 1");
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(table("Floor").recordCount(), before + 1);

    // Leaving the page turns both buttons off but keeps the undo history: on return, undo is
    // available again.
    page->deactivate();
    EXPECT_EQ(lastUndoRedo(), "setUndoRedoEnabled 0 0");
    mainForm->calls.clear();
    page->activate();
    EXPECT_TRUE(mainForm->calls.contains("setUndoRedoEnabled 1 0"));
    page->releaseFrame();
    EXPECT_EQ(lastUndoRedo(), "setUndoRedoEnabled 0 0");
    mainForm->addStateListener(page);
}

// A floor deleted with an element, undone and redone: the box and the editor
// show the floors the project holds after each step.
TEST_F(TablePage, UndoAndRedoOfAFloorDeleteReachTheBoxAndTheEditor)
{
    // Gives floor 2 an element, so that deleting it asks the question answered further down.
    addElement(floorId("2"), "A", {1});
    settle();
    // Removes earlier steps, so that the undo below can only take back the delete.
    STKTCCommandLog::instance(project().getProjectModel(), false)->clearLog();
    combo->setCurrentIndex(combo->count() - 1);
    auto* editor = page->findChild<STKTCFloorSetting*>();
    ASSERT_NE(editor, nullptr);
    auto* floors = editor->findChild<QListWidget*>();
    QListWidgetItem* two = floors->findItems(QStringLiteral("2"), Qt::MatchExactly).value(0);
    ASSERT_NE(two, nullptr);
    floors->setCurrentItem(two);
    emit floors->itemClicked(two);
    // The delete question is answered 确定 by the fixture's prompt.
    prompt.choiceAnswers << 0;
    for (QPushButton* b : editor->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("删除选中楼层"))
            b->click();
    QTest::keyClick(editor, Qt::Key_Escape);
    // Reads the list of the same editor again at every step; although hidden after Esc, it has to
    // keep up with undo and redo.
    const auto editorItems = [&] {
        QStringList texts;
        for (int i = 0; i < floors->count(); ++i)
            texts << floors->item(i)->text();
        return texts;
    };
    // Floor 3 moves down to Order 2 but keeps its own name, so no item may read "2" any more.
    ASSERT_FALSE(items().contains(QStringLiteral("2"))) << items().join(u'|').toStdString();
    ASSERT_FALSE(editorItems().contains(QStringLiteral("2")));

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(elementsOn(floorId("2"), "A").size(), 1);
    EXPECT_TRUE(items().contains(QStringLiteral("2"))) << items().join(u'|').toStdString();
    EXPECT_TRUE(editorItems().contains(QStringLiteral("2"))) << editorItems().join(u'|').toStdString();
    // Makes the restored floor current. This checks that it can be chosen, and it also means that
    // the redo below removes the very floor the box stands on, forcing it to another.
    combo->setCurrentText(QStringLiteral("2"));
    EXPECT_EQ(floorNotices().value(floorNotices().size() - 1), floorId("2"));

    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(items().contains(QStringLiteral("2"))) << items().join(u'|').toStdString();
    EXPECT_FALSE(editorItems().contains(QStringLiteral("2")));
    // The box stands on a floor the project still has.
    EXPECT_TRUE(items().contains(combo->currentText()));
    EXPECT_NE(combo->currentText(), QStringLiteral("2"));
}

TEST_F(TablePage, ComponentGroupsTwoAndFourDisableAddPartAndTheMoveButtonsFollow)
{
    STKCustomToolButton* addPart = button("添加零件");
    ASSERT_NE(addPart, nullptr);
    for (int group : {0, 1, 2, 3, 4, 5}) {
        GElementInfo info;
        info.groupId = group;
        // Stands in for a click on an element of that group; the page decides from groupId alone
        // in this test.
        page->answerElementClicked(info);
        EXPECT_EQ(addPart->isEnabled(), group != 2 && group != 4) << group;
    }
    page->setMoveButtonState(false, true);
    EXPECT_FALSE(button("上移")->isEnabled());
    EXPECT_TRUE(button("下移")->isEnabled());
}

TEST_F(TablePage, ACancelledSummaryIsStillLogged)
{
    FakeUsageServer server;
    STKTCUsageLog log(programVersion());
    mainForm->setUsageLog(&log);
    bool asked = false;
    // Arranged before the click, because the summary dialog is modal and the click returns only
    // once it has been closed. The flag proves that the dialog did appear.
    answerModal([&](QWidget* w) {
        asked = true;
        qobject_cast<QDialog*>(w)->reject();
    });
    button("汇总报表")->click();
    EXPECT_TRUE(asked);
    ASSERT_FALSE(FakeUsageServer::records().isEmpty());
    // The use is recorded although the dialog was rejected.
    EXPECT_EQ(FakeUsageServer::records().last().action, "TWCalcRepor");
    // The log is local to this test, so the main form must let go of it before it is destroyed.
    mainForm->setUsageLog(nullptr);
}

TEST_F(TablePage, ACancelledSummaryLeavesTheReportDatabaseAlone)
{
    const QString reportFile = docs("STKT/report/Report.tbl");
    const QByteArray before = readBytes(reportFile);
    // Two unreadable files would compare as equal, so the first reading must have content.
    ASSERT_FALSE(before.isEmpty());
    answerModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    button("汇总报表")->click();
    EXPECT_EQ(readBytes(reportFile), before);
    // Cancelling must not mark the reports as up to date either.
    EXPECT_TRUE(reportsOutdated());
}

TEST_F(TablePage, TheSplitterLayoutGoesToTheUserDatabaseAndBack)
{
    auto* splitter = page->findChild<QSplitter*>();
    page->resize(900, 500);
    splitter->setSizes({300, 600});
    page->saveState();
    const QByteArray stored = userTable("UIState").record(0).asVariant("TableFrameState").toByteArray();
    EXPECT_EQ(stored, splitter->saveState());
    // Swaps the two widths, so that restoring has something to change and the last comparison
    // cannot succeed by itself.
    splitter->setSizes({600, 300});
    page->restoreState();
    EXPECT_EQ(splitter->saveState(), stored);
}
