#include "TBLTableView.h"
#include "TBLTableView_p.h"

#include <QDebug>
#include <QScopeGuard>
#include <QSet>

#include "GCustomCommentFrame.h"
#include "GFooterView.h"
#include "TBLDataSourceModel.h"
#include "TBLDefaultItemDelegate.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLGridDataSource.h"
#include "TBLGridSetting.h"
#include "TBLRowNode.h"
#include "TBXColSettings.h"
#include "TBXTitleRows.h"
#include "TabrixTreeDrawInfo.h"
#include "TBXException.h"
#include "TBXScrollStyle.h"
#include "TBXStyleSheet.h"
#include "TabrixFooterModel.h"
#include "TabrixMultiHeaderView.h"
#include "TabrixTreeModel.h"

namespace {

// Clears a guard flag on every way out, exceptions included.
struct GuardFlag
{
    explicit GuardFlag(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~GuardFlag() { m_flag = false; }
    bool& m_flag;
};

void warnFailure(const char* what, const std::exception& e)
{
    const auto* tbx = dynamic_cast<const TBXException*>(&e);
    qWarning().noquote() << QStringLiteral("%1: %2").arg(QLatin1String(what),
                                                         tbx ? tbx->message() : QString::fromLocal8Bit(e.what()));
}

} // namespace

TBLTableViewPrivate::~TBLTableViewPrivate() = default;

void TBLTableViewPrivate::init(TBLTableView* q)
{
    q->setItemDelegate(new TBLDefaultItemDelegate(q));
    q->setShowFilter(false);
    auto* header = new TabrixMultiHeaderView(Qt::Horizontal, q);
    header->setSectionsClickable(true);
    header->setHighlightSections(true);
    q->setHorizontalHeader(header);
}

TBLTableView::TBLTableView(QWidget* parent)
    : TabrixFooterTableView(*new TBLTableViewPrivate, parent)
{
    d_func()->init(this);
    setProperty("TableView", QStringLiteral("TBXTableView"));
    loadStyleSheet(this, QStringLiteral(":/qsses/QScrollBar.qss"));
    auto* style = new TBXScrollStyle(this, false);
    style->setDrawFlag(true);
    setStyle(style);
}

TBLTableView::~TBLTableView()
{
    disconnectChildren();
}

TBLTableViewPrivate* TBLTableView::d_func()
{
    return static_cast<TBLTableViewPrivate*>(TabrixFooterTableView::d_func());
}

const TBLTableViewPrivate* TBLTableView::d_func() const
{
    return static_cast<const TBLTableViewPrivate*>(TabrixFooterTableView::d_func());
}

TBLDataSourceModel* TBLTableView::dataSourceModel() const
{
    return d_func()->dataSourceModel;
}

TBLDataSource* TBLTableView::dataSource() const
{
    const TBLDataSourceModel* model = d_func()->dataSourceModel;
    return model ? model->dataSource() : nullptr;
}

TBLGridDataSource* TBLTableView::gridDataSource() const
{
    return dynamic_cast<TBLGridDataSource*>(dataSource());
}

// --- the model ---

void TBLTableView::setModel(QAbstractItemModel* model)
{
    TBLTableViewPrivate* d = d_func();
    QAbstractItemModel* empty = TabrixAbstractItemViewPrivate::staticEmptyModel();
    QAbstractItemModel* current = d->sourceModel ? d->sourceModel.data() : dataModel();
    const bool noModel = !model || model == empty;
    if ((noModel && (!current || current == empty)) || model == current || d->settingModel)
        return;
    GuardFlag guard(d->settingModel);
    d->dataSourceModel = qobject_cast<TBLDataSourceModel*>(model);
    // The previous model must no longer move this view.
    if (d->connectedModel) {
        disconnect(d->connectedModel, nullptr, this, nullptr);
        d->connectedModel = nullptr;
    }
    applyGridSetting();
    prepareRowHeight();
    TabrixFooterTableView::setModel(model);
    updateFromDataSource(true, true);
    updateFooterRows();
    applyRowHeights();
    if (auto* delegate = qobject_cast<TBLDefaultItemDelegate*>(itemDelegate()))
        delegate->setModel(d->dataSourceModel);
    if (d->dataSourceModel) {
        d->followCurrent = connect(d->dataSourceModel, &TBLDataSourceModel::currentChanged, this,
                                   qOverload<const QModelIndex&>(&TBLTableView::setCurrentIndex));
        connect(d->dataSourceModel, &TBLDataSourceModel::updateRowNode, this, &TBLTableView::updateRowNode);
        d->connectedModel = d->dataSourceModel;
    }
}

QModelIndex TBLTableView::sourceDataIndex(const QModelIndex& viewIndex) const
{
    QModelIndex i = dataIndex(viewIndex);
    if (const auto* body = qobject_cast<const TabrixFooterBodyModel*>(i.model()))
        i = body->mapToSource(i);
    return i;
}

QModelIndex TBLTableView::viewIndex(const QModelIndex& dataIndex) const
{
    QModelIndex i = dataIndex;
    if (const auto* body = qobject_cast<const TabrixFooterBodyModel*>(this->dataModel()))
        i = body->mapFromSource(i);
    return TabrixFooterTableView::viewIndex(i);
}

// --- grid setting ---

namespace {

QColor settingColor(quint32 stored)
{
    // Stored 0x00BBGGRR; shown opaque.
    return QColor(int(stored & 0xFF), int((stored >> 8) & 0xFF), int((stored >> 16) & 0xFF));
}

} // namespace

void TBLTableView::applyGridSetting()
{
    TBLGridDataSource* grid = gridDataSource();
    const TBLGridSetting* s = grid ? grid->gridSetting() : nullptr;
    if (!s)
        return;
    using F = TBXCustomGridSetting;
    horizontalHeader()->setResizeMode(s->flag(F::ColSizing) ? TabrixHeaderView::ResizeMode(0) : TabrixHeaderView::ResizeMode(2));
    verticalHeader()->setResizeMode(s->flag(F::RowSizing) ? TabrixHeaderView::ResizeMode(0) : TabrixHeaderView::ResizeMode(2));
    setTreeDrawStyle(s->flag(F::ShowAsTree) ? 2 : 3);
    setRangeSelect(s->flag(F::RangeSelect));
    setFixedCellEvent(s->flag(F::FixedCellEvent));
    const TBXColSettings* cols = s->colSettings();
    setSuitColWidthCols(toViewColumns(cols->suitColWidthCols()));
    setSuitRowHeightCols(toViewColumns(cols->suitRowHeightCols()));
    setFitColWidthCols(toViewColumns(cols->fitColWidthCols()));
    setCellFilling(s->flag(F::CellFilling));
    setSortingEnabled(s->allowSort());
    setAllowCopy(s->flag(F::AllowCopyPaste));
    setAllowPaste(s->flag(F::AllowCopyPaste));
    setAlwaysShowEditor(s->flag(F::AlwaysShowEditor));
    setUseBlendColor(s->flag(F::UseBlendColor));
    setGridLineWidth(s->gridLineWidth());
    setGridLineColor(settingColor(s->gridLineColor()));
    setBoundLineColor(settingColor(s->boundLineColor()));
    setShowHorzLine(s->flag(F::HorzLine));
    setShowVertLine(s->flag(F::VertLine));
    setAllowSelectRow(s->flag(F::AllowSelectRow));
    setAllowSelectCol(s->flag(F::AllowSelectCol));
    horizontalHeader()->setSectionsMovable(s->flag(F::ColMoving));
    setReturnKeyAsTab(s->flag(F::ReturnKeyAsTab));
    setHideEditOnExit(s->flag(F::HideEditOnExit), false);
    setMultiSelection(s->flag(F::MultiSelection));
    setCellFillEditField(s->flag(F::CellFillEditField));
    setTotalRowAtFooter(s->totalRowAtFooter());
    updateFooterRows();
    if (!isGroupMode())
        setShowAsTree(s->flag(F::ShowAsTree));
    setAllowSelectAll(s->flag(F::AllowSelectAll));
    setGridColor(settingColor(s->gridColor()));
    setBorderStyle(s->flag(F::BorderStyle));
    setAllow3DStyle(s->flag(F::Allow3DStyle));
    setAlternatingRowColors(false);
}

GIntList* TBLTableView::toViewColumns(GIntList* list) const
{
    const TBLGridDataSource* grid = gridDataSource();
    if (!list || !grid)
        return list;
    const int fixed = grid->fixedCols();
    for (int i = list->count() - 1; i >= 0; --i) {
        const int column = grid->viewColumnOf(list->at(i) + fixed);
        if (column < 0)
            list->removeAt(i);
        else
            (*list)[i] = column;
    }
    return list;
}

bool TBLTableView::mergeValuesFollowTheirRow() const
{
    const TBLGridDataSource* grid = gridDataSource();
    return !grid || grid->mergeValuesFollowTheirRow();
}

void TBLTableView::updateFromDataSource(bool refreshCells, bool force)
{
    TBLDataSource* source = dataSource();
    if (!source || !source->isActive())
        return;
    if (force || !m_columnsLaidOut) {
        m_columnsLaidOut = true;
        layoutColumns();
    }
    if (!refreshCells)
        return;
    refreshMergedCells();
    if (TBLGridDataSource* grid = gridDataSource())
        grid->reapplySort();
    updateSortIndicator();
    resetCommentFrames();
}

void TBLTableView::layoutColumns()
{
    TBLTableViewPrivate* d = d_func();
    TBLDataSource* source = dataSource();
    if (!d->dataSourceModel || !source)
        return;
    const bool showsRows = bottomVisibleRow() != -1;
    for (int i = 0; i < d->dataSourceModel->columnCount(); ++i) {
        if (!source->colOption(i)) {
            setColumnHidden(i, true);
            continue;
        }
        const bool fitted = (d->suitColWidthCols && d->suitColWidthCols->contains(i))
            || (d->fitColWidthCols && d->fitColWidthCols->contains(i));
        if (!showsRows || !fitted)
            setColumnWidth(i, source->colWidth(i));
    }
    setFixedColCount(source->fixedEditCols());
    setFixedRowCount(source->fixedEditRows());
    TBLGridDataSource* grid = gridDataSource();
    if (grid)
        grid->applyDefaultSort();
    updateSortIndicator();
    const int fixed = grid ? grid->fixedCols() : 0;
    if (fixed == 0) {
        verticalHeader()->hide();
        return;
    }
    if (fixed >= 2 && !qobject_cast<TabrixMultiHeaderView*>(verticalHeader())) {
        auto* header = new TabrixMultiHeaderView(Qt::Vertical, this);
        header->setSectionsClickable(true);
        header->setHighlightSections(true);
        if (d->treeDrawInfo)
            d->treeDrawInfo->setHeader(header);
        // The view deletes the header it replaces.
        setVerticalHeader(header);
    }
}

void TBLTableView::setFixedColCount(int count)
{
    int shown = count;
    if (const TBLGridDataSource* grid = gridDataSource()) {
        const QVector<int>* map = const_cast<TBLGridDataSource*>(grid)->visibleColMap();
        const int fixed = grid->fixedCols();
        for (int p = fixed; p < fixed + count; ++p) {
            if (!map->contains(p))
                --shown;
        }
    }
    TabrixFooterTableView::setFixedColCount(shown);
}

// --- resets ---

void TBLTableView::beforeReset()
{
    TBLTableViewPrivate* d = d_func();
    if (!d->settingModel) {
        applyGridSetting();
        prepareRowHeight();
        TBLGridDataSource* grid = gridDataSource();
        if (grid && grid->isGridSettingLoaded()) {
            updateFromDataSource(true, true);
            grid->setGridSettingLoaded(false);
        } else {
            updateFromDataSource(true, false);
        }
    }
    TabrixFooterTableView::beforeReset();
}

void TBLTableView::doReset()
{
    TabrixFooterTableView::doReset();
}

void TBLTableView::afterReset()
{
    if (!d_func()->settingModel) {
        TBLDataSource* source = dataSource();
        if (source && source->isActive()) {
            restoreExpandState();
            applyRowHeights();
        }
        updateTitleHeights();
    }
    TabrixFooterTableView::afterReset();
}

void TBLTableView::refreshLayout()
{
    TabrixFooterTableView::refreshLayout();
    updateTitleHeights();
}

void TBLTableView::restoreExpandState()
{
    TBLDataSource* source = dataSource();
    TabrixTreeDrawInfo* tree = d_func()->treeDrawInfo;
    if (!source || !source->isActive() || !source->rootNode()->hasChildren() || !tree)
        return;
    int r = 0;
    TBLCustomRowNode* node = source->rootNode()->child(0);
    while (node) {
        if (node->expanded()) {
            if (r < tree->nodes.count())
                tree->expand(r);
            ++r;
            node = node->nextNode();
            continue;
        }
        r = tree->collapse(r);
        while (node->parent() && node->position() == node->parent()->childCount() - 1)
            node = node->parent();
        node = node->parent() ? node->parent()->child(node->position() + 1) : nullptr;
    }
}

void TBLTableView::applyRowHeights()
{
    TBLDataSource* source = dataSource();
    if (!source || !source->isActive() || !source->rootNode()->hasChildren())
        return;
    // Set at once: one by one, each height would make the header count its runs again.
    TabrixHeaderView* header = verticalHeader();
    QVector<int> heights;
    bool any = false;
    int r = 0;
    for (TBLCustomRowNode* node = source->rootNode()->child(0); node; node = node->nextNode(), ++r) {
        if (node->isTotalRow() && isTotalRowAtFooter()) {
            if (footerView())
                footerView()->setRowHeight(0, source->rowHeight(node->parent(), node->position(), 0), true);
            continue;
        }
        // Every row at its setting's height, shown yet or not; most already
        // are, being made at the most common one.
        const int height = node->height() != -1 ? node->height() : source->rowHeight(node->parent(), node->position(), 0);
        if (height <= 0 || height == header->sectionSize(r))
            continue;
        if (heights.isEmpty())
            heights.fill(-1, model() ? model()->rowCount() : 0);
        if (r < heights.size()) {
            heights[r] = height;
            any = true;
        }
    }
    if (!any)
        return;
    header->setSectionSizes(heights);
    updateGeometries();
    viewport()->update();
}

void TBLTableView::prepareRowHeight()
{
    TBLDataSource* source = dataSource();
    if (!source || !source->isActive() || !verticalHeader())
        return;
    QHash<int, int> counts;
    for (TBLCustomRowNode* node = source->rootNode()->child(0); node; node = node->nextNode()) {
        if (node->height() == -1)
            ++counts[source->rowHeight(node->parent(), node->position(), 0)];
    }
    int common = 0, most = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.key() > 0 && (it.value() > most || (it.value() == most && it.key() < common))) {
            common = it.key();
            most = it.value();
        }
    }
    if (common > 0)
        verticalHeader()->setNewSectionSize(common);
}

void TBLTableView::updateTitleHeights()
{
    TBLDataSource* source = dataSource();
    if (!source || !source->isActive())
        return;
    if (auto* multi = qobject_cast<TabrixMultiHeaderView*>(horizontalHeader())) {
        const QVector<TabrixHeaderView*> levels = multi->levelViews();
        for (int i = 0; i < levels.count(); ++i)
            levels.at(i)->setMinimumHeight(source->titleRowHeight(i) + 1);
        const TBLGridDataSource* grid = gridDataSource();
        if (grid && grid->gridSetting() && grid->gridSetting()->titleRows()->count() > 0)
            multi->setMinimumHeight(source->titleRowHeight(levels.count()) + 1);
        // The level views take their new heights outside the header's cells.
        multi->rebuildCells();
    } else if (horizontalHeader()) {
        horizontalHeader()->setMinimumHeight(source->titleRowHeight(0));
    }
}

void TBLTableView::updateSortIndicator()
{
    int column = -1;
    bool ascending = true;
    if (const TBLGridDataSource* grid = gridDataSource())
        grid->primarySortColumn(column, ascending);
    horizontalHeader()->setSortIndicatorOrder(ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    horizontalHeader()->setSortIndicatorSection(column);
}

void TBLTableView::updateFooterRows()
{
    TBLGridDataSource* grid = gridDataSource();
    // With totals at the footer the view's model is held by the footer part until rows are split off.
    const bool hasModel = dataModel() || d_func()->sourceModel;
    if (!isTotalRowAtFooter() || !hasModel || !grid || !grid->isActive())
        return;
    setFooterRowCount(grid->footerRowCount());
}

void TBLTableView::resetCommentFrames()
{
    TBLTableViewPrivate* d = d_func();
    // An open frame's text is written to its cell's new row before the frame closes.
    const auto frames = d->comments;
    d->comments.clear();
    TBLDataSource* source = dataSource();
    for (auto it = frames.constBegin(); it != frames.constEnd(); ++it) {
        GCustomCommentFrame* frame = it.value();
        if (!frame)
            continue;
        const auto cell = d->commentCells.value(frame);
        TBLCustomRowNode* node = source && !cell.record.isNull() ? source->rowOfRecord(cell.record) : nullptr;
        if (node && frame->isVisible() && d->dataSourceModel) {
            try {
                d->dataSourceModel->setData(d->dataSourceModel->indexOfNode(node, cell.column), frame->commentText(),
                                            TBLItemRole::Comment);
            } catch (const std::exception& e) {
                warnFailure("The comment was not stored", e);
            }
        }
        disconnect(frame, nullptr, this, nullptr);
        frame->hide();
    }
    d->commentCells.clear();
}

// --- current cell ---

void TBLTableView::dataCurrentChanged(const QModelIndex& current, const QModelIndex&)
{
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

TBLCellPos cellPos(TBLDataSourceModel* model, const QModelIndex& index)
{
    TBLCellPos pos;
    pos.node = model ? model->nodeOfIndex(index) : nullptr;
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
    if (source && !source->beforeMoveCurrentEvents.empty()) {
        const TBLCellPos oldPos = cellPos(dataSourceModel(), sourceDataIndex(oldIndex));
        const TBLCellPos newPos = cellPos(dataSourceModel(), sourceDataIndex(newIndex));
        fireHandlers(source->beforeMoveCurrentEvents, [&](TBLBeforeMoveCurrentEvent* h, bool& handled) {
            h->beforeMoveCurrent(oldPos, newPos, int(moveReason), &canMove, handled);
        });
    }
    TabrixFooterTableView::beforeMoveCurrent(oldIndex, newIndex, command, moveReason, canMove);
}

void TBLTableView::afterMoveCurrent(const QModelIndex& oldIndex, const QModelIndex& newIndex,
                                    QItemSelectionModel::SelectionFlags command, MoveReason moveReason)
{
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
        if (TBLCustomRowNode* node = d->dataSourceModel->nodeOfIndex(i))
            nodes.append(node);
    }
    // Called from painting and scrolling: nothing may reach the event loop.
    try {
        grid->setVisibleRows(nodes);
    } catch (const std::exception& e) {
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
    for (const QModelIndex& index : qAsConst(indexes))
        nodes.append(model->nodeOfIndex(sourceDataIndex(index)));
    bool result = true;
    if (!source->canDragEvents.empty()) {
        fireHandlers(source->canDragEvents,
                     [&](TBLCanDragEvent* h, bool& handled) { h->canDrag(nodes, result, handled); });
    }
    return result;
}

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
        if (fireHandlers(data->rangeFillEvents,
                         [&](TBLRangeFillEvent* h, bool& handled) { h->rangeFill(first, second, handled); }))
            return;
    }
    TabrixFooterTableView::doRangeFill(source, target);
}

// --- records ---

TBLRecordList TBLTableView::selectedRecords() const
{
    TBLRecordList list = tbl::getEngine().createRecordList();
    for (const TBLRecord& record : selectedRecordList())
        list.add(record);
    return list;
}

QList<TBLRecord> TBLTableView::selectedRecordList() const
{
    TBLDataSource* source = dataSource();
    const QItemSelectionModel* selection = selectionModel();
    if (!source || !source->isActive() || !selection)
        return {};
    auto& cache = d_func()->selected;
    // A reset of the selection model tells nobody: an empty selection is
    // never taken for the one before it.
    if (!selection->hasSelection()) {
        cache.forget();
        return {};
    }
    const bool watched = cache.selection == selection && cache.model == model() && cache.data == dataSourceModel();
    // The records selectRecord() read ahead stand for the first read only over
    // the chain they were read through: a proxy's source or the tree mode may
    // change unannounced.
    if (cache.valid && watched && (!cache.readAhead || overKnownChain())) {
        cache.readAhead = false;
        return cache.records;
    }
    cache.readAhead = false;
    if (!watched)
        watchSelection();
    if (cache.ownNode && overKnownChain())
        takeOwnRowRecords(dataSourceModel()->indexOfNode(cache.ownNode, 0));
    else
        cache.records = collectSelectedRecords();
    cache.valid = true;
    return cache.records;
}

void TBLTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    d_func()->selected.forget();
    TabrixFooterTableView::selectionChanged(selected, deselected);
}

void TBLTableView::watchSelection() const
{
    auto& cache = d_func()->selected;
    if (cache.selection == selectionModel() && cache.model == model() && cache.data == dataSourceModel())
        return;
    for (const QMetaObject::Connection& c : qAsConst(cache.connections))
        disconnect(c);
    cache.connections.clear();
    cache.selection = selectionModel();
    cache.model = model();
    cache.data = dataSourceModel();
    cache.forget();
    auto moved = [&cache] { cache.rowsChanged(); };
    using M = QAbstractItemModel;
    // A change of the selection is heard by selectionChanged(), the view's own slot.
    // The data source model too: a layout change of its own need not pass the proxies.
    QVector<const QAbstractItemModel*> models{model()};
    if (cache.data && cache.data != model())
        models << cache.data;
    for (const QAbstractItemModel* m : qAsConst(models))
        cache.connections << connect(m, &M::rowsInserted, this, moved) << connect(m, &M::rowsRemoved, this, moved)
                          << connect(m, &M::rowsMoved, this, moved) << connect(m, &M::modelReset, this, moved)
                          << connect(m, &M::layoutChanged, this, moved)
                          << connect(m, &M::columnsInserted, this, moved)
                          << connect(m, &M::columnsRemoved, this, moved)
                          << connect(m, &M::columnsMoved, this, moved);
}

// The view model whose cells take their flags from the data source under the
// index they map to, or null when the proxy chain is not the known one.
const QAbstractItemModel* TBLTableView::flagsFromDataModel() const
{
    const auto* tree = qobject_cast<const TabrixTreeModel*>(model());
    const TBLDataSourceModel* data = dataSourceModel();
    // The tree and footer-body proxies pass flags straight through to their
    // source under the mapped index: over that known chain a cell's flags are
    // read from the data source under the index it is mapped to anyway.
    const auto* body = tree ? qobject_cast<const TabrixFooterBodyModel*>(tree->sourceModel())
                            : qobject_cast<const TabrixFooterBodyModel*>(model());
    const bool bodyOverData = body && body->sourceModel() == data;
    if (data && model() == data)
        return data;
    if (bodyOverData && model() == body)
        return body;
    if (bodyOverData && tree && isTreeMode() && model() == tree)
        return tree;
    return nullptr;
}

QList<TBLRecord> TBLTableView::collectSelectedRecords() const
{
    QList<TBLRecord> records;
    QSet<int> rows;
    const auto* tree = qobject_cast<const TabrixTreeModel*>(model());
    const TBLDataSourceModel* data = dataSourceModel();
    const QAbstractItemModel* direct = flagsFromDataModel();
    // A row counts once, by its first selectable cell: the ranges are walked
    // row by row instead of listing every selected cell of every column.
    const QItemSelection selection = selectionModel()->selection();
    // Rows of one range are distinct: only several ranges need the set.
    const bool severalRanges = selection.size() > 1;
    for (const QItemSelectionRange& range : selection) {
        const QAbstractItemModel* m = range.model();
        if (!range.isValid() || !m)
            continue;
        for (int r = range.top(); r <= range.bottom(); ++r) {
            if (severalRanges && rows.contains(r))
                continue;
            for (int c = range.left(); c <= range.right(); ++c) {
                const QModelIndex s = m->index(r, c, range.parent());
                QModelIndex d = isTreeMode() && tree ? tree->sourceIndex(r, c) : s;
                if (const auto* other = qobject_cast<const TabrixFooterBodyModel*>(d.model()))
                    d = other->mapToSource(d);
                const Qt::ItemFlags flags = m == direct ? data->flags(d) : m->flags(s);
                if (!(flags & Qt::ItemIsSelectable) || !(flags & Qt::ItemIsEnabled))
                    continue;
                if (severalRanges)
                    rows.insert(r);
                const TBLCustomRowNode* node = data->nodeOfIndex(d);
                if (node && node->kind() == 0 && !node->record().isNull())
                    records << node->record();
                break;
            }
        }
    }
    return records;
}

// Whether every cell of the view maps to the data source's index of its row's
// node and column, its flags read there: the known proxy chain, told by the
// proxies' own classes (a subclass may map otherwise).
bool TBLTableView::overKnownChain() const
{
    const QAbstractItemModel* shown = model();
    const TBLDataSourceModel* data = dataSourceModel();
    if (!data || !shown)
        return false;
    if (shown == data)
        return true;
    const QAbstractItemModel* below = shown;
    if (shown->metaObject() == &TabrixTreeModel::staticMetaObject) {
        if (!isTreeMode())
            return false;
        below = static_cast<const TabrixTreeModel*>(shown)->sourceModel();
    }
    return below && below->metaObject() == &TabrixFooterBodyModel::staticMetaObject
        && static_cast<const TabrixFooterBodyModel*>(below)->sourceModel() == data;
}

// What collectSelectedRecords() gives for the one whole row selectRecord()
// selected: over the known proxy chain its cells map to the node's own indexes,
// the first of them given. The list is filled in place: a copy given out
// before is mostly gone by now.
void TBLTableView::takeOwnRowRecords(const QModelIndex& first) const
{
    auto& cache = d_func()->selected;
    const TBLDataSourceModel* data = dataSourceModel();
    const int columns = model()->columnCount(QModelIndex());
    for (int c = 0; c < columns; ++c) {
        const QModelIndex d = c == 0 ? first : data->indexOfNode(cache.ownNode, c);
        const Qt::ItemFlags flags = data->flags(d);
        if (!(flags & Qt::ItemIsSelectable) || !(flags & Qt::ItemIsEnabled))
            continue;
        keepOwnRecord(data->nodeOfIndex(d));
        return;
    }
    cache.records.clear();
}

void TBLTableView::keepOwnRecord(const TBLCustomRowNode* node) const
{
    auto& cache = d_func()->selected;
    TBLRecord record = node && node->kind() == 0 ? node->record() : TBLRecord();
    if (record.isNull())
        cache.records.clear();
    else if (cache.records.size() == 1)
        cache.records[0] = std::move(record);
    else
        cache.records = {std::move(record)};
}

void TBLTableView::selectRecord(const TBLRecord& record)
{
    TBLDataSource* source = dataSource();
    TBLCustomRowNode* node = source ? source->rowOfRecord(record) : nullptr;
    const bool known = node && overKnownChain();
    QModelIndex first;
    const QModelIndex index = node ? firstCellOfNode(node, known, &first) : QModelIndex();
    if (!index.isValid())
        return;
    TBLTableViewPrivate* d = d_func();
    auto& cache = d->selected;
    const QAbstractItemModel* shown = model();
    const QItemSelectionModel* selection = selectionModel();
    const bool watched = selection && shown;
    if (watched && (cache.selection != selection || cache.model != shown || cache.data != d->dataSourceModel))
        watchSelection();
    const quint64 before = cache.structureChanges;
    const TBLTableViewPrivate::PlacedRow outer = d->placing;
    const auto restore = qScopeGuard([d, outer] { d->placing = outer; });
    const bool top = index.model() == shown && !index.parent().isValid();
    if (watched && known && top)
        d->placing = {node, index.row(), before, shown, d->dataSourceModel};
    const bool whole = selectOnlyRow(index.row());
    // A top row, selected whole, and nothing changed the rows meanwhile.
    if (!watched || !whole || !top || cache.structureChanges != before || cache.selection != selectionModel()
        || cache.model != shown || model() != shown || rootIndex().isValid())
        return;
    cache.ownNode = node;
    // Its records are read ahead where its first cell's flags take it alone:
    // the input rows ask for them right after.
    const TBLDataSourceModel* data = d->dataSourceModel;
    if (!known || cache.valid || cache.data != data)
        return;
    const Qt::ItemFlags flags = data->flags(first);
    if (!(flags & Qt::ItemIsSelectable) || !(flags & Qt::ItemIsEnabled))
        return;
    keepOwnRecord(data->nodeOfIndex(first));
    cache.valid = true;
    cache.readAhead = true;
}

// viewIndex() of the node's first cell. In tree mode over the known chain the
// tree places the row by the keys the footer body's index of it carries (the
// data source model's row and internal id, the parent's alike), unmapped.
QModelIndex TBLTableView::firstCellOfNode(TBLCustomRowNode* node, bool knownChain, QModelIndex* dataCell) const
{
    const TBLDataSourceModel* data = dataSourceModel();
    const QModelIndex first = data->indexOfNode(node, 0);
    *dataCell = first;
    const QAbstractItemModel* shown = model();
    const auto* tree = knownChain && isTreeMode() && !isGroupMode()
            && shown->metaObject() == &TabrixTreeModel::staticMetaObject
        ? static_cast<const TabrixTreeModel*>(shown) : nullptr;
    const TabrixTreeDrawInfo* info = tree ? tree->drawInfo() : nullptr;
    if (!info || info->model() != tree->sourceModel() || tree->sourceModel() != dataModel())
        return viewIndex(first);
    const QModelIndex parent = data->parent(first);
    return tree->index(info->findChild(parent.isValid() ? parent.row() : -1, parent.internalId(), first.row(),
                                       first.internalId()),
                       0);
}

TBLCustomRowNode* TBLTableView::recordAt(int row) const
{
    const TBLDataSourceModel* m = dataSourceModel();
    return m ? m->nodeOfIndex(sourceDataIndex(model()->index(row, 0))) : nullptr;
}

QModelIndex TBLTableView::indexOfRecord(const TBLRecord& record, int column) const
{
    TBLDataSource* source = dataSource();
    TBLCustomRowNode* node = source ? source->rowOfRecord(record) : nullptr;
    if (!node)
        return QModelIndex();
    return viewIndex(dataSourceModel()->indexOfNode(node, column));
}

QVariant TBLTableView::recordData(const TBLRecord& record, int column, int role) const
{
    // The model, asked once, gives both the source and the read.
    const TBLDataSourceModel* model = d_func()->dataSourceModel;
    TBLDataSource* source = model ? model->dataSource() : nullptr;
    TBLCustomRowNode* node = source ? source->rowOfRecord(record) : nullptr;
    return node ? model->nodeData(node, column, role) : QVariant();
}
