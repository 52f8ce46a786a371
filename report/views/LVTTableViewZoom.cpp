// Zooming a page view: sizes are saved at 100 % and scaled from there, so that
// the grid's total width and height follow the zoom to the pixel.

#include "LVTTableView.h"

#include "LVTDataSourceModel.h"
#include "LVTGridDataSource.h"

#include <cmath>

namespace {

// Works on floats, so the product cannot overflow an int. Together with ceilPercent() it leaves a
// difference of a few pixels, which the scaling below hands out again.
int floorPercent(int value, int zoom)
{
    return int(std::floor(float(value) * float(zoom) / 100.0f));
}

// A size above 0 never becomes 0: 3 at 5 % is 0.15 and gives 1, where floorPercent() gives 0.
int ceilPercent(int value, int zoom)
{
    return int(std::ceil(float(value) * float(zoom) / 100.0f));
}

} // namespace

void LVTTableView::setZoom(int percent)
{
    if (percent == m_zoom)
        return;
    // 5 % is the lowest zoom: 3 is taken as 5, and a view that is already below 6 stays as it is.
    if (percent <= 5) {
        if (m_zoom < 6)
            return;
        percent = 5;
    }
    LVTBaseGridDataSource* source = sourceModel() ? sourceModel()->dataSource() : nullptr;
    // Sizes are read only at zoom 100, while they are unscaled. From another zoom the saved ones
    // are put back first, so going from 50 to 75 scales the original sizes and rounding errors do
    // not add up.
    if (m_zoom == 100) {
        m_savedWidths.clear();
        m_savedHeights.clear();
        const int columns = source ? source->columnCount() : 0;
        const int rows = source ? source->rowCount() : 0;
        for (int column = 0; column < columns; ++column)
            m_savedWidths.append(source->columnWidth(column));
        for (int row = 0; row < rows; ++row)
            m_savedHeights.append(source->rowHeight(row));
        m_savedGridLineWidth = gridLineWidth();
        m_savedPos = pos();
    } else {
        for (int column = 0; column < m_savedWidths.size(); ++column)
            setColumnWidth(column, m_savedWidths.at(column));
        for (int row = 0; row < m_savedHeights.size(); ++row)
            setRowHeight(row, m_savedHeights.at(row), true);
        setGridLineWidth(m_savedGridLineWidth);
        move(m_savedPos);
    }
    // Must be set before scaleColumns() and scaleRows(), which scale by it. For 100 the sizes
    // restored above are already the result.
    m_zoom = percent;
    if (LVTGridDataSource* grid = gridDataSource())
        grid->setZoom(percent);
    if (percent == 100)
        return;
    move(ceilPercent(m_savedPos.x(), percent), ceilPercent(m_savedPos.y(), percent));
    if (m_baseGridLineWidth > 0)
        setGridLineWidth(m_baseGridLineWidth);
    else if (gridLineWidth() > 0)
        setGridLineWidth(1);
    scaleColumns();
    scaleRows();
}

void LVTTableView::scaleColumns()
{
    const int n = m_savedWidths.size();
    if (n == 0)
        return;
    const int g = gridLineWidth();
    int total = 0;
    int sum = 0;
    for (int w : m_savedWidths) {
        if (w > 0) {
            total += g;
            sum += w;
        }
    }
    // The goal is the sum of the widths, scaled and rounded once, plus unscaled grid lines. Three
    // widths of 33 at 50 % aim at 49, but 17 each makes 51, so total ends at -2.
    total += floorPercent(sum, m_zoom);
    QVector<int> widths = m_savedWidths;
    for (int& w : widths) {
        if (w > 0) {
            w = ceilPercent(w, m_zoom);
            total -= g + w;
        }
    }
    // Rounds down for negative totals too: -2 / 3 gives -1, where integer division would give 0.
    // The widths drop to 16, total becomes 1 and the first column takes it: 17 + 16 + 16 = 49.
    const int d = int(std::floor(double(total) / n));
    for (int& w : widths) {
        if (w + d > 0) {
            w += d;
            total -= d;
        }
    }
    if (total >= 1 && total <= n - 1) {
        for (int c = 0; c < n && c < total; ++c) {
            if (widths.at(c) <= 0 || isColumnHidden(c))
                break;
            ++widths[c];
        }
    }
    for (int c = 0; c < n; ++c)
        setColumnWidth(c, widths.at(c));
}

void LVTTableView::scaleRows()
{
    const int n = m_savedHeights.size();
    if (n == 0)
        return;
    const int g = gridLineWidth();
    int sum = 0;
    // Unlike for the columns, the grid lines are scaled with the heights. Three rows of 20 with
    // lines of 1 at 50 % aim at 31, while 3 * (10 + 1) makes 33.
    for (int h : m_savedHeights)
        if (h > 0)
            sum += h + g;
    int total = floorPercent(sum, m_zoom);
    QVector<int> heights = m_savedHeights;
    for (int& h : heights) {
        if (h > 0) {
            h = ceilPercent(h, m_zoom);
            total -= g + h;
        }
    }
    const int d = int(std::floor(double(total) / n));
    for (int& h : heights) {
        if (h + d > 0) {
            h += d;
            total -= d;
        }
    }
    if (total >= 1 && total <= n - 1) {
        // Spare pixels start at the second row: the three rows become 9, 10 and 9, which with
        // their lines is 31.
        for (int r = 1; r < n && r <= total; ++r) {
            if (heights.at(r) <= 0 || isRowHidden(r))
                break;
            ++heights[r];
        }
    }
    for (int r = 0; r < n; ++r)
        setRowHeight(r, heights.at(r), true);
}

void LVTTableView::fitSize()
{
    // One line at the leading edge and one after each visible column or row: two columns of 50
    // with lines of 1 give 1 + 51 + 51 = 103.
    const int g = gridLineWidth();
    int width = g;
    int height = g;
    const int columns = sourceModel() ? sourceModel()->columnCount() : 0;
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    for (int column = 0; column < columns; ++column)
        if (!isColumnHidden(column))
            width += columnWidth(column) + g;
    for (int row = 0; row < rows; ++row)
        if (!isRowHidden(row))
            height += rowHeight(row) + g;
    resize(width, height);
}
