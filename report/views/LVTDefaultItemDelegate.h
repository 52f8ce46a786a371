#ifndef LVT_LVTDEFAULTITEMDELEGATE_H
#define LVT_LVTDEFAULTITEMDELEGATE_H

#include <QRect>
#include <QTransform>

#include "TBXDefaultItemDelegate.h"

// The cell delegate of result views: after a cell's background it lets the
// water mark ("before") and the cell's own picture ("after") draw into the cell.
// A figure wider than its cell is drawn smaller until it fits, never cut.
class LVTDefaultItemDelegate : public TabrixDefaultItemDelegate
{
    Q_OBJECT
public:
    // The wrap mode result cells use: break anywhere, as the pages were measured.
    static const int kWrapAnywhere = 3;

    explicit LVTDefaultItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBackground(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

    // The factor a cell's figure is drawn at so that all of it fits the cell's
    // text room (1 for a text that is no figure, or a figure that fits).
    qreal figureScale(const QStyleOptionViewItem& option, const QModelIndex& index) const;

signals:
    void onBeforeDrawCellBackImage(QPainter* painter, QRect rect, QModelIndex index);
    void onAfterDrawCellBackImage(QPainter* painter, QRect rect, QModelIndex index);

private:
    void drawCellBackground(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // While a shrunk figure is painted: the cell as it is on the paper.
    mutable bool m_shrunk = false;
    mutable QRect m_cell;
    mutable QTransform m_paperTransform;
};

#endif
