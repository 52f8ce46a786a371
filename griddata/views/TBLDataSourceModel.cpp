/*
 * Serves a data source's tree of row nodes to Qt views. An index carries its parent node and a
 * row, so a lookup turns the shown row into a child position and asks the source for the value
 * there. In the other direction, the source calls the on... methods, which emit the matching model
 * signals. While an inserted or removed range is being announced, the private object holds that
 * range, and the row helpers use it to keep showing the old row numbering until Qt is told that
 * the change is complete. Dragged rows travel as numeric handles from a process-wide table, which
 * is emptied on removals and resets.
 */
#include "TBLDataSourceModel.h"
#include "TBLDataSourceModel_p.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QFont>
#include <QMetaMethod>
#include <QMimeData>
#include <QScopeGuard>

#include <utility>

#include "TBLDataSource.h"
#include "TBLGridDataSource.h"
#include "TBLRowNode.h"
#include "TBXException.h"

const char* const TBLDataSourceModel::mimeType = "application/x-tbldatasourcemodeldatalist";

namespace {

// Drag handles of row nodes, for this process only. Emptied whenever some
// model's rows may have gone, so a handle never outlives its node.
struct RowHandles
{
    // The two maps mirror each other, one for each direction of lookup, so an entry must be added
    // to or cleared from both together.
    QHash<qint32, TBLCustomRowNode*> nodes;
    QHash<TBLCustomRowNode*, qint32> handles;
    qint32 next = 0;

    // Gives a node the same handle until the table is cleared. Zero stands for "no node" and is
    // never stored in the maps.
    qint32 handleOf(TBLCustomRowNode* node)
    {
        if (!node)
            return 0;
        auto it = handles.constFind(node);
        if (it != handles.constEnd())
            return it.value();
        if (++next <= 0)
            next = 1;
        nodes.insert(next, node);
        handles.insert(node, next);
        return next;
    }
    // The counter is deliberately not set back. If handles 1 to 3 were given out before the clear,
    // the next node gets 4, so an old payload holding 2 finds nothing instead of naming a
    // different node.
    void clear()
    {
        nodes.clear();
        handles.clear();
    }
};

RowHandles& rowHandles()
{
    // One table serves the models of the whole process, so a row dragged from one model can be
    // resolved by another. It has no lock, so handles have to be made and read on one thread.
    static RowHandles table;
    return table;
}

bool isDropAction(Qt::DropAction action)
{
    // Link and ignore actions are turned down here, before the payload is read.
    return action == Qt::CopyAction || action == Qt::MoveAction;
}

} // namespace

TBLDataSourceModelPrivate::~TBLDataSourceModelPrivate() = default;

void TBLDataSourceModelPrivate::detach(TBLDataSourceViewObserver* observer)
{
    if (!dataSource)
        return;
    // The member is cleared first, so a report that arrives while the model is letting go finds no
    // source. The reference is given up last, because it may be the one that keeps the source
    // alive during removeObserver().
    TBLDataSource* old = dataSource;
    dataSource = nullptr;
    old->removeObserver(observer);
    old->releaseRef();
}

TBLDataSourceModel::TBLDataSourceModel(QObject* parent)
    : TBLDataSourceModel(*new TBLDataSourceModelPrivate, parent)
{
}

// Lets a derived class pass its own extended private object. d_func() relies on that object being
// a TBLDataSourceModelPrivate.
TBLDataSourceModel::TBLDataSourceModel(TBLDataSourceModelPrivate& dd, QObject* parent)
    : TBLAbstractItemModel(dd, parent)
{
}

TBLDataSourceModel::~TBLDataSourceModel()
{
    // Without this the source would keep a pointer to a destroyed observer.
    d_func()->detach(this);
}

TBLDataSourceModelPrivate* TBLDataSourceModel::d_func() const
{
    return static_cast<TBLDataSourceModelPrivate*>(TBLAbstractItemModel::d_func());
}

TBLDataSource* TBLDataSourceModel::dataSource() const
{
    return d_func()->dataSource;
}

void TBLDataSourceModel::setDataSource(TBLDataSource* source)
{
    TBLDataSourceModelPrivate* d = d_func();
    // Setting the same source again must stop here: detaching first could drop the last reference
    // to the very object about to be retained.
    if (source == d->dataSource)
        return;
    d->detach(this);
    if (!source)
        return;
    source->retain();
    d->dataSource = source;
    source->addObserver(this);
    // An inactive source gets its role names later, when onReset() rebuilds them.
    if (source->isActive())
        rebuildRoleNames();
}

void TBLDataSourceModel::setImageList(const QList<QIcon*>* icons)
{
    // Only the pointer is kept, so the list and its icons must stay alive while they are set here.
    // Null makes the image roles answer nothing.
    d_func()->imageList = icons;
}

TBLCustomRowNode* TBLDataSourceModel::nodeOfHandle(qint32 handle)
{
    // An unknown handle, a cleared one and 0 all give null, since value() returns a default for a
    // missing key.
    return rowHandles().nodes.value(handle);
}

// --- rows and indexes ---

namespace {

// The row the model shows for a child position, while an insert or a removal is announced.
int shownRow(const TBLDataSourceModelPrivate* d, const TBLCustomRowNode* parent, int position)
{
    // The new rows are already among the children, but Qt has not been told yet. With 2 rows
    // inserted at 1, the child at position 3 is still shown as row 1. The new rows themselves,
    // positions 1 and 2, pass through unchanged.
    if (d->pendingParent && parent == d->pendingParent && position >= d->pendingRow + d->pendingCount)
        return position - d->pendingCount;
    // The removed rows have left the children but are still shown. With rows 1 and 2 removed, the
    // child now at position 1 is still shown as row 3.
    if (d->removedParent && parent == d->removedParent && position >= d->removedRow)
        return position + d->removedCount;
    return position;
}

// The child position of a row the model shows; -1 for a removed row being announced.
int realRow(const TBLDataSourceModelPrivate* d, const TBLCustomRowNode* parent, int row)
{
    // The reverse of shownRow(): with 2 rows inserted at 1, shown row 1 is read from child
    // position 3.
    if (d->pendingParent && parent == d->pendingParent && row >= d->pendingRow)
        return row + d->pendingCount;
    // With rows 1 and 2 removed, shown row 3 is read from position 1, while rows 1 and 2 have no
    // child any more and give -1.
    if (d->removedParent && parent == d->removedParent && row >= d->removedRow)
        return row >= d->removedRow + d->removedCount ? row - d->removedCount : -1;
    return row;
}

int shownCount(const TBLDataSourceModelPrivate* d, const TBLCustomRowNode* node)
{
    if (!node)
        return 0;
    // The count has to agree with the rows above: 5 children of which 2 are being announced as new
    // count as 3, and 3 children left after a removal of 2 count as 5.
    int count = node->childCount();
    if (d->pendingParent && node == d->pendingParent)
        count -= d->pendingCount;
    if (d->removedParent && node == d->removedParent)
        count += d->removedCount;
    return count;
}

// A row out of the tree (of a removal being announced) keeps the row it had.
int rowOfNode(const TBLDataSourceModelPrivate* d, const TBLCustomRowNode* node)
{
    const TBLCustomRowNode* parent = node->parent();
    // A node that its parent no longer holds at the node's own position is one of those removed.
    // Its stored position is already the old row, so shifting it would count the removal twice.
    if (d->removedParent && parent == d->removedParent && parent->child(node->position()) != node)
        return node->position();
    return shownRow(d, parent, node->position());
}

// Exceptions never reach the views: a cell that fails answers nothing.
template <class Answer>
QVariant answerOrWarn(Answer answer)
{
    try {
        return answer();
    } catch (const TBXException& e) {
        qWarning().noquote() << QStringLiteral("Cell value failed: %1").arg(e.message());
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Cell value failed: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    // Reached only after a caught exception; to a view, an invalid variant means that the role has
    // no value.
    return QVariant();
}

} // namespace

TBLCustomRowNode* TBLDataSourceModel::nodeOfIndex(const QModelIndex& index) const
{
    const TBLDataSourceModelPrivate* d = d_func();
    if (!d->dataSource || !index.isValid())
        return nullptr;
    auto* parent = static_cast<TBLCustomRowNode*>(index.internalPointer());
    // A null internal pointer stands for the root here, so that the row is still translated when
    // the announced range lies directly under the root.
    return d->dataSource->childNode(parent, realRow(d, parent ? parent : d->dataSource->rootNode(), index.row()));
}

QModelIndex TBLDataSourceModel::indexOfNode(TBLCustomRowNode* node, int column) const
{
    if (!node)
        return QModelIndex();
    // The parent node goes into the index, not the node itself; nodeOfIndex() finds the node again
    // from parent and row.
    return createIndex(rowOfNode(d_func(), node), column, node->parent());
}

QModelIndex TBLDataSourceModel::parentIndex(TBLCustomRowNode* node) const
{
    // The root has no index of its own: its children are top-level rows, whose parent in Qt's
    // terms is the invalid index.
    if (!node || !node->parent())
        return QModelIndex();
    // Parents are given in column 0, the column under which rowCount() reports children.
    return createIndex(rowOfNode(d_func(), node), 0, node->parent());
}

QModelIndex TBLDataSourceModel::index(int row, int column, const QModelIndex& parent) const
{
    const TBLDataSourceModelPrivate* d = d_func();
    if (!d->dataSource || row < 0 || column < 0 || column >= d->dataSource->colCount())
        return QModelIndex();
    TBLCustomRowNode* node = parent.isValid() ? nodeOfIndex(parent) : d->dataSource->rootNode();
    // The bound is the shown count, so during an announcement indexes exist for exactly the rows
    // that Qt still believes in.
    if (!node || row >= shownCount(d, node))
        return QModelIndex();
    return createIndex(row, column, node);
}

QModelIndex TBLDataSourceModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || !d_func()->dataSource)
        return QModelIndex();
    // The index already holds the parent node, so the child's own row need not be looked up. This
    // also works for a removed row that has no child behind it any more.
    return parentIndex(static_cast<TBLCustomRowNode*>(child.internalPointer()));
}

int TBLDataSourceModel::rowCount(const QModelIndex& parent) const
{
    const TBLDataSourceModelPrivate* d = d_func();
    if (!d->dataSource)
        return 0;
    if (!parent.isValid())
        return shownCount(d, d->dataSource->rootNode());
    // Only the first column has children, as Qt's tree views expect; otherwise each cell of a row
    // would seem to carry the same subtree.
    if (parent.column() != 0)
        return 0;
    return shownCount(d, nodeOfIndex(parent));
}

bool TBLDataSourceModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

int TBLDataSourceModel::columnCount(const QModelIndex&) const
{
    const TBLDataSource* source = d_func()->dataSource;
    return source ? const_cast<TBLDataSource*>(source)->colCount() : 0;
}

bool TBLDataSourceModel::isOwnIndex(const QModelIndex& index) const
{
    // The model check matters because the internal pointer is cast to a row node: an index of a
    // proxy model carries a pointer of another kind.
    return index.row() >= 0 && index.column() >= 0 && index.model() == this;
}

// --- data ---

QVariant TBLDataSourceModel::iconAt(int i) const
{
    const QList<QIcon*>* icons = d_func()->imageList;
    // An image index of -1 means no icon, and an index past the list or an empty slot is treated
    // the same way.
    if (!icons || i < 0 || i >= icons->count() || !icons->at(i))
        return QVariant();
    return QVariant(*icons->at(i));
}

QVariant TBLDataSourceModel::askCellQuery(TBLCustomRowNode* node, int column, int role) const
{
    TBLDataSource* source = d_func()->dataSource;
    if (!node || !source)
        return QVariant();
    const TBLRecord record = node->record();
    // A row without a record is still put to the handlers, with an empty field, since cellField()
    // is asked only when there is a record.
    const TBLField field = record.isNull() ? TBLField() : source->cellField(node, column);
    if (source->queryCellAttributeEvents.empty())
        return QVariant();
    QVariant value;
    fireHandlers(source->queryCellAttributeEvents, [&](TBLQueryCellAttributeEvent* h, bool& handled) {
        h->queryCellAttribute(node, column, field, record, role, value, handled);
    });
    // The answer is forced to the type of the role. If no handler sets a value, the tooltip is an
    // empty string and the other role gives 0.
    if (role == Qt::ToolTipRole)
        return QVariant(value.toString());
    return QVariant(value.toInt());
}

QVariant TBLDataSourceModel::data(const QModelIndex& index, int role) const
{
    TBLDataSource* source = d_func()->dataSource;
    // Answered ahead of the index check, because the footer count belongs to the whole grid and
    // can be asked with an invalid index. Without a grid source it is 0.
    if (role == TBLItemRole::FooterRowCount) {
        const auto* grid = dynamic_cast<const TBLGridDataSource*>(source);
        return QVariant(grid ? grid->footerRowCount() : 0);
    }
    if (!source || !index.isValid() || !isOwnIndex(index))
        return QVariant();
    return answerOrWarn([&]() -> QVariant {
        auto* parent = static_cast<TBLCustomRowNode*>(index.internalPointer());
        const int row = realRow(d_func(), parent, index.row());
        const int col = index.column();
        // This range depends on the column count, so it cannot be a case label. With 3 columns,
        // roles 384 to 386 read columns 0 to 2 of the row, whichever column the index itself
        // names.
        if (role >= TBLItemRole::ColumnValue && role < TBLItemRole::ColumnValue + source->colCount())
            return source->displayData(parent, row, role - TBLItemRole::ColumnValue);
        const bool images = d_func()->imageList != nullptr;
        switch (role) {
        case Qt::DisplayRole:
            return source->displayData(parent, row, col);
        case Qt::DecorationRole:
            return images ? iconAt(source->cellImageIndex(parent, row, col)) : QVariant();
        case Qt::EditRole:
            return source->editData(parent, row, col);
        case Qt::ToolTipRole:
        case TBLItemRole::CellQuery:
            return askCellQuery(nodeOfIndex(index), col, role);
        case Qt::FontRole: {
            // A default font is reported as no answer, which leaves the view free to use its own.
            // RowFont below returns the font in either case.
            const QFont font = source->cellFont(parent, row, col);
            return font == QFont() ? QVariant() : QVariant(font);
        }
        case Qt::TextAlignmentRole:
            return QVariant(int(quint16(source->cellAlignment(parent, row, col))));
        case Qt::BackgroundRole:
            return QVariant(source->cellBackColor(parent, row, col));
        case Qt::ForegroundRole:
            return QVariant(source->cellForeColor(parent, row, col));
        case Qt::CheckStateRole:
        // Check marks are kept by the base class; the source is not asked about them.
        case TabrixAbstractItemModel::IsCheckExcludedRole:
            return TabrixAbstractItemModel::data(index, role);
        case TBLItemRole::ImageLayout: {
            // Without an image list the layout is -1 and falls out of the accepted range 0 to 3,
            // so the role has no value.
            const int layout = images ? source->cellImageLayout(parent, row, col) : -1;
            return layout >= 0 && layout <= 3 ? QVariant(layout) : QVariant();
        }
        case TBLItemRole::Expanded: {
            const TBLCustomRowNode* node = nodeOfIndex(index);
            // A row with no node behind it counts as expanded.
            return QVariant(node ? node->expanded() : true);
        }
        case TBLItemRole::RowHeight:
            return QVariant(source->rowHeight(parent, row, col));
        case TBLItemRole::ColWidth:
            return QVariant(source->colWidth(col));
        case TBLItemRole::Comment:
            return QVariant(source->cellComment(parent, row, col));
        case TBLItemRole::Margin:
            return QVariant(source->cellMargin(parent, row, col));
        case TBLItemRole::RowTitle:
            return rowTitle(parent, row);
        case TBLItemRole::DefaultRowHeight:
            return QVariant(source->defaultRowHeight(parent, row, col));
        case TBLItemRole::MergeValue:
            return QVariant(source->cellMergeValue(parent, row, col));
        case TBLItemRole::RowImage:
            // Column -1 asks the source about the row as a whole instead of one of its cells; the
            // other Row... roles that ask the source do the same.
            return images ? iconAt(source->cellImageIndex(parent, row, -1)) : QVariant();
        case TBLItemRole::RowAlignment:
            return QVariant(int(quint16(source->cellAlignment(parent, row, -1))));
        case TBLItemRole::RowFont:
            return QVariant(source->cellFont(parent, row, -1));
        case TBLItemRole::BorderLines:
            return QVariant(source->cellBoundLine(parent, row, col));
        default:
            return QVariant();
        }
    });
}

QVariant TBLDataSourceModel::nodeData(TBLCustomRowNode* node, int column, int role) const
{
    if (role != Qt::DisplayRole)
        return indexOfNode(node, column).data(role);
    // The display role of the index indexOfNode makes, read without making it.
    const TBLDataSourceModelPrivate* d = d_func();
    TBLDataSource* source = d->dataSource;
    if (!node || !source)
        return QVariant();
    TBLCustomRowNode* parent = node->parent();
    // Outside an announced insert under its parent, the row read is the node itself.
    if (parent && parent != d->pendingParent)
        return column < 0 ? QVariant() : answerOrWarn([&] { return source->nodeDisplayData(node, column); });
    // Left for the root and for children of a parent with an announced insert. The trip to the
    // shown row and back is not idle: with 2 rows inserted at 1, the new node at position 1 maps
    // to row 1, which is read from position 3. That is what data() answers for the same index.
    const int row = shownRow(d, parent, node->position());
    if (row < 0 || column < 0)
        return QVariant();
    return answerOrWarn([&] { return source->displayData(parent, realRow(d, parent, row), column); });
}

bool TBLDataSourceModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TBLDataSource* source = d_func()->dataSource;
    if (!source || !isOwnIndex(index))
        return false;
    auto* parent = static_cast<TBLCustomRowNode*>(index.internalPointer());
    // Writes use the same row translation as reads, so an edit lands on the row that the view
    // shows.
    const int row = realRow(d_func(), parent, index.row());
    switch (role) {
    case Qt::EditRole:
        // Write errors go to the view's commit, which reports them.
        return source->setCellData(parent, row, index.column(), value);
    case Qt::CheckStateRole:
        // The check box belongs to the row and is accepted only in the first column.
        return index.column() == 0 && TabrixAbstractItemModel::setData(index, value, role);
    case TBLItemRole::Expanded:
        source->setNodeExpanded(nodeOfIndex(index), value.toBool());
        return true;
    case TBLItemRole::ColWidth:
        source->setColWidth(index.column(), value.toInt());
        return true;
    case TBLItemRole::Comment:
        return source->setCellComment(parent, row, index.column(), value);
    case TabrixAbstractItemModel::ExcludeCheckRole:
    case TabrixAbstractItemModel::IncludeCheckRole:
        return TabrixAbstractItemModel::setData(index, value, role);
    default:
        return false;
    }
}

QVariant TBLDataSourceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    TBLDataSource* source = d_func()->dataSource;
    if (!source)
        return QVariant();
    const bool horizontal = orientation == Qt::Horizontal;
    const bool images = d_func()->imageList != nullptr;
    try {
        switch (role) {
        case Qt::DisplayRole:
            if (horizontal)
                return source->headerData(section);
            if (orientation == Qt::Vertical)
                return rowTitle(nullptr, section);
            break;
        case Qt::DecorationRole:
            if (!images)
                return QVariant();
            if (!horizontal) {
                // The section is a top-level row. If it is out of range, the index is invalid and
                // the source is asked with a null parent and row -1.
                const QModelIndex r = index(section, 0);
                return iconAt(source->cellImageIndex(static_cast<TBLCustomRowNode*>(r.internalPointer()), r.row(), -1));
            }
            if (source->queryCellAttributeEvents.empty())
                return QVariant();
            {
                // Starts at -1, so a column that no handler answers gets no icon rather than the
                // first one in the list.
                QVariant value(-1);
                fireHandlers(source->queryCellAttributeEvents, [&](TBLQueryCellAttributeEvent* h, bool& handled) {
                    // A null node with an empty field and record tells the handlers that the
                    // question is about the column header, not a cell.
                    h->queryCellAttribute(nullptr, section, TBLField(), TBLRecord(), role, value, handled);
                });
                return iconAt(value.toInt());
            }
        case Qt::FontRole:
            return horizontal ? source->headerFont(0, section) : QVariant(source->cellFont(nullptr, section, -1));
        case Qt::TextAlignmentRole:
            return QVariant(int(quint16(source->titleAlignment(0, section))));
        case TBLItemRole::ImageLayout:
            if (!horizontal) {
                if (!images)
                    return QVariant();
                const QModelIndex r = index(section, 0);
                const int layout =
                    source->cellImageLayout(static_cast<TBLCustomRowNode*>(r.internalPointer()), r.row(), -1);
                return layout >= 0 && layout <= 3 ? QVariant(layout) : QVariant();
            }
            {
                QVariant value;
                if (!source->queryCellAttributeEvents.empty()) {
                    fireHandlers(source->queryCellAttributeEvents, [&](TBLQueryCellAttributeEvent* h, bool& handled) {
                        h->queryCellAttribute(nullptr, section, TBLField(), TBLRecord(), role, value, handled);
                    });
                }
                return value;
            }
        case TBLItemRole::Margin:
            return QVariant(source->gridMargins(0, 0));
        default:
            break;
        }
    } catch (const TBXException& e) {
        qWarning().noquote() << QStringLiteral("Header value failed: %1").arg(e.message());
        return QVariant();
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

bool TBLDataSourceModel::setHeaderData(int, Qt::Orientation, const QVariant&, int)
{
    return false;
}

QVariant TBLDataSourceModel::rowTitle(TBLCustomRowNode*, int) const
{
    return QVariant();
}

Qt::ItemFlags TBLDataSourceModel::flags(const QModelIndex& index) const
{
    if (!d_func()->dataSource)
        return TabrixAbstractItemModel::flags(index);
    if (!isOwnIndex(index))
        return Qt::NoItemFlags;
    // Each cell is offered for editing; whether a value is taken is decided by the source when
    // setData() passes it on.
    return TabrixAbstractItemModel::flags(index) | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

void TBLDataSourceModel::sort(int column, Qt::SortOrder order)
{
    // Only a grid source can sort; with another source the click does nothing.
    auto* grid = dynamic_cast<TBLGridDataSource*>(d_func()->dataSource);
    if (!grid)
        return;
    // Called by the header's click: a malformed sort setting keeps the order.
    try {
        grid->sortByColumn(column, order == Qt::AscendingOrder);
    } catch (const TBXException& e) {
        qWarning().noquote() << QStringLiteral("The rows were not sorted: %1").arg(e.message());
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("The rows were not sorted: %1").arg(QString::fromLocal8Bit(e.what()));
    }
}

void TBLDataSourceModel::setCurrentIndex(const QModelIndex& index)
{
    if (d_func()->dataSource)
        setCurrent(index, nodeOfIndex(index));
}

void TBLDataSourceModel::setCurrentNode(TBLCustomRowNode* node, int column, bool callerIgnoresEcho)
{
    TBLDataSourceModelPrivate* d = d_func();
    if (!d->dataSource)
        return;
    const QModelIndex index = indexOfNode(node, column);
    // onCurrentChanged() reads this flag while the source reports the change. The previous value
    // is kept and put back by the guard, so a nested call or an exception cannot leave the wrong
    // setting behind.
    const bool outer = std::exchange(d->echoIgnored, callerIgnoresEcho);
    const auto restore = qScopeGuard([d, outer] { d->echoIgnored = outer; });
    // The index leads back to its node, but for a row still being announced.
    setCurrent(index, node && node->parent() && !d->pendingParent ? node : nodeOfIndex(index));
}

void TBLDataSourceModel::setCurrent(const QModelIndex& index, TBLCustomRowNode* node)
{
    TBLDataSourceModelPrivate* d = d_func();
    // Needs a source, which both callers check. The source is told first, so receivers of
    // afterCurrentChange() find it already on the new cell.
    d->dataSource->setCurrentNode(node, index.column());
    if (tells(d->receivers.after, 0))
        emit afterCurrentChange(index);
}

// --- receivers of the current-cell signals ---

int* TBLDataSourceModel::receiverCount(const QMetaMethod& signal) const
{
    static const QMetaMethod current = QMetaMethod::fromSignal(&TBLDataSourceModel::currentChanged);
    static const QMetaMethod after = QMetaMethod::fromSignal(&TBLDataSourceModel::afterCurrentChange);
    TBLDataSourceModelPrivate* d = d_func();
    // Gives the counter itself, so that the notify methods can change it; null means a signal that
    // is not counted.
    return signal == current ? &d->receivers.current : signal == after ? &d->receivers.after : nullptr;
}

bool TBLDataSourceModel::tells(int receivers, int ignoring) const
{
    // Skips building and sending a signal that nobody would use. With one receiver and one to
    // ignore, 1 > 1 fails and nothing is sent; a second receiver makes it go out. Once the counts
    // are unreliable, the signal is sent regardless.
    return !d_func()->receivers.known || receivers > ignoring;
}

void TBLDataSourceModel::connectNotify(const QMetaMethod& signal)
{
    TBLAbstractItemModel::connectNotify(signal);
    if (int* count = receiverCount(signal))
        ++*count;
}

void TBLDataSourceModel::disconnectNotify(const QMetaMethod& signal)
{
    TBLAbstractItemModel::disconnectNotify(signal);
    int* count = signal.isValid() ? receiverCount(signal) : nullptr;
    // Qt passes an invalid signal when everything is disconnected at once, which does not say how
    // many receivers went. A disconnect at count 0 likewise shows that the count is off. From then
    // on the counts are not trusted, and nothing here turns them back on.
    if (!signal.isValid() || (count && *count == 0))
        d_func()->receivers.known = false;
    else if (count)
        --*count;
}

// --- role names ---

QHash<int, QByteArray> TBLDataSourceModel::roleNames() const
{
    const TBLDataSourceModelPrivate* d = d_func();
    // Qt's default names apply until the first rebuild; afterwards only the column names remain.
    return d->ownRoleNames ? d->roleNames : QAbstractItemModel::roleNames();
}

void TBLDataSourceModel::rebuildRoleNames()
{
    TBLDataSourceModelPrivate* d = d_func();
    d->roleNames.clear();
    d->ownRoleNames = true;
    if (!d->dataSource)
        return;
    for (int i = 0; i < d->dataSource->colCount(); ++i) {
        const QVariant h = d->dataSource->headerData(i);
        // Column 0 titled "Name" becomes role 384 with the name "Name". A column without a title
        // gets no role name, though data() still answers its role.
        if (!h.isNull())
            d->roleNames.insert(TBLItemRole::ColumnValue + i, h.toByteArray());
    }
}

// --- drag and drop ---

QStringList TBLDataSourceModel::mimeTypes() const
{
    return {QLatin1String(mimeType)};
}

QMimeData* TBLDataSourceModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    // The type comes from the virtual method, so a derived class can change it or switch dragging
    // off with an empty list.
    const QStringList types = mimeTypes();
    if (types.isEmpty())
        return nullptr;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The process marks its own payload: handles mean nothing elsewhere.
    stream << qint64(QCoreApplication::applicationPid());
    // One handle is written per index, so three selected cells of one row give the same handle
    // three times. Receivers must expect repeats, and 0 for an index without a node.
    for (const QModelIndex& index : indexes)
        stream << rowHandles().handleOf(d_func()->dataSource ? nodeOfIndex(index) : nullptr);
    auto* data = new QMimeData;
    data->setData(types.first(), bytes);
    return data;
}

bool TBLDataSourceModel::readHandles(const QMimeData* data, QVector<qint32>& handles) const
{
    const QStringList types = mimeTypes();
    if (!data || types.isEmpty() || !data->hasFormat(types.first()))
        return false;
    QDataStream stream(data->data(types.first()));
    qint64 pid = 0;
    stream >> pid;
    // A handle from another process could match a number in this table by chance, so the process
    // id is compared before any handle is read.
    if (stream.status() != QDataStream::Ok || pid != QCoreApplication::applicationPid())
        return false;
    while (!stream.atEnd()) {
        qint32 handle = 0;
        stream >> handle;
        // A payload cut off in the middle of a handle fails here instead of yielding a half-read
        // number.
        if (stream.status() != QDataStream::Ok)
            return false;
        // A handle of a reset tree, or one never handed out: refuse the whole drop.
        if (handle != 0 && !nodeOfHandle(handle))
            return false;
        // Handles are appended as they are read, so after a false return the list may be partly
        // filled and must not be used.
        handles.append(handle);
    }
    return true;
}

bool TBLDataSourceModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                         const QModelIndex& parent) const
{
    QVector<qint32> handles;
    if (!data || !isDropAction(action) || !readHandles(data, handles))
        return false;
    TBLDataSource* source = d_func()->dataSource;
    // The target is the row dropped on, or null for a drop outside the rows. The row and column
    // that Qt passes are not used.
    TBLCustomRowNode* target = parent.isValid() && source ? nodeOfIndex(parent) : nullptr;
    // Refused unless a handler accepts, so a source without handlers takes no drops.
    bool accept = false;
    if (source && !source->canDropEvents.empty()) {
        fireHandlers(source->canDropEvents, [&](TBLCanDropEvent* h, bool& handled) {
            h->canDrop(handles, target, accept, handled);
        });
    }
    return accept;
}

bool TBLDataSourceModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                      const QModelIndex& parent)
{
    QVector<qint32> handles;
    if (!data || !isDropAction(action) || !readHandles(data, handles))
        return false;
    TBLDataSource* source = d_func()->dataSource;
    TBLCustomRowNode* target = parent.isValid() && source ? nodeOfIndex(parent) : nullptr;
    if (!source || source->dropEvents.empty())
        return false;
    return fireHandlers(source->dropEvents,
                        [&](TBLDropEvent* h, bool& handled) { h->drop(handles, target, handled); });
}

// --- the data source's reports ---

void TBLDataSourceModel::onCurrentChanged(TBLCustomRowNode* node, int col)
{
    const TBLDataSourceModelPrivate* d = d_func();
    // A caller that ignores its own change counts as one receiver to leave out.
    if (!d->dataSource || !tells(d->receivers.current, d->echoIgnored ? 1 : 0))
        return;
    emit currentChanged(node ? indexOfNode(node, col) : QModelIndex());
}

void TBLDataSourceModel::onRowsInserted(TBLCustomRowNode* parent, int position)
{
    TBLDataSourceModelPrivate* d = d_func();
    // A single row is a range whose first and last are the same, giving a count of 1.
    onRowRangeInserted(parent, position, position);
}

void TBLDataSourceModel::onRowRangeInserted(TBLCustomRowNode* parent, int first, int last)
{
    TBLDataSourceModelPrivate* d = d_func();
    // Set before beginInsertRows(), because views may ask for counts and rows from inside that
    // call and must still get the old ones.
    d->pendingParent = parent;
    d->pendingRow = first;
    d->pendingCount = last - first + 1;
    try {
        beginInsertRows(parentIndex(parent), first, last);
    } catch (...) {
        d->pendingParent = nullptr;
        d->pendingCount = 0;
        throw;
    }
    // Cleared before endInsertRows(), whose receivers must already see the new rows.
    d->pendingParent = nullptr;
    d->pendingCount = 0;
    endInsertRows();
}

void TBLDataSourceModel::onRowsRemoved(TBLCustomRowNode* parent, int position)
{
    // Handles go first, so that no payload can lead to a node that is being removed.
    rowHandles().clear();
    beginRemoveRows(parentIndex(parent), position, position);
    endRemoveRows();
}

void TBLDataSourceModel::onRowRangeRemoved(TBLCustomRowNode* parent, int first, int last)
{
    TBLDataSourceModelPrivate* d = d_func();
    rowHandles().clear();
    // Ends the announcement if beginRemoveRows() throws; otherwise the model would go on showing
    // rows that no longer exist.
    struct Announcing {
        TBLDataSourceModelPrivate* d;
        ~Announcing() { d->removedParent = nullptr, d->removedCount = 0; }
    } announcing{d};
    d->removedParent = parent;
    d->removedRow = first;
    d->removedCount = last - first + 1;
    beginRemoveRows(parentIndex(parent), first, last);
    // As with inserts, the old numbering has to end before endRemoveRows() lets views read the
    // rows again.
    d->removedParent = nullptr;
    d->removedCount = 0;
    endRemoveRows();
}

void TBLDataSourceModel::onRowsMoved(TBLCustomRowNode* parent, int from, int to)
{
    const QModelIndex p = parentIndex(parent);
    // Qt wants the row before which the moved one is placed, counted before the move. Moving 2 to
    // 5 passes 6, moving 5 to 2 passes 2. Moving a row onto itself is refused by beginMoveRows(),
    // and then endMoveRows() must not be called.
    if (beginMoveRows(p, from, from, p, from < to ? to + 1 : to))
        endMoveRows();
}

void TBLDataSourceModel::onDataChanged(TBLCustomRowNode* parent, int position, int col)
{
    // A fixed column is no model column: it is part of the row's header.
    if (col < 0) {
        // The vertical header has sections for top-level rows only, so a change deeper in the tree
        // has no header to repaint.
        if (d_func()->dataSource && parent == d_func()->dataSource->rootNode())
            emit headerDataChanged(Qt::Vertical, position, position);
        return;
    }
    const QModelIndex cell = createIndex(position, col, parent);
    // The empty role list tells views that any role may have changed.
    emit dataChanged(cell, cell, {});
}

void TBLDataSourceModel::onAllDataChanged()
{
    // One report for the top-level rows and their row headers; the views
    // repaint what they show.
    const int rows = rowCount();
    const int columns = columnCount();
    // Without rows or columns the corner indexes below would be invalid.
    if (rows == 0 || columns == 0)
        return;
    emit dataChanged(index(0, 0), index(rows - 1, columns - 1), {});
    emit headerDataChanged(Qt::Vertical, 0, rows - 1);
}

void TBLDataSourceModel::onReset()
{
    // The nodes may be replaced by the reset, so a drag begun before it is refused when dropped.
    rowHandles().clear();
    beginResetModel();
    endResetModel();
    // The columns may differ after a reset, and the role names are derived from their titles.
    rebuildRoleNames();
}

void TBLDataSourceModel::onRowsChanged(QVector<TBLCustomRowNode*> rows, int role)
{
    // The two rows are the first and last of a range; reports of another shape or role are
    // ignored.
    if (!d_func()->dataSource || role != TBLItemRole::Expanded || rows.count() != 2)
        return;
    emit dataChanged(indexOfNode(rows.at(0), 0), indexOfNode(rows.at(1), 0), {TBLItemRole::Expanded});
}

void TBLDataSourceModel::onUpdateRowNode(TBLCustomRowNode* node, int col)
{
    // The column is passed separately, so it still reaches receivers when there is no node and the
    // index is invalid.
    emit updateRowNode(node ? indexOfNode(node, col) : QModelIndex(), col);
}
