/*
 * Tests the column dialog from three sides: the hideHeader records it stores, the notice it
 * broadcasts and the line it sends to the usage log. Clicks change only the dialog's list until
 * applyColumnDisplaySetting() stores and announces them. A stored isHide of true means the column
 * is shown, while the broadcast flags mean the opposite.
 */
#include "TablePageFixture.h"

#include <QTableWidget>

#include "STKTCSetTableColumn.h"
#include "FakeUsageServer.h"
#include "STKTCStateListener.h"
#include "STKTCUsageLog.h"

namespace {

class ColumnSettings : public TablePageTest
{
protected:
    // Needed before the other helpers that use list. Opening again replaces the dialog and takes
    // the list of the new one, which reads the stored records afresh.
    void open()
    {
        dialog.reset(new STKTCSetTableColumn(mainForm.get(), nullptr));
        list = dialog->findChild<QTableWidget*>();
        ASSERT_NE(list, nullptr);
    }
    QList<bool> shownRows() const
    {
        QList<bool> shown;
        for (int row = 0; row < list->rowCount(); ++row)
            shown << list->item(row, 0)->data(Qt::UserRole).toBool();
        return shown;
    }
    QList<bool> storedFlags()
    {
        QList<bool> flags;
        for (const TBLRecord& r : records())
            flags << r.asBoolean("isHide");
        return flags;
    }
    QList<TBLRecord> records()
    {
        QList<TBLRecord> list;
        const TBLTable t = userTable("hideHeader");
        for (int i = 0; i < t.recordCount(); ++i)
            list << t.record(i);
        return list;
    }
    void clickRow(int row)
    {
        list->setCurrentCell(row, 0);
        // Setting the current cell doesn't emit itemClicked, so the signal the dialog acts on is
        // sent by hand.
        emit list->itemClicked(list->item(row, 0));
    }

    std::unique_ptr<STKTCSetTableColumn> dialog;
    QTableWidget* list = nullptr;
};

// True is shown: rows 0 to 8 are, rows 9 to 12 are not.
const QList<bool> defaults = {true, true, true, true, true, true, true, true, true, false, false, false, false};

}

TEST_F(ColumnSettings, DefaultsAreStoredAsThirteenRecordsAndReadBack)
{
    open();
    ASSERT_EQ(list->rowCount(), 13);
    EXPECT_EQ(list->item(9, 0)->text(), "除锈等级");
    EXPECT_EQ(shownRows(), defaults);
    EXPECT_EQ(list->item(0, 0)->background().color(), QColor(Qt::lightGray));
    EXPECT_EQ(list->item(9, 1)->background().color(), QColor(Qt::white));
    dialog->applyColumnDisplaySetting();
    EXPECT_EQ(storedFlags(), defaults);
    EXPECT_EQ(records().at(12).asString("header"), "面漆");

    // The stored records come first: hide "编号", show "面漆".
    records().at(0).setAsBoolean("isHide", false);
    // Written to the table behind the dialog's back, so only a newly opened dialog can show it.
    records().at(12).setAsBoolean("isHide", true);
    open();
    QList<bool> expected = defaults;
    expected[0] = false;
    expected[12] = true;
    EXPECT_EQ(shownRows(), expected);
}

TEST_F(ColumnSettings, ARowClickedTwiceIsAsItWasAndNothingIsStoredBeforeConfirm)
{
    open();
    clickRow(2);
    EXPECT_FALSE(shownRows().at(2));
    EXPECT_EQ(list->item(2, 0)->background().color(), QColor(Qt::white));
    clickRow(2);
    EXPECT_EQ(shownRows(), defaults);
    EXPECT_EQ(list->item(2, 1)->background().color(), QColor(Qt::lightGray));
    EXPECT_TRUE(records().isEmpty());
    dialog->close();
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(mainForm->notices.isEmpty());
}

TEST_F(ColumnSettings, AllShownBroadcastsThirteenFalseHideFlags)
{
    open();
    // Rows 9 to 12 are the ones hidden by default; one click each shows all thirteen.
    for (int row = 9; row < 13; ++row)
        clickRow(row);
    dialog->applyColumnDisplaySetting();
    ASSERT_EQ(mainForm->notices.size(), 1);
    const auto& n = mainForm->notices.at(0);
    EXPECT_EQ(n.code, int(StateColumnsChanged));
    // False here is "not hidden", the inverse of the true stored for the same columns below.
    EXPECT_EQ(n.value1.toList(), QVector<QVariant>(13, false).toList());
    EXPECT_EQ(n.value2.toStringList(), STKTCSetTableColumn::columnTitles());
    EXPECT_EQ(storedFlags(), QVector<bool>(13, true).toList());
}

TEST_F(ColumnSettings, TheUsageLogHearsEveryPrefixOfTheRun)
{
    FakeUsageServer server;
    STKTCUsageLog log(programVersion());
    mainForm->setUsageLog(&log);
    open();
    for (int row = 9; row < 13; ++row)
        clickRow(row);
    dialog->applyColumnDisplaySetting();
    const FakeUsageServer::Record last = FakeUsageServer::records().last();
    EXPECT_EQ(last.action, "TWSetColumn");
    EXPECT_TRUE(last.data.startsWith("+;1+;1;1+;1;1;1+"));
    EXPECT_TRUE(last.data.endsWith("+" + QString(";1").repeated(13) + "+"));
    // Each prefix of the thirteen flags, from ";1" up to all of them, is followed by a "+", and
    // one more opens the text: 13 + 1 = 14.
    EXPECT_EQ(last.data.count('+'), 14);
    // The log is a local that dies before the main form, which must not keep its address.
    mainForm->setUsageLog(nullptr);
}
