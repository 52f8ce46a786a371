/*
 * Checks the dialog that lists the properties of one detail or one element, working on records
 * that SetUp writes into the project tables. The tests build the dialog on a record id, reach its
 * combo boxes through the field name kept in the table, and invoke the OK slot by name. What was
 * saved is then read back from the tables, so the records are the state that dialog and test
 * share.
 */
#include "SectionFixture.h"

#include <QComboBox>
#include <QTableWidget>

#include "STKTCProject.h"
#include "STKTCPropertyListDlg.h"
#include "TBLRecord.h"
#include "TBLView.h"

namespace {

// Each row keeps its field name under Qt::UserRole in the item of column 1, alongside the cell
// widget. The result is null when no row has the field or its widget is not a combo box.
QComboBox* comboOf(STKTCPropertyListDlg& dlg, const QString& field)
{
    QTableWidget* t = dlg.table();
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 1)->data(Qt::UserRole).toString() == field)
            return qobject_cast<QComboBox*>(t->cellWidget(r, 1));
    return nullptr;
}

}

class PropertyListTest : public SectionTest
{
protected:
    void SetUp() override
    {
        SectionTest::SetUp();
        TBLTable elements = table("Element");
        TBLRecord e = elements.newRecord();
        elements.append(e);
        e.setAsInteger("FloorID", 1);
        e.setAsBoolean("BBottomPaint", true);
        e.setAsString("CleanRustLevel", "Sa2.5");
        elementId = e.id();
        TBLTable details = table("Detail");
        for (int i = 0; i < 2; ++i) {
            TBLRecord dr = details.newRecord();
            details.append(dr);
            dr.setAsInteger("ElementID", elementId);
            dr.setAsString("Size", "[20a");
            dr.setAsFloat("WeightPerM", 22.637);
            dr.setAsFloat("AreaOfPerMeter", 0.654);
            // Bottom paint is on for the first detail only, while both store a mid paint and a
            // fire time. The second can thus show that stored values give way while the flag is
            // off and come back with it.
            dr.setAsBoolean("BBottomPaint", i == 0);
            dr.setAsBoolean("BMidPaint", true);
            dr.setAsString("MidPaint", "做");
            dr.setAsString("FireproofTime", "1.0h");
            detailIds << dr.id();
        }
    }
    int elementId = 0;
    QList<int> detailIds;
};

TEST_F(PropertyListTest, RowsAndHeightFollowThePerMetreFlag)
{
    STKTCPropertyListDlg with(mainForm.get(), detailIds[0], 1, 0);
    EXPECT_EQ(with.table()->rowCount(), 8);
    EXPECT_EQ(with.height(), 360);
    // The record's field order: the per-metre values come first in a detail.
    EXPECT_EQ(with.table()->item(0, 0)->text(), "延米重(kg/m)");
    EXPECT_EQ(with.table()->item(0, 1)->text(), "22.637");
    EXPECT_EQ(with.table()->item(2, 0)->text(), "除锈等级");
    STKTCPropertyListDlg without(mainForm.get(), detailIds[0], 1, 1);
    // A last argument of 1 drops the two per-metre rows, and the height shrinks by 30 for each:
    // 360 - 2 * 30 = 300.
    EXPECT_EQ(without.table()->rowCount(), 6);
    EXPECT_EQ(without.height(), 300);
    STKTCPropertyListDlg element(mainForm.get(), elementId, 0, 0);
    EXPECT_EQ(element.table()->rowCount(), 6);
}

TEST_F(PropertyListTest, BottomPaintOffDisablesItsDependents)
{
    STKTCPropertyListDlg dlg(mainForm.get(), detailIds[1], 1, 0);
    QComboBox* mid = comboOf(dlg, "MidPaint");
    QComboBox* fire = comboOf(dlg, "FireproofTime");
    ASSERT_TRUE(mid && fire);
    EXPECT_EQ(mid->currentText(), "不做");
    EXPECT_FALSE(mid->isEnabled());
    EXPECT_EQ(fire->currentIndex(), fire->count() - 1);
    EXPECT_FALSE(fire->isEnabled());
    comboOf(dlg, "BottomPaint")->setCurrentText("做");
    EXPECT_EQ(mid->currentText(), "做");
    EXPECT_EQ(fire->currentText(), "1.0h");
    EXPECT_TRUE(mid->isEnabled() && fire->isEnabled());
}

TEST_F(PropertyListTest, OkOnAnElementWritesItAndEveryDetail)
{
    STKTCPropertyListDlg dlg(mainForm.get(), elementId, 0, 0);
    comboOf(dlg, "CleanRustLevel")->setCurrentText("St3");
    comboOf(dlg, "TopPaint")->setCurrentText("不做");
    QMetaObject::invokeMethod(&dlg, "onClickOK");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(project().isModified());
    const TBLView details = table("Detail").createView(QStringLiteral("ElementID == %1").arg(elementId));
    ASSERT_EQ(details.recordCount(), 2);
    for (const TBLRecord& r : {table("Element").recordByID(elementId), details.record(0), details.record(1)}) {
        EXPECT_EQ(r.asString("CleanRustLevel"), "St3");
        EXPECT_EQ(r.asString("TopPaint"), "不做");
        EXPECT_FALSE(r.asBoolean("BTopPaint"));
        // The second detail started with this flag off, so true here shows that the element's
        // value was written over it.
        EXPECT_TRUE(r.asBoolean("BBottomPaint"));
    }
    EXPECT_DOUBLE_EQ(details.record(0).asFloat("WeightPerM"), 22.637) << "elements carry no per-metre values";
}

TEST_F(PropertyListTest, PerMetreValuesWrittenBackWithThreeDecimals)
{
    TBLRecord r = table("Detail").recordByID(detailIds[0]);
    r.setAsFloat("WeightPerM", 1.23456);
    STKTCPropertyListDlg dlg(mainForm.get(), detailIds[0], 1, 0);
    QMetaObject::invokeMethod(&dlg, "onClickOK");
    // r was fetched before the dialog wrote, yet it reads the new value. 1.23456 is rounded to
    // 1.235; cutting it off would give 1.234.
    EXPECT_DOUBLE_EQ(r.asFloat("WeightPerM"), 1.235);
}
