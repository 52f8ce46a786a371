/*
 * Runs the life cycle of the row tree, keeps the current row, finds rows by record and gives the
 * neutral cell answers that derived sources override. Opening registers with the engine's views
 * and then builds the tree; closing unregisters before the rows go. Row pointers do not outlive a
 * rebuild, so a refresh notes collapsed rows and heights by record and puts them back on the new
 * rows. The methods share one private object, whose hash from records to rows has to be emptied
 * together with the tree.
 */
#include "TBLDataSource.h"
#include "TBLDataSource_p.h"

#include <utility>

#include "TBLCommandLog.h"
#include "TBLDatabase.h"
#include "TBLModel.h"
#include "TBLTable.h"

// The root exists from construction on and closing clears only its children, so rootNode() has an
// answer in a closed source too.
TBLDataSourcePrivate::TBLDataSourcePrivate()
    : rootNode(new TBLCustomRowNode(nullptr, nullptr))
{
}

TBLDataSourcePrivate::~TBLDataSourcePrivate() = default;

TBLDataSource::TBLDataSource()
    : TBLDataSource(new TBLDataSourcePrivate)
{
}

// Takes ownership of dd, which lets a derived source pass in a larger private object of its own.
TBLDataSource::TBLDataSource(TBLDataSourcePrivate* dd)
    : d_ptr(dd)
{
}

// close() is virtual, but during destruction the version of this class runs: an override in a
// derived source has to be called from that class's own destructor.
TBLDataSource::~TBLDataSource()
{
    try {
        close();
    } catch (...) {
        // The views may be gone already; nothing is left to tell.
    }
    // Does nothing after a complete close. If close() threw midway, this drops the registrations
    // still listed, so that no view keeps a pointer to the destroyed source.
    stopObserving();
}

HRESULT TBLDataSource::QueryInterface(REFIID iid, void** out)
{
    return GNoRefInterfaceObject::QueryInterface(iid, out);
}

ULONG TBLDataSource::AddRef()
{
    return GNoRefInterfaceObject::AddRef();
}

ULONG TBLDataSource::Release()
{
    return GNoRefInterfaceObject::Release();
}

// Each interface is a separate base with its own address, hence a cast for each one. AddRef()
// keeps to the COM contract although it counts nothing here; holding an interface pointer
// therefore does not keep the source alive.
HRESULT TBLDataSource::queryInterface(REFIID iid, void** out)
{
    if (out && iid == IID_ITBLViewObserver) {
        *out = static_cast<ITBLViewObserver*>(this);
        AddRef();
        return S_OK;
    }
    if (out && iid == IID_ITBLRecordLeftViewEvent) {
        *out = static_cast<ITBLRecordLeftViewEvent*>(this);
        AddRef();
        return S_OK;
    }
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

// --- neutral cell answers ---

bool TBLDataSource::isEditFormCell(TBLCustomRowNode*, int)
{
    return false;
}

// Only the current row can be answered here, and only if it belongs to the asked table: with the
// current row in view node 1, asking for 1 gives that row and asking for 2 gives an empty list. A
// row without a view node never matches.
QVector<TBLCustomRowNode*> TBLDataSource::rowsOfTable(int tableIndex)
{
    TBLCustomRowNode* row = d_ptr->currentRow;
    if (row && row->viewNode() && row->viewNode()->index() == tableIndex)
        return {row};
    return {};
}

// With no columns here, setCurrentNode() accepts no column either until a derived source overrides
// this.
int TBLDataSource::colCount() { return 0; }
int TBLDataSource::colWidth(int) { return 160; }
void TBLDataSource::setColWidth(int, int) {}
bool TBLDataSource::colOption(int) { return true; }
int TBLDataSource::fixedEditCols() { return 0; }
int TBLDataSource::fixedEditRows() { return 0; }
bool TBLDataSource::showAsTree() { return true; }
bool TBLDataSource::colSizing() { return true; }
bool TBLDataSource::rowSizing() { return true; }
bool TBLDataSource::colMoving() { return true; }
bool TBLDataSource::totalRowAtFooter() { return false; }
QVariant TBLDataSource::displayData(TBLCustomRowNode*, int, int) { return {}; }
// Goes through the virtual displayData(), so overriding that one serves both ways of addressing a
// cell. The row must not be null.
QVariant TBLDataSource::nodeDisplayData(TBLCustomRowNode* rowNode, int col)
{
    return displayData(rowNode->parent(), rowNode->position(), col);
}
QVariant TBLDataSource::editData(TBLCustomRowNode*, int, int) { return {}; }
bool TBLDataSource::isCellEditable(TBLCustomRowNode*, int, int) { return false; }
bool TBLDataSource::setCellData(TBLCustomRowNode*, int, int, const QVariant&) { return false; }
bool TBLDataSource::setNodeExpanded(TBLCustomRowNode*, bool) { return false; }
QVariant TBLDataSource::headerData(int) { return {}; }
// Row positions count from 0 and the shown numbers from 1: the row at position 0 gets the header
// 1.
QVariant TBLDataSource::rowHeaderData(TBLCustomRowNode*, int row, int) { return QVariant(row + 1); }
QVariant TBLDataSource::headerFont(int, int) { return QVariant(QFont()); }
int TBLDataSource::cellImageIndex(TBLCustomRowNode*, int, int) { return -1; }
int TBLDataSource::cellImageLayout(TBLCustomRowNode*, int, int) { return 0; }
QFont TBLDataSource::cellFont(TBLCustomRowNode*, int, int) { return QFont(); }
Qt::Alignment TBLDataSource::cellAlignment(TBLCustomRowNode*, int, int) { return Qt::AlignLeft; }
QColor TBLDataSource::cellBackColor(TBLCustomRowNode*, int, int) { return QColor(); }
QColor TBLDataSource::cellForeColor(TBLCustomRowNode*, int, int) { return QColor(); }
int TBLDataSource::cellEditStyle(TBLCustomRowNode*, int, int) { return 0; }
QString TBLDataSource::cellComment(TBLCustomRowNode*, int, int) { return QString(); }
bool TBLDataSource::setCellComment(TBLCustomRowNode*, int, int, const QVariant&) { return false; }
bool TBLDataSource::isShowComment(TBLCustomRowNode*, int, int) { return false; }
int TBLDataSource::cellMergeValue(TBLCustomRowNode*, int, int) { return 0; }
TBLField TBLDataSource::cellField(TBLCustomRowNode*, int) { return TBLField(); }
int TBLDataSource::cellMargin(TBLCustomRowNode*, int, int) { return 0; }
int TBLDataSource::rowHeight(TBLCustomRowNode*, int, int) { return 0; }
int TBLDataSource::defaultRowHeight(TBLCustomRowNode*, int, int) { return 0; }
int TBLDataSource::titleRowHeight(int) { return 0; }
int TBLDataSource::cellBoundLine(TBLCustomRowNode*, int, int) { return 0; }
const QVector<int>* TBLDataSource::visibleColMap() { return nullptr; }
int TBLDataSource::titleAlignment(int, int) { return Qt::AlignHCenter | Qt::AlignVCenter; }
int TBLDataSource::gridMargins(int, int) { return 0; }
void TBLDataSource::createHeaderRowNodes(TBLViewNode*, TBLCustomRowNode*) {}
void TBLDataSource::createTotalRowNodes(TBLViewNode*, TBLCustomRowNode*) {}

bool TBLDataSource::isRejectDelete(TBLCustomRowNode*, int)
{
    return false;
}

// Uses up one reference of the view passed in, whatever the answer; a null view is accepted.
// isRejectInsertChild() does the same.
bool TBLDataSource::isRejectInsert(TBLCustomRowNode*, ITBLView* view, int, int)
{
    if (view)
        view->Release();
    return false;
}

bool TBLDataSource::isRejectInsertChild(TBLCustomRowNode*, ITBLView* view, int, int, int)
{
    if (view)
        view->Release();
    return false;
}

bool TBLDataSource::isRejectMove(TBLCustomRowNode*, int, int, int)
{
    return false;
}

bool TBLDataSource::isRejectLevel(TBLCustomRowNode*, int, int, int)
{
    return false;
}

// --- lifecycle ---

void TBLDataSource::assignViews(const QVector<TBLView>& views)
{
    d_ptr->viewNodes.assignViews(views);
}

TBLViewNodeList* TBLDataSource::viewNodes() const
{
    return &d_ptr->viewNodes;
}

// The order matters: the tree is built or cleared first, then the state is set, and only then do
// the observers hear of the reset, so that they read the finished state when they ask back.
void TBLDataSource::setActive(bool active)
{
    if (active == d_ptr->active)
        return;
    if (active)
        open();
    else
        close();
    d_ptr->active = active;
    // The tree just built is current: a rebuild still pending from before
    // would only build it again, at the next update.
    const bool wasDirty = active && std::exchange(d_ptr->dirty, false);
    // The current row is placed after the reset, since observers have to know the new rows before
    // one of them is named current. On closing, the dirty flag is left as it is.
    d_ptr->observers.onReset();
    if (wasDirty)
        placeCurrentAfterRebuild();
}

bool TBLDataSource::isActive() const { return d_ptr->active; }
bool TBLDataSource::isDirty() const { return d_ptr->dirty; }
bool TBLDataSource::isBuilding() const { return d_ptr->building; }
bool TBLDataSource::isClosing() const { return d_ptr->closing; }
int TBLDataSource::updateCount() const { return d_ptr->updateCount; }

// Without a top view node nothing is registered or built, yet the source counts as open, with an
// empty tree.
void TBLDataSource::open()
{
    TBLDataSourcePrivate* d = d_ptr.get();
    d->building = true;
    try {
        if (TBLViewNode* first = d->viewNodes.firstTopNode()) {
            first->prepare();
            ITBLViewObserver* self = this;
            for (TBLViewNode* node : d->viewNodes.nodes()) {
                const TBLViewObserverList list = node->view().observerList();
                // Two view nodes may share a view: it is registered at once only. Just the
                // registrations made here are listed, so stopObserving() leaves others alone.
                if (!list.contains(self)) {
                    list.add(self);
                    d->observedViews.append(node->view());
                }
            }
            buildTree();
        }
    } catch (...) {
        // Leaves nothing half open: no registrations, no rows.
        d->building = false;
        // Unregistering comes first, so that no engine report arrives while the rows are being
        // cleared. The exception then goes on to the caller.
        stopObserving();
        d->rowsByRecord.clear();
        d->rootNode->clearChildren();
        d->currentRow = nullptr;
        d->survivorScan = {};
        throw;
    }
    d->active = true;
    d->building = false;
}

// The current record is deliberately not cleared with the current row: currentRecord() still
// answers after a close. The closing flag is reset on both ways out, or isClosing() would stay
// true after a failure.
void TBLDataSource::close()
{
    TBLDataSourcePrivate* d = d_ptr.get();
    d->closing = true;
    try {
        stopObserving();
        forgetPendingRows();
        // The hash holds plain row pointers, so it is emptied before the rows they point to are
        // destroyed.
        d->rowsByRecord.clear();
        d->rootNode->clearChildren();
        d->currentRow = nullptr;
        d->survivorScan = {};
        d->active = false;
    } catch (...) {
        d->closing = false;
        throw;
    }
    d->closing = false;
}

void TBLDataSource::stopObserving()
{
    // Every view registered at, also those of view nodes replaced since the open.
    ITBLViewObserver* self = this;
    QVector<TBLView>& views = d_ptr->observedViews;
    while (!views.isEmpty()) {
        // Taken off the list before the engine is called: if that call throws, a second run goes
        // on with the remaining views instead of meeting the same one again.
        const TBLView view = views.takeLast();
        const TBLViewObserverList list = view.observerList();
        if (list.contains(self))
            list.remove(self);
    }
}

// Works in three steps: note the state of the old rows by record, rebuild, apply it to the new
// rows. Rows without a record, such as a header or total may be, have no key to be found by again,
// so their state is noted nowhere.
void TBLDataSource::refresh()
{
    TBLDataSourcePrivate* d = d_ptr.get();
    QVector<TBLCustomRowNode*> rows;
    allRows(rows);
    // A record is fetched only for a row that keeps a state or has a listener.
    for (TBLCustomRowNode* row : rows) {
        if (row->expanded() && saveRowStateEvents.empty())
            continue;
        const TBLRecord record = row->record();
        if (!row->expanded() && !record.isNull()) {
            // The key is only the record's interface pointer. The record itself goes into
            // keptRecords, so that a handle to it is held until the new rows have been matched.
            d->collapsedRecords.insert(record.interfacePtr(), 1);
            d->keptRecords.append(record);
        }
        if (!saveRowStateEvents.empty()) {
            bool state = true;
            fireHandlers(saveRowStateEvents, [&](TBLRowStateEvent* h, bool& handled) { h->rowState(record, state, handled); });
        }
    }
    for (TBLCustomRowNode* row : rows) {
        // A height of -1 means that none was set on the row, so there is nothing to carry over.
        if (row->height() == -1)
            continue;
        const TBLRecord record = row->record();
        if (!record.isNull()) {
            d->rowHeights.insert(record.interfacePtr(), row->height());
            d->keptRecords.append(record);
        }
    }
    // The rebuild empties the tree, which leaves these pointers stale; allRows() also appends to
    // the list it is given, so the old ones would stay in front of the new.
    rows.clear();

    buildTree();

    allRows(rows);
    restoreCollapsedRows(rows);
    if (!d->rowHeights.isEmpty()) {
        for (TBLCustomRowNode* row : rows) {
            const TBLRecord record = row->record();
            // Heights are kept per record, not per row: when a record has several rows, they all
            // get the same height.
            const auto it = record.isNull() ? d->rowHeights.cend() : d->rowHeights.constFind(record.interfacePtr());
            if (it != d->rowHeights.cend())
                row->setHeight(it.value());
        }
    }
    d->rowHeights.clear();
    d->keptRecords.clear();
}

// A row starts out as expanded unless its record was noted as collapsed, and the handlers may then
// change that state. Only collapsing is applied: a final state of true leaves the row as the build
// made it.
void TBLDataSource::restoreCollapsedRows(const QVector<TBLCustomRowNode*>& rows)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    // With nothing noted and no handler to ask, the walk over all rows is saved.
    if (d->collapsedRecords.isEmpty() && restoreRowStateEvents.empty())
        return;
    for (TBLCustomRowNode* row : rows) {
        const TBLRecord record = row->record();
        bool state = record.isNull() || !d->collapsedRecords.contains(record.interfacePtr());
        if (!restoreRowStateEvents.empty())
            fireHandlers(restoreRowStateEvents, [&](TBLRowStateEvent* h, bool& handled) { h->rowState(record, state, handled); });
        if (!state)
            row->setExpanded(false);
    }
    d->collapsedRecords.clear();
}

// --- rows and current row ---

TBLCustomRowNode* TBLDataSource::rootNode() const
{
    return d_ptr->rootNode.get();
}

TBLCustomRowNode* TBLDataSource::childNode(TBLCustomRowNode* node, int row) const
{
    return (node ? node : d_ptr->rootNode.get())->child(row);
}

// Follows the item-model convention that only column 0 has children. With a null node, row -1 asks
// for the root's own children whatever the column, while (null, 2, 0) counts those below the third
// top row and (null, 2, 1) gives 0.
int TBLDataSource::childCount(TBLCustomRowNode* node, int row, int col) const
{
    if (!node && row == -1)
        return d_ptr->rootNode->childCount();
    if (col != 0)
        return 0;
    const TBLCustomRowNode* child = childNode(node, row);
    return child ? child->childCount() : 0;
}

bool TBLDataSource::hasChildren(TBLCustomRowNode* node, int row, int col) const
{
    return childCount(node, row, col) > 0;
}

TBLCustomRowNode* TBLDataSource::currentRow() const { return d_ptr->currentRow; }
TBLRecord TBLDataSource::currentRecord() const { return d_ptr->currentRecord; }
int TBLDataSource::currentCol() const { return d_ptr->currentCol; }

// A col of -1 means that the column stays. Setting the same row again with -1 or the current
// column tells nobody.
void TBLDataSource::setCurrentNode(TBLCustomRowNode* rowNode, int col)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    if (rowNode == d->currentRow && (col == d->currentCol || col == -1))
        return;
    d->currentRow = rowNode;
    // A null row clears the current row but leaves the current record, so it remains known while
    // no row shows it.
    if (rowNode)
        d->currentRecord = rowNode->record();
    // A column outside the range is ignored without an error, and the observers then get the old
    // column together with the new row.
    if (col >= 0 && col < colCount())
        d->currentCol = col;
    notifyCurrentChanged(rowNode, d->currentCol);
}

void TBLDataSource::setCurrentRow(TBLCustomRowNode* rowNode)
{
    if (rowNode == d_ptr->currentRow)
        return;
    setCurrentNode(rowNode, d_ptr->currentCol);
}

void TBLDataSource::notifyCurrentChanged(TBLCustomRowNode* rowNode, int col)
{
    // Rows changed in place may not have been reported yet. They are told first, since observers
    // could not place a current row they have not heard of.
    tellPendingRows();
    beginUpdate();
    try {
        d_ptr->observers.onCurrentChanged(rowNode, col);
    } catch (...) {
        // The update has to be closed on this way out too, or the begun update would never be
        // matched by an end.
        endUpdate();
        throw;
    }
    endUpdate();
}

TBLCustomRowNode* TBLDataSource::rowOfRecord(const TBLRecord& record) const
{
    return record.isNull() ? nullptr : d_ptr->rowsByRecord.lastRow(record.interfacePtr());
}

TBLCustomRowNode* TBLDataSource::rowOfRecordInView(const TBLRecord& record, const TBLView& view) const
{
    const TBLViewNode* node = d_ptr->viewNodes.nodeOfView(view.interfacePtr());
    return node ? rowOfRecordInNode(record, node) : nullptr;
}

// Entries with equal keys stand next to each other in the hash, so the walk starts at the first
// and stops as soon as the key changes. If several rows of the record belong to the view node, the
// first one met is returned.
TBLCustomRowNode* TBLDataSource::rowOfRecordInNode(const TBLRecord& record, const TBLViewNode* viewNode) const
{
    if (record.isNull())
        return nullptr;
    const auto& rows = d_ptr->rowsByRecord.rows();
    for (auto it = rows.constFind(record.interfacePtr()); it != rows.cend() && it.key() == record.interfacePtr(); ++it) {
        if (it.value()->viewNode() == viewNode)
            return it.value();
    }
    return nullptr;
}

QVector<TBLCustomRowNode*> TBLDataSource::rowsOfRecord(const TBLRecord& record) const
{
    QVector<TBLCustomRowNode*> rows;
    if (record.isNull())
        return rows;
    const auto& hash = d_ptr->rowsByRecord.rows();
    // The hash yields the rows of one record latest first; prepending turns them back into the
    // order of creation.
    for (auto it = hash.constFind(record.interfacePtr()); it != hash.cend() && it.key() == record.interfacePtr(); ++it)
        rows.prepend(it.value());
    return rows;
}

// Appends without clearing the list. A parent comes before its children, and the root itself is
// left out because it is no shown row.
void TBLDataSource::allRows(QVector<TBLCustomRowNode*>& list, TBLCustomRowNode* node) const
{
    if (!node)
        node = d_ptr->rootNode.get();
    if (!node->isRoot())
        list.append(node);
    for (TBLCustomRowNode* child : node->children())
        allRows(list, child);
}

int TBLDataSource::retain()
{
    return ++d_ptr->refCount;
}

int TBLDataSource::releaseRef()
{
    // The count is copied because the private object that holds it is gone once the source deletes
    // itself. A caller that gets 0 must not touch the source again.
    const int count = --d_ptr->refCount;
    if (count == 0)
        delete this;
    return count;
}

void TBLDataSource::addObserver(TBLDataSourceObserver* observer)
{
    d_ptr->observers.add(observer);
}

void TBLDataSource::removeObserver(TBLDataSourceObserver* observer)
{
    d_ptr->observers.remove(observer);
}

TBLDataSourceObservers& TBLDataSource::observers() const
{
    return d_ptr->observers;
}

void TBLDataSource::setCommandLog(TBLCustomCommandLog* log)
{
    d_ptr->commandLog = log;
}

TBLCustomCommandLog* TBLDataSource::commandLog() const
{
    return d_ptr->commandLog;
}

// Without a log or a record nothing happens, and the handlers are not asked either. Otherwise they
// come first: one that reports handled replaces the logging below. They are called even when the
// model has no command, so a handler must accept a null one.
void TBLDataSource::logCellChange(const TBLRecord& record, int row, int col, const QVariant& oldValue,
                                  const QVariant& newValue)
{
    TBLCustomCommandLog* log = d_ptr->commandLog;
    if (!log || record.isNull())
        return;
    const TBLTable table = record.table();
    const TBLModel model = table.model();
    const TBLCommandLog command = model.commandLog();
    if (!logCommandEvents.empty()) {
        // This is null when the record is not shown in the tree at present.
        TBLCustomRowNode* node = rowOfRecord(record);
        if (fireHandlers(logCommandEvents, [&](TBLLogCommandEvent* h, bool& handled) {
                h->logCommand(node, col, oldValue, newValue, command, handled);
            }))
            return;
    }
    if (command.isNull())
        return;
    // Named before it is logged: the log stores the command as it is when added.
    const QString fieldName = col >= 0 && col < record.fieldCount() ? record.field(col).fieldName() : QString();
    // The parts are joined without separators: model M, table T, row 3, field Qty, changed from 1
    // to 2, gives MT3Qty12. A column outside the record's fields leaves the field name out.
    command.setText(model.name() + table.name() + QString::number(row) + fieldName + oldValue.toString()
                    + newValue.toString());
    log->addCommand(command);
}
