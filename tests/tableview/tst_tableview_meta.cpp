#include <gtest/gtest.h>

#include "TableTestSupport.h"

#include <QMetaMethod>

namespace {

// Other parts of the program connect to these members by name, in this order.
TEST(TableViewMeta, SignalsSlotsAndPropertiesInDeclarationOrder)
{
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
    EXPECT_EQ(meta.methodOffset(), TabrixAbstractItemView::staticMetaObject.methodCount());
    QStringList found;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        found << QString::fromLatin1(meta.method(i).methodSignature());
    EXPECT_EQ(found.join("\n").toStdString(), expected.join("\n").toStdString());

    QStringList properties;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        properties << QString::fromLatin1(meta.property(i).name());
    EXPECT_EQ(properties.join(",").toStdString(), QStringList({"showGrid", "gridStyle", "sortingEnabled", "wordWrap", "cornerButtonEnabled",
                                       "fixedRowCount", "fixedColCount"}).join(",").toStdString());
}

} // namespace
