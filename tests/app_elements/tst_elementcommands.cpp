/*
 * Drives the element list's commands and its type settings through slots and models, then compares
 * the trees, the tables, the messages and the usage reports. The fixture builds a new list for
 * each test and then empties the command log, so an undo reaches back no further than the test's
 * own steps. elementPrompt stands in for the message boxes: it answers with the choices set
 * beforehand and records the texts shown. Where a modal dialog opens, its handling is queued
 * before the command that opens it, because that command returns only after the dialog has closed.
 */
#include "ElementFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include "STKSelComponentFrm.h"
#include "STKTCBatchScope.h"
#include "STKTCCommandLog.h"
#include "STKTCElementListWidget.h"
#include "STKTCProject.h"
#include "STKTCSelEleFrm.h"
#include "STKTCStateListener.h"
#include "TBLRecord.h"
#include "TBLView.h"

namespace {

class ElementCommands : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        list.reset(new STKTCElementListWidget(mainForm.get()));
        // What the list wrote while it was made is no user's step: an open's history
        // starts after the pages are built.
        project().getProjectModel().commandLog();
        STKTCCommandLog::instance(project().getProjectModel(), false)->clearLog();
    }
    void TearDown() override
    {
        // The list goes first, because it works on the main form that the base fixture takes down.
        list.reset();
        ElementTest::TearDown();
    }
    QTreeView* groups() { return list->findChild<QTreeView*>("elementGroupView"); }
    QTreeView* elements() { return list->findChild<QTreeView*>("STKTCElementListElementView"); }
    QModelIndex elementNode(int row) { return elements()->model()->index(row, 0, elements()->model()->index(0, 0)); }
    QStringList elementNodes()
    {
        QStringList out;
        const QModelIndex root = elements()->model()->index(0, 0);
        for (int r = 0; r < elements()->model()->rowCount(root); ++r)
            out << elements()->model()->index(r, 0, root).data().toString();
        return out;
    }
    // Calls the slot with the node's index, so no window has to be shown and no mouse event sent.
    void clickType(int group, int row)
    {
        const QModelIndex g = groups()->model()->index(group, 0);
        list->onDefineElements(groups()->model()->index(row, 0, g));
    }
    // Emits the view's own signal as a click would, since setting the current index does not emit
    // clicked.
    void select(int row) { emit elements()->clicked(elementNode(row)); }
    QModelIndex typeNode(int group, int row) { return groups()->model()->index(row, 0, groups()->model()->index(group, 0)); }
    // Black while the floor holds elements of the type, grey otherwise.
    std::string typeColour(int group, int row)
    {
        return typeNode(group, row).data(Qt::ForegroundRole).value<QBrush>().color().name().toStdString();
    }
    // Finds the id by name and floor, because GZ-1 stands on floors 1 and 2, and then reads the
    // part names of its rows in table order. The element must exist.
    QStringList rowsOf(const QString& name, int floor = 1)
    {
        const int id = table("Element").createView(QStringLiteral("(Name = '%1') and (FloorID = %2)").arg(name).arg(floor)).record(0).id();
        return names("Detail", "ElementID == " + QString::number(id), "Part");
    }
    // The custom types are on the last tab, so the count of tabs before it does not matter.
    static QTableWidget* customGrid(STKTCSelEleFrm* f)
    {
        auto* tabs = f->findChild<QTabWidget*>("STKTCSelEleFrmEleTabWgt");
        return tabs->widget(tabs->count() - 1)->findChild<QTableWidget*>();
    }
    std::unique_ptr<STKTCElementListWidget> list;
};

}

TEST_F(ElementCommands, NewElementOfGroupsTwoAndFourGetsFiveEmptyRows)
{
    for (const auto& c : {std::make_pair(2, QString("WMB-1")), std::make_pair(4, QString("X-1"))}) {
        clickType(c.first, 0);
        FakeUsageServer::records().clear();
        // The spy is made after the type is chosen, because that choice emits refreshTable too.
        // What is checked is that onNewElement itself emits none here.
        QSignalSpy refresh(list.get(), &STKTCElementListWidget::refreshTable);
        list->onNewElement();
        EXPECT_EQ(rowsOf(c.second), QStringList({"", "", "", "", ""})) << c.second.toStdString();
        EXPECT_EQ(usage(), QStringList({"TWNewElement 1"}));
        EXPECT_TRUE(refresh.isEmpty());
        EXPECT_EQ(elementNodes().last(), c.second);
        EXPECT_EQ(elements()->currentIndex().data().toString(), c.second);
    }
    EXPECT_TRUE(elementPrompt.infos.isEmpty());
}

TEST_F(ElementCommands, NewElementRightAfterOpeningUsesTheStoredChoice)
{
    // With the option off no dialog opens and the stored component choice is used. It brings three
    // rows, and the fourth is the blank one that follows the chosen parts.
    EXPECT_FALSE(selComponentOption());
    QSignalSpy refresh(list.get(), &STKTCElementListWidget::refreshTable);
    list->onNewElement();
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1", "GZ-3", "GZ-2"}));
    EXPECT_EQ(rowsOf("GZ-2"), QStringList({"柱身", "隔板", "底板", ""}));
    // The usage text joins a component to its details with +, parts the details with ; and the
    // components with |.
    EXPECT_EQ(usage(), QStringList({"TWNewElement 1", "TWSelectDetails 柱身+柱身;隔板|柱脚+底板"}));
    EXPECT_EQ(refresh.size(), 1);
    EXPECT_EQ(list->elementInfo().elementId, table("Element").createView("Name = 'GZ-2'").record(0).id());

    // One undo takes the element and its rows back; one redo brings them again.
    const int elements = count("Element"), details = count("Detail");
    // Five records are involved, the element and its four rows, and they leave and return as one
    // step.
    project().undo();
    EXPECT_EQ(count("Element"), elements - 1);
    EXPECT_EQ(count("Detail"), details - 4);
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1", "GZ-3"}));
    project().redo();
    EXPECT_EQ(count("Element"), elements);
    EXPECT_EQ(count("Detail"), details);
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1", "GZ-3", "GZ-2"}));
}

TEST_F(ElementCommands, ShownDialogWithTwoComponents)
{
    setSelComponentOption(true);
    // onNewElement blocks in the dialog's own event loop, so the ticks are queued beforehand and
    // run once the dialog is up.
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<STKSelComponentFrm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        QTableWidget* t = f->findChild<QTableWidget*>();
        // Each row is a component and its details start at column 1. Ticking (1, 2) adds 地脚锚栓,
        // ticking (2, 1) adds 螺栓 with its component 连接, and clearing (0, 2) takes 隔板 out of the
        // stored choice.
        t->item(1, 2)->setCheckState(Qt::Checked);
        t->item(2, 1)->setCheckState(Qt::Checked);
        t->item(0, 2)->setCheckState(Qt::Unchecked);
        f->accept();
    });
    list->onNewElement();
    EXPECT_EQ(usage().last(), "TWSelectDetails 柱身+柱身|柱脚+底板;地脚锚栓|连接+螺栓");
    EXPECT_EQ(rowsOf("GZ-2"), QStringList({"柱身", "底板", "地脚锚栓", "螺栓", ""}));
    EXPECT_EQ(names("Detail", "Part = '螺栓'", "Meterial"), QStringList({"六角高强HS10.9"}));
    EXPECT_TRUE(selComponentOption());

    // Cancelling creates nothing but still refreshes the table.
    const int before = count("Element");
    QSignalSpy refresh(list.get(), &STKTCElementListWidget::refreshTable);
    QTimer::singleShot(0, [] { static_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
    list->onNewElement();
    EXPECT_EQ(count("Element"), before);
    EXPECT_EQ(refresh.size(), 1);
}

TEST_F(ElementCommands, NoElementAsks)
{
    // The list is built again after elements 1 and 2 have become type 3, so it opens on 钢柱 with no
    // element and the id is -1. A list that had already shown GZ-1 would keep that element's id on
    // an empty type.
    list.reset();
    table("Element").recordByID(1).setAsInteger("ElementType", 3);
    table("Element").recordByID(2).setAsInteger("ElementType", 3);
    list.reset(new STKTCElementListWidget(mainForm.get()));
    EXPECT_EQ(list->elementInfo().elementId, -1);
    list->onCopyElement();
    list->onDeleteElement();
    list->onRenameElement();
    EXPECT_EQ(elementPrompt.infos, QStringList({"请选择要复制的构件", "请选择构件", "请选择要重命名的构件"}));
    // No question was put: the commands stop at the missing element before they get as far as a
    // confirmation.
    EXPECT_TRUE(elementPrompt.choiceTexts.isEmpty());
    EXPECT_EQ(count("Element"), 7);
}

TEST_F(ElementCommands, DeleteMiddleLastAndOnly)
{
    list->onNewElement();  // GZ-1, GZ-3, GZ-2
    const int total = count("Element");
    select(1);
    elementPrompt.choices = {0};
    list->onDeleteElement();
    EXPECT_EQ(elementPrompt.choiceTexts, QStringList({"是否删除当前构件“GZ-3”？\n它的 4 行明细将一并删除。"}));
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1", "GZ-2"}));
    // The selection stays on row 1, where GZ-2 has moved up. When the last row is deleted, as
    // happens next, it steps back to the row before.
    EXPECT_EQ(elements()->currentIndex(), elementNode(1));
    EXPECT_EQ(list->elementInfo().elementId, table("Element").createView("Name = 'GZ-2'").record(0).id());
    EXPECT_EQ(count("Element"), total - 1);
    EXPECT_EQ(count("Detail", "ElementID == 2"), 0);

    elementPrompt.choices = {0};
    list->onDeleteElement();
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1"}));
    EXPECT_EQ(elements()->currentIndex(), elementNode(0));

    // One undo brings the last deletion back with its rows.
    project().undo();
    EXPECT_EQ(count("Element"), total - 1);
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1", "GZ-2"}));
    select(1);
    elementPrompt.choices = {0};
    list->onDeleteElement();
    elementPrompt.choices = {0};
    list->onDeleteElement();
    EXPECT_TRUE(elementNodes().isEmpty());
    QToolBar* bar = list->findChild<QToolBar*>("ElementToolBar");
    // With no element left there is nothing to copy, rename or delete, so 新建 alone stays enabled.
    for (QAction* a : bar->actions())
        EXPECT_EQ(a->isEnabled(), a->text() == "新建") << a->text().toStdString();
}

TEST_F(ElementCommands, ReturnAndEscapeInTheDeleteQuestionAnswerCancel)
{
    // Taking the recording prompt away lets the real message box open, so the keys meet its own
    // default and escape buttons. The recording prompt is put back at the end.
    STKTCPrompt::setInstance(nullptr);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        QString asked;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_TRUE(qobject_cast<QMessageBox*>(box));
            asked = static_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, key);
            // A box that ignored the key would keep its event loop running and hang the test, so
            // it is closed with its last button and the failure is reported.
            if (box->isVisible()) {
                ADD_FAILURE() << "the key left the box open";
                static_cast<QMessageBox*>(box)->buttons().last()->click();
            }
        });
        list->onDeleteElement();
        // The element is named with the rows that would go with it.
        EXPECT_EQ(asked, "是否删除当前构件“GZ-1”？\n它的 1 行明细将一并删除。");
        EXPECT_EQ(count("Element", "ElementID == 1"), 1);
        EXPECT_EQ(elementNodes(), QStringList({"GZ-1", "GZ-3"}));
    }
    STKTCPrompt::setInstance(&elementPrompt);
}

// The type node is black while the floor holds elements of its type and grey
// otherwise, after each undo and redo too, also when another type is current
// by then: a delete of the type's only element, from the list or from the
// input table's rows, and an add to a type that had none.
TEST_F(ElementCommands, TypeColourFollowsUndoAndRedo)
{
    // QColor::name writes its hex digits in lower case, so the grey is spelled that way here.
    const std::string black = "#000000", grey = "#4a5b86";
    const struct {
        const char* name;
        int group, row;
        std::function<void()> act;
        std::string after;
    } cases[] = {
        {"delete", 0, 1, [&] {
             select(0);
             elementPrompt.choices = {0};
             list->onDeleteElement();
         }, grey},
        {"rows deleted", 0, 1, [&] {
             // The deletion is reported from outside the list, as the input table does it, so the
             // test itself opens the batch that makes it one undo step. The two values are floor 1
             // and element 3, which is GL-1.
             const STKTCBatchScope batch(STKTCCommandLog::instance(project().getProjectModel(), false));
             mainForm->notifyStateListeners(StateElementDetailsDeleted, 1, 3);
         }, grey},
        {"new", 2, 0, [&] { list->onNewElement(); }, black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto colour = [&] { return typeColour(c.group, c.row); };
        // Each act flips the colour, so the starting colour is the opposite of the one expected
        // afterwards.
        const std::string before = c.after == grey ? black : grey;
        clickType(c.group, c.row);
        ASSERT_EQ(colour(), before);
        c.act();
        EXPECT_EQ(colour(), c.after);
        project().undo();
        EXPECT_EQ(colour(), before);
        project().redo();
        EXPECT_EQ(colour(), c.after);
        // Makes another type current, so that the node has to follow the next undo and redo
        // without being selected.
        clickType(1, 0);
        project().undo();
        EXPECT_EQ(colour(), before);
        project().redo();
        EXPECT_EQ(colour(), c.after);
        // Returns the tables to their starting state for the next case: the first two cases both
        // need GL-1 to be there.
        project().undo();
    }
}

TEST_F(ElementCommands, RenameTrimsAndRefusesDuplicates)
{
    QAbstractItemModel* model = elements()->model();
    select(1);
    EXPECT_TRUE(model->setData(elementNode(1), "  GZ-9 "));
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1", "GZ-9"}));
    EXPECT_EQ(names("Element", "ElementID == 2"), QStringList({"GZ-9"}));
    EXPECT_FALSE(model->setData(elementNode(1), "GZ-1"));
    EXPECT_EQ(elementPrompt.infos, QStringList({"构件名称命名重复，请重新命名"}));
    EXPECT_FALSE(model->setData(elementNode(1), "   "));
    EXPECT_FALSE(model->setData(elements()->model()->index(0, 0), "root"));
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1", "GZ-9"}));
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(elementNode(0)) & Qt::ItemIsEditable);
}

// An undone or redone rename is written over the name shown: the tree is not
// built again and stays on the element.
TEST_F(ElementCommands, AnUndoneRenameIsShownInPlace)
{
    select(1);
    const int renamed = list->elementInfo().elementId;
    ASSERT_TRUE(elements()->model()->setData(elementNode(1), "GZ-9"));
    QSignalSpy resets(elements()->model(), &QAbstractItemModel::modelReset);
    project().undo();
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1", "GZ-3"}));
    project().redo();
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1", "GZ-9"}));
    EXPECT_TRUE(resets.isEmpty());
    EXPECT_EQ(list->elementInfo().elementId, renamed);
}

TEST_F(ElementCommands, RenamedCustomTypeRenamesItsElementsInOneStep)
{
    clickType(4, 0);
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<STKTCSelEleFrm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        // reNameElement puts a line edit into the cell. editingFinished is emitted by hand,
        // because setText does not emit it.
        f->reNameElement(0, 0);
        QTableWidget* grid = customGrid(f);
        auto* editor = qobject_cast<QLineEdit*>(grid->cellWidget(0, 0));
        ASSERT_TRUE(editor);
        editor->setText("Y");
        emit editor->editingFinished();
        f->onOk();
    });
    EXPECT_FALSE(project().isModified());
    list->onSetElements();
    EXPECT_EQ(elementPrompt.choiceTexts.size(), 1);
    // X-3 and X-1 follow the type and become Y-3 and Y-1, although X-1 is on another floor than
    // X-3. X-3-1, with its second dash, keeps its name, but its type name changes like that of the
    // others.
    EXPECT_EQ(names("Element", "ElementType = 1001"), QStringList({"Y-3", "X-3-1", "Y-1"}));
    EXPECT_EQ(names("Element", "ElementType = 1001", "ElementTypeName"), QStringList({"Y", "Y", "Y"}));
    EXPECT_EQ(names("CustomElements", ""), QStringList({"Y", "Z"}));
    EXPECT_TRUE(project().isModified());
    // The node under its new name still holds the floor's elements.
    EXPECT_EQ(typeNode(4, 0).data().toString(), "Y");
    EXPECT_EQ(typeColour(4, 0), "#000000");
    project().undo();
    EXPECT_EQ(names("Element", "ElementType = 1001"), QStringList({"X-3", "X-3-1", "X-1"}));
    EXPECT_EQ(names("CustomElements", ""), QStringList({"X", "Z"}));
    EXPECT_EQ(typeNode(4, 0).data().toString(), "X");
    EXPECT_EQ(typeColour(4, 0), "#000000");
}

TEST_F(ElementCommands, DeletedAndNewCustomTypes)
{
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<STKTCSelEleFrm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        QTableWidget* grid = customGrid(f);
        // deleteElements takes no argument and works on the current cell, so X has to be made
        // current first.
        grid->setCurrentCell(0, 0);
        f->deleteElements();
        f->addElement(0, 1);
        auto* editor = qobject_cast<QLineEdit*>(grid->cellWidget(0, 1));
        ASSERT_TRUE(editor);
        editor->setText(" N'1 ");
        emit editor->editingFinished();
        f->onOk();
    });
    list->onSetElements();
    EXPECT_EQ(count("Element", "ElementType = 1001"), 0);
    EXPECT_EQ(count("Detail", "ElementID == 5"), 0);
    EXPECT_EQ(names("CustomElements", ""), QStringList({"Z", "N'1"}));
    // Inside a filter a quote is written twice, so this looks for N'1. That it is found also shows
    // that the blanks typed around the name were dropped.
    const TBLRecord added = table("CustomElements").createView("Name = 'N''1'").record(0);
    // A custom type's id is its record id plus 1000, so record 1 would give 1001. That keeps it
    // clear of dictionary ids such as 1, 40 or 50.
    EXPECT_EQ(added.asInteger("TypeID"), added.id() + 1000);
    EXPECT_TRUE(added.asBoolean("CheckState"));
    // X went with its deletion and Z is not ticked, so the new type is the one custom type among
    // the selected ones.
    EXPECT_EQ(names("SelectedElement", "GroupID == 4", "Description"), QStringList({"N'1"}));
    EXPECT_EQ(usage(), QStringList({"TWNewComponentType N'1"}));
}

// Hiding a type that holds elements says how many and that they still count;
// a type without elements goes quietly.
TEST_F(ElementCommands, HidingATypeWithElementsSaysHowManyItHolds)
{
    const int before = count("Element", "ElementType = 1001");
    ASSERT_EQ(before, 3);
    ASSERT_EQ(count("Element", "ElementTypeName = 'Z'"), 0);
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<STKTCSelEleFrm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        QTableWidget* grid = customGrid(f);
        // Unticks X, which has three elements counted over both floors, and Z, which has none. One
        // message has to come, and it may name X alone.
        for (int c = 0; c < 2; ++c)
            grid->item(0, c)->setCheckState(Qt::Unchecked);
        f->onOk();
    });
    elementPrompt.infos.clear();
    list->onSetElements();
    ASSERT_EQ(elementPrompt.infos.size(), 1);
    EXPECT_TRUE(elementPrompt.infos.first().contains("“X”3 个")) << elementPrompt.infos.first().toStdString();
    EXPECT_FALSE(elementPrompt.infos.first().contains("“Z”"));
    EXPECT_TRUE(elementPrompt.infos.first().contains("仍计入所有报表"));
    EXPECT_EQ(count("Element", "ElementType = 1001"), before);
}

// The undo of a hidden type shows it again, and its redo hides it: an undo step
// is never spent on nothing the user sees. A type of the dictionary and a custom one.
TEST_F(ElementCommands, UndoAndRedoOfAHiddenTypeShowAndHideIt)
{
    struct Case { int tab; int group; QString type; };
    // A tab of -1 means the last one, where the custom types are; 钢梁 is on the first tab.
    const Case cases[] = {{0, 0, "钢梁"}, {-1, 4, "X"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        // Fetches the group's index on each call, because an index taken before the tree was
        // rebuilt would no longer be valid.
        const auto shown = [&] {
            QStringList names;
            const QModelIndex group = groups()->model()->index(c.group, 0);
            for (int r = 0; r < groups()->model()->rowCount(group); ++r)
                names << groups()->model()->index(r, 0, group).data().toString();
            return names;
        };
        const QStringList before = shown();
        ASSERT_TRUE(before.contains(c.type));
        QStringList after = before;
        after.removeAll(c.type);
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<STKTCSelEleFrm*>(QApplication::activeModalWidget());
            ASSERT_TRUE(f);
            auto* tabs = f->findChild<QTabWidget*>("STKTCSelEleFrmEleTabWgt");
            QTableWidget* grid = tabs->widget(c.tab < 0 ? tabs->count() - 1 : c.tab)->findChild<QTableWidget*>();
            const QList<QTableWidgetItem*> found = grid->findItems(c.type, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            found.first()->setCheckState(Qt::Unchecked);
            f->onOk();
        });
        list->onSetElements();
        EXPECT_EQ(shown(), after);
        project().undo();
        EXPECT_EQ(shown(), before);
        project().redo();
        EXPECT_EQ(shown(), after);
        project().undo();
    }
}

TEST_F(ElementCommands, EngineErrorsAreShownAndTheBatchCloses)
{
    // A project default that the element's integer field cannot take.
    const TBLTable info = table("ProjectInfo");
    // This row sets a project default for the element field Count. "many" cannot be turned into an
    // integer, so creating the element fails and the engine's message has to reach the user.
    const TBLRecord bad = info.newRecord();
    bad.setAsString("Own", "1");
    bad.setAsString("Code", "Count");
    bad.setAsString("Value", "many");
    info.append(bad);
    clickType(2, 0);
    const int before = count("Element");
    list->onNewElement();
    ASSERT_EQ(elementPrompt.warnings.size(), 1);
    EXPECT_TRUE(elementPrompt.warnings.first().contains("many")) << elementPrompt.warnings.first().toStdString();
    EXPECT_EQ(count("Element"), before);
    // A batch left open would go on collecting later commands, so it has to close when the command
    // fails as well.
    EXPECT_FALSE(STKTCCommandLog::instance(project().getProjectModel(), false)->isInBatch());
}
