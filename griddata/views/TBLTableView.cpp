/*
 * Keeps a grid view in step with the data source behind its model. Both setModel() and a reset
 * first apply the grid setting and the most common row height, and both then bring columns, merged
 * cells, sort order and row heights over from the source. While setModel() works, the settingModel
 * flag keeps the reset hooks from doing the same again. Most steps return early when there is no
 * data source or it is inactive, so they can be called at any stage. Expanded rows and heights are
 * read from the source's nodes, and open comments are found again by record.
 */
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

namespace tblview {

void warnFailure(const char* what, const std::exception& e)
{
    // A TBXException keeps its text as a QString in message(); what() of the others is read as
    // local 8-bit text.
    const auto* tbx = dynamic_cast<const TBXException*>(&e);
    qWarning().noquote() << QStringLiteral("%1: %2").arg(QLatin1String(what),
                                                         tbx ? tbx->message() : QString::fromLocal8Bit(e.what()));
}

} // namespace tblview

using tblview::GuardFlag;
using tblview::warnFailure;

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
    // The delegate and header need a constructed view as their parent, so this can only run after
    // the base constructor.
    d_func()->init(this);
    setProperty("TableView", QStringLiteral("TBXTableView"));
    loadStyleSheet(this, QStringLiteral(":/qsses/QScrollBar.qss"));
    auto* style = new TBXScrollStyle(this, false);
    style->setDrawFlag(true);
    setStyle(style);
}

TBLTableView::~TBLTableView()
{
    // Runs while the object is still whole, before the base destructors delete the child widgets.
    disconnectChildren();
}

TBLTableViewPrivate* TBLTableView::d_func()
{
    // The cast holds because the constructor hands the base class a TBLTableViewPrivate.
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
    // sourceModel, when set, is the model below the footer's split; comparing with dataModel()
    // instead would miss that the same model is being set again.
    QAbstractItemModel* current = d->sourceModel ? d->sourceModel.data() : dataModel();
    const bool noModel = !model || model == empty;
    // Three calls do nothing: clearing a view without a model, setting the model it already has,
    // and a nested call during a switch.
    if ((noModel && (!current || current == empty)) || model == current || d->settingModel)
        return;
    // A reset set off by the switch finds the flag up and leaves the work to this method.
    GuardFlag guard(d->settingModel);
    // Set before the steps below, since dataSource() and gridDataSource() read it. A model of
    // another kind leaves it null, and those steps then return early.
    d->dataSourceModel = qobject_cast<TBLDataSourceModel*>(model);
    // The previous model must no longer move this view.
    if (d->connectedModel) {
        disconnect(d->connectedModel, nullptr, this, nullptr);
        d->connectedModel = nullptr;
    }
    applyGridSetting();
    // Comes before the base class takes the model, so that the new rows start at the common height
    // and applyRowHeights() has only the exceptions left to set.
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
        // Remembered apart from dataSourceModel, which the next switch overwrites before it cuts
        // these connections.
        d->connectedModel = d->dataSourceModel;
    }
}

QModelIndex TBLTableView::sourceDataIndex(const QModelIndex& viewIndex) const
{
    // Two mappings are undone in turn: from the view to its data model, then through the footer's
    // body model if one lies between.
    QModelIndex i = dataIndex(viewIndex);
    if (const auto* body = qobject_cast<const TabrixFooterBodyModel*>(i.model()))
        i = body->mapToSource(i);
    return i;
}

QModelIndex TBLTableView::viewIndex(const QModelIndex& dataIndex) const
{
    // The reverse of sourceDataIndex(), so the body model comes first here.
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
    // Without a grid data source and its setting the view keeps the options it has.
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
    // Reads the footer option, so it has to follow the line that sets it.
    updateFooterRows();
    // A grouped view keeps the tree mode it has, whatever the setting says.
    if (!isGroupMode())
        setShowAsTree(s->flag(F::ShowAsTree));
    setAllowSelectAll(s->flag(F::AllowSelectAll));
    setGridColor(settingColor(s->gridColor()));
    setBorderStyle(s->flag(F::BorderStyle));
    setAllow3DStyle(s->flag(F::Allow3DStyle));
    setAlternatingRowColors(false);
}

// Rewrites the list in place and returns the same pointer; without a grid data source it is
// returned unchanged. With 2 fixed columns, entry 3 is looked up as 5: if viewColumnOf(5) gives 4
// the entry becomes 4, if it gives a negative number the entry is removed.
GIntList* TBLTableView::toViewColumns(GIntList* list) const
{
    const TBLGridDataSource* grid = gridDataSource();
    if (!list || !grid)
        return list;
    const int fixed = grid->fixedCols();
    // Backwards, so that a removal shifts only entries already converted.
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
    // Columns are laid out the first time an active source is met and later only on force, so a
    // plain reset leaves their widths alone. An inactive source has returned above without using
    // up that first time.
    if (force || !m_columnsLaidOut) {
        m_columnsLaidOut = true;
        layoutColumns();
    }
    if (!refreshCells)
        return;
    refreshMergedCells();
    if (TBLGridDataSource* grid = gridDataSource())
        grid->reapplySort();
    // After the sort is applied again, so that the header shows the order now in force.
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
        // Columns in the suit or fit lists keep their present width once rows are on show. With no
        // visible row they get the source's width like the others.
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
    // No fixed columns means no row header. One is served by the header in place; two or more need
    // a header with levels, which is kept if an earlier layout made it.
    const int fixed = grid ? grid->fixedCols() : 0;
    if (fixed == 0) {
        verticalHeader()->hide();
        return;
    }
    if (fixed >= 2 && !qobject_cast<TabrixMultiHeaderView*>(verticalHeader())) {
        auto* header = new TabrixMultiHeaderView(Qt::Vertical, this);
        header->setSectionsClickable(true);
        header->setHighlightSections(true);
        // Must come before setVerticalHeader(), or the tree drawing would be left pointing at the
        // deleted header.
        if (d->treeDrawInfo)
            d->treeDrawInfo->setHeader(header);
        // The view deletes the header it replaces.
        setVerticalHeader(header);
    }
}

// The count includes hidden columns, while the base class is given only the shown ones. With 1
// fixed column and a count of 3, positions 1, 2 and 3 are checked; if 2 is not in the map, the
// base class gets 2.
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
    // During setModel() these steps are done there, in its own order.
    if (!d->settingModel) {
        applyGridSetting();
        prepareRowHeight();
        TBLGridDataSource* grid = gridDataSource();
        // A newly loaded setting forces the column layout once. Lowering the flag afterwards lets
        // the next reset keep the widths.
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

// Walks the nodes in row order with r as the matching tree row. Below an expanded node the walk
// goes on with nextNode(); a collapsed node's descendants are skipped, and collapse() tells the
// row to go on from.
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
            // A row the tree does not have is not expanded but still counted, so r stays in step
            // with the node.
            if (r < tree->nodes.count())
                tree->expand(r);
            ++r;
            node = node->nextNode();
            continue;
        }
        r = tree->collapse(r);
        // Climbs while the node is its parent's last child, then takes the next sibling. If A's
        // last child is collapsed and B follows A, the walk goes on at B; after the last node it
        // reaches the root, which has no parent, and ends.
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
        // A total row in the footer passes its height to the footer's row 0. The continue still
        // advances r.
        if (node->isTotalRow() && isTotalRowAtFooter()) {
            if (footerView())
                footerView()->setRowHeight(0, source->rowHeight(node->parent(), node->position(), 0), true);
            continue;
        }
        // Every row at its setting's height, shown yet or not; most already
        // are, being made at the most common one.
        const int height = node->height() != -1 ? node->height() : source->rowHeight(node->parent(), node->position(), 0);
        // A node height of -1 means the row has none of its own and the source is asked. Zero or
        // less is not applied, and a row already at its height needs no entry.
        if (height <= 0 || height == header->sectionSize(r))
            continue;
        // Filled only at the first row that differs, with -1 for rows that need no change: if of 4
        // rows only row 2 needs 40, the list is -1, -1, 40, -1.
        if (heights.isEmpty())
            heights.fill(-1, model() ? model()->rowCount() : 0);
        if (r < heights.size()) {
            heights[r] = height;
            any = true;
        }
    }
    // When no row differs, the new geometry and the repaint are spared.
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
        // Rows with a height of their own are left out, as they say nothing about the usual one.
        if (node->height() == -1)
            ++counts[source->rowHeight(node->parent(), node->position(), 0)];
    }
    int common = 0, most = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        // A tie goes to the smaller height, because QHash has no fixed order and the result would
        // otherwise vary. Five rows at 30, five at 20 and two at 24 give 20.
        if (it.key() > 0 && (it.value() > most || (it.value() == most && it.key() < common))) {
            common = it.key();
            most = it.value();
        }
    }
    // With no usable height the header keeps its present default.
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
        // The minimum for the header as a whole is set only when the grid setting has title rows.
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
    // Without a grid data source the column stays -1, so no section is marked as sorted.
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
    // applyGridSetting() can get here before the base class has the model, which is why setModel()
    // calls this again afterwards.
    if (!isTotalRowAtFooter() || !hasModel || !grid || !grid->isActive())
        return;
    setFooterRowCount(grid->footerRowCount());
}

void TBLTableView::resetCommentFrames()
{
    TBLTableViewPrivate* d = d_func();
    // An open frame's text is written to its cell's new row before the frame closes.
    const auto frames = d->comments;
    // Emptied before the loop, so whatever the writes below set off finds no open frames here.
    d->comments.clear();
    TBLDataSource* source = dataSource();
    for (auto it = frames.constBegin(); it != frames.constEnd(); ++it) {
        GCustomCommentFrame* frame = it.value();
        if (!frame)
            continue;
        // The cell is known by its record, as row numbers may have changed. If the record has no
        // row any more, the text is dropped.
        const auto cell = d->commentCells.value(frame);
        TBLCustomRowNode* node = source && !cell.record.isNull() ? source->rowOfRecord(cell.record) : nullptr;
        if (node && frame->isVisible() && d->dataSourceModel) {
            // A failed write is logged and the remaining frames are still closed.
            try {
                d->dataSourceModel->setData(d->dataSourceModel->indexOfNode(node, cell.column), frame->commentText(),
                                            TBLItemRole::Comment);
            } catch (const std::exception& e) {
                warnFailure("The comment was not stored", e);
            }
        }
        // Cut off before hiding, so that the frame's signals no longer reach this view.
        disconnect(frame, nullptr, this, nullptr);
        frame->hide();
    }
    // Only now, as each frame looks up its cell here during the loop.
    d->commentCells.clear();
}
