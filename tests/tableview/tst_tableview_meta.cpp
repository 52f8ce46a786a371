/*
 * Compares the meta-objects that moc builds for the view classes with fixed lists of signatures,
 * properties and enums. The walks start at the class's own offset, so inherited members are left
 * out, and the lists keep index order, in which moc puts signals before slots. Adding, renaming or
 * reordering such a member changes its list, so the list here has to change along with the class.
 * Only the last test builds a view, to try the casts by class name.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"

#include <QMetaMethod>

#include "GCustomCommentFrame.h"
#include "GFilterView.h"
#include "GFooterView.h"
#include "TabrixFooterTableView.h"

namespace {

// Other parts of the program connect to these members by name, in this order.
TEST(TableViewMeta, SignalsSlotsAndPropertiesInDeclarationOrder)
{
    // Signatures are in normalised form: a const reference appears as the bare type, such as
    // QModelIndex, while a plain reference keeps its mark, as in bool&. For each default argument
    // moc adds a shorter entry straight after the full one, so giving a slot a default changes
    // this list as much as adding a slot does.
    const QStringList expected{
        "rangeFill(QRect,QRect,bool&)",
        "rangeFill(QModelIndexList,QModelIndexList,int,int,bool&)",
        "expanded(int)",
        "collapsed(int)",
        "onVerticalScrollbarValueChanged(int)",
        "onHorizontalScrollbarValueChanged(int)",
        "onEllipsisButtonClick()",
        "columnNewWidths(GIntList*)",
        "enableFitColWidths(bool)",
        "beforeReset()",
        "doReset()",
        "afterReset()",
        "selectRow(int)",
        "selectColumn(int)",
        "hideRow(int)",
        "hideColumn(int)",
        "showRow(int)",
        "showColumn(int)",
        "resizeRowToContents(int)",
        "resizeRowsToContents()",
        "resizeColumnToContents(int)",
        "resizeColumnsToContents()",
        "sortByColumn(int)",
        "selectColumns(int,int)",
        "selectRows(int,int)",
        "setCurrentIndex(QModelIndex)",
        "setCurrentIndex(int,int)",
        "onScrolled(int)",
        "groupChanged(QVector<int>)",
        "paintTo(QPainter&,QRegion)",
        "setTableCornerbuttonGraphicsEffect(QGraphicsEffect*)",
        "canRowMoved(int,int,bool&)",
        "rowMoved(int,int,int)",
        "canColumnMoved(int,int,bool&)",
        "columnMoved(int,int,int)",
        "rowResized(int,int,int,bool)",
        "columnResized(int,int,int,bool)",
        "columnResized(int,int,int)",
        "rowCountChanged(int,int)",
        "columnCountChanged(int,int)",
        "reBuildTree()",
        "sectionResizing(QPoint,Qt::Orientation,TabrixHeaderView::ResizeState)",
        "dataChanged(QModelIndex,QModelIndex,QVector<int>)",
        "verticalScrollbarValueChanged(int)",
        "horizontalScrollbarValueChanged(int)",
        "_q_selectRow(int)",
        "_q_selectColumn(int)",
        "_q_selectRows(int,int,int,int)",
        "_q_selectColumns(int,int,int,int)",
        "_q_updateSpanInsertedRows(QModelIndex,int,int)",
        "_q_updateSpanInsertedColumns(QModelIndex,int,int)",
        "_q_updateSpanRemovedRows(QModelIndex,int,int)",
        "_q_updateSpanRemovedColumns(QModelIndex,int,int)",
        "_q_updateHorizonMultiHeaderView(int,int,int,bool)",
        "_q_updateHorizonMultiHeaderView(int,int,int)",
        "writeComment(QString)",
        "onDrawComment(QModelIndex,bool&)",
        "resetCommentPosition(bool,int,int)",
        "resetCommentPosition(bool,int)",
        "resetCommentPosition(bool)",
        "resetCommentPosition()",
    };
    const QMetaObject &meta = TabrixTableView::staticMetaObject;
    // The first own index equals the base's method count only when no class with signals or slots
    // stands between the two. One put in between would move every index that follows.
    EXPECT_EQ(meta.methodOffset(), TabrixAbstractItemView::staticMetaObject.methodCount());
    QStringList found;
    // Indexes below the offset belong to the base classes, so the walk begins there and not at 0.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        found << QString::fromLatin1(meta.method(i).methodSignature());
    // Joined into one std::string with line breaks, because googletest prints a line by line
    // difference for such strings, which shows the one changed signature in a long list.
    EXPECT_EQ(found.join("\n").toStdString(), expected.join("\n").toStdString());

    // Properties are numbered apart from methods, with an offset and count of their own.
    QStringList properties;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        properties << QString::fromLatin1(meta.property(i).name());
    EXPECT_EQ(properties.join(",").toStdString(), QStringList({"showGrid", "gridStyle", "sortingEnabled", "wordWrap", "cornerButtonEnabled",
                                       "fixedRowCount", "fixedColCount"}).join(",").toStdString());
}

// Returns the signatures a class declares itself, in index order, by the same walk as in the test
// above. A slot that a class declares again to override its base is included, because moc records
// it once more for that class. A class that adds nothing gives an empty list.
QStringList methodsOf(const QMetaObject &meta)
{
    QStringList found;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        found << QString::fromLatin1(meta.method(i).methodSignature());
    return found;
}

TEST(TableViewMeta, ItemViewSignalsSlotsPropertiesAndEnums)
{
    // Types stand as they are spelled in the declaration: MoveReason has no class in front of it,
    // while TabrixAbstractItemView::CursorAction has. moc does not resolve names, and connections
    // by name compare this text, so a type that is merely spelled differently counts as another
    // signature.
    const QStringList expected{
        "pressed(QModelIndex)", "clicked(QModelIndex)", "doubleClicked(QModelIndex)", "activated(QModelIndex)",
        "entered(QModelIndex)", "viewportEntered()",
        "onQueryImageRatioMode(QModelIndex,TabrixDefaultItemDelegate::GAspectRatioMode&)",
        "onQueryFloatOrDoubleViewFormat(QModelIndex,QString&)",
        "onQueryIndexDataType(QModelIndex,TabrixDefaultItemDelegate::GDataType&)",
        "onCommitEditor(QModelIndex,QVariant,bool&)", "onCloseEditor(QModelIndex,QVariant,bool&)",
        "onPressEnter(TabrixAbstractItemView::CursorAction&)",
        "onbeforeMoveCurrent(QModelIndex,QModelIndex,QItemSelectionModel::SelectionFlags&,MoveReason,bool&)",
        "onAfterMoveCurrent(QModelIndex,QModelIndex,QItemSelectionModel::SelectionFlags&,MoveReason)",
        "canShowComment(QModelIndex,bool&)", "onEditorCanCopy(bool)", "onEditorCanCut(bool)",
        "onEditorCanPaste(bool)", "onEditorCanDelete(bool)", "isInEditing(bool)", "onEditorCopy()", "onEditorCut()",
        "onEditorPaste()", "onEditorDelete()",
        "reset()", "beforeReset()", "doReset()", "afterReset()", "setRootIndex(QModelIndex)", "doItemsLayout()",
        "selectAll()", "edit(QModelIndex)", "closeAndCommitData(QModelIndex,bool)", "closeAndCommitData(QModelIndex)",
        "checkCommitDataAndCloseEditor(QModelIndex,bool&)", "clearSelection()", "setCurrentIndex(QModelIndex)",
        "scrollToTop()", "scrollToBottom()", "update(QModelIndex)", "commitDataAndCloseEditor()",
        "indexIsFocus(QModelIndex)", "resetEnterState()", "dragSelectingState()", "showToolTip(QModelIndex)",
        "editorCopy()", "editorCut()", "editorPaste()", "editorDelete()",
        "dataChanged(QModelIndex,QModelIndex,QVector<int>)", "dataChanged(QModelIndex,QModelIndex)",
        "rowsInserted(QModelIndex,int,int)", "rowsAboutToBeRemoved(QModelIndex,int,int)",
        "selectionChanged(QItemSelection,QItemSelection)", "currentChanged(QModelIndex,QModelIndex)",
        "updateEditorData()", "updateEditorGeometries()", "updateGeometries()", "verticalScrollbarAction(int)",
        "horizontalScrollbarAction(int)", "verticalScrollbarValueChanged(int)", "horizontalScrollbarValueChanged(int)",
        "closeEditor(QWidget*,QAbstractItemDelegate::EndEditHint)", "commitData(QWidget*)",
        "checkCommitData(QWidget*,bool&)", "editorDestroyed(QObject*)", "doSelectionChanged()",
        "doEditorCopyAvailable(bool)", "doCursorPositionChanged()", "doCursorPositionChanged(int,int)",
        "_q_columnsAboutToBeRemoved(QModelIndex,int,int)", "_q_columnsRemoved(QModelIndex,int,int)",
        "_q_columnsInserted(QModelIndex,int,int)", "_q_rowsInserted(QModelIndex,int,int)",
        "_q_rowsRemoved(QModelIndex,int,int)", "_q_modelDestroyed()", "_q_layoutChanged()", "_q_headerDataChanged()",
    };
    const QMetaObject &meta = TabrixAbstractItemView::staticMetaObject;
    // className() returns a character pointer, so the text is compared and not the address.
    EXPECT_STREQ(meta.className(), "TabrixAbstractItemView");
    EXPECT_EQ(methodsOf(meta).join("\n").toStdString(), expected.join("\n").toStdString());

    QStringList properties;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        properties << QString::fromLatin1(meta.property(i).name());
    // Adjacent literals join into one string, so a comma at a break has to stand inside the
    // quotes.
    EXPECT_EQ(properties.join(",").toStdString(),
              std::string("autoScroll,autoScrollMargin,editTriggers,tabKeyNavigation,showDropIndicator,dragEnabled,"
                          "dragDropOverwriteMode,dragDropMode,defaultDropAction,alternatingRowColors,selectionMode,"
                          "selectionBehavior,iconSize,textElideMode,verticalScrollMode,horizontalScrollMode"));
    QStringList enums;
    // A flag type is listed under the name it was registered with, which is why EditTriggers
    // stands in the plural among the enums.
    for (int i = meta.enumeratorOffset(); i < meta.enumeratorCount(); ++i)
        enums << QString::fromLatin1(meta.enumerator(i).name());
    EXPECT_EQ(enums.join(",").toStdString(),
              std::string("SelectionMode,SelectionBehavior,ScrollHint,EditTriggers,ScrollMode,DragDropMode"));
}

// columnResized appears for the filter view and again for the footer view, although the table view
// lists it too: each class declares it as a slot of its own. Dropping one of these declarations
// would shorten that class's list even though the inherited slot could still be called by name.
TEST(TableViewMeta, FilterAndFooterViewsDeclareTheirOwnMembers)
{
    // The parentheses around the braced list keep the preprocessor from splitting it at its commas
    // into several macro arguments.
    EXPECT_EQ(methodsOf(TabrixFilterTableView::staticMetaObject),
              (QStringList{"onFilterData(int)", "changeViewItemsForFilter(int)", "columnResized(int,int,int,bool)",
                           "columnResized(int,int,int)"}));
    EXPECT_EQ(methodsOf(TabrixFooterTableView::staticMetaObject),
              (QStringList{"beforeReset()", "doReset()", "afterReset()", "currentChanged(QModelIndex,QModelIndex)",
                           "columnResized(int,int,int,bool)", "columnResized(int,int,int)",
                           "setCurrentIndex(QModelIndex)", "setCurrentIndexForFooter(QModelIndex)"}));
    EXPECT_EQ(methodsOf(GFilterView::staticMetaObject),
              (QStringList{"onFilterChanged(int)", "onQueryFilterWidget(int)", "resizeSection(int,int,int)",
                           "moveSection(int,int,int)", "filterChanged()", "hideHiddenSection(int)",
                           "filterDataChanged(QModelIndex,QModelIndex)", "initFilterWidget()"}));
    EXPECT_EQ(methodsOf(GFooterView::staticMetaObject),
              (QStringList{"currentIndexChanged(QModelIndex)", "resizeSection(int,int,int)", "moveSection(int,int,int)",
                           "setOffset(int)", "currentChanged(QModelIndex,QModelIndex)"}));
    // An overloaded name has one entry for each argument list, as move has here; a connection by
    // name picks among them by the argument types.
    EXPECT_EQ(methodsOf(GCustomCommentFrame::staticMetaObject),
              (QStringList{"textChanged(QString)", "editFocusOut()", "hide()", "show(bool)", "show()", "move(int,int)",
                           "move(QPoint)", "move(QModelIndex)", "setCommentText(QString)", "commentText()"}));
}

TEST(TableViewMeta, CastsAnswerTheirOwnAndTheBaseNames)
{
    TableFixture f;
    // qt_metacast returns the address of the named class's part of the object. The expected side
    // therefore casts to TabrixTableView first: going straight from the test's subclass to void *
    // would give the start of the whole object, which need not be the same address.
    EXPECT_EQ(f.view->qt_metacast("TabrixTableView"), static_cast<void *>(static_cast<TabrixTableView *>(f.view)));
    // A name that is not the class's own is handed on to the base's qt_metacast, so the base name
    // has to give a pointer too; a name unknown along the whole chain gives null.
    EXPECT_NE(f.view->qt_metacast("TabrixAbstractItemView"), nullptr);
}

} // namespace
