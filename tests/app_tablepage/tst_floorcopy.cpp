/*
 * Tests the dialog that copies elements from one floor to others, from its opening state to the
 * undo of a finished run. The fixture's open() builds the dialog and picks out its two trees and
 * the confirm button, the helpers change check marks as clicks would, and a click on confirm runs
 * the copy. Results are then read from the project's tables. A PolicyAnswerer has to exist before
 * that click, because the question about names is modal and gets its answer from a timer while the
 * click is still being handled.
 */
#include "TablePageFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "STKTCCommandLog.h"
#include "STKTCFloorElementCopy.h"
#include "STKTCProject.h"
#include "STKTCStateListener.h"

namespace {

// Answers every name question with the given choice and counts them.
class PolicyAnswerer
{
public:
    explicit PolicyAnswerer(const QString& choice)
    {
        // A timer can answer because the event loop of a modal widget still delivers timeouts. The
        // choice is captured by value, as the argument may be gone by the first tick.
        QObject::connect(&timer, &QTimer::timeout, [this, choice] {
            auto* w = qobject_cast<STKTNamePolicyWidget*>(QApplication::activeModalWidget());
            // Skips ticks without an open question and further ticks on the one just answered, so
            // asked counts questions and not ticks.
            if (!w || w == last)
                return;
            last = w;
            ++asked;
            // The choice has to be made before the push buttons are clicked, since those end the
            // question. A QRadioButton is not a QPushButton, so the second loop leaves the choice
            // as it is.
            for (QRadioButton* b : w->findChildren<QRadioButton*>())
                if (b->text() == choice)
                    b->click();
            for (QPushButton* b : w->findChildren<QPushButton*>())
                b->click();
        });
        timer.start(5);
    }
    int asked = 0;

private:
    // Being a member, the timer stops with the answerer, and its lambda cannot run on a destroyed
    // object.
    QTimer timer;
    QWidget* last = nullptr;
};

class FloorCopy : public TablePageTest
{
protected:
    void SetUp() override
    {
        TablePageTest::SetUp();
        one = floorId("1");
        two = floorId("2");
        three = floorId("3");
        minus = floorId("-1");
        foundation = floorId("0");
    }
    void open(const QString& source = "1")
    {
        // A test may call this more than once: reset() deletes the earlier dialog, and the
        // pointers below are set anew.
        dialog.reset(new STKTCFloorElementCopy(source, mainForm.get()));
        const auto trees = dialog->findChildren<QTreeWidget*>();
        ASSERT_EQ(trees.size(), 2);
        // The trees are told apart only by their order among the dialog's children, elements first
        // and floors second.
        elementTree = trees.at(0);
        floorTree = trees.at(1);
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "确定")
                confirm = b;
    }
    // The top items are fetched on each call and not kept, because another source floor changes
    // what the trees hold while the dialog is open.
    QTreeWidgetItem* elementsTop() const { return elementTree->topLevelItem(0); }
    QTreeWidgetItem* floorsTop() const { return floorTree->topLevelItem(0); }
    QStringList targets() const
    {
        QStringList names;
        for (int i = 0; i < floorsTop()->childCount(); ++i)
            names << floorsTop()->child(i)->text(0);
        return names;
    }
    void set(QTreeWidgetItem* item, Qt::CheckState state)
    {
        // Setting the state in code is not a click, so the dialog's handler is called by hand. It
        // carries the change to parent and child items and to the confirm button.
        item->setCheckState(0, state);
        dialog->onTreeChecked(item, 0);
    }
    // Leaves only the named floors checked.
    void onlyTo(const QStringList& floors)
    {
        // Goes through all target floors, so the result does not depend on what was checked
        // before.
        for (int i = 0; i < floorsTop()->childCount(); ++i) {
            QTreeWidgetItem* f = floorsTop()->child(i);
            set(f, floors.contains(f->text(0)) ? Qt::Checked : Qt::Unchecked);
        }
    }
    QStringList namesOn(int floor)
    {
        QStringList names;
        for (const TBLRecord& r : elementsOn(floor))
            names << r.asString("Name");
        // Sorted, so that expectations do not depend on the order of the records.
        names.sort();
        return names;
    }

    int one = 0, two = 0, three = 0, minus = 0, foundation = 0;
    // Owns the dialog. The raw pointers below lead into its widgets and hold only until the next
    // open().
    std::unique_ptr<STKTCFloorElementCopy> dialog;
    QTreeWidget* elementTree = nullptr;
    QTreeWidget* floorTree = nullptr;
    QPushButton* confirm = nullptr;
};

}

TEST_F(FloorCopy, OpensOnTheSourceFloorWithEverythingChecked)
{
    // Added as B, A, C with types 2, 1, 2, so the expected order, type 1 first and then type 2
    // with two elements, cannot come from the order of adding.
    addElement(one, "B", {0}, 2, "钢梁");
    addElement(one, "A", {0}, 1, "钢柱");
    addElement(one, "C", {0}, 2, "钢梁");
    addElement(two, "elsewhere");
    open();
    EXPECT_EQ(dialog->findChild<QComboBox*>()->currentText(), "1");
    // The source floor is not among its own targets. When the source changes to 2 below, floor 1
    // takes its place in the list.
    EXPECT_EQ(targets(), QStringList({"3", "2", "0", "-1"}));
    ASSERT_EQ(elementsTop()->childCount(), 2);
    EXPECT_EQ(elementsTop()->child(0)->text(0), "钢柱");
    EXPECT_EQ(elementsTop()->child(1)->text(0), "钢梁");
    EXPECT_EQ(elementsTop()->child(1)->childCount(), 2);
    EXPECT_EQ(elementsTop()->checkState(0), Qt::Checked);
    EXPECT_TRUE(confirm->isEnabled());

    dialog->findChild<QComboBox*>()->setCurrentText("2");
    EXPECT_EQ(targets(), QStringList({"3", "1", "0", "-1"}));
    EXPECT_EQ(elementsTop()->child(0)->child(0)->text(0), "elsewhere");
}

TEST_F(FloorCopy, TheConfirmButtonFollowsBothTopItems)
{
    // With one element in each type, unchecking an element unchecks its type item too, and
    // unchecking both empties the top item.
    addElement(one, "A", {0}, 1, "钢柱");
    addElement(one, "B", {0}, 2, "钢梁");
    open();
    set(elementsTop()->child(0)->child(0), Qt::Unchecked);
    set(elementsTop()->child(1)->child(0), Qt::Unchecked);
    EXPECT_EQ(elementsTop()->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(elementsTop()->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(confirm->isEnabled());
    set(elementsTop()->child(1)->child(0), Qt::Checked);
    // One of two elements is checked, which makes the top item partial, and that is enough for the
    // button.
    EXPECT_EQ(elementsTop()->checkState(0), Qt::PartiallyChecked);
    EXPECT_TRUE(confirm->isEnabled());

    set(floorsTop(), Qt::Unchecked);
    // The elements are still checked here, so this shows that the button needs a floor as well.
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(floorsTop()->child(2)->checkState(0), Qt::Unchecked);
    set(floorsTop(), Qt::Checked);
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_EQ(floorsTop()->child(2)->checkState(0), Qt::Checked);
    // A click on the text of a checked type item re-checks its elements.
    set(elementsTop()->child(1)->child(0), Qt::Unchecked);
    set(elementsTop()->child(0), Qt::Checked);
    set(elementsTop()->child(1), Qt::Checked);
    EXPECT_EQ(elementsTop()->child(1)->child(0)->checkState(0), Qt::Checked);
}

TEST_F(FloorCopy, CopiesAnElementWithItsRowStructureRelinked)
{
    // Each number gives a top row with that many sub-rows: {0, 1} makes two top rows, the second
    // with one below it, so 3 rows in all and a Count of 2.
    const int a = addElement(one, "A", {0, 1});
    open();
    onlyTo({"2"});
    // Drops the notices sent so far, so that the single one expected below comes from the copy.
    mainForm->notices.clear();
    confirm->click();
    const QList<TBLRecord> copies = elementsOn(two, "A");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies.at(0).asInteger("Count"), 2);
    EXPECT_EQ(copies.at(0).asString("ElementTypeName"), "钢柱");
    const QList<TBLRecord> rows = detailsOf(copies.at(0).id());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).asInteger("pID"), 0);
    EXPECT_EQ(rows.at(1).asInteger("pID"), 0);
    // The sub-row has to point to the new id of its copied parent. With the old id it would still
    // hang on the source element's row.
    EXPECT_EQ(rows.at(2).asInteger("pID"), rows.at(1).id());
    EXPECT_EQ(rows.at(2).asString("Name"), "A/2.1");
    EXPECT_EQ(detailsOf(a).size(), 3);
    EXPECT_TRUE(project().isModified());
    // Done, not a warning.
    EXPECT_EQ(prompt.informations, QStringList{"复制完成!"});
    EXPECT_TRUE(prompt.warnings.isEmpty());
    ASSERT_EQ(mainForm->notices.size(), 1);
    EXPECT_EQ(mainForm->notices.at(0).code, int(StateFloorsCopied));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(FloorCopy, NewNamesAreAskedOnceAndNeverRepeatANameOnAFloor)
{
    // Floor 3 holds A and A-1, so A becomes A-1-1 and A-1 then becomes A-1-1-1. Floor 2 holds only
    // A: its copy takes A-1, and the source's A-1 has to give way to that new name and becomes
    // A-1-1. Floor -1 has no clash and keeps both names.
    addElement(one, "A", {1});
    addElement(one, "A-1", {0});
    addElement(two, "A");
    addElement(three, "A");
    addElement(three, "A-1");
    open();
    onlyTo({"3", "2", "-1"});
    PolicyAnswerer answer("新建构件,名称+n");
    confirm->click();
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(namesOn(three), QStringList({"A", "A-1", "A-1-1", "A-1-1-1"}));
    EXPECT_EQ(namesOn(two), QStringList({"A", "A-1", "A-1-1"}));
    EXPECT_EQ(namesOn(minus), QStringList({"A", "A-1"}));
    // Two rows show that this is the copy of A, made from {1}; the source's A-1 has only one row.
    EXPECT_EQ(detailsOf(elementsOn(two, "A-1").at(0).id()).size(), 2);
}

TEST_F(FloorCopy, KeepSkipsClashesAndOverwriteReplacesTheOldElement)
{
    addElement(one, "A", {0, 0});
    // The old element has 6 rows and the source 2, so the row count tells which of them is on the
    // floor after overwriting.
    const int oldOnTwo = addElement(two, "A", {1, 1, 1});
    addElement(three, "A");
    {
        // The block ends the first answerer before the second one starts with another choice;
        // otherwise both timers would answer the same question.
        open();
        onlyTo({"3", "2", "-1"});
        PolicyAnswerer answer("保留同名构件");
        confirm->click();
        EXPECT_EQ(answer.asked, 1);
        EXPECT_EQ(elementsOn(two, "A").size(), 1);
        EXPECT_EQ(elementsOn(three, "A").size(), 1);
        EXPECT_EQ(elementsOn(minus, "A").size(), 1);
    }
    open();
    onlyTo({"2"});
    PolicyAnswerer answer("覆盖同名构件");
    confirm->click();
    EXPECT_EQ(answer.asked, 1);
    const QList<TBLRecord> now = elementsOn(two, "A");
    ASSERT_EQ(now.size(), 1);
    // Overwriting does not reuse the old element: the new one has its own id, and the old one's
    // rows must be gone with it.
    EXPECT_NE(now.at(0).id(), oldOnTwo);
    EXPECT_TRUE(detailsOf(oldOnTwo).isEmpty());
    EXPECT_EQ(detailsOf(now.at(0).id()).size(), 2);
}

TEST_F(FloorCopy, OneUndoTakesTheRunBack)
{
    addElement(one, "A", {1});
    addElement(one, "B", {0, 0});
    const int before = all("Detail").size();
    // Empties the log after the elements are added, so that undo reaches only the copy run.
    STKTCCommandLog::instance(project().getProjectModel(), false)->clearLog();
    open();
    confirm->click();
    // Two elements go to four floors, so 2 + 2 * 4 = 10. Their 4 rows are then there five times,
    // once on the source and once on each target.
    EXPECT_EQ(all("Element").size(), 2 + 2 * 4);
    EXPECT_EQ(all("Detail").size(), before * 5);
    project().undo();
    EXPECT_EQ(all("Element").size(), 2);
    EXPECT_EQ(all("Detail").size(), before);
    project().redo();
    EXPECT_EQ(all("Element").size(), 10);
}

// Quotes and argument markers in a name stay inside the filter: the old element of
// the name is replaced, and an element the marker would have named stays.
TEST_F(FloorCopy, QuotesAndMarkersInANameStayInsideTheFilter)
{
    // With a floor id of 5 the lookalike is GZ5. If GZ%2 were put into a filter whose %2 still
    // waits for the floor id, the next arg() would turn the name into GZ5 and the wrong element
    // would be replaced.
    const QString marked = QStringLiteral("GZ%2"), lookalike = QStringLiteral("GZ%1").arg(two);
    for (const QString& name : {QStringLiteral("A'or'1'='1"), marked}) {
        addElement(one, name, {0});
        addElement(two, name, {0});
    }
    addElement(two, lookalike, {0});
    // Matches neither name. It would vanish if the quotes in the first name ended the string early
    // and made the condition true for all elements.
    addElement(two, "other", {0});
    open();
    onlyTo({"2"});
    PolicyAnswerer answer("覆盖同名构件");
    confirm->click();
    QStringList expected = {"A'or'1'='1", marked, lookalike, "other"};
    expected.sort();
    // Each name is expected once: a missed clash would leave a name twice, and too wide a match
    // would remove one of the last two.
    EXPECT_EQ(namesOn(two), expected);
}
