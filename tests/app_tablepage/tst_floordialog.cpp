/*
 * Checks the dialog for choosing floors: the order of its list, the effect of the top item and the
 * ids it hands back. The fixture's open() sets the project's floors before it builds the dialog;
 * tests then change the model's items and emit the view's clicked signal. The ids are gathered by
 * setSelectFloor(), which has to run before getSelectedFloorIDs() is read.
 */
#include "TablePageFixture.h"

#include <QAbstractButton>
#include <QStandardItemModel>
#include <QTreeView>

#include "STKTCFloorDialog.h"

namespace {

class FloorChoice : public TablePageTest
{
protected:
    void open()
    {
        // Given out of order, so that the expected order -1, 1, 2 and then 0 has to come from the
        // dialog.
        setFloors({{"two", 2}, {"zero", 0}, {"minus", -1}, {"one", 1}});
        dialog.reset(new STKTCFloorDialog(mainForm.get(), nullptr));
        tree = dialog->findChild<QTreeView*>();
        ASSERT_NE(tree, nullptr);
        model = qobject_cast<QStandardItemModel*>(tree->model());
        top = model->item(0);
    }
    void clickTop(Qt::CheckState state)
    {
        // Changing the state does not emit clicked, so both steps of a user's click are done here,
        // the state first.
        top->setCheckState(state);
        emit tree->clicked(top->index());
    }

    std::unique_ptr<STKTCFloorDialog> dialog;
    QTreeView* tree = nullptr;
    QStandardItemModel* model = nullptr;
    QStandardItem* top = nullptr;
};

}

TEST_F(FloorChoice, ListsBasementsFirstAndTheFoundationLastAllChecked)
{
    open();
    EXPECT_EQ(top->text(), "所有楼层");
    EXPECT_EQ(top->checkState(), Qt::Checked);
    QStringList names;
    for (int i = 0; i < top->rowCount(); ++i) {
        names << top->child(i)->text();
        EXPECT_EQ(top->child(i)->checkState(), Qt::Checked);
    }
    EXPECT_EQ(names, QStringList({"minus", "one", "two", "zero"}));
    dialog->setSelectFloor();
    EXPECT_EQ(dialog->getSelectedFloorIDs(),
              QList<int>({floorId("minus"), floorId("one"), floorId("two"), floorId("zero")}));
}

TEST_F(FloorChoice, TheTopItemSetsEveryFloorAndFloorsChangeAlone)
{
    open();
    top->child(1)->setCheckState(Qt::Unchecked);
    emit tree->clicked(top->child(1)->index());
    EXPECT_EQ(top->checkState(), Qt::Checked);  // the top does not follow
    clickTop(Qt::Checked);                      // a click on its text re-checks all
    EXPECT_EQ(top->child(1)->checkState(), Qt::Checked);
    clickTop(Qt::Unchecked);
    for (int i = 0; i < top->rowCount(); ++i)
        EXPECT_EQ(top->child(i)->checkState(), Qt::Unchecked);
    top->child(2)->setCheckState(Qt::Checked);
    dialog->setSelectFloor();
    // The top item is unchecked at this point, so the result follows the floors' own marks.
    EXPECT_EQ(dialog->getSelectedFloorIDs(), QList<int>({floorId("two")}));
}

TEST_F(FloorChoice, NothingCheckedKeepsTheDialogOpenAndCancelGivesNothing)
{
    open();
    bool stayed = false;
    // Set up before exec(), which returns only when the dialog closes. Visibility is recorded
    // inside the callback, before cancel hides the dialog.
    answerModal([&](QWidget* w) {
        clickTop(Qt::Unchecked);
        dialog->setSelectFloor();
        stayed = w->isVisible();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->text() == "取消")
                b->click();
    });
    dialog->exec();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(prompt.warnings, QStringList{"请选择楼层"});
    EXPECT_TRUE(dialog->getSelectedFloorIDs().isEmpty());
}
