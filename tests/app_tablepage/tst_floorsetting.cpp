/*
 * Drives the floor editor dialog against a test project and compares what its list shows with what
 * reaches the Floor, Element and Detail tables. A test sets up its table rows, calls open() to
 * build a dialog from them, then acts through click(), rename() and the two buttons. shown() reads
 * the list back and stored() the table, so a change on one side alone is noticed. Notices received
 * by the main form and questions put to the prompt are checked as well, and have to be cleared
 * just before the action under test.
 */
#include "TablePageFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "STKTCCommandLog.h"
#include "STKTCFloorSetting.h"
#include "STKTCProject.h"
#include "STKTCStateListener.h"

namespace {

class FloorEditor : public TablePageTest
{
protected:
    // Can be called again within a test: the new dialog is built from the tables as they are then,
    // and reset() destroys the previous one afterwards. The buttons are told apart by their
    // captions.
    void open()
    {
        dialog.reset(new STKTCFloorSetting(nullptr, mainForm.get()));
        list = dialog->findChild<QListWidget*>();
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == "插入楼层")
                insert = b;
            else if (b->text() == "删除选中楼层")
                remove = b;
        }
        ASSERT_TRUE(list && insert && remove);
    }
    QStringList shown() const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    QListWidgetItem* item(const QString& text) const
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // setCurrentItem() alone does not emit itemClicked, which a mouse click would, so the signal
    // is emitted by hand after the row has become current.
    void click(const QString& text)
    {
        QListWidgetItem* it = item(text);
        ASSERT_NE(it, nullptr) << text.toStdString();
        list->setCurrentItem(it);
        emit list->itemClicked(it);
    }
    // The double click makes the dialog put a line edit on the row, so the edit can be fetched
    // only after that signal. setText() does not emit editingFinished either. The second emit
    // still uses the edit, so the dialog must not destroy it inside the first one.
    void rename(const QString& from, const QString& to)
    {
        QListWidgetItem* it = item(from);
        ASSERT_NE(it, nullptr) << from.toStdString();
        list->setCurrentItem(it);
        emit list->itemDoubleClicked(it);
        auto* edit = qobject_cast<QLineEdit*>(list->itemWidget(it));
        ASSERT_NE(edit, nullptr);
        edit->setText(to);
        emit edit->editingFinished();
        emit edit->editingFinished();  // a later loss of focus changes nothing
    }
    // Name and Order in the sequence in which all() returns the rows, which need not be the
    // top-down sequence of shown().
    QList<QPair<QString, int>> stored()
    {
        QList<QPair<QString, int>> floors;
        for (const TBLRecord& r : all("Floor"))
            floors.append({r.asString("Name"), r.asInteger("Order")});
        return floors;
    }

    // Owns the list and the two buttons found below, so those pointers are good until the next
    // open().
    std::unique_ptr<STKTCFloorSetting> dialog;
    QListWidget* list = nullptr;
    QPushButton* insert = nullptr;
    QPushButton* remove = nullptr;
};

}

TEST_F(FloorEditor, ListsFloorsFromTheTopWithTheFoundationRowLast)
{
    open();
    // The floor of Order 0 appears under a fixed text, whatever name is stored for it, and stands
    // below -1 although its number is higher.
    EXPECT_EQ(shown(), QStringList({"3", "2", "1", "-1", "基础层"}));
    EXPECT_EQ(list->currentItem()->text(), "1");
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    // The foundation row and floor 1 cannot be deleted; a basement can.
    for (const char* text : {"基础层", "1"}) {
        click(text);
        EXPECT_FALSE(remove->isEnabled()) << text;
    }
    click("-1");
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(defaultFloorName(5), "第 5 层");
    EXPECT_EQ(defaultFloorName(-2), "第 -2 层");
}

TEST_F(FloorEditor, InsertsAboveTheTopOrBelowTheLowestFloor)
{
    // orders and rows run in parallel: the i-th insert must create a floor of orders[i] and show
    // it at rows[i].
    struct Case {
        const char* current;
        QList<int> orders;  // of the new floors, one insert each
        QList<int> rows;
    };
    // With floors 1 to 3, inserting twice from 第 2 层 gives Order 4 at row 0, then Order 5 at row
    // 0, which pushes 4 down to row 1. From the foundation row, at row 3 to begin with, -1 takes
    // row 3 and -2 takes row 4, while the foundation moves on to row 5.
    const Case cases[] = {
        {"第 1 层", {4}, {0}},
        {"第 2 层", {4, 5}, {0, 0}},
        {"基础层", {-1, -2}, {3, 4}},
    };
    for (const Case& c : cases) {
        // Inserts are written to the table at once, so every case starts from a fresh set of
        // floors.
        setFloors({{"基础层", 0}, {"第 1 层", 1}, {"第 2 层", 2}, {"第 3 层", 3}});
        open();
        click(c.current);
        for (int i = 0; i < c.orders.size(); ++i) {
            const int before = all("Floor").size();
            insert->click();
            const QString name = defaultFloorName(c.orders.at(i));
            EXPECT_EQ(list->item(c.rows.at(i))->text(), name) << c.current;
            EXPECT_EQ(all("Floor").size(), before + 1);
            EXPECT_EQ(floorName(c.orders.at(i)), name);
        }
        // The current row stays where it was, which is why the second insert of a case starts from
        // the same floor as the first.
        EXPECT_EQ(list->currentItem()->text(), c.current);
        EXPECT_EQ(list->item(list->count() - 1)->text(), "基础层");
        EXPECT_TRUE(project().isModified());
    }
}

TEST_F(FloorEditor, DeletingRenumbersByIdentifierAndKeepsOwnNames)
{
    // Table order puts floor 5 before floor 4, so a look-up by name would find the
    // moved floor 5 when it looks for floor 4 and swap the two.
    setFloors({{"基础层", 0}, {"第 1 层", 1}, {"第 2 层", 2}, {"第 3 层", 3}, {"第 5 层", 5}, {"第 4 层", 4},
               {"第 6 层", 6}, {"Roof", 7}});
    // The identifiers are taken now because the names move on: after the delete, 第 4 层 is the name
    // of what is floor 5 here.
    const int five = floorId("第 5 层");
    const int four = floorId("第 4 层");
    addElement(five, "on five");
    open();
    rename("第 6 层", "Plant");
    click("第 3 层");
    ASSERT_TRUE(remove->isEnabled());
    // Leaves just the notices of the delete to be counted below.
    mainForm->notices.clear();
    remove->click();
    EXPECT_TRUE(prompt.questions.isEmpty());  // no elements, no question
    // Floor 3 goes and the four above it come down by one: 4 to 3, 5 to 4, 6 to 5 and 7 to 6.
    // Default names follow the new number, while Plant and Roof keep theirs.
    EXPECT_EQ(shown(), QStringList({"Roof", "Plant", "第 4 层", "第 3 层", "第 2 层", "第 1 层", "基础层"}));
    EXPECT_EQ(table("Floor").recordByID(five).asInteger("Order"), 4);
    EXPECT_EQ(table("Floor").recordByID(five).asString("Name"), "第 4 层");
    EXPECT_EQ(table("Floor").recordByID(four).asInteger("Order"), 3);
    EXPECT_EQ(table("Floor").recordByID(four).asString("Name"), "第 3 层");
    EXPECT_EQ(floorName(5), "Plant");
    EXPECT_EQ(floorName(6), "Roof");
    // Elements refer to their floor by identifier, so the element is still on the same record
    // after that floor's number and name have changed.
    EXPECT_EQ(elementsOn(five).size(), 1);
    ASSERT_EQ(mainForm->notices.size(), 1);
    EXPECT_EQ(mainForm->notices.at(0).code, int(StateFloorListChanged));
    EXPECT_EQ(mainForm->notices.at(0).value1, QVariant(true));
    // The notice names the floor that has moved into the deleted one's place.
    EXPECT_EQ(mainForm->notices.at(0).value2, QVariant("第 3 层"));
    EXPECT_TRUE(project().isModified());
}

TEST_F(FloorEditor, DeletingTheFirstBasementRaisesTheOnesBelow)
{
    setFloors({{"基础层", 0}, {"第 1 层", 1}, {"第 -1 层", -1}, {"第 -2 层", -2}, {"第 -3 层", -3}});
    open();
    click("第 -1 层");
    remove->click();
    // Below ground the shift goes the other way: -2 becomes -1 and -3 becomes -2, with their
    // default names following, and floor 1 is untouched.
    EXPECT_EQ(shown(), QStringList({"第 1 层", "第 -1 层", "第 -2 层", "基础层"}));
    EXPECT_EQ(stored(), (QList<QPair<QString, int>>{{"基础层", 0}, {"第 1 层", 1}, {"第 -1 层", -1}, {"第 -2 层", -2}}));
}

TEST_F(FloorEditor, RenamesAreSimplifiedAndMustBeUnique)
{
    open();
    struct Case {
        const char* from;
        const char* to;
        const char* result;  // the text of the row afterwards
        bool refused;
    };
    // The cases run in turn on one dialog, so the row is still "3" when the fourth case renames
    // it. The foundation's fixed text counts as taken. A blank name keeps the old one without a
    // warning, and a floor's own name is no duplicate of itself. Simplifying trims the ends and
    // turns inner runs of blanks into one.
    const Case cases[] = {
        {"3", "基础层", "3", true},
        {"3", "2", "3", true},
        {"3", "   ", "3", false},
        {"3", "  top   floor ", "top floor", false},
        {"2", "2", "2", false},
        {"基础层", "Footing", "Footing", false},
    };
    for (const Case& c : cases) {
        prompt.warnings.clear();
        rename(c.from, c.to);
        EXPECT_NE(item(c.result), nullptr) << c.to;
        EXPECT_EQ(prompt.warnings, c.refused ? QStringList{"楼层不可重名，请重新输入"} : QStringList()) << c.to;
        // The line edit must be gone from the row after a refused name as well as after an
        // accepted one.
        EXPECT_EQ(list->itemWidget(item(c.result)), nullptr);
    }
    EXPECT_EQ(floorName(3), "top floor");
    EXPECT_EQ(floorName(0), "Footing");
    EXPECT_TRUE(project().isModified());
    // A dialog built later shows the fixed foundation row again.
    open();
    EXPECT_EQ(list->item(list->count() - 1)->text(), "基础层");
}

TEST_F(FloorEditor, DeletingAFloorWithElementsAsksAndOneUndoBringsEverythingBack)
{
    const int two = floorId("2");
    // The list gives one top row per number, with that many rows below it: {2, 0} makes 2 + 2 = 4
    // Detail rows and {1} makes 2. Floor 2 therefore holds 2 elements and the 6 rows named in the
    // question.
    const int a = addElement(two, "A", {2, 0});
    addElement(two, "B", {1});
    const int other = addElement(floorId("3"), "C", {1});
    const int details = all("Detail").size();
    STKTCCommandLog* log = STKTCCommandLog::instance(project().getProjectModel(), false);
    // An empty log lets the end of the test show that the whole delete was a single step.
    log->clearLog();
    open();
    click("2");
    // The real question names the floor and what goes with it, with the two buttons 确定 and 取消.
    STKTCPrompt::setInstance(nullptr);
    QString asked;
    QStringList buttons;
    // Has to be called before the click that opens the box, because that click does not return
    // until the box is closed; the timer fires inside the box's own event loop. The caption is
    // captured by value since the lambda runs after answerWith() has returned. If Escape fails to
    // close the box, the failure is recorded and 取消 is clicked, so that the test does not hang.
    const auto answerWith = [&](const QString& button) {
        QTimer::singleShot(0, [&, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            asked = box->text();
            buttons.clear();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            if (button == "Escape") {
                QTest::keyClick(box, Qt::Key_Escape);
                if (box->isVisible())
                    ADD_FAILURE() << "Escape left the box open";
                else
                    return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text() == button || (button == "Escape" && b->text() == "取消"))
                    return b->click();
        });
    };
    for (const char* harmless : {"取消", "Escape"}) {
        SCOPED_TRACE(harmless);
        asked.clear();
        answerWith(harmless);
        remove->click();
        EXPECT_EQ(asked, "是否确定删除楼层“2”？\n楼层中的 2 个构件及其 6 行明细将一并删除。");
        EXPECT_EQ(buttons, QStringList({"确定", "取消"}));
        EXPECT_EQ(all("Floor").size(), 5);
        EXPECT_EQ(elementsOn(two).size(), 2);
        EXPECT_FALSE(project().isModified());
    }

    answerWith("确定");
    remove->click();
    // Back to the fixture's prompt, now that the real box has been answered.
    STKTCPrompt::setInstance(&prompt);
    EXPECT_TRUE(project().isModified());
    EXPECT_TRUE(table("Floor").recordByID(two).isNull());
    EXPECT_TRUE(elementsOn(two).isEmpty());
    EXPECT_TRUE(detailsOf(a).isEmpty());
    EXPECT_EQ(detailsOf(other).size(), 2);
    // What is left are the two rows of element C on the other floor.
    EXPECT_EQ(all("Detail").size(), 2);
    EXPECT_EQ(floorName(2), "3");  // its own name, kept when it moves

    project().undo();
    EXPECT_EQ(table("Floor").recordByID(two).asInteger("Order"), 2);
    EXPECT_EQ(floorName(3), "3");
    EXPECT_EQ(elementsOn(two).size(), 2);
    EXPECT_EQ(detailsOf(a).size(), 4);
    EXPECT_EQ(all("Detail").size(), details);
    // With nothing further to undo, the floor, its elements, their rows and the renumbering must
    // all have come back in the one undo above.
    EXPECT_EQ(log->undo(), -1);
}

// The close button, Esc and the title bar's close all name the current floor once,
// so that a floor just inserted reaches the floor box.
TEST_F(FloorEditor, EveryWayOutNamesTheCurrentFloor)
{
    open();
    const std::function<void()> ways[] = {
        [&] {
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == "关闭")
                    b->click();
        },
        [&] { QTest::keyClick(dialog.get(), Qt::Key_Escape); },
        [&] { dialog->close(); },
    };
    // The same dialog is shown and left three times, so leaving has to hide it, not destroy it.
    // The notices are cleared after the click on the row, and exactly one must then come from
    // leaving.
    for (const auto& leave : ways) {
        dialog->show();
        click("-1");
        mainForm->notices.clear();
        leave();
        ASSERT_EQ(mainForm->notices.size(), 1);
        EXPECT_EQ(mainForm->notices.at(0).code, int(StateFloorListChanged));
        EXPECT_EQ(mainForm->notices.at(0).value2, QVariant("-1"));
        EXPECT_FALSE(dialog->isVisible());
    }
}
