#ifndef GRIDDATA_TBLTABLEVIEW_P_H
#define GRIDDATA_TBLTABLEVIEW_P_H

#include <exception>

#include <QHash>
#include <QPointer>
#include <QVector>

#include "TBLRecord.h"
#include "TBLTableView.h"
#include "TabrixFooterTableView_p.h"

class GCustomCommentFrame;

namespace tblview {

// Clears a guard flag on every way out, exceptions included.
struct GuardFlag
{
    explicit GuardFlag(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~GuardFlag() { m_flag = false; }
    bool& m_flag;
};

// A failure the view survives, told on the log.
void warnFailure(const char* what, const std::exception& e);

} // namespace tblview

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
    // They are read again after forget(), the one way they stop standing for
    // the selection: the view's selectionChanged(), an empty selection (a reset
    // of the selection model tells nobody), another model or selection model,
    // and rowsChanged(), which every row, column, reset and layout signal of the
    // shown and the data source models calls. A change that reaches none of
    // them must keep the rows' records: a data change leaves each row's record.
    struct SelectedRecords
    {
        void forget()
        {
            valid = false;
            ownNode = nullptr;
        }
        void rowsChanged()
        {
            forget();
            ++structureChanges;
        }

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
