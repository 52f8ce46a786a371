#include "LVTBaseTableView_p.h"

#include "LVTDataSourceModel.h"

#include <QPainter>
#include <QScrollBar>

LVTBaseTableView::LVTBaseTableView(LVTBaseTableViewPrivate& d, QWidget* parent) : TabrixTableView(d, parent)
{
    // Result cells carry their own edges; the shared grid lines would draw over them.
    setCellGridLines(true);
}

LVTBaseTableView::~LVTBaseTableView()
{
    // The model outlives this body as a child; it must not reach the source then.
    if (m_model && m_model->dataSource() == m_ownSource.get())
        m_model->setDataSource(nullptr);
}

LVTDataSourceModel* LVTBaseTableView::sourceModel() const
{
    return m_model.data();
}

LVTDataSourceModel* LVTBaseTableView::ensureModel(bool& fresh)
{
    fresh = !m_model;
    if (fresh)
        m_model = new LVTDataSourceModel(this);
    return m_model;
}

void LVTBaseTableView::adoptSource(LVTBaseGridDataSource* source)
{
    m_model->setDataSource(source);
    m_ownSource.reset(source);
}

void LVTBaseTableView::setModel(QAbstractItemModel* model)
{
    TabrixTableView::setModel(model);
    if (m_model && m_model != model)
        disconnect(m_model, &QAbstractItemModel::modelReset, this, &LVTBaseTableView::refresh);
    if (auto* own = qobject_cast<LVTDataSourceModel*>(model)) {
        m_model = own;
        connect(own, &QAbstractItemModel::modelReset, this, &LVTBaseTableView::refresh, Qt::UniqueConnection);
    }
    refresh();
}

void LVTBaseTableView::refresh()
{
    if (!m_model)
        return;
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    for (int row = 0; row < rows; ++row)
        setRowHeight(row, m_model->index(row, 0).data(LVTDataSourceModel::RowHeightRole).toInt(), true);
    for (int column = 0; column < columns; ++column)
        setColumnWidth(column, m_model->index(0, column).data(LVTDataSourceModel::ColumnWidthRole).toInt());
}

LVTBaseTableViewPrivate* LVTBaseTableView::d_func()
{
    return static_cast<LVTBaseTableViewPrivate*>(TabrixTableView::d_func());
}

const LVTBaseTableViewPrivate* LVTBaseTableView::d_func() const
{
    return static_cast<const LVTBaseTableViewPrivate*>(TabrixTableView::d_func());
}

bool LVTBaseTableView::showTreeLines() const
{
    return true;
}

void LVTBaseTableView::setupPart()
{
    setShowAsTree(true);
    setShowBoundLine(true);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedCellEvent(true);
    setGridLineColor(Qt::black);
    setFocusPolicy(Qt::NoFocus);
}

int LVTBaseTableView::borderWidth(const QModelIndex& index, int edge) const
{
    const int packed = index.data(LVTDataSourceModel::BorderRole).toInt();
    // Packed top, bottom, left, right; edges are asked left, top, right, bottom.
    static const int kShift[4] = {16, 0, 24, 8};
    if (edge < 0 || edge > 3)
        return 0;
    return (packed >> kShift[edge]) & 0xff;
}

void LVTBaseTableView::drawEdge(QPainter* painter, const QRect& band, const QRect& clip, bool fixedCell)
{
    const QRect visible = band & clip;
    if (!visible.isEmpty())
        painter->fillRect(visible, boundLineColor());
    // Frozen cells lie over the scrolled ones, so their edges are drawn once more.
    if (fixedCell) {
        const QRect inPort = band & viewport()->rect();
        if (!inPort.isEmpty())
            painter->fillRect(inPort, boundLineColor());
    }
}

// Each edge is a band as wide as max(border, grid line), centred on the grid line
// beside the cell; a top edge after a thick left edge starts earlier to close the corner.
void LVTBaseTableView::drawGridLines(QPainter* painter, const QModelIndex& index, const QRect& cell, int pass,
                                     const QRect& clip)
{
    const LVTBaseTableViewPrivate* d = d_func();
    const int spacing = gridLineWidth();
    const int shown = showGrid() ? spacing : 0;
    const bool fixedCell = index.row() < d->fixedRowCount || index.column() < d->fixedColCount;
    const bool hiddenRow = cell.height() <= 0;
    const bool hiddenColumn = cell.width() <= 0;
    // A row or column of no size shows no border of its own: along it the edges
    // lie on its neighbours' lines and draw only the grid line, so the heading row
    // and column of a grid without grid lines leave nothing on the page.
    auto penWidth = [&](int edge) {
        const bool along = edge % 2 == 0 ? hiddenColumn : hiddenRow;
        return along ? shown : qMax(borderWidth(index, edge), shown);
    };
    auto shift = [&](int width) { return width > shown ? (width - shown) / 2 : 0; };
    const int x = cell.left();
    const int y = cell.top();
    const int w = cell.width();
    const int h = cell.height();
    if (pass == 1) {
        const int left = penWidth(0);
        const int top = penWidth(1);
        if (left > 0 && showVertLine() && !hiddenRow)
            drawEdge(painter, QRect(x - spacing - shift(left), y, left, h), clip, fixedCell);
        if (top > 0 && showHorzLine() && !hiddenColumn) {
            int join = 0;
            if (left == 2)
                join = top == 3 ? 1 : (top == 2 ? 2 : 0);
            else if (left == 3)
                join = top == 2 ? 3 : (top == 3 ? 2 : 0);
            drawEdge(painter, QRect(x - join, y - spacing - shift(top), w + join, top), clip, fixedCell);
        }
        return;
    }
    const int right = penWidth(2);
    const int bottom = penWidth(3);
    if (right > 0 && showVertLine() && !hiddenRow)
        drawEdge(painter, QRect(x + w - shift(right), y, right, h + spacing), clip, fixedCell);
    if (bottom > 0 && showHorzLine() && !hiddenColumn)
        drawEdge(painter, QRect(x, y + h - shift(bottom), w + spacing, bottom), clip, fixedCell);
}
