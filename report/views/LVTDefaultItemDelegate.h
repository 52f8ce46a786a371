#ifndef LVT_LVTDEFAULTITEMDELEGATE_H
#define LVT_LVTDEFAULTITEMDELEGATE_H

#include "TBXDefaultItemDelegate.h"

// The cell delegate of result views: after a cell's background it lets the
// water mark ("before") and the cell's own picture ("after") draw into the cell.
class LVTDefaultItemDelegate : public TabrixDefaultItemDelegate
{
    Q_OBJECT
public:
    // The wrap mode result cells use: break anywhere, as the pages were measured.
    static const int kWrapAnywhere = 3;

    explicit LVTDefaultItemDelegate(QObject* parent = nullptr);

    void drawBackground(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

signals:
    void onBeforeDrawCellBackImage(QPainter* painter, QRect rect, QModelIndex index);
    void onAfterDrawCellBackImage(QPainter* painter, QRect rect, QModelIndex index);
};

#endif
