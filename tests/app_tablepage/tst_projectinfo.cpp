/*
 * Checks how the project information dialog loads the ProjectInfo table, reacts to input and
 * writes back on 确定. Values go into the table through info() before open() builds the dialog, and
 * are read through info() again after a button has been clicked. Records are addressed by
 * identifier and widgets by table row, and the two do not coincide. Structure types are sent to
 * the main form's listeners as soon as they are ticked, whereas the table is written on saving.
 */
#include "TablePageFixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>

#include "STKTCLineEdit.h"
#include "STKTCProject.h"
#include "STKTCProjectInfoDlg.h"
#include "STKTCStateListener.h"

namespace {

class ProjectInfo : public TablePageTest
{
protected:
    void open()
    {
        dialog.reset(new STKTCProjectInfoDlg(mainForm.get(), nullptr));
        const auto tables = dialog->findChildren<QTableWidget*>();
        ASSERT_EQ(tables.size(), 2);
        // The two tables are told apart by the heading of their third column: the one headed 备注 is
        // the overview, the other holds the settings.
        for (QTableWidget* t : tables)
            (t->horizontalHeaderItem(2)->text() == "备注" ? overview : settings) = t;
        structTypes = qobject_cast<QStandardItemModel*>(structCombo()->model());
    }
    TBLRecord info(int id) { return table("ProjectInfo").recordByID(id); }
    QComboBox* structCombo() const { return qobject_cast<QComboBox*>(overview->cellWidget(2, 1)); }
    QComboBox* setting(int row) const { return qobject_cast<QComboBox*>(settings->cellWidget(row, 1)); }
    QAbstractButton* button(const char* text) const
    {
        for (QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // Starts at row 1 because row 0 of the model holds the joined text of the choice, not a type
    // that can be ticked.
    QList<int> ticked() const
    {
        QList<int> rows;
        for (int row = 1; row < structTypes->rowCount(); ++row)
            if (structTypes->item(row)->checkState() == Qt::Checked)
                rows << row;
        return rows;
    }

    std::unique_ptr<STKTCProjectInfoDlg> dialog;
    QTableWidget* overview = nullptr;
    QTableWidget* settings = nullptr;
    QStandardItemModel* structTypes = nullptr;
};

}

TEST_F(ProjectInfo, NumbersAreShownToThreeDecimalsAndSavedInFullToTwo)
{
    struct Case {
        const char* stored;
        const char* shown;
        const char* saved;
    };
    // The display rounds to three decimals and the save to two, dropping trailing zeros: 1234.5678
    // shows as 1234.568 and is stored as 1234.57, while 0.004 is visible on screen but stored as
    // 0. Large values must come out without an exponent.
    const Case cases[] = {
        {"0", " ", "0"},  // the special text, a line break, shows as a blank
        {"1234.5678", "1234.568", "1234.57"},
        {"1234567", "1234567.000", "1234567"},
        {"7850", "7850.000", "7850"},
        {"0.004", "0.004", "0"},
    };
    for (const Case& c : cases) {
        info(6).setAsString("Value", c.stored);
        open();
        auto* spin = qobject_cast<QDoubleSpinBox*>(settings->cellWidget(0, 1));
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->text(), QString(c.shown)) << c.stored;
        button("确定")->click();
        EXPECT_EQ(info(6).asString("Value"), QString(c.saved)) << c.stored;
    }
    EXPECT_EQ(STKTCProjectInfoDlg::numberText(1e8), "100000000");
}

TEST_F(ProjectInfo, TheLastBottomPaintChoiceLocksTheOtherTwo)
{
    // Set before open(), so that the dialog starts with one paint row already at 不做; that row
    // opens disabled.
    info(10).setAsString("Value", "不做");
    open();
    // Rows 3, 4, 5: bottom, middle and top paint.
    EXPECT_TRUE(setting(4)->isEnabled() == false && setting(5)->isEnabled());
    setting(3)->setCurrentText("不做");
    for (int row : {4, 5}) {
        EXPECT_EQ(setting(row)->currentText(), "不做");
        EXPECT_FALSE(setting(row)->isEnabled());
    }
    // Unlocking enables both rows again without giving them the same value.
    setting(3)->setCurrentText("做");
    EXPECT_EQ(setting(4)->currentText(), "不做");
    EXPECT_EQ(setting(5)->currentText(), "做");
    EXPECT_TRUE(setting(4)->isEnabled() && setting(5)->isEnabled());
    // The third column has one cell for rows 4 and 5 together.
    EXPECT_EQ(settings->rowSpan(4, 2), 2);
}

TEST_F(ProjectInfo, StructureTypesAreTickedExactlyAndBroadcastAtOnce)
{
    struct Case {
        const char* stored;
        QList<int> rows;
    };
    // The stored text is split at the plus sign and each part must equal a type's name. 钢框架+网架
    // ticks rows 2 and 4, but 钢网架结构 ticks nothing although it contains 网架. The text is shown as
    // stored even when no type matches.
    const Case cases[] = {{"门式刚架", {1}}, {"钢框架+网架", {2, 4}}, {"钢网架结构", {}}, {"", {}}};
    for (const Case& c : cases) {
        info(3).setAsString("Value", c.stored);
        open();
        EXPECT_EQ(ticked(), c.rows) << c.stored;
        EXPECT_EQ(structCombo()->currentText(), QString(c.stored));
    }

    info(3).setAsString("Value", "门式刚架");
    open();
    // Opening may send notices of its own, so counting starts here. The tick sends one with rows 1
    // and 2; cancelling sends a second one carrying the stored choice, row 1, so that listeners
    // that followed the tick return to it. The table is not touched by either.
    mainForm->notices.clear();
    structTypes->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(structTypes->item(0)->text(), "门式刚架+钢框架");
    ASSERT_EQ(mainForm->notices.size(), 1);
    EXPECT_EQ(mainForm->notices.at(0).code, int(StateStructTypesChanged));
    EXPECT_EQ(mainForm->notices.at(0).value1, QVariant(QVariantList{1, 2}));
    button("取消")->click();
    ASSERT_EQ(mainForm->notices.size(), 2);
    EXPECT_EQ(mainForm->notices.at(1).value2, QVariant(QVariantList{1}));
    EXPECT_EQ(info(3).asString("Value"), "门式刚架");
    EXPECT_FALSE(project().isModified());
}

TEST_F(ProjectInfo, AnEmptyStructureTypeBlocksTheSave)
{
    open();
    dialog->show();
    // A valid change made next to the invalid one: it must not be saved either, so the check has
    // to come before the first write.
    qobject_cast<QLineEdit*>(overview->cellWidget(1, 1))->setText("someone");
    // Row 1 is the single type ticked at this point, so this leaves none.
    structTypes->item(1)->setCheckState(Qt::Unchecked);
    button("确定")->click();
    EXPECT_EQ(prompt.warnings, QStringList{"结构类型不能为空！"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(info(2).asString("Value"), "");
    EXPECT_FALSE(project().isModified());
}

TEST_F(ProjectInfo, SavingWritesValuesAndRemarksByIdentifierAndMarksTheProject)
{
    // A settings item first in the table: positions and identifiers differ.
    table("ProjectInfo").moveRecord(table("ProjectInfo").recordCount() - 1, 0);
    open();
    dialog->show();
    auto* name = qobject_cast<QLineEdit*>(overview->cellWidget(0, 1));
    name->setText("  Tower  ");
    overview->item(0, 2)->setText("first remark");
    overview->item(4, 2)->setText("eave remark");
    auto* area = qobject_cast<STKTCLineEdit*>(overview->cellWidget(3, 1));
    ASSERT_NE(area, nullptr);
    area->clear();
    // Typed key by key because a validator does not act on setText(); the letter is dropped and
    // 12.5 remains.
    QTest::keyClicks(area, "12a.5");
    EXPECT_EQ(area->text(), "12.5");
    ASSERT_NE(setting(2), nullptr);  // the material, behind the moved item
    setting(2)->setCurrentText("Q235B");
    button("确定")->click();
    EXPECT_FALSE(dialog->isVisible());
    // The name is stored with its blanks, while the login info further down receives it trimmed.
    EXPECT_EQ(info(1).asString("Value"), "  Tower  ");
    EXPECT_EQ(info(1).asString("Remark"), "first remark");
    EXPECT_EQ(info(5).asString("Remark"), "eave remark");
    // An item whose remark was not edited stays without one; writing by position could have put a
    // neighbour's remark here.
    EXPECT_EQ(info(11).asString("Remark"), "");
    EXPECT_EQ(info(4).asString("Value"), "12.5");
    EXPECT_EQ(info(7).asString("Value"), "Q235B");
    EXPECT_EQ(info(6).asString("Remark"), "密度");
    EXPECT_TRUE(mainForm->calls.contains("setLoginInfo Tower Tower 2"));
    EXPECT_TRUE(project().isModified());
}
