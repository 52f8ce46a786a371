#ifndef GRIDSETTINGS_TBXCELLROW_H
#define GRIDSETTINGS_TBXCELLROW_H

#include <QIODevice>
#include <QList>

#include "TBXBinaryIO.h"

class TBXGridSetting;

// The number of columns of a grid setting.
int gridColumnCount(const TBXGridSetting* setting);

// A row of cells it owns, one per grid column, with the row's height. Stored as
// the height followed by each cell in column order; the cells must already be
// there when the row is read. The derived row says how a new cell is made.
template <class Cell, class Owner>
class TBXCellRow
{
public:
    virtual ~TBXCellRow() { qDeleteAll(m_cells); }

    Owner* owner() const { return m_owner; }
    int count() const { return m_cells.size(); }
    Cell* cell(int index) const { return m_cells.at(index); }
    int indexOf(const Cell* cell) const { return m_cells.indexOf(const_cast<Cell*>(cell)); }
    // Appends cells until there are n; never removes any.
    void setCount(int n)
    {
        while (m_cells.size() < n) {
            Cell* cell = newCell();
            if (!cell)
                return;
            m_cells.append(cell);
        }
    }
    void insertCell(int index, Cell* cell) { m_cells.insert(index, cell); }
    void deleteCell(int index) { delete m_cells.takeAt(index); }

    qint32 rowHeight() const { return m_rowHeight; }
    void setRowHeight(qint32 h) { m_rowHeight = h; }

    void read(QIODevice* device)
    {
        m_rowHeight = tbxio::readI32(device);
        for (Cell* cell : qAsConst(m_cells))
            cell->read(device);
    }
    void write(QIODevice* device) const
    {
        tbxio::writeI32(device, m_rowHeight);
        for (Cell* cell : m_cells)
            cell->write(device);
    }

protected:
    TBXCellRow(Owner* owner, qint32 rowHeight)
        : m_owner(owner)
        , m_rowHeight(rowHeight)
    {
    }

    // A cell for the end of the row, or null when this row makes none.
    virtual Cell* newCell() = 0;

private:
    Q_DISABLE_COPY(TBXCellRow)
    Owner* m_owner;
    QList<Cell*> m_cells;
    qint32 m_rowHeight;
};

// The rows of one kind of a grid setting, owned, in display order. Stored as
// the row count followed by each row.
template <class Row>
class TBXCellRowList
{
public:
    virtual ~TBXCellRowList() { clear(); }

    TBXGridSetting* owner() const { return m_owner; }
    int count() const { return m_rows.size(); }
    void clear()
    {
        const QList<Row*> rows = m_rows;
        m_rows.clear();
        qDeleteAll(rows);
    }

    void read(QIODevice* device)
    {
        const int n = tbxio::readCount(device, 4);
        clear();
        // Appended at the end, so the rows come back in stream order.
        for (int i = 0; i < n; ++i) {
            Row* row = newRow();
            m_rows.append(row);
            row->read(device);
        }
    }
    void write(QIODevice* device) const
    {
        tbxio::writeU32(device, quint32(m_rows.size()));
        for (Row* row : m_rows)
            row->write(device);
    }

protected:
    explicit TBXCellRowList(TBXGridSetting* owner)
        : m_owner(owner)
    {
    }

    // A new row holding one cell per column, not yet in the list.
    virtual Row* newRow() = 0;
    // The row given one cell per column of the grid (the owner's column settings).
    Row* withColumnCells(Row* row) const
    {
        row->setCount(gridColumnCount(m_owner));
        return row;
    }
    QList<Row*>& rows() { return m_rows; }
    const QList<Row*>& rows() const { return m_rows; }

private:
    Q_DISABLE_COPY(TBXCellRowList)
    TBXGridSetting* m_owner;
    QList<Row*> m_rows;
};

#endif
