#ifndef GRIDDATA_TBLTABLEVIEW_P_H
#define GRIDDATA_TBLTABLEVIEW_P_H

#include <QHash>
#include <QPointer>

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
    bool settingModel = false;

    // The cell of each open comment frame, noted while the tree is valid so that
    // a typed comment can be written back after a rebuild.
    struct CommentCell
    {
        TBLRecord record;
        int column = 0;
    };
    QHash<GCustomCommentFrame*, CommentCell> commentCells;
};

#endif
