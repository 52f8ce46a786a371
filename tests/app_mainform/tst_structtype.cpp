// The structure-type choice of a new project.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "MainFormFixture.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCStateListener.h"
#include "STKTCStructTypeSelectDialog.h"
#include "STKTDBConsts.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

// Appends each matching broadcast as its own entry, empty lists too, so a test can count the
// broadcasts as well as read the last one.
struct Recorder : STKTCStateListener {
    QList<QList<int>> lists;
    void onStateChanged(int code, QVariant v1, QVariant v2) override
    {
        // Both values must be equal for a broadcast to count. One whose values differ adds nothing
        // and shows up as a missing entry in the size checks.
        if (code == StateStructTypesChanged && v1 == v2)
            lists << v1.value<QList<int>>();
    }
};

}

class StructTypeTest : public MainFormTest
{
protected:
    // The listener is added after newProj(), so nothing sent while the project is being made gets
    // into recorder.lists.
    void SetUp() override
    {
        MainFormTest::SetUp();
        mainForm().getProject()->newProj();
        mainForm().addStateListener(&recorder);
    }
    // The recorder is a member of this fixture, so it is taken off the form before the base class
    // starts its own clean-up.
    void TearDown() override
    {
        mainForm().removeStateListener(&recorder);
        MainFormTest::TearDown();
    }
    // Reads the project's own model, so it sees what the dialog stored there and not what the list
    // shows. record(0) needs the record with ID 3 to exist; the test that deletes it counts the
    // view's records instead.
    QString storedValue()
    {
        const TBLTable info = mainForm().getProject()->getProjectModel().findTable(tableProjectInfo, dbName);
        return info.createView(QStringLiteral("ProjectInfoID == 3")).record(0).asString(fieldValue);
    }
    // The flag is in the user's model, not the project's.
    bool tipWanted()
    {
        const TBLTable t = mainForm().getProject()->getUserInfoModel().findTable(tableInFormation, dbName);
        return t.record(0).asBoolean(fieldIsChecked);
    }
    Recorder recorder;
};

TEST_F(StructTypeTest, ClicksBroadcastAndConfirmStoresInListOrder)
{
    STKTCStructTypeSelectDialog dialog(&mainForm(), &mainForm());
    QListWidget* list = dialog.listWidget();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->iconSize(), QSize(128, 128));
    EXPECT_EQ(list->viewMode(), QListView::IconMode);
    // Row i carries type i + 1, and the broadcast lists below hold these numbers: row 0 is
    // reported as 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->item(i)->data(Qt::UserRole).toInt(), i + 1);
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowCloseButtonHint, 0);

    // itemClicked is a signal and is emitted directly here, so the dialog needs no mouse and need
    // not be visible yet. The second click on the same row takes the choice back, which gives an
    // empty list.
    list->itemClicked(list->item(0));
    list->itemClicked(list->item(0));
    ASSERT_EQ(recorder.lists.size(), 2);
    EXPECT_EQ(recorder.lists[0], QList<int>{1});
    EXPECT_TRUE(recorder.lists[1].isEmpty());

    // Rows 2 and 1 are clicked in that order, giving types 3 and 2, yet the broadcast is expected
    // sorted as {2, 3}.
    list->itemClicked(list->item(2));
    list->itemClicked(list->item(1));
    EXPECT_EQ(recorder.lists.last(), (QList<int>{2, 3}));
    // Must exist before isSelectStructType() brings up the tip. It lives to the end of the test,
    // so tip.seen would also catch a tip from the second dialog.
    ModalHandler tip([](QWidget* modal) {
        modal->findChild<QCheckBox*>()->setChecked(true);
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("知道了"))
                b->click();
    });
    dialog.show();
    dialog.isSelectStructType();
    EXPECT_EQ(storedValue(), list->item(1)->text() + u'+' + list->item(2)->text());
    EXPECT_TRUE(mainForm().getProject()->isModified());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(tip.seen, QStringList{"QDialog"});
    EXPECT_FALSE(tipWanted());  // "不再显示" ticked

    // The next confirmation shows no tip.
    STKTCStructTypeSelectDialog again(&mainForm(), &mainForm());
    // A single choice is stored without a plus sign and replaces the joined text of the first
    // dialog.
    again.listWidget()->itemClicked(again.listWidget()->item(3));
    again.isSelectStructType();
    EXPECT_EQ(tip.seen.size(), 1);
    EXPECT_EQ(storedValue(), again.listWidget()->item(3)->text());
}

TEST_F(StructTypeTest, NoneChosenKeepsItOpenAndClosingStoresNothing)
{
    const QString before = storedValue();
    STKTCStructTypeSelectDialog dialog(&mainForm(), &mainForm());
    QStringList boxes;
    ModalHandler handler([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            box->buttons().value(0)->click();
        }
    });
    dialog.show();
    dialog.isSelectStructType();
    EXPECT_TRUE(dialog.isVisible());
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    // The same message is expected twice over the two calls, isSelectStructType() and close().
    // Only the second call hides the dialog.
    EXPECT_EQ(boxes, (QStringList{"请选择结构类型", "请选择结构类型"}));
    EXPECT_EQ(storedValue(), before);
    EXPECT_TRUE(tipWanted());
}

TEST_F(StructTypeTest, ConfirmationRecordsTheJoinedTypesOnlyWhenStored)
{
    // The form is made again once the server runs, and its new project replaces the one from
    // SetUp(). The records are cleared last, so only what the dialogs send is counted.
    startUsageServer();
    resetMainForm();
    mainForm().getProject()->newProj();
    FakeUsageServer::records().clear();
    ModalHandler handler([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->buttons().value(0)->click();
        else if (modal->findChild<QCheckBox*>())
            modal->close();  // the tip
    });

    STKTCStructTypeSelectDialog none(&mainForm(), &mainForm());
    none.show();
    none.isSelectStructType();  // nothing chosen: nothing stored or recorded
    EXPECT_TRUE(FakeUsageServer::actions().isEmpty());
    // hide() and not close(): closing with nothing chosen would ask for a choice again.
    none.hide();

    STKTCStructTypeSelectDialog dialog(&mainForm(), &mainForm());
    QListWidget* list = dialog.listWidget();
    // Clicked in reverse, row 3 before row 0, while the expected text joins row 0 first.
    list->itemClicked(list->item(3));
    list->itemClicked(list->item(0));
    dialog.show();
    dialog.isSelectStructType();
    const QString joined = list->item(0)->text() + u'+' + list->item(3)->text();
    EXPECT_EQ(storedValue(), joined);
    EXPECT_EQ(FakeUsageServer::actions(), QStringList{QStringLiteral("TWStructType ") + joined});

    // Without the record that holds the choice nothing is stored and nothing recorded.
    const TBLTable info = mainForm().getProject()->getProjectModel().findTable(tableProjectInfo, dbName);
    // After this the confirmation still closes the dialog, but the action count stays at the 1
    // left by the dialog before.
    info.deleteRecord(info.createView(QStringLiteral("ProjectInfoID == 3")).record(0));
    ASSERT_EQ(info.createView(QStringLiteral("ProjectInfoID == 3")).recordCount(), 0);
    STKTCStructTypeSelectDialog without(&mainForm(), &mainForm());
    without.listWidget()->itemClicked(without.listWidget()->item(1));
    without.show();
    without.isSelectStructType();
    EXPECT_FALSE(without.isVisible());
    EXPECT_EQ(FakeUsageServer::actions().size(), 1);
}
