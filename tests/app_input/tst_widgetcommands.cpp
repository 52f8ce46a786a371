#include "WidgetFixture.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTableWidget>

#include "STKTCElementListWidget.h"
#include "STKTCPropertyListDlg.h"
#include "STKTInputColumns.h"
#include "TBLRowNode.h"

namespace {

// Answers every question as told and presses OK in the property dialog after
// writing the given per-metre weight.
class PropertyPrompt : public RecordingPrompt
{
public:
    QString weightPerMetre;
    QString savePath;
    int choiceAnswer = 1;

    int choice(QWidget*, const QString&, const QString& text, const QStringList&, int) override
    {
        messages << text;
        return choiceAnswer;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return savePath; }
    int execDialog(QDialog* dialog) override
    {
        RecordingPrompt::execDialog(dialog);
        auto* properties = qobject_cast<STKTCPropertyListDlg*>(dialog);
        if (!properties || weightPerMetre.isEmpty())
            return QDialog::Rejected;
        QTableWidget* t = properties->table();
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 1)->data(Qt::UserRole).toString() == QLatin1String("WeightPerM"))
                t->item(r, 1)->setText(weightPerMetre);
        QMetaObject::invokeMethod(dialog, "onClickOK");
        return dialog->result();
    }
};

class WidgetCommandTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        STKTCPrompt::setInstance(&answers);
    }

    QAction* action(const QString& text) const
    {
        for (QAction* a : widget->findChild<QMenu*>()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    void selectCell(const TBLRecord& rec, int column)
    {
        const QModelIndex index = grid()->indexOfRecord(rec, column);
        // The grid takes no first current cell from the program below the element row.
        grid()->setCurrentIndex(grid()->indexOfRecord(element, column));
        grid()->setCurrentIndex(index);
    }
    // The records under the selected cells, and the current cell's.
    QList<int> selectedIds() const
    {
        QList<int> ids;
        for (const QModelIndex& index : grid()->selectionModel()->selectedIndexes())
            ids << idAt(index);
        return ids;
    }
    int currentId() const { return idAt(grid()->currentIndex()); }
    int idAt(const QModelIndex& index) const
    {
        TBLCustomRowNode* node = grid()->recordAt(index.row());
        return node && !node->record().isNull() ? node->record().id() : -1;
    }

    PropertyPrompt answers;
};

}

// The menu ends with numbering and the property list, after a separator and
// without shortcuts; both reach their commands.
TEST_F(WidgetCommandTest, MenuEndsWithNumberingAndProperties)
{
    const QList<QAction*> actions = widget->findChild<QMenu*>()->actions();
    ASSERT_GE(actions.size(), 3);
    EXPECT_TRUE(actions.at(actions.size() - 3)->isSeparator());
    EXPECT_EQ(actions.at(actions.size() - 2)->text(), QString::fromUtf8("自动编号"));
    EXPECT_EQ(actions.last()->text(), QString::fromUtf8("属性列表"));
    EXPECT_TRUE(actions.at(actions.size() - 2)->shortcut().isEmpty());
    EXPECT_TRUE(actions.last()->shortcut().isEmpty());

    actions.at(actions.size() - 2)->trigger();
    EXPECT_EQ(answers.messages, QStringList{QString::fromUtf8("是否自动编号")});
    selectCell(first, InputColumn::Size);
    actions.last()->trigger();
    ASSERT_EQ(answers.dialogs.size(), 1);
    EXPECT_TRUE(answers.dialogs.first().startsWith("STKTCPropertyListDlg")) << answers.dialogs.first().toStdString();
}

// A per-metre weight changed in the property dialog reaches the row's weights.
TEST_F(WidgetCommandTest, PropertyOkRecalculatesTheDetail)
{
    ASSERT_TRUE(typeInGrid(first, InputColumn::Size, "[20a"));
    ASSERT_TRUE(typeInGrid(first, InputColumn::Length, "3000"));
    ASSERT_TRUE(typeInGrid(first, InputColumn::Count, "2"));
    EXPECT_EQ(display(first, "SumWeight"), "135.822");
    answers.savePath = documents.path() + QStringLiteral("/p.stkt");
    ASSERT_TRUE(project->save());
    ASSERT_FALSE(project->isModified());
    answers.weightPerMetre = QStringLiteral("30");
    selectCell(first, InputColumn::Size);
    action(QString::fromUtf8("属性列表"))->trigger();
    EXPECT_EQ(display(first, "WeightPerM"), "30");
    EXPECT_EQ(display(first, "Weight"), "90");
    EXPECT_EQ(display(first, "SumWeight"), "180");
    EXPECT_TRUE(project->isModified());

    // Cancel leaves the row alone.
    answers.weightPerMetre.clear();
    action(QString::fromUtf8("属性列表"))->trigger();
    EXPECT_EQ(display(first, "SumWeight"), "180");
}

// Moved details keep their cells selected and current; the buttons follow.
TEST_F(WidgetCommandTest, MovedCellsFollowTheirRows)
{
    first.setAsString("Size", "10*200");
    const TBLRecord welded = addDetail();
    welded.setAsString("Size", "H400*200*8*12*12");
    for (int i = 0; i < 3; ++i)
        addDetail().setAsInteger("pID", welded.id());
    const TBLRecord last = addDetail();
    last.setAsString("Size", "L100*10");
    mainForm->notifyStateListeners(5, 1, 1);
    QSignalSpy buttons(widget.get(), &STKTCInputTableWidget::reSetMoveButtonState);

    selectCell(last, InputColumn::ElementName);
    ASSERT_EQ(currentId(), last.id());
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_EQ(buttons.last(), (QList<QVariant>{true, false}));

    widget->moveUp();
    EXPECT_EQ(last.index(), welded.index() - 1);
    EXPECT_EQ(currentId(), last.id());
    EXPECT_EQ(selectedIds(), QList<int>{last.id()});
    EXPECT_EQ(grid()->currentIndex().column(), 1);
    EXPECT_EQ(buttons.last(), (QList<QVariant>{true, true}));

    widget->moveUp();
    EXPECT_EQ(last.index(), first.index() - 1);
    EXPECT_EQ(currentId(), last.id());
    EXPECT_EQ(selectedIds(), QList<int>{last.id()});
    EXPECT_EQ(buttons.last(), (QList<QVariant>{false, true}));
    EXPECT_TRUE(project->isModified());

    // At the top nothing moves and the selection stays.
    widget->moveUp();
    EXPECT_EQ(last.index(), first.index() - 1);
    EXPECT_EQ(selectedIds(), QList<int>{last.id()});

    widget->moveDown();
    widget->moveDown();
    EXPECT_EQ(last.index(), welded.index() + 4);
    EXPECT_EQ(currentId(), last.id());
    EXPECT_EQ(selectedIds(), QList<int>{last.id()});
    EXPECT_EQ(buttons.last(), (QList<QVariant>{true, false}));
}

// A moved element rebuilds the element list; one at the top stays.
TEST_F(WidgetCommandTest, MovedElementsReloadTheList)
{
    const TBLRecord second = newElement(1, "GZ-2", 1);
    mainForm->notifyStateListeners(5, 1, 1);
    QSignalSpy reloads(widget.get(), &STKTCInputTableWidget::reloadTreeNames);
    selectCell(second, InputColumn::ElementName);
    widget->moveUp();
    EXPECT_LT(second.index(), element.index());
    EXPECT_EQ(reloads.size(), 1);
    EXPECT_TRUE(project->isModified());
    // The first element of its floor and type stays, and nothing is reloaded.
    selectCell(second, InputColumn::ElementName);
    widget->moveUp();
    EXPECT_LT(second.index(), element.index());
    EXPECT_EQ(reloads.size(), 1);
}

// A confirmed element goes with its rows through the element list; one undo
// brings both back.
TEST_F(WidgetCommandTest, DeletedElementComesBackWithOneUndo)
{
    first.setAsString("Size", "10*200");
    // The fixture's rows become one step of their own, as typed rows would.
    project->setModified();
    STKTCElementListWidget list(mainForm.get());
    mainForm->notifyStateListeners(0, 1, 1);
    mainForm->notifyStateListeners(5, 1, 1);
    selectCell(element, InputColumn::ElementName);
    answers.choiceAnswer = 0;
    widget->deleteRows();
    EXPECT_EQ(answers.messages, QStringList{QString::fromUtf8("选择行中包含零件，是否删除")});
    EXPECT_EQ(table("Element").recordCount(), 0);
    EXPECT_EQ(table("Detail").recordCount(), 0);
    project->undo();
    ASSERT_EQ(table("Element").recordCount(), 1);
    EXPECT_EQ(table("Element").record(0).asString("Name"), "GZ-1");
    ASSERT_EQ(table("Detail").recordCount(), 1);
    EXPECT_EQ(table("Detail").record(0).asString("Size"), "10*200");
}
