/*
 * Shapes the base data source's row tree by a reference-counted grid setting and answers the
 * grid's questions about columns, sizes and options from it. open() runs the base open and then
 * initGrid(), which activates and binds the setting, prepares the totals and derives
 * visibleColumns, dataColCount and the column objects, in that order. Column lookups go through
 * those derived values, so a changed setting shows there only after they are derived again. Shown
 * rows, cached fonts and field slots depend on live rows and engine objects, so closing,
 * refreshing, removing rows and schema changes drop the affected ones before the base class acts.
 */
#include "TBLGridDataSource.h"
#include "TBLGridDataSource_p.h"

#include <QObject>

#include "TBLGridSetting.h"
#include "TBLTableSettings.h"
#include "TBXColSettings.h"
#include "TBXException.h"
#include "TBXTitleRows.h"

// The private object is created before the base constructor of q has run, so the members built
// here may keep the pointer but must not call through it.
TBLGridDataSourcePrivate::TBLGridDataSourcePrivate(TBLGridDataSource* q)
    : gridCols(new TBLGridCols(q))
    , gridRows(new TBLGridRows(q))
    , visitor(q)
{
}

TBLGridDataSourcePrivate::~TBLGridDataSourcePrivate() = default;

TBLGridDataSource::TBLGridDataSource()
    : TBLGridDataSource(new TBLGridDataSourcePrivate(this))
{
}

TBLGridDataSource::TBLGridDataSource(TBLGridDataSourcePrivate* dd)
    : TBLDataSource(dd)
{
}

TBLGridDataSource::~TBLGridDataSource()
{
    TBLGridDataSourcePrivate* d = d_func();
    try {
        // Inside a destructor this binds to this class's close(), even if a derived class
        // overrides it. An exception leaving a destructor would end the program.
        close();
    } catch (...) {
        // Nothing is left to tell while the object goes.
    }
    // Columns and rows were built with a pointer to this object, so they go while it and the
    // setting still exist.
    d->gridCols.reset();
    d->gridRows.reset();
    // Gives back the one reference that setGridSetting() took.
    if (d->gridSetting) {
        d->gridSetting->release();
        d->gridSetting = nullptr;
    }
}

// --- grid setting ---

void TBLGridDataSource::loadGridSetting(const QString& fileName)
{
    TBLGridSetting* setting = d_func()->gridSetting;
    // Owns a newly made setting until it is installed, so that a throw from setFileName() or
    // setActive() does not leak it. It stays empty when the present setting is reused.
    std::unique_ptr<TBLGridSetting> created;
    if (!setting) {
        created.reset(TBLGridSetting::create());
        setting = created.get();
    }
    setting->setFileName(fileName);
    setting->setActive(true);
    // From here the setting lives by its reference count. The smart pointer must let go first, or
    // it would delete an object that the data source has counted.
    created.release();
    setGridSetting(setting);
    d_func()->gridSettingLoaded = true;
}

void TBLGridDataSource::setGridSetting(TBLGridSetting* setting)
{
    TBLGridDataSourcePrivate* d = d_func();
    // Installing the same setting again leaves both the reference count and the font cache as they
    // are.
    if (setting == d->gridSetting)
        return;
    clearFontCache();
    TBLGridSetting* old = d->gridSetting;
    d->gridSetting = setting;
    // The new reference is taken before the old one is given up, so a new setting kept alive only
    // through the old one survives the swap. Null is allowed and just removes the setting.
    if (setting)
        setting->addRef();
    if (old)
        old->release();
}

TBLGridSetting* TBLGridDataSource::gridSetting() const
{
    return d_func()->gridSetting;
}

bool TBLGridDataSource::isGridSettingLoaded() const
{
    return d_func()->gridSettingLoaded;
}

void TBLGridDataSource::setGridSettingLoaded(bool loaded)
{
    d_func()->gridSettingLoaded = loaded;
}

void TBLGridDataSource::bindGridSetting()
{
    TBLGridSetting* setting = d_func()->gridSetting;
    if (!setting || !setting->isActive())
        return;
    const TBLViewNodeList* nodes = viewNodes();
    if (nodes->count() == 0)
        return;
    TBXTableSettings* tables = setting->tableSettings();
    // Tables and view nodes are paired by position alone, so unequal counts would bind a table to
    // the wrong view or run past the end.
    if (tables->count() != nodes->count())
        raiseTBLError(QObject::tr("DataSource has different header rows count with GridSetting"), -1);
    for (int i = 0; i < nodes->count(); ++i) {
        auto* table = dynamic_cast<TBLTableSetting*>(tables->tableSetting(i));
        if (!table)
            continue;
        const TBLView& view = nodes->at(i)->view();
        // Outside design state, a table already bound to the same view interface is left alone. In
        // design state every table is set again.
        if (!setting->designState() && table->view().interfacePtr() == view.interfacePtr())
            continue;
        // The first table that differs turns design state on, which also ends the skipping above.
        // With three tables of which only the second differs, the first is skipped, and the second
        // and third are both set. initGrid() turns the state off afterwards.
        if (!setting->designState())
            setting->setDesignState(true);
        table->setView(view);
    }
}

void TBLGridDataSource::updateVisibleCols()
{
    TBLGridDataSourcePrivate* d = d_func();
    d->visibleColumns.clear();
    if (!d->gridSetting)
        return;
    const TBXColSettings* cols = d->gridSetting->colSettings();
    for (int p = 0; p < cols->count(); ++p) {
        TBXColSetting* col = cols->column(p);
        // Set before the visibility test, so a hidden column gets the index of the next visible
        // one. For shown, hidden, shown the indexes are 0, 1, 1 and visibleColumns becomes [0, 2].
        col->setVisibleIndex(d->visibleColumns.count());
        if (col->isVisible())
            d->visibleColumns.append(p);
    }
}

int TBLGridDataSource::fixedCols() const
{
    const TBLGridSetting* setting = d_func()->gridSetting;
    return setting ? setting->fixedCols() : 0;
}

TBXColSetting* TBLGridDataSource::colSettingOfColumn(int col) const
{
    const TBLGridDataSourcePrivate* d = d_func();
    if (!d->gridSetting || d->visibleColumns.isEmpty())
        return nullptr;
    // Column 0 is the first column after the fixed ones, which have negative numbers. With two
    // fixed columns, col -2 is entry 0 of the map and col 0 is entry 2.
    const int at = col + d->gridSetting->fixedCols();
    if (at < 0 || at >= d->visibleColumns.count() || d->visibleColumns.at(at) < 0)
        return nullptr;
    const TBXColSettings* cols = d->gridSetting->colSettings();
    const int index = d->visibleColumns.at(at);
    // The map is a snapshot from updateVisibleCols(), so its index is checked against the number
    // of columns the setting has now.
    return index < cols->count() ? cols->column(index) : nullptr;
}

// --- opening and closing ---

void TBLGridDataSource::open()
{
    TBLDataSource::open();
    try {
        initGrid();
    } catch (...) {
        // The data source stays closed, as if the base had not opened.
        try {
            // The qualified call undoes just the base's open. A second failure is swallowed so
            // that the error rethrown below is the one from initGrid().
            TBLDataSource::close();
        } catch (...) {
        }
        throw;
    }
}

void TBLGridDataSource::initGrid()
{
    TBLGridDataSourcePrivate* d = d_func();
    clearFontCache();
    if (TBLGridSetting* setting = d->gridSetting) {
        setting->setActive(true);
        bindGridSetting();
        // Binding may have switched design state on; it must be off again before the total rows
        // are prepared.
        setting->setDesignState(false);
        if (setting->tableSettings()->hasExpandRows()) {
            const QVector<TBLCustomRowNode*>& top = rootNode()->children();
            for (int i = top.count() - 1; i >= 0; --i) {
                // The cast relies on createTotalRowNodes(), which makes total rows as
                // TBLExpandRowNode.
                if (top.at(i)->isTotalRow())
                    prepareTotalRowExpressions(static_cast<TBLExpandRowNode*>(top.at(i)));
            }
        }
    }
    updateVisibleCols();
    // Needs the fresh map from the line before. Five visible columns with two fixed give 3; one
    // visible with two fixed gives 0 instead of -1.
    d->dataColCount = d->gridSetting ? std::max(0, d->visibleColumns.count() - fixedCols()) : 0;
    d->gridCols->rebuild();
    setUpFieldTriggers();
    restoreCollapsedRows();
    d->gridRows->clear();
}

void TBLGridDataSource::restoreCollapsedRows()
{
    if (d_func()->collapsedRecords.isEmpty())
        return;
    QVector<TBLCustomRowNode*> rows;
    allRows(rows);
    TBLDataSource::restoreCollapsedRows(rows);
}

void TBLGridDataSource::close()
{
    TBLGridDataSourcePrivate* d = d_func();
    d->closing = true;
    try {
        d->gridRows->clear();
        clearFontCache();
        // The engine objects they hold go with the rows.
        d->fieldSlots.clear();
        d->editSlots.clear();
        TBLDataSource::close();
        // While design state stays on, bindGridSetting() skips no table, so the next open sets
        // each view afresh even where the interface pointer is unchanged.
        if (d->gridSetting)
            d->gridSetting->setDesignState(true);
    } catch (...) {
        // A failed close leaves the source usable as not closing, and the caller still gets the
        // error.
        d->closing = false;
        throw;
    }
}

void TBLGridDataSource::refresh()
{
    d_func()->gridRows->clear();
    // Rows are new: cached looks of the old ones must not stick to them.
    clearFontCache();
    TBLDataSource::refresh();
    refreshExpandRows();
}

void TBLGridDataSource::refreshExpandRows()
{
    TBLGridSetting* setting = d_func()->gridSetting;
    if (!setting || !setting->tableSettings()->hasExpandRows())
        return;
    for (int i = rootNode()->childCount() - 1; i >= 0; --i) {
        // initGrid may rebuild nothing, but keep to rows that still exist.
        if (i >= rootNode()->childCount())
            continue;
        TBLCustomRowNode* row = rootNode()->child(i);
        if (!row->isTotalRow() || !row->viewNode())
            continue;
        const TBLTableSetting* table = tableSettingOf(row->viewNode());
        const TBLTable viewTable = row->viewNode()->table();
        // Only a total row whose table has a key field and total style 0 leads to another
        // initGrid().
        if (!table || viewTable.tableSchema().keyFieldName().isEmpty() || table->totalStyle() != 0)
            continue;
        setting->setDesignState(true);
        setting->setDesignState(false);
        initGrid();
    }
}

void TBLGridDataSource::recordInserted(ITBLView* view, int32_t index)
{
    TBLDataSource::recordInserted(view, index);
    if (isDirty())
        return;
    // A total over the rows the grid shows names the records in its filter:
    // a row patched in place must enter it.
    const TBLViewNode* node = viewNodes()->nodeOfView(view);
    const TBLTableSetting* table = node ? tableSettingOf(node) : nullptr;
    if (!table || table->totalRowCount() == 0 || table->totalStyle() != 0)
        return;
    // The views must know the row before they hear of the total.
    tellPendingRows();
    // Telling the views may itself have left the source dirty, so the test is repeated before the
    // tree is touched.
    if (isDirty())
        return;
    // A copy, unlike the reference in initGrid(), so the list keeps its length while observers run
    // inside the loop.
    const QVector<TBLCustomRowNode*> top = rootNode()->children();
    for (int i = top.count() - 1; i >= 0; --i) {
        if (top.at(i)->isTotalRow() && top.at(i)->viewNode() == node) {
            prepareTotalRowExpressions(static_cast<TBLExpandRowNode*>(top.at(i)));
            observers().onUpdateRowNode(top.at(i), -1);
        }
    }
}

void TBLGridDataSource::rowsTakenOut(const QVector<TBLCustomRowNode*>& rows)
{
    // Both hold rows by address.
    d_func()->gridRows->clear();
    clearFontCache();
    TBLDataSource::rowsTakenOut(rows);
}

bool TBLGridDataSource::placesInsertedRow(const TBLViewNode* viewNode, const TBLCustomRowNode* parent) const
{
    // A total under a master sums the records of its group as they were when it was made.
    const TBLTableSetting* table = parent->isRoot() ? nullptr : tableSettingOf(viewNode);
    // Under a master, a table with total rows refuses placement in the existing tree. Top-level
    // rows go on to the base's decision, since recordInserted() renews their totals itself.
    if (table && table->totalRowCount() > 0)
        return false;
    return TBLDataSource::placesInsertedRow(viewNode, parent);
}

void TBLGridDataSource::schemaChanged(ITBLView* view)
{
    // A field's definition copied over another may repeat a name: find them again.
    d_func()->fieldSlots.clear();
    d_func()->editSlots.clear();
    TBLDataSource::schemaChanged(view);
}

// --- columns, rows, getters ---

QVector<TBLCustomRowNode*> TBLGridDataSource::rowsOfTable(int tableIndex)
{
    // Searches the rows held by gridRows, not the whole tree, so rows that the view does not show
    // are left out.
    QVector<TBLCustomRowNode*> rows;
    const TBLGridRows* grid = d_func()->gridRows.get();
    for (int i = 0; i < grid->count(); ++i) {
        TBLCustomRowNode* node = grid->at(i)->node;
        if (node && node->viewNode() && node->viewNode()->index() == tableIndex)
            rows.append(node);
    }
    return rows;
}

void TBLGridDataSource::setVisibleRows(const QVector<TBLCustomRowNode*>& nodes)
{
    d_func()->gridRows->update(nodes);
}

TBLGridCols* TBLGridDataSource::gridCols() const
{
    return d_func()->gridCols.get();
}

TBLGridRows* TBLGridDataSource::gridRows() const
{
    return d_func()->gridRows.get();
}

void TBLGridDataSource::createHeaderRowNodes(TBLViewNode* viewNode, TBLCustomRowNode* parent)
{
    const TBLTableSetting* table = tableSettingOf(viewNode);
    // Without a table setting the condition fails at once and no rows are made. k numbers the
    // header rows from 0, and expandRowFieldSetting() finds a row's cells by that number.
    for (int k = 0; table && k < table->headerRowCount(); ++k)
        parent->insertChild(-1, new TBLExpandRowNode(parent, viewNode, TBLExpandRowNode::HeaderRow, k));
}

void TBLGridDataSource::createTotalRowNodes(TBLViewNode* viewNode, TBLCustomRowNode* parent)
{
    const TBLTableSetting* table = tableSettingOf(viewNode);
    for (int k = 0; table && k < table->totalRowCount(); ++k)
        parent->insertChild(-1, new TBLExpandRowNode(parent, viewNode, TBLExpandRowNode::TotalRow, k));
}

bool TBLGridDataSource::setNodeExpanded(TBLCustomRowNode* rowNode, bool expanded)
{
    if (!rowNode)
        return false;
    rowNode->setExpanded(expanded);
    // The node has already changed state here. The result only reports what the handlers answered,
    // so false does not mean that expanding failed.
    if (setNodeExpandedEvents.empty())
        return false;
    return fireHandlers(setNodeExpandedEvents,
                        [&](TBLSetNodeExpandedEvent* h, bool& handled) { h->setNodeExpanded(rowNode, expanded, handled); });
}

TBLRecord TBLGridDataSource::recordOf(TBLCustomRowNode* rowNode, int) const
{
    return rowNode ? rowNode->record() : TBLRecord();
}

int TBLGridDataSource::colCount()
{
    // Computed in initGrid(); calling updateVisibleCols() alone does not change it.
    return d_func()->dataColCount;
}

int TBLGridDataSource::colWidth(int col)
{
    const TBXColSetting* setting = colSettingOfColumn(col);
    return setting ? setting->displayWidth() : 0;
}

void TBLGridDataSource::setColWidth(int col, int width)
{
    if (TBXColSetting* setting = colSettingOfColumn(col))
        setting->setWidth(width);
}

bool TBLGridDataSource::colOption(int col)
{
    const TBXColSetting* setting = colSettingOfColumn(col);
    return setting && setting->isVisible();
}

namespace {

bool settingFlag(const TBLGridSetting* setting, TBXCustomGridSetting::Flag flag)
{
    return setting && setting->flag(flag);
}

} // namespace

int TBLGridDataSource::fixedEditCols()
{
    const TBLGridSetting* setting = d_func()->gridSetting;
    return setting ? setting->fixedEditCols() : 0;
}

int TBLGridDataSource::fixedEditRows()
{
    const TBLGridSetting* setting = d_func()->gridSetting;
    return setting ? setting->fixedEditRows() : 0;
}

bool TBLGridDataSource::showAsTree()
{
    return settingFlag(d_func()->gridSetting, TBXCustomGridSetting::ShowAsTree);
}

bool TBLGridDataSource::colSizing()
{
    return settingFlag(d_func()->gridSetting, TBXCustomGridSetting::ColSizing);
}

bool TBLGridDataSource::rowSizing()
{
    return settingFlag(d_func()->gridSetting, TBXCustomGridSetting::RowSizing);
}

bool TBLGridDataSource::colMoving()
{
    return settingFlag(d_func()->gridSetting, TBXCustomGridSetting::ColMoving);
}

bool TBLGridDataSource::totalRowAtFooter()
{
    const TBLGridSetting* setting = d_func()->gridSetting;
    return setting && setting->totalRowAtFooter();
}

int TBLGridDataSource::gridMargins(int, int)
{
    const TBLGridSetting* s = d_func()->gridSetting;
    if (!s)
        return 0;
    // Packs four margins into one byte each: right 1, left 2, bottom 3, top 4 give 0x01020304.
    // Each must lie in 0 to 255, or it spills into its neighbour's bits. Shifting as unsigned
    // keeps a right margin of 128 or more from overflowing a signed int.
    return int((quint32(s->rightMargin()) << 24) | (quint32(s->leftMargin()) << 16) | (quint32(s->bottomMargin()) << 8)
               | quint32(s->topMargin()));
}

int TBLGridDataSource::titleRowHeight(int titleRow)
{
    const TBLGridSetting* s = d_func()->gridSetting;
    if (!s || titleRow < 0 || titleRow >= s->titleRows()->count())
        return 0;
    return s->titleRows()->titleRow(titleRow)->rowHeight();
}

int TBLGridDataSource::defaultRowHeight(TBLCustomRowNode* node, int row, int)
{
    const TBLCustomRowNode* rowNode = childNode(node, row);
    if (!rowNode)
        return 0;
    // A negative height means the row has none of its own; 0 counts as a real height and wins over
    // the table's default.
    if (rowNode->height() >= 0)
        return rowNode->height();
    const TBLTableSetting* table = tableSettingOf(rowNode->viewNode());
    return table ? table->defRowHeight() : 0;
}

const QVector<int>* TBLGridDataSource::visibleColMap()
{
    // Hands out the live list, not a copy, so its contents change with the next
    // updateVisibleCols().
    return &d_func()->visibleColumns;
}

int TBLGridDataSource::viewColumnOf(int position) const
{
    const int at = d_func()->visibleColumns.indexOf(position);
    // The reverse of colSettingOfColumn(). With the map [0, 2, 3] and one fixed column, position 2
    // is entry 1 and so column 0. A fixed column gives a negative number too, here -1 for position
    // 0.
    return at < 0 ? -1 : at - fixedCols();
}

int TBLGridDataSource::footerRowCount() const
{
    const TBLViewNodeList* nodes = viewNodes();
    const TBLViewNode* chosen = nullptr;
    for (int i = 0; i < nodes->count(); ++i) {
        // Takes the first node, then lets each parentless node replace it, so the last top-level
        // one wins. For top A, its child B and top C, the choice is C.
        if (!chosen || !nodes->at(i)->parent())
            chosen = nodes->at(i);
    }
    const TBLTableSetting* table = chosen ? tableSettingOf(chosen) : nullptr;
    return table ? table->totalRowCount() : 0;
}

// --- font cache ---

QVariant TBLGridDataSource::cachedFontEntry(const TBLCustomRowNode* node, int index) const
{
    // The key holds the row's address, so entries must be dropped before a freed address can come
    // back as another row.
    return d_func()->fontCache.value(qMakePair(node, index));
}

void TBLGridDataSource::trimFontCache()
{
    auto& cache = d_func()->fontCache;
    // Entries leave in the container's own order, not by age: of 403 entries, the first three go.
    while (cache.count() > 400)
        cache.erase(cache.begin());
}

int TBLGridDataSource::fontCacheSize() const
{
    return d_func()->fontCache.count();
}

void TBLGridDataSource::clearFontCache()
{
    d_func()->fontCache.clear();
}
