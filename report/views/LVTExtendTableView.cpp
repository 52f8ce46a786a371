/*
 * Shows an expanded grid as one scrolling table with an outline. setExtendGrid() makes sure a
 * model and an LVTExtendGridDataSource stand behind the view and hands the grid to that source.
 * refresh() then points the private part at the source and hides the rows under closed ones.
 */
#include "LVTExtendTableView.h"

#include "LVTDataSourceModel.h"
#include "LVTDefaultItemDelegate.h"
#include "LVTExtendGridDataSource.h"
#include "LVTExtendMatrix.h"
#include "LVTExtendRow.h"
#include "LVTExtendTableView_p.h"

#include <QMouseEvent>

LVTExtendTableView::LVTExtendTableView(QWidget* parent) : LVTBaseTableView(*new LVTExtendTableViewPrivate, parent)
{
    setShowAsTree(true);
    setFrameStyle(QFrame::NoFrame | QFrame::Plain);
    horizontalHeader()->hide();
    verticalHeader()->show();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFixedCellEvent(true);
    setGridLineColor(Qt::black);
    auto* delegate = new LVTDefaultItemDelegate(this);
    setItemDelegate(delegate);
    // The slot answers through a reference parameter, so it has to run as a direct call within the
    // delegate's emit.
    connect(delegate, &TabrixDefaultItemDelegate::onQueryIndexDataType, this,
            &LVTExtendTableView::queryIndexDataType);
    setResizeSectionsInViewport(true);
}

LVTExtendTableView::~LVTExtendTableView() = default;

LVTExtendTableViewPrivate* LVTExtendTableView::d_func()
{
    // The cast holds because the constructor hands the base an LVTExtendTableViewPrivate.
    return static_cast<LVTExtendTableViewPrivate*>(LVTBaseTableView::d_func());
}

LVTExtendGridDataSource* LVTExtendTableView::extendDataSource() const
{
    return sourceModel() ? dynamic_cast<LVTExtendGridDataSource*>(sourceModel()->dataSource()) : nullptr;
}

void LVTExtendTableView::setExtendGrid(CLVTExtendMatrix* grid)
{
    bool fresh = false;
    LVTDataSourceModel* model = ensureModel(fresh);
    auto* source = extendDataSource();
    // The source is created on first use; later calls keep it and swap the grid inside it.
    if (!source) {
        source = new LVTExtendGridDataSource;
        adoptSource(source);
    }
    source->setExtendGrid(grid);
    // A fresh model is attached after its source has the grid, so the view does not start on an
    // empty table.
    if (fresh)
        setModel(model);
    else
        refresh();
}


void LVTExtendTableView::refresh()
{
    LVTBaseTableView::refresh();
    // Must come before applyExpansion(), which reads this pointer and does nothing while it is
    // null.
    d_func()->dataSource = extendDataSource();
    d_func()->applyExpansion();
}

void LVTExtendTableView::queryIndexDataType(QModelIndex index, TabrixDefaultItemDelegate::GDataType& type)
{
    LVTExtendGridDataSource* source = extendDataSource();
    if (source && index.isValid() && source->isSymbol(index.row(), index.column()))
        type = TabrixDefaultItemDelegate::DiameterText;
}

// Over the strip beside the row header the pointer is a plain arrow: the grid
// must not offer to resize there.
void LVTExtendTableView::mouseMoveEvent(QMouseEvent* event)
{
    const int headerWidth = verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
    // With a header 40 wide the strip covers x from -2 to 39; with a hidden header just -2 and -1
    // remain.
    const QRect strip(-2, 0, headerWidth + 2, verticalHeader()->height());
    // A held button skips this branch, so a drag already under way goes on across the strip.
    if (event->buttons() == Qt::NoButton && strip.contains(event->pos())) {
        viewport()->setCursor(Qt::ArrowCursor);
        resetHoverState();
        setResizeSectionsInViewport(false);
        return;
    }
    setResizeSectionsInViewport(true);
    LVTBaseTableView::mouseMoveEvent(event);
}
