#ifndef LVT_LVTBASETABLEVIEW_P_H
#define LVT_LVTBASETABLEVIEW_P_H

#include "LVTBaseTableView.h"
#include "TBXTableView_p.h"

class LVTBaseGridDataSource;

// Private part of the result views: the outline operations over view rows, which
// derived parts answer from their grid's levels, and the cell painter that draws the outline.
class LVTBaseTableViewPrivate : public TabrixTableViewPrivate
{
public:
    virtual bool hasParent(int row) const;
    virtual bool hasChildren(int row) const;
    virtual bool hasNextSibling(int row, int column) const;
    virtual bool isExpanded(int row) const;
    virtual int parentRow(int row) const;
    virtual int level(int row) const;
    // Rows above the outline (the grid's fixed rows), where a parent is never looked for.
    virtual bool isTitleRow(int row) const;

    void drawCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) override;

    LVTBaseGridDataSource* dataSource = nullptr;
    int outlineColumn = 1;

private:
    void drawOutlineCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index);
};

#endif
