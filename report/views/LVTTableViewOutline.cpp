// Outline rows of a page view from its result grid, and the span lines of PDF output.

#include "LVTTableView_p.h"

#include "LVTDataSourceModel.h"
#include "LVTGridDataSource.h"
#include "LVTTableView.h"
#include "lvtengine/LVTPrevIntf.h"

#include <QPainter>

// Null when the source is missing or of another type, so the row queries below test it first.
ILVTPrevMatrix2* LVTTableViewPrivate::grid() const
{
    auto* source = dynamic_cast<LVTGridDataSource*>(dataSource);
    return source ? source->grid() : nullptr;
}

int LVTTableViewPrivate::level(int row) const
{
    ILVTPrevMatrix2* g = grid();
    // -1 stands for no level, when there is no grid or the row is out of range.
    if (!g || row < 0 || row >= g->rowCount())
        return -1;
    return g->rowLevel(row);
}

bool LVTTableViewPrivate::hasChildren(int row) const
{
    ILVTPrevMatrix2* g = grid();
    if (!g || row < 0 || row + 1 >= g->rowCount())
        return false;
    // Children directly follow their parent, one level deeper: with levels 1, 2, 2, 1 only row 0
    // has children. The last row has none.
    return g->rowLevel(row + 1) == g->rowLevel(row) + 1;
}

bool LVTTableViewPrivate::isExpanded(int row) const
{
    ILVTPrevMatrix2* g = grid();
    return g && row >= 0 && row < g->rowCount() && g->rowState(row);
}

bool LVTTableViewPrivate::isTitleRow(int row) const
{
    ILVTPrevMatrix2* g = grid();
    // Fixed rows lie at the top: with two of them, rows 0 and 1 are titles.
    return g && row < g->fixedRows();
}

void LVTTableViewPrivate::drawAndClipSpans(const QRegion& area, QPainter* painter, const QStyleOptionViewItem& option,
                                           QBitArray* drawn, int firstVisualRow, int lastVisualRow,
                                           int firstVisualColumn, int lastVisualColumn)
{
    // Cleared before the early return, so lines from a PDF render do not linger into a later
    // paint.
    spanLines.clear();
    LVTBaseTableViewPrivate::drawAndClipSpans(area, painter, option, drawn, firstVisualRow, lastVisualRow,
                                              firstVisualColumn, lastVisualColumn);
    if (!LVTTableView::pdfRendering() || !showGrid)
        return;
    // Printed spans lose the shared lines above and below them; draw those again.
    for (TabrixTableSpan* span : spans.all()) {
        const QModelIndex index = model->index(span->top, span->left, root);
        // The bottom line's width sits in bits 8 to 15 of the border value: 0x0300 gives 3.
        const int bottom = (index.data(LVTDataSourceModel::BorderRole).toInt() >> 8) & 0xff;
        if (!index.isValid() || bottom == 0)
            continue;
        const QRect rect = visualSpanRect(*span).translated(scrollDelayOffset);
        // The test area is widened because the lines lie partly outside the span.
        if (!area.intersects(rect.adjusted(0, -2 - bottom, 1, 2 + bottom)))
            continue;
        const int width = qMax(bottom, gridLineWidth);
        // Centred on the pixel row just outside the span: width 3 and a top of 100 cover y 98 to
        // 100.
        spanLines.append(QRect(rect.left(), rect.top() - 1 - width / 2, rect.width() + 1, width));
        spanLines.append(QRect(rect.left(), rect.bottom() + 1 - width / 2, rect.width() + 1, width));
    }
}
