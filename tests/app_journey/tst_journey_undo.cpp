// Undo and redo around the dialogs of the table page, and the keyboard in the
// dialogs a new project opens with. A row cut from one column (I20a, 2000 long:
// 55.858 kg) and pasted below the other's first row, then both steps undone:
// redo is offered twice, whatever dialog is opened and closed in between.
#include "JourneyTest.h"

#include <QAbstractButton>
#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "JourneyDriver.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTInputColumns.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableView.h"
#include "TBLView.h"

using namespace journey;
using namespace InputColumn;

namespace {

const QString part = QStringLiteral("柱身");

}

class Undo : public JourneyTest
{
protected:
    QModelIndex cell(int row, int column) { return grid()->model()->index(row, column); }
    QString shown(int row, int column) { return shownRows().value(row).value(column); }
    bool enabled(const QString& button)
    {
        QAbstractButton* b = findButton(&window(), button);
        return b && b->isEnabled();
    }
    void key(Qt::Key k)
    {
        pressKey(grid(), k, Qt::ControlModifier);
        settle();
    }

    // Two columns on the first floor, the source with its 柱身 typed; its row
    // cut and pasted below the target's first row, both steps undone.
    void cutPasteAndUndoBoth()
    {
        ASSERT_EQ(newProject({QStringLiteral("钢框架")}).size(), 1);
        const QString first = QStringLiteral("第 1 层");
        target = newElement(first, QStringLiteral("钢柱"));
        source = newElement(first, QStringLiteral("钢柱"));
        ASSERT_FALSE(target.isEmpty());
        ASSERT_FALSE(source.isEmpty());
        for (const QString& element : {target, source})
            ASSERT_TRUE(typeInCell(grid(), cell(elementRow(element), Count), QStringLiteral("1")));
        ASSERT_TRUE(typeInCell(grid(), cell(detailRow(source, part), Size), QStringLiteral("I20a")));
        ASSERT_TRUE(typeInCell(grid(), cell(detailRow(source, part), Length), QStringLiteral("2000")));
        countBefore = shown(detailRow(source, part), Count);
        ASSERT_TRUE(typeInCell(grid(), cell(detailRow(source, part), Count), QStringLiteral("1")));
        ASSERT_EQ(shown(elementRow(source), SumWeight), QStringLiteral("55.858"));
        const int targetRows = rowsOf(target);

        clickIndex(grid(), cell(detailRow(source, part), Size));
        key(Qt::Key_X);
        ASSERT_EQ(detailRow(source, part), -1);
        clickIndex(grid(), cell(elementRow(target) + 1, Size));
        key(Qt::Key_V);
        ASSERT_EQ(rowsOf(target), targetRows + 1);
        ASSERT_EQ(shown(elementRow(target), SumWeight), QStringLiteral("55.858"));

        key(Qt::Key_Z);
        ASSERT_EQ(rowsOf(target), targetRows);
        ASSERT_EQ(detailRow(source, part), -1);
        key(Qt::Key_Z);
        ASSERT_GE(detailRow(source, part), 0);
        ASSERT_EQ(shown(elementRow(source), SumWeight), QStringLiteral("55.858"));
        ASSERT_EQ(shown(elementRow(target), SumWeight), QStringLiteral("0"));
        ASSERT_TRUE(enabled(QStringLiteral("恢复")));
        sourceRows = rowsOf(source);
        this->targetRows = targetRows;
    }

    // The rows of the element as shown, its own row left out.
    int rowsOf(const QString& element)
    {
        const int at = elementRow(element);
        if (at < 0)
            return -1;
        const QList<QStringList> rows = shownRows();
        int n = 0;
        for (int r = at + 1; r < rows.size() && rows.at(r).value(ElementName).isEmpty(); ++r)
            ++n;
        return n;
    }

    // Redo twice brings the cut and the paste back, each as the user made it,
    // and the redo button goes out after the last; one undo then takes the paste back.
    void redoBoth()
    {
        key(Qt::Key_Y);
        EXPECT_EQ(detailRow(source, part), -1) << "the cut is redone";
        EXPECT_EQ(rowsOf(target), targetRows);
        EXPECT_TRUE(enabled(QStringLiteral("恢复")));
        key(Qt::Key_Y);
        EXPECT_EQ(rowsOf(target), targetRows + 1) << "the paste is redone";
        EXPECT_EQ(shown(elementRow(target), SumWeight), QStringLiteral("55.858"));
        EXPECT_EQ(shown(elementRow(source), SumWeight), QStringLiteral("0"));
        EXPECT_FALSE(enabled(QStringLiteral("恢复")));
        key(Qt::Key_Z);
        EXPECT_EQ(rowsOf(target), targetRows) << "the paste is undone, nothing else";
        EXPECT_EQ(detailRow(source, part), -1);
        EXPECT_EQ(shown(elementRow(target), SumWeight), QStringLiteral("0"));
        EXPECT_TRUE(enabled(QStringLiteral("恢复")));
    }

    // Opens the window behind the button and closes it with Escape.
    void openAndEscape(QWidget* root, const QString& button)
    {
        DialogScript script;
        script.then(pressEscape());
        ASSERT_TRUE(clickButton(root, button)) << button.toStdString();
        ASSERT_TRUE(script.waitDone()) << button.toStdString();
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(u'\n').toStdString();
        settle();
    }

    QString source, target, countBefore;
    int sourceRows = 0, targetRows = 0;
};

// 工程信息 closed by Escape changes nothing: Ctrl+Y redoes the cut, then the
// paste, and Ctrl+Z after them takes the paste back.
TEST_F(Undo, RedoOutlivesTheProjectInfoDialogClosedByEscape)
{
    ASSERT_NO_FATAL_FAILURE(cutPasteAndUndoBoth());
    ASSERT_NO_FATAL_FAILURE(openAndEscape(&window(), QStringLiteral("工程信息")));
    EXPECT_TRUE(enabled(QStringLiteral("恢复")));
    EXPECT_TRUE(enabled(QStringLiteral("撤销")));
    ASSERT_NO_FATAL_FAILURE(redoBoth());
    screenshot("undo_redo_after_project_info");
}

// 确定 without a change is no step either.
TEST_F(Undo, RedoOutlivesTheProjectInfoDialogConfirmedUnchanged)
{
    ASSERT_NO_FATAL_FAILURE(cutPasteAndUndoBoth());
    DialogScript script;
    script.then(pressButton(QStringLiteral("确定")));
    ASSERT_TRUE(clickButton(&window(), QStringLiteral("工程信息")));
    ASSERT_TRUE(script.waitDone());
    settle();
    EXPECT_TRUE(enabled(QStringLiteral("恢复")));
    ASSERT_NO_FATAL_FAILURE(redoBoth());
}

// The other windows of the table page that open around the history, each
// closed by Escape in turn: the two redo steps are still there.
TEST_F(Undo, RedoOutlivesTheTablePageDialogsClosedByEscape)
{
    ASSERT_NO_FATAL_FAILURE(cutPasteAndUndoBoth());
    for (const char* name : {"设置列", "层间复制", "汇总报表", "填充颜色", "添加零件"}) {
        const QString button = QString::fromUtf8(name);
        ASSERT_NO_FATAL_FAILURE(openAndEscape(&window(), button));
        EXPECT_TRUE(enabled(QStringLiteral("恢复"))) << button.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(redoBoth());
}

// 工程信息 answered with a new density is one step: Ctrl+Z takes the density
// back and nothing else, redo is then the density alone, and the undone cut
// can no longer be redone.
TEST_F(Undo, AProjectInfoChangeIsOneStepAndEndsTheRedo)
{
    ASSERT_NO_FATAL_FAILURE(cutPasteAndUndoBoth());
    const QString told = setDensity(QStringLiteral("6000"));
    EXPECT_TRUE(told.contains(QStringLiteral("6000"))) << told.toStdString();
    EXPECT_FALSE(enabled(QStringLiteral("恢复")));
    EXPECT_TRUE(enabled(QStringLiteral("撤销")));
    const QList<QStringList> changed = shownRows();

    key(Qt::Key_Z);
    EXPECT_TRUE(enabled(QStringLiteral("恢复")));
    EXPECT_GE(detailRow(source, part), 0) << "only the density is undone";
    EXPECT_EQ(rowsOf(target), targetRows);
    EXPECT_EQ(shown(elementRow(source), SumWeight), QStringLiteral("55.858"));
    key(Qt::Key_Y);
    EXPECT_EQ(shownRows(), changed);
    EXPECT_FALSE(enabled(QStringLiteral("恢复"))) << "the cut undone before is no longer offered";
    EXPECT_GE(detailRow(source, part), 0);

    // The step before the density is the source's typed count of its row.
    key(Qt::Key_Z);
    key(Qt::Key_Z);
    EXPECT_GE(detailRow(source, part), 0);
    EXPECT_EQ(shown(detailRow(source, part), Count), countBefore) << "the step before the density";
}

// 选择结构类型 by the keyboard alone: the arrow keys move to a type, Space
// switches it on as a click does, Return confirms, and the project starts with it.
TEST_F(Undo, TheStructureTypesAreChosenByTheKeyboard)
{
    QStringList shownTypes;
    QString chosen;
    QPointer<QDialog> typeDialog;
    DialogScript script;
    script.then([&](QWidget* dialog) {
        typeDialog = qobject_cast<QDialog*>(dialog);
        auto* list = dialog->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            shownTypes << list->item(i)->text();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Right);
        QTest::keyClick(list, Qt::Key_Right);
        chosen = list->currentItem() ? list->currentItem()->text() : QString();
        // Three presses: on, off and on again, as three clicks.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(list, Qt::Key_Space);
        // Pressed once this answer is over: what it opens is the next answer's.
        QTimer::singleShot(0, list, [list] { QTest::keyClick(list, Qt::Key_Return); });
    });
    QString next;
    script.then([&](QWidget* window) {
        next = describe(window);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    ASSERT_TRUE(clickButton(&window(), QStringLiteral("新建")));
    EXPECT_TRUE(script.waitDone());
    // Without the choice the dialog stays open: it is put away for the test to end.
    if (typeDialog && typeDialog->isVisible())
        typeDialog->reject();
    settle();
    ASSERT_GE(shownTypes.size(), 2);
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_FALSE(next.contains(QStringLiteral("请选择结构类型"))) << next.toStdString();
    EXPECT_TRUE(next.startsWith(QStringLiteral("提示"))) << next.toStdString();
    ASSERT_TRUE(project()->isLoaded());
    const TBLTable info = project()->getProjectModel().findTable(QStringLiteral("ProjectInfo"), QStringLiteral("DB"));
    const TBLView stored = info.isNull() ? TBLView() : info.createView(QStringLiteral("ProjectInfoID == 3"));
    ASSERT_FALSE(stored.isNull());
    ASSERT_EQ(stored.recordCount(), 1);
    EXPECT_EQ(stored.record(0).asString(QStringLiteral("Value")), chosen);
}

// 添加零件 on a column's row: the dialog opens with every component row whole
// above its foot, none cut by the table's lower edge or hidden below it.
TEST_F(Undo, TheAddComponentDialogShowsItsRowsWhole)
{
    ASSERT_EQ(newProject({QStringLiteral("钢框架")}).size(), 1);
    const QString column = newElement(QStringLiteral("第 1 层"), QStringLiteral("钢柱"));
    ASSERT_FALSE(column.isEmpty());
    clickIndex(grid(), cell(detailRow(column, part), Size));
    int rows = 0;
    QStringList cut;
    DialogScript script;
    script.then([&](QWidget* dialog) {
        settle();
        auto* table = dialog->findChild<QTableWidget*>();
        ASSERT_NE(table, nullptr);
        rows = table->rowCount();
        const int bottom = table->viewport()->height();
        for (int r = 0; r < rows; ++r) {
            const QRect at = table->visualRect(table->model()->index(r, 0));
            if (at.bottom() >= bottom || at.top() < 0 || at.isEmpty())
                cut << QStringLiteral("%1 (%2..%3 of %4)").arg(table->item(r, 0)->text()).arg(at.top()).arg(at.bottom()).arg(bottom);
        }
        dialog->grab().save(QStringLiteral(STKT_BUILD_DIR "/screenshots/undo_add_component_dialog.png"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ASSERT_TRUE(clickButton(&window(), QStringLiteral("添加零件")));
    ASSERT_TRUE(script.waitDone());
    EXPECT_GE(rows, 4);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}
