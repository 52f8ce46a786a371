/*
 * Keeps the table view and its data source in step over current cell moves, expanded rows, sizes,
 * visible rows, drags and range fills. View indexes are mapped back to the data source model and
 * turned into row nodes there, and handlers registered on the data source are asked or told with
 * those nodes. A current cell move takes the general mapping or a shortcut for the row
 * selectRecord() is placing. Both raise changingCurrent while they write to the model, and
 * setCurrentIndex() does nothing while it is up.
 */
#include "TBLTableView.h"
#include "TBLTableView_p.h"

#include "GCustomCommentFrame.h"
#include "TBLDataSourceModel.h"
#include "TBLGridDataSource.h"
#include "TBLRowNode.h"
#include "TabrixFooterModel.h"

using tblview::GuardFlag;
using tblview::warnFailure;

// --- current cell ---

void TBLTableView::dataCurrentChanged(const QModelIndex& current, const QModelIndex&)
{
    // applyDataCurrent() uses the model without a test of its own, so a view with no data source
    // model has to stop here.
    if (!d_func()->dataSourceModel)
        return;
    QModelIndex i = current;
    if (const auto* body = qobject_cast<const TabrixFooterBodyModel*>(i.model()))
        i = body->mapToSource(i);
    applyDataCurrent(i);
}

void TBLTableView::applyDataCurrent(const QModelIndex& sourceIndex)
{
    TBLTableViewPrivate* d = d_func();
    GuardFlag guard(d->changingCurrent);
    d->dataSourceModel->setCurrentIndex(sourceIndex);
}

void TBLTableView::currentChangedInData(const QModelIndex& current, const QModelIndex&)
{
    TBLTableViewPrivate* d = d_func();
    const TBLTableViewPrivate::PlacedRow& placed = d->placing;
    // The row selectRecord() places maps to its node's cells over the known chain.
    TBLDataSource* source = placed.node && d->dataSourceModel == placed.data ? dataSource() : nullptr;
    // The node replaces the mapping only while the row still shows it: same models, same top-level
    // row, a column the source has, and no row change since. If row 5 was placed at count 12 and
    // an insertion raised the count to 13, row 5 may show another node, and the general path below
    // is taken.
    if (source && current.isValid() && current.row() == placed.row && current.model() == placed.model
        && model() == placed.model && placed.structureChanges == d->selected.structureChanges
        && current.column() < source->colCount() && !current.parent().isValid()) {
        GuardFlag guard(d->changingCurrent);
        // The echo of the move reaches setCurrentIndex() while it is guarded.
        d->dataSourceModel->setCurrentNode(placed.node, current.column(), bool(d->followCurrent));
        return;
    }
    dataCurrentChanged(dataIndex(current), QModelIndex());
}

void TBLTableView::setCurrentIndex(const QModelIndex& index)
{
    if (d_func()->changingCurrent)
        return;
    TabrixFooterTableView::setCurrentIndex(index);
}

// An index with no place in the view updates the headers, a negative col the whole row, any other
// col one cell. col only makes that choice: the cell updated is the one currentIndex maps to.
void TBLTableView::updateRowNode(QModelIndex currentIndex, int col)
{
    const QModelIndex v = viewIndex(currentIndex);
    if (!v.isValid())
        updateHeaders();
    else if (currentIndex.isValid() && col < 0)
        updateRow(v.row());
    else
        updateCellRect(v);
}

namespace {

// Expects an index of the data source model. Without a model or a node, the position keeps a null
// node and its default field and record.
TBLCellPos cellPos(TBLDataSourceModel* model, const QModelIndex& index)
{
    TBLCellPos pos;
    pos.node = model ? model->nodeOfIndex(index) : nullptr;
    // An invalid index would give column -1; the position says 0 instead.
    pos.col = index.isValid() ? index.column() : 0;
    if (pos.node) {
        pos.field = model->dataSource()->cellField(pos.node, pos.col);
        pos.record = pos.node->record();
    }
    return pos;
}

} // namespace

void TBLTableView::beforeMoveCurrent(const QModelIndex& oldIndex, const QModelIndex& newIndex,
                                     QItemSelectionModel::SelectionFlags command, MoveReason moveReason, bool& canMove)
{
    TBLDataSource* source = dataSource();
    // The positions are worked out only when a handler is registered, which spares a plain move
    // the mapping.
    if (source && !source->beforeMoveCurrentEvents.empty()) {
        const TBLCellPos oldPos = cellPos(dataSourceModel(), sourceDataIndex(oldIndex));
        const TBLCellPos newPos = cellPos(dataSourceModel(), sourceDataIndex(newIndex));
        fireHandlers(source->beforeMoveCurrentEvents, [&](TBLBeforeMoveCurrentEvent* h, bool& handled) {
            h->beforeMoveCurrent(oldPos, newPos, int(moveReason), &canMove, handled);
        });
    }
    // Called whether or not a handler objected; it receives canMove as the handlers left it.
    TabrixFooterTableView::beforeMoveCurrent(oldIndex, newIndex, command, moveReason, canMove);
}

void TBLTableView::afterMoveCurrent(const QModelIndex& oldIndex, const QModelIndex& newIndex,
                                    QItemSelectionModel::SelectionFlags command, MoveReason moveReason)
{
    // The base class finishes first here, while beforeMoveCurrent() asks the handlers first.
    TabrixFooterTableView::afterMoveCurrent(oldIndex, newIndex, command, moveReason);
    TBLDataSource* source = dataSource();
    if (!source || source->afterMoveCurrentEvents.empty())
        return;
    const TBLCellPos oldPos = cellPos(dataSourceModel(), sourceDataIndex(oldIndex));
    const TBLCellPos newPos = cellPos(dataSourceModel(), sourceDataIndex(newIndex));
    fireHandlers(source->afterMoveCurrentEvents, [&](TBLAfterMoveCurrentEvent* h, bool& handled) {
        h->afterMoveCurrent(oldPos, newPos, int(moveReason), handled);
    });
}

// --- what the user changes in the view ---

void TBLTableView::doExpandedOrCollapsed(int row, bool expanded, bool notify)
{
    TabrixFooterTableView::doExpandedOrCollapsed(row, expanded, notify);
    TBLDataSourceModel* model = dataSourceModel();
    const QModelIndex i = sourceDataIndex(this->model()->index(row, 0));
    if (model && i.isValid())
        model->setData(i, QVariant(expanded), TBLItemRole::Expanded);
}

void TBLTableView::afterRowResized(int row, int newHeight)
{
    const TBLDataSourceModel* model = dataSourceModel();
    const QModelIndex i = sourceDataIndex(this->model()->index(row, 0));
    // A row that maps to no node stores no height. The value is narrowed to qint16, which holds at
    // most 32767.
    if (TBLCustomRowNode* node = model && i.isValid() ? model->nodeOfIndex(i) : nullptr)
        node->setHeight(qint16(newHeight));
}

void TBLTableView::afterColumnResized(int column, int newWidth)
{
    if (TBLDataSource* source = dataSource())
        source->setColWidth(column, newWidth);
}

void TBLTableView::visibleRowsChanged(QModelIndexList dataIndexes)
{
    TBLTableViewPrivate* d = d_func();
    TBLGridDataSource* grid = gridDataSource();
    if (!d->dataSourceModel || !grid)
        return;
    QVector<TBLCustomRowNode*> nodes;
    nodes.reserve(dataIndexes.count());
    for (const QModelIndex& index : qAsConst(dataIndexes)) {
        QModelIndex i = index;
        if (const auto* body = qobject_cast<const TabrixFooterBodyModel*>(i.model()))
            i = body->mapToSource(i);
        // Indexes without a node are left out, so positions in this list need not agree with those
        // in dataIndexes.
        if (TBLCustomRowNode* node = d->dataSourceModel->nodeOfIndex(i))
            nodes.append(node);
    }
    // Called from painting and scrolling: nothing may reach the event loop.
    try {
        grid->setVisibleRows(nodes);
    } catch (const std::exception& e) {
        // The failure ends here, so the comment cells below are still noted.
        warnFailure("Cell triggers of the shown rows", e);
    }
    // Note the cells of open comment frames while their rows are valid.
    d->commentCells.clear();
    for (auto it = d->comments.constBegin(); it != d->comments.constEnd(); ++it) {
        if (!it.value())
            continue;
        QModelIndex i = it.key();
        if (i.model() == model())
            i = sourceDataIndex(i);
        if (const TBLCustomRowNode* node = d->dataSourceModel->nodeOfIndex(i))
            d->commentCells.insert(it.value(), {node->record(), i.column()});
    }
}

void TBLTableView::commitData(QWidget* editor)
{
    // A write the data source refuses keeps the editor open with its text.
    try {
        TabrixFooterTableView::commitData(editor);
    } catch (const std::exception& e) {
        setCommitDataSucceeded(false);
        warnFailure("The value was not stored", e);
    }
}

// --- drags and range fills ---

bool TBLTableView::canDragIndexes(QModelIndexList indexes)
{
    TBLDataSourceModel* model = dataSourceModel();
    TBLDataSource* source = dataSource();
    if (!model || !source)
        return false;
    QVector<TBLCustomRowNode*> nodes;
    // One entry per index, unlike visibleRowsChanged(): three cells of one row give its node three
    // times, and a cell without a node gives null.
    for (const QModelIndex& index : qAsConst(indexes))
        nodes.append(model->nodeOfIndex(sourceDataIndex(index)));
    bool result = true;
    if (!source->canDragEvents.empty()) {
        fireHandlers(source->canDragEvents,
                     [&](TBLCanDragEvent* h, bool& handled) { h->canDrag(nodes, result, handled); });
    }
    return result;
}

// Takes a rectangle in visual positions. The left column gives the first and last node, the top
// row the columns: with rows 1 to 3 and columns 2 to 4, the nodes come from (1,2) and (3,2), the
// columns from (1,2), (1,3) and (1,4). Each column is mapped singly because the visual order may
// differ from the data's.
TBLCellRange TBLTableView::rangeNodes(const QRect& rect) const
{
    TBLCellRange range;
    const TBLDataSourceModel* model = dataSourceModel();
    if (!model)
        return range;
    auto dataAt = [&](int row, int column) {
        const QModelIndex visual = visualToLogicalIndex(row, column);
        return sourceDataIndex(visual);
    };
    range.firstNode = model->nodeOfIndex(dataAt(rect.top(), rect.left()));
    range.lastNode = model->nodeOfIndex(dataAt(rect.bottom(), rect.left()));
    for (int c = rect.left(); c <= rect.right(); ++c)
        range.cols.append(dataAt(rect.top(), c).column());
    return range;
}

bool TBLTableView::canRangeFill()
{
    if (!TabrixFooterTableView::canRangeFill())
        return false;
    const QRect range = rangeSource;
    TBLDataSource* source = dataSource();
    // QRect counts right and bottom inclusively, so an empty range has right = left - 1. With no
    // cells to describe or no source to hold handlers, the base class's consent stands.
    if (range.left() > range.right() || range.top() > range.bottom() || !source)
        return true;
    const TBLCellRange cells = rangeNodes(range);
    bool allowed = true;
    if (!source->canRangeFillEvents.empty()) {
        fireHandlers(source->canRangeFillEvents,
                     [&](TBLCanRangeFillEvent* h, bool& handled) { h->canRangeFill(&cells, allowed, handled); });
    }
    return allowed;
}

void TBLTableView::doRangeFill(const QRect& source, const QRect& target)
{
    TBLDataSource* data = dataSource();
    if (data && !data->rangeFillEvents.empty()) {
        const TBLCellRange first = rangeNodes(source);
        const TBLCellRange second = rangeNodes(target);
        // A true result means a handler has taken the fill over; otherwise the built-in fill runs
        // with the same rectangles.
        if (fireHandlers(data->rangeFillEvents,
                         [&](TBLRangeFillEvent* h, bool& handled) { h->rangeFill(first, second, handled); }))
            return;
    }
    TabrixFooterTableView::doRangeFill(source, target);
}
