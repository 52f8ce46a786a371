/*
 * Checks what the element list shows and what it sends: the tree of groups and types, the tree of
 * elements under the current type, and the signals and notices that keep the input table and the
 * main form in step. A test prepares the tables where needed, calls make, then acts through
 * clicks, state notices or the list's methods and reads both trees back. The main form passes
 * states in and also records the notices sent out. The current type, floor and element carry over
 * from one action to the next, so the order of actions within a test matters.
 */
#include "ElementFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "STKTCElementListWidget.h"
#include "STKTCProject.h"
#include "STKTCSelEleFrm.h"
#include "STKTCStateListener.h"
#include "TBLRecord.h"
#include "TBLView.h"
#include "TestWait.h"

namespace {

class ElementList : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        // QSignalSpy stores the argument of clickTreeNode in a QVariant, so its type has to be
        // known to the meta-type system.
        qRegisterMetaType<GElementInfo>();
        oldDir = QDir::currentPath();
        // Icons are loaded by paths relative to the current directory, such as
        // images/UIIcons/have.png. TearDown puts the old directory back for later tests.
        QDir::setCurrent(QStringLiteral(STKT_IMAGES_DIR));
    }
    void TearDown() override
    {
        list.reset();
        QDir::setCurrent(oldDir);
        ElementTest::TearDown();
    }
    // The list is made on demand and not in SetUp, because several tests first change tables that
    // are read while it is constructed.
    STKTCElementListWidget& make()
    {
        list.reset(new STKTCElementListWidget(mainForm.get()));
        return *list;
    }
    QTreeView* groups() { return list->findChild<QTreeView*>("elementGroupView"); }
    QTreeView* elements() { return list->findChild<QTreeView*>("STKTCElementListElementView"); }
    QStringList children(QTreeView* view, const QModelIndex& parent)
    {
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(parent); ++r)
            out << view->model()->index(r, 0, parent).data().toString();
        return out;
    }
    QStringList groupTypes(int group) { return children(groups(), groups()->model()->index(group, 0)); }
    QStringList elementNodes() { return children(elements(), elements()->model()->index(0, 0)); }
    QString rootText() { return elements()->model()->index(0, 0).data().toString(); }
    QModelIndex typeNode(int group, int row) { return groups()->model()->index(row, 0, groups()->model()->index(group, 0)); }
    QModelIndex elementNode(int row) { return elements()->model()->index(row, 0, elements()->model()->index(0, 0)); }
    QAction* action(const QString& text)
    {
        for (QAction* a : list->findChild<QToolBar*>("ElementToolBar")->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    QList<STKTCRecordingMainForm::Notice> notices(int code)
    {
        QList<STKTCRecordingMainForm::Notice> out;
        for (const auto& n : mainForm->notices)
            if (n.code == code)
                out << n;
        return out;
    }
    // Queues f for the event loop of the modal dialog that the caller opens next. If no dialog is
    // up when the timer fires, f does not run, so the caller has to check for a trace that f
    // leaves.
    static void whileShown(std::function<void(QWidget*)> f)
    {
        QTimer::singleShot(0, [f] {
            if (QWidget* w = QApplication::activeModalWidget())
                f(w);
        });
    }
    void clickType(int group, int row) { list->onDefineElements(typeNode(group, row)); }

    std::unique_ptr<STKTCElementListWidget> list;
    QString oldDir;
};

}

TEST_F(ElementList, TreesAfterConstruction)
{
    make();
    EXPECT_EQ(count("SelectedElement"), 12);
    EXPECT_EQ(names("SelectedElement", "GroupID == 1", "Description"), QStringList({"檩条", "墙梁", "拉条"}));
    EXPECT_EQ(children(groups(), QModelIndex()), QStringList({"主要构件", "次要构件", "围护面板", "网架及其他", "自定义构件"}));
    EXPECT_EQ(groupTypes(0), QStringList({"钢柱", "钢梁", "刚架柱"}));
    EXPECT_EQ(groupTypes(4), QStringList({"X"}));  // Z is not ticked
    EXPECT_EQ(rootText(), "钢柱");
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1", "GZ-3"}));
    EXPECT_EQ(groups()->currentIndex(), typeNode(0, 0));
    const GElementInfo info = list->elementInfo();
    EXPECT_EQ(info.groupId, 0);
    EXPECT_EQ(info.typeId, 1);
    EXPECT_EQ(info.elementId, 1);
    EXPECT_EQ(info.floorId, 1);
    EXPECT_TRUE(notices(StateStructTypesChanged).isEmpty());
    ASSERT_FALSE(notices(StateElementTypeSelected).isEmpty());
    // The second value is the type and the first the floor. The last notice is taken, since
    // construction may send more than one.
    EXPECT_EQ(notices(StateElementTypeSelected).last().value2, QVariant(1));

    list->resize(420, 360);
    list->show();
    QApplication::processEvents();
    EXPECT_TRUE(list->grab().save(QStringLiteral(STKT_BUILD_DIR "/app_elements_elementlist.png")));
}

TEST_F(ElementList, ProjectStructureTypesNarrowTheTypes)
{
    table("ProjectInfo").recordByID(3).setAsString("Value", "门式刚架+网架");
    make();
    // The setting joins structure types with +, so 门式刚架+网架 is split and turned into the ids 1 and
    // 4.
    ASSERT_EQ(notices(StateStructTypesChanged).size(), 1);
    EXPECT_EQ(notices(StateStructTypesChanged).first().value2, QVariant(QVariantList{1, 4}));
    // 钢柱 and 钢梁 hold elements: they stay whatever the structure type says.
    EXPECT_EQ(groupTypes(0), QStringList({"钢柱", "钢梁", "刚架柱"}));
    EXPECT_EQ(groupTypes(1), QStringList({"檩条", "墙梁", "拉条"}));
    EXPECT_EQ(groupTypes(3), QStringList({"网架", "网壳", "支座", "预埋件"}));
    EXPECT_EQ(groupTypes(4), QStringList({"X"}));
    EXPECT_EQ(count("SelectedElement"), 12);  // not written

    // An id without a structure type is left out of the filter.
    // A list of integers (the structure-type dialog's form) filters alike.
    const QStringList filtered[] = {groupTypes(0), groupTypes(1), groupTypes(2), groupTypes(3), groupTypes(4)};
    // The empty list takes the filter off, so that the next result cannot simply be left over from
    // the first form.
    list->onStateChanged(StateStructTypesChanged, QVariant(), QVariantList{});
    list->onStateChanged(StateStructTypesChanged, QVariant(), QVariant::fromValue(QList<int>{1, 4}));
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(groupTypes(g), filtered[g]) << g;
    // Under id 2 the type 刚架柱 goes, because it holds no element and does not belong to that
    // structure type; 7 adds nothing.
    list->onStateChanged(StateStructTypesChanged, QVariant(), QVariantList{2, 7});
    EXPECT_EQ(groupTypes(0), QStringList({"钢柱", "钢梁"}));
    EXPECT_EQ(groupTypes(2), QStringList({"屋面板", "墙面板"}));
    list->onStateChanged(StateStructTypesChanged, QVariant(), QVariantList{});
    EXPECT_EQ(groupTypes(0), QStringList({"钢柱", "钢梁", "刚架柱"}));

    // The setting is read while a list is made, so a new one is needed, and the notices of the
    // first are cleared. One unknown name then drops the whole filter: no notice is sent, although
    // 门式刚架 beside it is known, and the three types stay.
    list.reset();
    mainForm->notices.clear();
    table("ProjectInfo").recordByID(3).setAsString("Value", "门式刚架+nothing' or '1'='1");
    make();
    EXPECT_TRUE(notices(StateStructTypesChanged).isEmpty());
    EXPECT_EQ(groupTypes(0).size(), 3);
}

// With no element of 钢柱 or 钢梁, 门式刚架 leaves 刚架柱 the first type: the
// element list is headed by it, not by the type shown before the structure type.
TEST_F(ElementList, TheHeadingNamesTheFirstTypeTheStructureTypeLeaves)
{
    // The detail rows go before the elements they belong to. Record 0 is deleted again and again,
    // because the remaining records move up after each deletion.
    for (const char* name : {"Detail", "Element"}) {
        const TBLTable t = table(name);
        while (t.recordCount() > 0)
            t.deleteRecord(t.record(0));
    }
    table("ProjectInfo").recordByID(3).setAsString("Value", "门式刚架");
    make();
    ASSERT_EQ(groupTypes(0), QStringList({"刚架柱"}));
    EXPECT_EQ(rootText(), "刚架柱");
    EXPECT_EQ(list->elementInfo().typeId, 3);
}

TEST_F(ElementList, ClicksOnGroupsTypesAndElements)
{
    make();
    QSignalSpy clicked(list.get(), &STKTCElementListWidget::clickTreeNode);
    QSignalSpy refresh(list.get(), &STKTCElementListWidget::refreshTable);
    QSignalSpy index(list.get(), &STKTCElementListWidget::setTableIndex);
    clickType(0, 1);
    EXPECT_EQ(rootText(), "钢梁");
    EXPECT_EQ(elementNodes(), QStringList({"GL-1"}));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.last().at(0).value<GElementInfo>().typeId, 2);
    EXPECT_EQ(refresh.size(), 1);
    EXPECT_TRUE(action("新建")->isEnabled());
    // The rebuilt tree is on its first element, and the table goes with it.
    ASSERT_FALSE(index.isEmpty());
    EXPECT_EQ(index.last().at(0).toInt(), 0);

    // A group node keeps the type and disables "新建".
    list->onDefineElements(groups()->model()->index(1, 0));
    EXPECT_EQ(rootText(), "钢梁");
    EXPECT_EQ(list->elementInfo().typeId, 2);
    EXPECT_FALSE(action("新建")->isEnabled());
    clickType(4, 0);
    EXPECT_EQ(list->elementInfo().groupId, 4);
    EXPECT_EQ(elementNodes(), QStringList({"X-3", "X-3-1"}));

    // The root gives -1 and no index; an element its row.
    list->show();
    QApplication::processEvents();
    // The clicks on types have already sent indexes, so the spy is emptied before the root is
    // clicked.
    index.clear();
    emit elements()->clicked(elements()->model()->index(0, 0));
    EXPECT_EQ(list->elementInfo().elementId, -1);
    EXPECT_TRUE(index.isEmpty());
    // Row 1 under X is X-3-1, which is element 6: the table is sent the row, while elementInfo
    // gives the id.
    emit elements()->clicked(elementNode(1));
    EXPECT_EQ(list->elementInfo().elementId, 6);
    ASSERT_EQ(index.size(), 1);
    EXPECT_EQ(index.last().at(0).toInt(), 1);

    // A type without elements: only the root, commands off, the element kept.
    clickType(0, 2);
    EXPECT_TRUE(elementNodes().isEmpty());
    EXPECT_FALSE(action("删除")->isEnabled());
    EXPECT_EQ(list->elementInfo().elementId, 6);
}

TEST_F(ElementList, FloorChangeAndIcons)
{
    make();
    auto colour = [&](int g, int r) { return typeNode(g, r).data(Qt::ForegroundRole).value<QBrush>().color(); };
    EXPECT_EQ(colour(0, 0), QColor("#000000"));
    EXPECT_EQ(colour(0, 1), QColor("#000000"));
    EXPECT_EQ(colour(0, 2), QColor("#4A5B86"));
    EXPECT_EQ(colour(4, 0), QColor("#000000"));
    const QIcon have("images/UIIcons/have.png");
    ASSERT_FALSE(have.isNull());
    // QIcon has no comparison of its own, so the pictures both icons give at 16 pixels are
    // compared.
    EXPECT_EQ(typeNode(0, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage(), have.pixmap(16).toImage());
    EXPECT_NE(typeNode(0, 2).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage(), have.pixmap(16).toImage());

    QSignalSpy clicked(list.get(), &STKTCElementListWidget::clickTreeNode);
    // Floor 2 has one 钢柱, element 4, and no 钢梁. The current type stays while the floor changes,
    // and the 钢梁 node turns from black to grey.
    mainForm->notifyStateListeners(StateFloorSelected, QVariant(), 2);
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1"}));
    EXPECT_EQ(list->elementInfo().elementId, 4);
    EXPECT_EQ(list->elementInfo().floorId, 2);
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_EQ(colour(0, 1), QColor("#4A5B86"));
    EXPECT_EQ(notices(StateElementTypeSelected).last().value1, QVariant(2));
}

TEST_F(ElementList, DeletedDetailsAndElementsFromTheInputTable)
{
    make();
    // A detail row of another floor's element: nothing.
    mainForm->notifyStateListeners(StateDetailDeleted, 4, 99);
    mainForm->notifyStateListeners(StateDetailDeleted, 7, 7);
    EXPECT_EQ(count("Detail"), 7);
    // Detail 2 goes with its two sub-rows and their colours.
    mainForm->notifyStateListeners(StateDetailDeleted, 2, 2);
    EXPECT_EQ(names("Detail", "ElementID == 2", "Part"), QStringList({"柱身"}));
    // Four detail colours exist at first: two on row 2, one on row 3 and one on row 5. Row 2 and
    // its sub-rows take three of them along.
    EXPECT_EQ(count("CellColor", "RecordType = 0"), 1);
    EXPECT_TRUE(project().isModified());

    // An element of another floor or type stays; the current one goes with its node.
    mainForm->notifyStateListeners(StateElementDetailsDeleted, 1, 4);
    // The values here are the floor and the element. Element 4 is on floor 2 and element 3 is of
    // type 2, while the list shows type 1 on floor 1, so both stay and the count is still seven.
    mainForm->notifyStateListeners(StateElementDetailsDeleted, 1, 3);
    EXPECT_EQ(count("Element"), 7);
    emit elements()->clicked(elementNode(0));
    mainForm->notifyStateListeners(StateElementDetailsDeleted, 1, 2);
    EXPECT_EQ(count("Element", "ElementID == 2"), 0);
    EXPECT_EQ(count("Detail", "ElementID == 2"), 0);
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1"}));
    EXPECT_EQ(list->elementInfo().elementId, 1);
}

TEST_F(ElementList, PastedElementIsCopiedOntoItsFloor)
{
    make();
    QSignalSpy refresh(list.get(), &STKTCElementListWidget::refreshTable);
    // Element 2 is pasted onto floor 1, where GZ-1 and GZ-3 stand, so the copy takes the free name
    // GZ-2. The floor arrives as an unsigned number.
    mainForm->notifyStateListeners(StateElementPasted, 2, 1u);
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1", "GZ-3", "GZ-2"}));
    EXPECT_EQ(elements()->currentIndex(), elementNode(2));
    EXPECT_EQ(count("Detail", "ElementID == " + QString::number(list->elementInfo().elementId)), 4);
    EXPECT_EQ(refresh.size(), 1);
}

TEST_F(ElementList, RightPressOpensTheSettings)
{
    make();
    list->resize(420, 360);
    list->show();
    // The test waits for the window before it asks for the row's rectangle, because the mouse
    // events need the real place of the row.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get(), testwait::deadlineMs()));
    const QModelIndex beam = typeNode(0, 1);
    const QRect r = groups()->visualRect(beam);
    QWidget* viewport = groups()->viewport();
    // The events are sent to the window and not to the tree, so the point has to be given in the
    // list's coordinates.
    const QPoint at = viewport->mapTo(list.get(), r.center());
    QString opened;
    whileShown([&](QWidget* w) {
        if (qobject_cast<STKTCSelEleFrm*>(w))
            opened = w->windowTitle();
        // mousePress does not return until the dialog has closed, so the matching release is sent
        // while the dialog is still open.
        QTest::mouseRelease(list->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        static_cast<QDialog*>(w)->reject();
    });
    QTest::mousePress(list->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(opened, "构件类型设置");
    EXPECT_EQ(rootText(), "钢梁");

    opened.clear();
    QTest::mouseClick(list->windowHandle(), Qt::LeftButton, Qt::NoModifier, viewport->mapTo(list.get(), groups()->visualRect(typeNode(0, 0)).center()));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(rootText(), "钢柱");
}

TEST_F(ElementList, TableRowsAndSavedLayout)
{
    make();
    QSignalSpy index(list.get(), &STKTCElementListWidget::setTableIndex);
    list->setElementTreeIndex(1);
    EXPECT_EQ(elements()->currentIndex(), elementNode(1));
    // Two elements give rows 0 and 1, so row 5 is ignored and the current node stays. No index is
    // sent back for either call; otherwise the tree and the table would keep answering each other.
    list->setElementTreeIndex(5);
    EXPECT_EQ(elements()->currentIndex(), elementNode(1));
    EXPECT_TRUE(index.isEmpty());
    // The input table's reload rebuilds the tree from the table.
    table("Element").recordByID(2).setAsString("Name", "GZ-7");
    list->updateTreeName();
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1", "GZ-7"}));

    auto* splitter = list->findChild<QSplitter*>();
    ASSERT_TRUE(splitter);
    list->resize(400, 300);
    // The splitter may adjust the sizes it is given, so the stored bytes are compared with its own
    // saveState and not with 250 and 150. The later sizes move the handle away, so that restoring
    // has something to change.
    splitter->setSizes({250, 150});
    list->saveUIState();
    const QByteArray saved = project().getUserInfoModel().findTable("UIState", "DB").record(0).asVariant("ElementListState").toByteArray();
    EXPECT_EQ(saved, splitter->saveState());
    splitter->setSizes({100, 300});
    list->restoreUIState();
    EXPECT_EQ(splitter->saveState(), saved);
}

// One element in the whole project: every other type and floor is empty. Each
// rebuild after an empty one used to read the index of a freed tree node; freed
// memory is overwritten here, so that such a read fails in any build.
TEST_F(ElementList, EmptyTypesAndFloorsStayReachableWithOneElement)
{
#ifdef __GLIBC__
    mallopt(M_PERTURB, 0xA5);
    // The pointer serves as a scope guard: its deleter turns the overwriting off on each way out,
    // a failed ASSERT included. It holds this because a null pointer would not run the deleter;
    // the fixture is not freed by it.
    const std::unique_ptr<void, void (*)(void*)> perturbed(this, [](void*) { mallopt(M_PERTURB, 0); });
#endif
    for (int id = 2; id <= 7; ++id)
        table("Element").deleteRecord(table("Element").recordByID(id));
    ASSERT_EQ(count("Element"), 1);
    make();
    list->resize(420, 360);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get(), testwait::deadlineMs()));
    auto clickTypeNode = [&](int group, int row) {
        // A row has to be in view to be hit, and scrolling moves it, so the rectangle is taken
        // afterwards.
        groups()->scrollTo(typeNode(group, row));
        const QRect r = groups()->visualRect(typeNode(group, row));
        QTest::mouseClick(groups()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    };
    auto chooseFloor = [&](int floor) { mainForm->notifyStateListeners(StateFloorSelected, QVariant(), floor); };
    EXPECT_EQ(elementNodes(), QStringList({"GZ-1"}));

    // Each step starts where the one before ended. Two empty types in a row rebuild the tree from
    // an already empty one. On floor 2 the type 钢柱 is kept, so going back to floor 1 shows GZ-1
    // without a click on the type.
    const struct Step {
        const char* what;
        std::function<void()> act;
        const char* root;
        QStringList nodes;
    } steps[] = {
        {"empty type", [&] { clickTypeNode(0, 1); }, "钢梁", {}},
        {"another empty type", [&] { clickTypeNode(0, 2); }, "刚架柱", {}},
        {"back to the element", [&] { clickTypeNode(0, 0); }, "钢柱", {"GZ-1"}},
        {"floor without it", [&] { chooseFloor(2); }, "钢柱", {}},
        {"empty type there", [&] { clickTypeNode(0, 1); }, "钢梁", {}},
        {"its type there", [&] { clickTypeNode(0, 0); }, "钢柱", {}},
        {"back to its floor", [&] { chooseFloor(1); }, "钢柱", {"GZ-1"}},
        {"custom type", [&] { clickTypeNode(4, 0); }, "X", {}},
        {"and back", [&] { clickTypeNode(0, 0); }, "钢柱", {"GZ-1"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(rootText(), QString::fromUtf8(s.root));
        EXPECT_EQ(elementNodes(), s.nodes);
    }
    EXPECT_EQ(list->elementInfo().elementId, 1);
    EXPECT_EQ(elements()->currentIndex(), elementNode(0));
    // Choosing the empty type alone would keep element id 1; the click on its root is what sets it
    // to -1.
    clickTypeNode(0, 1);
    emit elements()->clicked(elements()->model()->index(0, 0));
    EXPECT_EQ(list->elementInfo().typeId, 2);
    EXPECT_EQ(list->elementInfo().elementId, -1);
}
