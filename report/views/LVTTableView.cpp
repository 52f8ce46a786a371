/*
 * Shows one result grid through a data-source model and draws the outer lines along sides whose
 * header is hidden. setGrid() finds or creates the LVTGridDataSource, hands it the grid, then
 * installs a fresh model or refreshes the one in place. The other grid methods reach the grid
 * through that source and do nothing, or return null, without it. refresh() also gives the source
 * to the private part, which answers the outline queries.
 */
#include "LVTTableView.h"

#include "LVTDataSourceModel.h"
#include "LVTDefaultItemDelegate.h"
#include "LVTGridDataSource.h"
#include "LVTTableView_p.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// One flag for all views, so whoever sets it must clear it after the render.
bool pdfRenderingFlag = false;

} // namespace

LVTTableView::LVTTableView(QWidget* parent) : LVTBaseTableView(*new LVTTableViewPrivate, parent)
{
    setupPart();
    auto* delegate = new LVTDefaultItemDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &LVTDefaultItemDelegate::onBeforeDrawCellBackImage, this,
            &LVTTableView::onBeforeDrawCellBackImage);
    connect(delegate, &LVTDefaultItemDelegate::onAfterDrawCellBackImage, this,
            &LVTTableView::onAfterDrawCellBackImage);
    connect(delegate, &TabrixDefaultItemDelegate::onQueryIndexDataType, this, &LVTTableView::queryIndexDataType);
    m_baseGridLineWidth = gridLineWidth();
}

LVTTableView::~LVTTableView() = default;

LVTTableViewPrivate* LVTTableView::d_func()
{
    // The downcast holds because the constructor passes an LVTTableViewPrivate to the base class.
    return static_cast<LVTTableViewPrivate*>(LVTBaseTableView::d_func());
}

void LVTTableView::setPdfRendering(bool on) { pdfRenderingFlag = on; }
bool LVTTableView::pdfRendering() { return pdfRenderingFlag; }

void LVTTableView::setGrid(ILVTPrevMatrix2* grid)
{
    bool fresh = false;
    LVTDataSourceModel* model = ensureModel(fresh);
    auto* source = dynamic_cast<LVTGridDataSource*>(sourceModel()->dataSource());
    if (!source) {
        source = new LVTGridDataSource;
        // A new source has to start at the view's zoom, which may have been set before any grid.
        source->setZoom(m_zoom);
        adoptSource(source);
    }
    source->setGrid(grid);
    // A fresh model is attached only now, with its grid in place, so the view does not first read
    // an empty source.
    if (fresh)
        setModel(model);
    else
        refresh();
}

ILVTPrevMatrix2* LVTTableView::grid() const
{
    LVTGridDataSource* source = gridDataSource();
    return source ? source->grid() : nullptr;
}

LVTGridDataSource* LVTTableView::gridDataSource() const
{
    return sourceModel() ? dynamic_cast<LVTGridDataSource*>(sourceModel()->dataSource()) : nullptr;
}


void LVTTableView::refresh()
{
    LVTBaseTableView::refresh();
    // The private part holds a separate pointer, so it must be renewed here; it becomes null for a
    // source of another type.
    d_func()->dataSource = gridDataSource();
}

void LVTTableView::queryIndexDataType(QModelIndex index, TabrixDefaultItemDelegate::GDataType& type)
{
    LVTGridDataSource* source = gridDataSource();
    // For other cells the type stays as the delegate passed it in.
    if (source && index.isValid() && source->isSymbol(index.row(), index.column()))
        type = TabrixDefaultItemDelegate::DiameterText;
}

void LVTTableView::addTextHook(ILVTDisplayTextHook* hook)
{
    if (LVTGridDataSource* source = gridDataSource())
        source->addTextHook(hook);
}

void LVTTableView::mousePressEvent(QMouseEvent* event)
{
    // The base handler is not called, so a press does not reach its selection handling. Any button
    // is accepted, but only the left one is signalled.
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit mousePress();
}

void LVTTableView::drawEdgeLines(QPainter* painter)
{
    const int width = m_frameLineWidth;
    if (width <= 0)
        return;
    painter->save();
    painter->setPen(QPen(boundLineColor(), width, Qt::SolidLine, Qt::FlatCap));
    const int right = viewport()->width();
    if (horizontalHeader()->isHidden()) {
        // Keeps the bottom line inside the view: a width of 3 gives ceil(1.5) = 2, so the line
        // lies at height() - 4.
        const int bottom = height() - int(std::ceil(width / 2.0)) - 2;
        painter->drawLine(0, 0, right, 0);
        painter->drawLine(0, bottom, right, bottom);
    }
    if (verticalHeader()->isHidden()) {
        const int columns = model() ? model()->columnCount() : 0;
        int last = 0;
        // The right line follows the last column that is not hidden rather than the viewport's
        // edge; with none it stays at 0.
        for (int column = columns - 1; column >= 0; --column) {
            if (!isColumnHidden(column)) {
                last = columnViewportPosition(column) + columnWidth(column);
                break;
            }
        }
        // Moved in by half its width, so that a thick line is not cut off at the left edge.
        painter->drawLine(width / 2, 0, width / 2, viewport()->height());
        painter->drawLine(last, 0, last, viewport()->height());
    }
    painter->restore();
}
