// Outline rows of a page view from its result grid, and the span lines of PDF output.

#include "LVTTableView_p.h"

#include "LVTDataSourceModel.h"
#include "LVTGridDataSource.h"
#include "LVTTableView.h"
#include "lvtengine/LVTPrevIntf.h"

#include <QPainter>

ILVTPrevMatrix2* LVTTableViewPrivate::grid() const
{
    auto* source = dynamic_cast<LVTGridDataSource*>(dataSource);
    return source ? source->grid() : nullptr;
}

int LVTTableViewPrivate::level(int row) const
{
    ILVTPrevMatrix2* g = grid();
    if (!g || row < 0 || row >= g->rowCount())
        return -1;
    return g->rowLevel(row);
}

bool LVTTableViewPrivate::hasParent(int row) const
{
    return level(row) > 0;
}

bool LVTTableViewPrivate::hasChildren(int row) const
{
    ILVTPrevMatrix2* g = grid();
    if (!g || row < 0 || row + 1 >= g->rowCount())
        return false;
    return g->rowLevel(row + 1) == g->rowLevel(row) + 1;
}

bool LVTTableViewPrivate::isExpanded(int row) const
{
    ILVTPrevMatrix2* g = grid();
    return g && row >= 0 && row < g->rowCount() && g->rowState(row);
}

int LVTTableViewPrivate::parentRow(int row) const
{
    ILVTPrevMatrix2* g = grid();
    const int own = level(row);
    if (!g || own <= 0)
        return -1;
    for (int up = row - 1; up >= g->fixedRows() && up >= 0; --up)
        if (g->rowLevel(up) == own - 1)
            return up;
    return -1;
}

bool LVTTableViewPrivate::hasNextSibling(int row, int column) const
{
    ILVTPrevMatrix2* g = grid();
    const int own = level(row);
    if (!g || !treeMode || own <= 0 || row + 1 >= g->rowCount() || column < 0 || column >= g->colCount())
        return false;
    const int merge = g->cell(column, row)->mergeId();
    for (int next = row + 1; next < g->rowCount(); ++next) {
        const int id = g->cell(column, next)->mergeId();
        if (merge != 0 && id == merge)
            continue;
        const int l = g->rowLevel(next);
        if (l < own)
            return false;
        if (l == own && g->rowHeight(next) != 0)
            return true;
    }
    return false;
}

void LVTTableViewPrivate::drawAndClipSpans(const QRegion& area, QPainter* painter, const QStyleOptionViewItem& option,
                                           QBitArray* drawn, int firstVisualRow, int lastVisualRow,
                                           int firstVisualColumn, int lastVisualColumn)
{
    LVTBaseTableViewPrivate::drawAndClipSpans(area, painter, option, drawn, firstVisualRow, lastVisualRow,
                                              firstVisualColumn, lastVisualColumn);
    if (!LVTTableView::pdfRendering() || !showGrid)
        return;
    // Printed spans lose the shared lines above and below them; draw those again.
    const QRegion clip = painter->clipRegion();
    const bool clipped = painter->hasClipping();
    painter->setClipping(false);
    for (TabrixTableSpan* span : spans.all()) {
        const QModelIndex index = model->index(span->top, span->left, root);
        const int bottom = (index.data(LVTDataSourceModel::BorderRole).toInt() >> 8) & 0xff;
        if (!index.isValid() || bottom == 0)
            continue;
        const QRect rect = visualSpanRect(*span).translated(scrollDelayOffset);
        const int width = qMax(bottom, gridLineWidth);
        painter->fillRect(QRect(rect.left(), rect.top() - 1 - width / 2, rect.width() + 1, width), boundLineColor);
        painter->fillRect(QRect(rect.left(), rect.bottom() + 1 - width / 2, rect.width() + 1, width), boundLineColor);
    }
    painter->setClipRegion(clip);
    painter->setClipping(clipped);
}
