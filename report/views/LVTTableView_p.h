#ifndef LVT_LVTTABLEVIEW_P_H
#define LVT_LVTTABLEVIEW_P_H

#include "LVTBaseTableView_p.h"

struct ILVTPrevMatrix2;

// The outline of a page view comes from its result grid's row levels and states.
class LVTTableViewPrivate : public LVTBaseTableViewPrivate
{
public:
    ILVTPrevMatrix2* grid() const;

    bool hasChildren(int row) const override;
    bool isExpanded(int row) const override;
    int level(int row) const override;
    bool isTitleRow(int row) const override;

    void drawAndClipSpans(const QRegion& area, QPainter* painter, const QStyleOptionViewItem& option,
                          QBitArray* drawn, int firstVisualRow, int lastVisualRow, int firstVisualColumn,
                          int lastVisualColumn) override;

    // Lines of printed spans; drawn with the edge lines, after the cells that would cover them.
    QVector<QRect> spanLines;
};

#endif
