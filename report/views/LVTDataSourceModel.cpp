/*
 * Forwards a view's questions about cells to one grid data source and keeps no cell values of its
 * own. data() guards the call, and sourceData() picks the source's method for the role. The model
 * also registers as the source's observer, so a source whose grid changes can call reset() and
 * make attached views read again. Without a source it answers as a table of 0 rows and 0 columns.
 */
#include "LVTDataSourceModel.h"

#include <QDebug>
#include <exception>

#include "TBXException.h"

class LVTDataSourceModelPrivate
{
public:
    LVTBaseGridDataSource* source = nullptr;
};

LVTDataSourceModel::LVTDataSourceModel(QObject* parent)
    : TabrixAbstractItemModel(parent), d(std::make_unique<LVTDataSourceModelPrivate>())
{
}

LVTDataSourceModel::~LVTDataSourceModel()
{
    // The source is not deleted here, just told to forget this observer, or it could later call
    // reset() on a destroyed model. A source still set must therefore be alive at this point.
    if (d->source)
        d->source->setObserver(nullptr);
}

void LVTDataSourceModel::setDataSource(LVTBaseGridDataSource* source)
{
    if (source)
        source->setObserver(this);
    // Nothing here resets the model, so views already attached need a reset() afterwards to learn
    // the new size.
    d->source = source;
}

LVTBaseGridDataSource* LVTDataSourceModel::dataSource() const
{
    return d->source;
}

void LVTDataSourceModel::reset()
{
    // Nothing is changed between the two calls because sizes and values are read live from the
    // source, which has to hold its new state before reset() is called.
    beginResetModel();
    endResetModel();
}

// A column beyond the source's count is no cell: painting must never ask the
// grid for it, its range check would throw.
QModelIndex LVTDataSourceModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex LVTDataSourceModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int LVTDataSourceModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !d->source)
        return 0;
    return d->source->rowCount();
}

int LVTDataSourceModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !d->source)
        return 0;
    return d->source->columnCount();
}

bool LVTDataSourceModel::hasChildren(const QModelIndex& parent) const
{
    // The table is flat: the root reports children even with 0 rows, and a cell reports none.
    // Outline levels come from the view's private part, not from here.
    return !parent.isValid();
}

QVariant LVTDataSourceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !d->source)
        return QVariant();
    // Views call this from paint events: a failing grid must not throw into the event loop.
    try {
        return sourceData(index.row(), index.column(), role);
    } catch (const TBXException& e) {
        qWarning() << "LVTDataSourceModel::data:" << e.message();
    } catch (const std::exception& e) {
        qWarning() << "LVTDataSourceModel::data:" << e.what();
    }
    return QVariant();
}

QVariant LVTDataSourceModel::sourceData(int row, int column, int role) const
{
    LVTBaseGridDataSource* source = d->source;
    QVariant value;
    // Mind the argument order: text() and alignment() fill an output value and take the column
    // first, while the other cell questions take the row first.
    switch (role) {
    case Qt::DisplayRole:
        source->text(value, column, row);
        return value;
    case Qt::FontRole:
        return source->font(row, column);
    case Qt::TextAlignmentRole:
        source->alignment(value, column, row);
        return value;
    case Qt::BackgroundRole: {
        const QColor colour = source->backColor(row, column);
        // An invalid colour is turned into an empty variant, since a QVariant wrapping an invalid
        // QColor would itself count as valid.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor colour = source->fontColor(row, column);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case RowHeightRole:
    case RowHeightRole2:
        return source->rowHeight(row);
    case ColumnWidthRole:
        return source->columnWidth(column);
    case MarginsRole:
        return source->margins(row, column);
    case MergeRole:
        return source->mergeValue(row, column);
    case BorderRole:
        return source->borderWidths(row, column);
    default:
        return QVariant();
    }
}

bool LVTDataSourceModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

QVariant LVTDataSourceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && d->source)
        return section;
    // Vertical sections are labelled with the zero-based row, so the first row shows 0.
    return QVariant();
}

bool LVTDataSourceModel::setHeaderData(int, Qt::Orientation, const QVariant&, int)
{
    return false;
}

Qt::ItemFlags LVTDataSourceModel::flags(const QModelIndex& index) const
{
    return TabrixAbstractItemModel::flags(index) & ~Qt::ItemIsSelectable;
}
