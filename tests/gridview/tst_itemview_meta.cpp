// The view's meta-object interface: other components connect to it by name.

#include "GridTestView.h"

#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <gtest/gtest.h>

namespace {

// One expected entry of the meta-object. The signature is in Qt's normalized form: a const
// reference such as const QModelIndex & is written as a plain type, while a changeable one keeps
// its &, as in bool&.
struct MethodRow
{
    const char *signature;
    QMetaMethod::MethodType type;
    QMetaMethod::Access access;
    const char *returnType;
};

// Short names keep the table readable. The access column counts for slots; in signal rows it is
// not compared.
const QMetaMethod::MethodType S = QMetaMethod::Signal;
const QMetaMethod::MethodType L = QMetaMethod::Slot;
const QMetaMethod::Access Pub = QMetaMethod::Public;
const QMetaMethod::Access Pro = QMetaMethod::Protected;
const QMetaMethod::Access Pri = QMetaMethod::Private;

// The order of the rows matters, since row i is compared with the method at offset i: signals come
// first, then public, protected and private slots. A slot with a default argument appears twice,
// full form first, as with closeAndCommitData(QModelIndex,bool) and
// closeAndCommitData(QModelIndex). A new signal or slot needs its row at the matching place, or
// every row after it is compared with the wrong method.
const MethodRow kMethods[] = {
    {"pressed(QModelIndex)", S, Pub, "void"},
    {"clicked(QModelIndex)", S, Pub, "void"},
    {"doubleClicked(QModelIndex)", S, Pub, "void"},
    {"activated(QModelIndex)", S, Pub, "void"},
    {"entered(QModelIndex)", S, Pub, "void"},
    {"viewportEntered()", S, Pub, "void"},
    {"onQueryImageRatioMode(QModelIndex,TabrixDefaultItemDelegate::GAspectRatioMode&)", S, Pub, "void"},
    {"onQueryFloatOrDoubleViewFormat(QModelIndex,QString&)", S, Pub, "void"},
    {"onQueryIndexDataType(QModelIndex,TabrixDefaultItemDelegate::GDataType&)", S, Pub, "void"},
    {"onCommitEditor(QModelIndex,QVariant,bool&)", S, Pub, "void"},
    {"onCloseEditor(QModelIndex,QVariant,bool&)", S, Pub, "void"},
    {"onPressEnter(TabrixAbstractItemView::CursorAction&)", S, Pub, "void"},
    {"onbeforeMoveCurrent(QModelIndex,QModelIndex,QItemSelectionModel::SelectionFlags&,MoveReason,bool&)", S, Pub, "void"},
    {"onAfterMoveCurrent(QModelIndex,QModelIndex,QItemSelectionModel::SelectionFlags&,MoveReason)", S, Pub, "void"},
    {"canShowComment(QModelIndex,bool&)", S, Pub, "void"},
    {"onEditorCanCopy(bool)", S, Pub, "void"},
    {"onEditorCanCut(bool)", S, Pub, "void"},
    {"onEditorCanPaste(bool)", S, Pub, "void"},
    {"onEditorCanDelete(bool)", S, Pub, "void"},
    {"isInEditing(bool)", S, Pub, "void"},
    {"onEditorCopy()", S, Pub, "void"},
    {"onEditorCut()", S, Pub, "void"},
    {"onEditorPaste()", S, Pub, "void"},
    {"onEditorDelete()", S, Pub, "void"},
    {"reset()", L, Pub, "void"},
    {"beforeReset()", L, Pub, "void"},
    {"doReset()", L, Pub, "void"},
    {"afterReset()", L, Pub, "void"},
    {"setRootIndex(QModelIndex)", L, Pub, "void"},
    {"doItemsLayout()", L, Pub, "void"},
    {"selectAll()", L, Pub, "void"},
    {"edit(QModelIndex)", L, Pub, "void"},
    {"closeAndCommitData(QModelIndex,bool)", L, Pub, "void"},
    {"closeAndCommitData(QModelIndex)", L, Pub, "void"},
    {"checkCommitDataAndCloseEditor(QModelIndex,bool&)", L, Pub, "void"},
    {"clearSelection()", L, Pub, "void"},
    {"setCurrentIndex(QModelIndex)", L, Pub, "void"},
    {"scrollToTop()", L, Pub, "void"},
    {"scrollToBottom()", L, Pub, "void"},
    {"update(QModelIndex)", L, Pub, "void"},
    {"commitDataAndCloseEditor()", L, Pub, "void"},
    {"indexIsFocus(QModelIndex)", L, Pub, "bool"},
    {"resetEnterState()", L, Pub, "void"},
    {"dragSelectingState()", L, Pub, "bool"},
    {"showToolTip(QModelIndex)", L, Pub, "void"},
    {"editorCopy()", L, Pub, "void"},
    {"editorCut()", L, Pub, "void"},
    {"editorPaste()", L, Pub, "void"},
    {"editorDelete()", L, Pub, "void"},
    {"dataChanged(QModelIndex,QModelIndex,QVector<int>)", L, Pro, "void"},
    {"dataChanged(QModelIndex,QModelIndex)", L, Pro, "void"},
    {"rowsInserted(QModelIndex,int,int)", L, Pro, "void"},
    {"rowsAboutToBeRemoved(QModelIndex,int,int)", L, Pro, "void"},
    {"selectionChanged(QItemSelection,QItemSelection)", L, Pro, "void"},
    {"currentChanged(QModelIndex,QModelIndex)", L, Pro, "void"},
    {"updateEditorData()", L, Pro, "void"},
    {"updateEditorGeometries()", L, Pro, "void"},
    {"updateGeometries()", L, Pro, "void"},
    {"verticalScrollbarAction(int)", L, Pro, "void"},
    {"horizontalScrollbarAction(int)", L, Pro, "void"},
    {"verticalScrollbarValueChanged(int)", L, Pro, "void"},
    {"horizontalScrollbarValueChanged(int)", L, Pro, "void"},
    {"closeEditor(QWidget*,QAbstractItemDelegate::EndEditHint)", L, Pro, "void"},
    {"commitData(QWidget*)", L, Pro, "void"},
    {"checkCommitData(QWidget*,bool&)", L, Pro, "void"},
    {"editorDestroyed(QObject*)", L, Pro, "void"},
    {"doSelectionChanged()", L, Pro, "void"},
    {"doEditorCopyAvailable(bool)", L, Pro, "void"},
    {"doCursorPositionChanged()", L, Pro, "void"},
    {"doCursorPositionChanged(int,int)", L, Pro, "void"},
    {"_q_columnsAboutToBeRemoved(QModelIndex,int,int)", L, Pri, "void"},
    {"_q_columnsRemoved(QModelIndex,int,int)", L, Pri, "void"},
    {"_q_columnsInserted(QModelIndex,int,int)", L, Pri, "void"},
    {"_q_rowsInserted(QModelIndex,int,int)", L, Pri, "void"},
    {"_q_rowsRemoved(QModelIndex,int,int)", L, Pri, "void"},
    {"_q_modelDestroyed()", L, Pri, "void"},
    {"_q_layoutChanged()", L, Pri, "void"},
    {"_q_headerDataChanged()", L, Pri, "void"},
};

// The type is the text that the meta-object reports, so the view's own enumerations stand without
// a class name, while Qt::DropAction keeps its prefix.
struct PropertyRow
{
    const char *name;
    const char *type;
};

// Compared by position like the methods, so a property that is added or moved in the class must be
// added or moved here as well.
const PropertyRow kProperties[] = {
    {"autoScroll", "bool"},
    {"autoScrollMargin", "int"},
    {"editTriggers", "EditTriggers"},
    {"tabKeyNavigation", "bool"},
    {"showDropIndicator", "bool"},
    {"dragEnabled", "bool"},
    {"dragDropOverwriteMode", "bool"},
    {"dragDropMode", "DragDropMode"},
    {"defaultDropAction", "Qt::DropAction"},
    {"alternatingRowColors", "bool"},
    {"selectionMode", "SelectionMode"},
    {"selectionBehavior", "SelectionBehavior"},
    {"iconSize", "QSize"},
    {"textElideMode", "Qt::TextElideMode"},
    {"verticalScrollMode", "ScrollMode"},
    {"horizontalScrollMode", "ScrollMode"},
};

// Names the base class on purpose: the meta-object of GridTestView would list its own members and
// not the ones under test.
const QMetaObject &meta()
{
    return TabrixAbstractItemView::staticMetaObject;
}

} // namespace

// Fixes the string-based interface that SIGNAL and SLOT connections and invokeMethod rely on. A
// renamed slot or a changed argument type still compiles there and fails at run time, which this
// test turns into a visible failure.
TEST(ItemViewMetaObject, MethodsAreDeclaredInTheAgreedOrderWithTheirAccess)
{
    const QMetaObject &mo = meta();
    EXPECT_STREQ(mo.className(), "TabrixAbstractItemView");
    EXPECT_STREQ(mo.superClass()->className(), "QAbstractScrollArea");
    const int count = int(sizeof(kMethods) / sizeof(kMethods[0]));
    // methodCount includes inherited methods and methodOffset is how many of those there are, so
    // the difference is what the class itself adds. It must be an assertion, because the loop
    // would otherwise index the table or the meta-object with numbers that do not match.
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), count);
    for (int i = 0; i < count; ++i) {
        const QMetaMethod method = mo.method(mo.methodOffset() + i);
        // Adds the row number to each failure message, since the checks themselves do not say
        // which row they belong to.
        SCOPED_TRACE(i);
        EXPECT_EQ(method.methodSignature(), QByteArray(kMethods[i].signature));
        EXPECT_EQ(method.methodType(), kMethods[i].type);
        // Access is compared for slots alone, where protected and private entries occur.
        if (kMethods[i].type == QMetaMethod::Slot) {
            EXPECT_EQ(method.access(), kMethods[i].access);
        }
        EXPECT_STREQ(method.typeName(), kMethods[i].returnType);
    }
}

// Checks names, types and order, and that each property can be read, written, shown in a designer,
// scripted and stored.
TEST(ItemViewMetaObject, PropertiesAreReadWriteAndStored)
{
    const QMetaObject &mo = meta();
    const int count = int(sizeof(kProperties) / sizeof(kProperties[0]));
    // As with the methods, the offset skips what the base classes declare. A differing count stops
    // the test before any row is read.
    ASSERT_EQ(mo.propertyCount() - mo.propertyOffset(), count);
    for (int i = 0; i < count; ++i) {
        const QMetaProperty property = mo.property(mo.propertyOffset() + i);
        SCOPED_TRACE(kProperties[i].name);
        EXPECT_STREQ(property.name(), kProperties[i].name);
        EXPECT_STREQ(property.typeName(), kProperties[i].type);
        EXPECT_TRUE(property.isReadable());
        EXPECT_TRUE(property.isWritable());
        EXPECT_TRUE(property.isDesignable());
        EXPECT_TRUE(property.isScriptable());
        EXPECT_TRUE(property.isStored());
    }
}

// Pins the enumerations by number as well as by name, because code that stores or passes them as
// integers breaks when a value shifts.
TEST(ItemViewMetaObject, RegistersSixEnumerationsWithQtValues)
{
    struct EnumRow
    {
        const char *name;
        // True for EditTriggers alone: its values can be combined, and it is registered under the
        // name of the flags type.
        bool isFlag;
        QVector<std::pair<const char *, int>> keys;
    };
    // Follows the order of registration. The trigger values are separate bits, and AllEditTriggers
    // is their sum: 1 + 2 + 4 + 8 + 16 = 31.
    const QVector<EnumRow> rows = {
        {"SelectionMode", false, {{"NoSelection", 0}, {"SingleSelection", 1}, {"MultiSelection", 2},
                                  {"ExtendedSelection", 3}, {"ContiguousSelection", 4}}},
        {"SelectionBehavior", false, {{"SelectItems", 0}, {"SelectRows", 1}, {"SelectColumns", 2}}},
        {"ScrollHint", false, {{"EnsureVisible", 0}, {"PositionAtTop", 1}, {"PositionAtBottom", 2},
                               {"PositionAtCenter", 3}}},
        {"EditTriggers", true, {{"NoEditTriggers", 0}, {"CurrentChanged", 1}, {"DoubleClicked", 2},
                                {"SelectedClicked", 4}, {"EditKeyPressed", 8}, {"AnyKeyPressed", 16},
                                {"AllEditTriggers", 31}}},
        {"ScrollMode", false, {{"ScrollPerItem", 0}, {"ScrollPerPixel", 1}}},
        {"DragDropMode", false, {{"NoDragDrop", 0}, {"DragOnly", 1}, {"DropOnly", 2}, {"DragDrop", 3},
                                 {"InternalMove", 4}}},
    };
    const QMetaObject &mo = meta();
    // An enumeration that is newly registered fails here until it gets a row, and the loop below
    // never runs past the list.
    ASSERT_EQ(mo.enumeratorCount() - mo.enumeratorOffset(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QMetaEnum e = mo.enumerator(mo.enumeratorOffset() + i);
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(e.name(), rows[i].name);
        EXPECT_EQ(e.isFlag(), rows[i].isFlag);
        // A missing or extra key stops the test before the key loop could read beyond the expected
        // list.
        ASSERT_EQ(e.keyCount(), rows[i].keys.size());
        for (int k = 0; k < e.keyCount(); ++k) {
            EXPECT_STREQ(e.key(k), rows[i].keys[k].first);
            EXPECT_EQ(e.value(k), rows[i].keys[k].second);
        }
    }
}

TEST(ItemViewMetaObject, CastsByClassNameAndReachesSlotsThroughOverrides)
{
    GridTestView view;
    // The object is a GridTestView, so the cast has to climb to its base class by name and still
    // return the address of the same object.
    EXPECT_EQ(view.qt_metacast("TabrixAbstractItemView"), static_cast<void *>(&view));
    // Declared after the view and so destroyed before it; the view outlives its model for a moment
    // at the end of the test.
    QStandardItemModel model(3, 3);
    view.setModel(&model);
    // A model's two-argument dataChanged reaches the view's slot with an empty role list.
    EXPECT_TRUE(QObject::connect(&model, SIGNAL(dataChanged(QModelIndex,QModelIndex)), &view,
                                 SLOT(dataChanged(QModelIndex,QModelIndex))));
    // Starts as true, so the false that follows must have been returned by the slot.
    bool result = true;
    EXPECT_TRUE(QMetaObject::invokeMethod(&view, "dragSelectingState", Q_RETURN_ARG(bool, result)));
    EXPECT_FALSE(result);
    // A state other than NoState is not enough: the slot must answer false while editing and true
    // for DragSelectingState.
    view.setState(TabrixAbstractItemView::EditingState);
    QMetaObject::invokeMethod(&view, "dragSelectingState", Q_RETURN_ARG(bool, result));
    EXPECT_FALSE(result);
    view.setState(TabrixAbstractItemView::DragSelectingState);
    QMetaObject::invokeMethod(&view, "dragSelectingState", Q_RETURN_ARG(bool, result));
    EXPECT_TRUE(result);
}
