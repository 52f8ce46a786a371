/*
 * Works the section dialog as a user would, filling cells, clicking icons and buttons and
 * applying, then checks three places: the project's table, the prompts shown and the calls that
 * reach the recording target. Custom sections are saved, changed, refused, applied and deleted,
 * with and without rows that use them. Prompts are taken from the list as they are checked, so an
 * empty list later means that nothing more was said.
 */
#include "SectionFixture.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

#include "STKTCProject.h"
#include "STKTCSectionPolyDlg.h"
#include "TBLRecord.h"

namespace {

// Column 0 holds the norm, columns 1 and 2 the spin boxes for weight and area. The row is made
// current last, because applySection works on the current row. Nothing is stored until save clicks
// the button in column 3.
void fillRow(QTableWidget* t, int row, const QString& norm, double weight, double area)
{
    t->item(row, 0)->setText(norm);
    qobject_cast<QDoubleSpinBox*>(t->cellWidget(row, 1))->setValue(weight);
    qobject_cast<QDoubleSpinBox*>(t->cellWidget(row, 2))->setValue(area);
    t->setCurrentCell(row, 0);
}

void save(QTableWidget* t, int row)
{
    qobject_cast<QPushButton*>(t->cellWidget(row, 3))->click();
}

}

TEST_F(SectionTest, CustomSectionsSavedCheckedDeletedAndApplied)
{
    std::unique_ptr<STKTCSectionPolyDlg> dlg(dialog());
    clickIcon(dlg.get(), 1, 1, 5);
    QTableWidget* t = dlg->customTable();
    ASSERT_EQ(t->rowCount(), 1);
    // The table starts with one blank row, and applying without a chosen section is answered with
    // a prompt.
    dlg->applySection();
    EXPECT_EQ(info.infos.takeFirst(), "请选择自定义截面规格");
    fillRow(t, 0, "C180*70*20*2.5", 5.39, 0.5);
    dlg->applySection();
    EXPECT_EQ(info.infos.takeFirst(), "请先保存自定义截面");
    save(t, 0);
    EXPECT_TRUE(info.infos.isEmpty());
    TBLTable custom = table("CustomHotRolledSection");
    ASSERT_EQ(custom.recordCount(), 1);
    const int id = custom.record(0).asInteger("CustomHotRolledSectionID");
    // Role 256 is Qt::UserRole. The row keeps its record's id there, which ties it to the record
    // on later saves.
    EXPECT_EQ(t->item(0, 0)->data(256).toInt(), id);
    // A successful save adds a new blank row below.
    EXPECT_EQ(t->rowCount(), 2);
    EXPECT_TRUE(project().isModified());

    qobject_cast<QDoubleSpinBox*>(t->cellWidget(0, 1))->setValue(6);
    save(t, 0);
    // The row already has a record, so the second save changes that one instead of adding another.
    ASSERT_EQ(custom.recordCount(), 1);
    EXPECT_DOUBLE_EQ(custom.record(0).asFloat("WeightPerM"), 6);

    // Weight and area are valid in each case, so the norm alone causes the refusal. The asterisk
    // is accepted, as the saved section shows, but a space or the sign × is not.
    const QList<QPair<QString, QString>> refused{
        {"", "规格字符串不能为空"},
        {"C180 70", "规格字符串只能输入数字、字母和公式"},
        {"180×70", "规格字符串只能输入数字、字母和公式"},
        {"C180*70*20*2.5", "规格字符串不能重复"},
        {"6", "规格字符串不能重复"},
    };
    for (const auto& c : refused) {
        fillRow(t, 1, c.first, 1, 1);
        save(t, 1);
        EXPECT_EQ(info.infos.takeFirst(), c.second) << c.first.toStdString();
    }
    fillRow(t, 1, "Z1", 0, 1);
    save(t, 1);
    EXPECT_EQ(info.infos.takeFirst(), "延米重和表面积必须大于0");
    // None of the refused saves left a record behind.
    EXPECT_EQ(custom.recordCount(), 1);

    // Applied in a dialog opened on the saved section.
    std::unique_ptr<STKTCSectionPolyDlg> again(dialog(3, "c180*70*20*2.5"));
    // The dialog was opened with a small c, so the saved section is found regardless of case.
    EXPECT_EQ(again->customTable()->currentRow(), 0);
    again->applySection();
    // The refigure call carries the saved spelling, and 7 is the record id the target reports as
    // selected.
    EXPECT_EQ(target.calls, (QStringList{QStringLiteral("refigure C180*70*20*2.5 %1").arg(id),
                                         QStringLiteral("setCustom %1").arg(id), "removeSplit 7"}));

    // Deleting: the saved row and its record, then the blank row, without asking.
    t->setCurrentCell(0, 0);
    t->actions().at(0)->trigger();
    // The target counts no rows for this norm, so the deletion needs no confirmation.
    EXPECT_EQ(custom.recordCount(), 0);
    EXPECT_EQ(t->rowCount(), 1);
    t->setCurrentCell(0, 0);
    t->actions().at(0)->trigger();
    EXPECT_EQ(t->rowCount(), 1) << "a single row stays";
    EXPECT_TRUE(info.infos.isEmpty());
}

// A saved change of a section that rows use reaches them and says how many; a
// new section has no rows to reach. Deleting one that rows use asks first.
TEST_F(SectionTest, ASectionThatRowsUseIsRefiguredOnSaveAndDeletedOnlyWhenConfirmed)
{
    std::unique_ptr<STKTCSectionPolyDlg> dlg(dialog());
    clickIcon(dlg.get(), 1, 1, 5);
    QTableWidget* t = dlg->customTable();
    // Both names count two rows, so the first save shows that a new section refigures nothing even
    // when rows with its norm exist.
    target.rowsOfNorm = {{"ZDY100", 2}, {"ZDY120", 2}};
    fillRow(t, 0, "ZDY100", 10, 0.4);
    save(t, 0);
    EXPECT_TRUE(target.calls.isEmpty()) << target.calls.join(u'\n').toStdString();
    EXPECT_TRUE(info.infos.isEmpty());
    TBLTable custom = table("CustomHotRolledSection");
    ASSERT_EQ(custom.recordCount(), 1);
    const int id = custom.record(0).asInteger("CustomHotRolledSectionID");

    // The rows are found by the norm they hold, the one saved before.
    fillRow(t, 0, "ZDY120", 20, 0.4);
    save(t, 0);
    // The rows still hold ZDY100 when the norm changes to ZDY120, so the search has to use the old
    // name.
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("refigure ZDY100 %1").arg(id)});
    EXPECT_DOUBLE_EQ(custom.record(0).asFloat("WeightPerM"), 20);
    ASSERT_EQ(info.infos.size(), 1);
    EXPECT_TRUE(info.infos.takeFirst().contains(QStringLiteral("2 行零件")));

    // Escape in the real box answers 取消.
    STKTCPrompt::setInstance(nullptr);
    QStringList buttons;
    // Queued before the action is triggered, because the box runs its own event loop and trigger
    // does not return until it closes. The timer fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        QTest::keyClick(box, Qt::Key_Escape);
        // A box left open would block the test for good, so it is closed by its last button after
        // the failure is noted.
        if (box->isVisible()) {
            ADD_FAILURE() << "Escape left the box open";
            box->buttons().last()->click();
        }
    });
    t->setCurrentCell(0, 0);
    t->actions().at(0)->trigger();
    STKTCPrompt::setInstance(&info);
    EXPECT_EQ(buttons, QStringList({"删除", "取消"}));
    EXPECT_EQ(custom.recordCount(), 1);

    // Asked, cancelled: the section stays; asked again, deleted.
    info.choices = {1, 0};
    t->setCurrentCell(0, 0);
    t->actions().at(0)->trigger();
    ASSERT_EQ(info.asked.size(), 1);
    EXPECT_TRUE(info.asked.at(0).contains(QStringLiteral("2 行零件"))) << info.asked.at(0).toStdString();
    EXPECT_EQ(custom.recordCount(), 1);
    EXPECT_EQ(t->rowCount(), 2);
    t->actions().at(0)->trigger();
    EXPECT_EQ(custom.recordCount(), 0);
    EXPECT_EQ(t->rowCount(), 1);

    // Its name is free again.
    fillRow(t, 0, "ZDY120", 20, 0.4);
    save(t, 0);
    EXPECT_TRUE(info.infos.isEmpty()) << info.infos.join(u'\n').toStdString();
    EXPECT_EQ(custom.recordCount(), 1);
}

TEST_F(SectionTest, PatternPlateInEitherOrder)
{
    for (bool widthFirst : {false, true}) {
        // The target belongs to the fixture and serves both rounds, so calls from the first must
        // not show up in the second.
        target.calls.clear();
        std::unique_ptr<STKTCSectionPolyDlg> dlg(dialog());
        clickIcon(dlg.get(), 0, 0, 1);
        QTableWidget* t = dlg->patternTable();
        EXPECT_EQ(t->horizontalHeaderItem(0)->text().isEmpty(), false);
        int row = -1;
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0)->text() == "菱形4.5")
                row = r;
        ASSERT_GE(row, 0);
        if (widthFirst) {
            dlg->patternWidthEdit()->setText("1200");
            dlg->applySection();
            EXPECT_EQ(info.infos.takeFirst(), "请选择截面规格") << "no plate chosen";
        }
        t->setCurrentCell(row, 0);
        // Setting the current cell does not emit itemClicked, so the click is sent by hand.
        emit t->itemClicked(t->item(row, 0));
        if (!widthFirst) {
            // Until a width is entered the size ends at the asterisk, and applying it is refused.
            EXPECT_EQ(dlg->sizeEdit()->text(), "菱形4.5*");
            dlg->applySection();
            EXPECT_EQ(info.infos.takeFirst(), "您输入的宽度有误，请重新输入。");
            dlg->patternWidthEdit()->setText("1200");
        }
        // Both orders must arrive at the same size text.
        EXPECT_EQ(dlg->sizeEdit()->text(), "菱形4.5*1200");
        if (!widthFirst)
            render(dlg.get(), "section_dialog_pattern_plate.png");
        dlg->applySection();
        EXPECT_EQ(target.calls, (QStringList{"setPatternPlate 菱形4.5*1200 1200 36.625", "addRow"}));
    }
}
