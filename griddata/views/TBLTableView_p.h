#ifndef GRIDDATA_TBLTABLEVIEW_P_H
#define GRIDDATA_TBLTABLEVIEW_P_H

#include <QHash>
#include <QPointer>
#include <QVector>

#include "TBLRecord.h"
#include "TBLTableView.h"
#include "TabrixFooterTableView_p.h"

class GCustomCommentFrame;

class TBLTableViewPrivate : public TabrixFooterTableViewPrivate
{
public:
    ~TBLTableViewPrivate() override;
    void init(TBLTableView* q);

    TBLDataSourceModel* dataSourceModel = nullptr;
    // The model whose signals this view is connected to.
    QPointer<QAbstractItemModel> connectedModel;
    bool changingCurrent = false;
    // The data source model's current cell moving this view's, while connected.
    QMetaObject::Connection followCurrent;
    bool settingModel = false;

    // The cell of each open comment frame, noted while the tree is valid so that
    // a typed comment can be written back after a rebuild.
    struct CommentCell
    {
        TBLRecord record;
        int column = 0;
    };
    QHash<GCustomCommentFrame*, CommentCell> commentCells;

    // The records of the selected rows, kept until the selection, the rows or
    // the models change: the input rows ask for them several times per edit.
    struct SelectedRecords
    {
        QPointer<QItemSelectionModel> selection;
        QPointer<QAbstractItemModel> model;
        QPointer<TBLDataSourceModel> data;
        QVector<QMetaObject::Connection> connections;
        QList<TBLRecord> records;
        bool valid = false;
        // Row, column and layout changes of the models, counted.
        quint64 structureChanges = 0;
        // The node of the top row selectRecord() left selected alone and whole,
        // until the selection, the rows or the columns change.
        TBLCustomRowNode* ownNode = nullptr;
        // The records were read by selectRecord() and not yet asked for.
        bool readAhead = false;
    };
    mutable SelectedRecords selected;

    // The row selectRecord() makes current and the node it shows there, while
    // it does so; the count of row changes then tells whether the row still does.
    struct PlacedRow
    {
        TBLCustomRowNode* node = nullptr;
        int row = -1;
        quint64 structureChanges = 0;
        const QAbstractItemModel* model = nullptr;
        const TBLDataSourceModel* data = nullptr;
    };
    PlacedRow placing;
};

#endif
