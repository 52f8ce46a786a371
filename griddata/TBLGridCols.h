#ifndef GRIDDATA_TBLGRIDCOLS_H
#define GRIDDATA_TBLGRIDCOLS_H

#include <QVector>

#include <memory>
#include <vector>

#include "GInterfaceObject.h"

class TBLCustomRowNode;
class TBLGridCols;
class TBLGridDataSource;
class TBLGridRows;

// The cell triggers of one grid column or row; owned and deleted with the list.
class TBLGridCellTriggers
{
public:
    TBLGridCellTriggers() = default;
    virtual ~TBLGridCellTriggers();

    void append(GNoRefInterfaceObject* trigger) { m_items.push_back(trigger); }
    int count() const { return int(m_items.size()); }
    GNoRefInterfaceObject* at(int index) const { return m_items.at(std::size_t(index)); }
    void clear();

private:
    Q_DISABLE_COPY(TBLGridCellTriggers)
    std::vector<GNoRefInterfaceObject*> m_items;
};

// One entry of the visible-column map; index is its column number.
struct TBLGridCol
{
    TBLGridCols* cols = nullptr;
    int index = 0;
    std::unique_ptr<TBLGridCellTriggers> triggers;

    // Tells the data source's observers that this column's cell of each row changed.
    void notifyRowsChanged(const QVector<TBLCustomRowNode*>& rows) const;
};

// The grid columns of a data source, fixed columns first.
class TBLGridCols
{
public:
    explicit TBLGridCols(TBLGridDataSource* owner);
    virtual ~TBLGridCols();

    TBLGridDataSource* owner() const { return m_owner; }
    quint8 fixedCount() const { return m_fixedCount; }
    int count() const { return m_items.count(); }
    TBLGridCol* at(int index) const { return m_items.at(index); }

    // One column per visible column, numbered from -fixedCount, trigger-free.
    void rebuild();
    void resize(int n);
    void clear();

private:
    Q_DISABLE_COPY(TBLGridCols)
    TBLGridDataSource* m_owner;
    quint8 m_fixedCount = 0;
    QVector<TBLGridCol*> m_items;
};

// A row the table view shows, with the triggers of its cells.
struct TBLGridRow
{
    TBLGridRows* rows = nullptr;
    std::unique_ptr<TBLGridCellTriggers> triggers;
    TBLCustomRowNode* node = nullptr;
};

// The rows the table view shows, in display order.
class TBLGridRows
{
public:
    explicit TBLGridRows(TBLGridDataSource* owner);
    virtual ~TBLGridRows();

    TBLGridDataSource* owner() const { return m_owner; }
    int count() const { return m_items.count(); }
    TBLGridRow* at(int index) const { return m_items.at(index); }
    void clear();

    // Follows the new rows, keeping the grid rows (and triggers) of nodes that stay.
    void update(const QVector<TBLCustomRowNode*>& nodes);
    // From start: true with position when found; false with position the row before
    // the first that lies after node (or -1).
    bool findRow(TBLCustomRowNode* node, int& position, int start) const;
    // a lies after b in the tree's pre-order; never after its own ancestor.
    static bool isAfter(const TBLCustomRowNode* a, const TBLCustomRowNode* b);

private:
    Q_DISABLE_COPY(TBLGridRows)
    void removeAt(int index);

    TBLGridDataSource* m_owner;
    QVector<TBLGridRow*> m_items;
};

#endif
