/*
 * Repeats the block of a list cell downwards or rightwards, with one body of code for both
 * directions and a down flag to choose. extend first inserts the lines, then copies the cell,
 * widens the masters around it and copies the slaves recursively, so the places for the copies
 * exist before they are filled. A slave copy's master on the other axis may not be copied yet, so
 * m_noted keeps its place until the walk ends. List cells copied on the way join the shared queue
 * and wait there for their own expansion.
 */
#include "LVTExtendCellBlock.h"

#include "LVTCellRange.h"
#include "LVTDataTypes.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTExtendCell.h"
#include "LVTExtendCol.h"
#include "LVTExtendMatrix.h"
#include "LVTExtendRow.h"
#include "LVTValueObject.h"

namespace {

// Along is the direction of growth: rows when down is true, columns when it is false. The same
// flag swaps left and top in the master and group helpers below.
int32_t along(const CLVTExtendCell* cell, bool down)
{
    auto* c = const_cast<CLVTExtendCell*>(cell);
    return down ? c->getRow() : c->getCol();
}

// A block that grows down is held together by left masters, one that grows right by top masters.
CLVTExtendCell* masterAlong(const CLVTExtendCell* cell, bool down)
{
    return down ? cell->leftMasterCell() : cell->topMasterCell();
}

CLVTExtendCell* masterAcross(const CLVTExtendCell* cell, bool down)
{
    return down ? cell->topMasterCell() : cell->leftMasterCell();
}

void setMasterAlong(CLVTExtendCell* cell, CLVTExtendCell* master, bool down)
{
    if (down)
        cell->setLeftMaster(master);
    else
        cell->setTopMaster(master);
}

void setMasterAcross(CLVTExtendCell* cell, CLVTExtendCell* master, bool down)
{
    if (down)
        cell->setTopMaster(master);
    else
        cell->setLeftMaster(master);
}

int groupCount(const CLVTExtendCell* cell, bool down)
{
    return down ? cell->leftGroupCount() : cell->topGroupCount();
}

const CLVTExtendCell::CellList& groupAt(const CLVTExtendCell* cell, int i, bool down)
{
    return down ? cell->leftGroup(i) : cell->topGroup(i);
}

// A copy of source at the place, with no masters yet.
CLVTExtendCell* copyAt(CLVTExtendMatrix* grid, CLVTExtendCell* source, int32_t col, int32_t row)
{
    auto* copy = new CLVTExtendCell;
    copy->setOwner(grid);
    copy->assignFrom(source);
    copy->setCol(col);
    copy->setRow(row);
    grid->placeCell(copy);
    return copy;
}

}

CLVTExtendCellBlock::CLVTExtendCellBlock(CLVTExtendMatrix* grid, QList<CLVTExtendCell*>* queue)
    : m_grid(grid), m_queue(queue)
{
}

bool CLVTExtendCellBlock::isListCell(const CLVTExtendCell* cell)
{
    CLVTDesignCell* design = cell ? cell->designCell() : nullptr;
    return design && isListDataType(design->getResultDataType()) && design->getActualExtendType() != 1;
}

QVector<CLVTExtendCell*> CLVTExtendCellBlock::extendDown(CLVTExtendCell* cell, int k, int itemCount)
{
    return extend(cell, k, itemCount, true);
}

QVector<CLVTExtendCell*> CLVTExtendCellBlock::extendRight(CLVTExtendCell* cell, int k, int itemCount)
{
    return extend(cell, k, itemCount, false);
}

QVector<CLVTExtendCell*> CLVTExtendCellBlock::extend(CLVTExtendCell* cell, int k, int itemCount, bool down)
{
    const CLVTCellRange area = down ? cell->rowArea() : cell->colArea();
    const int32_t first = down ? area.top() : area.left();
    const int32_t last = down ? area.bottom() : area.right();
    // For rows 4 to 5 the size is 2; k = 3 then inserts 4 rows after row 5 and puts the copies 2
    // and 4 rows below the cell. A k of 1 or less inserts nothing and answers the cell alone.
    const int32_t size = last - first + 1;
    if (k > 1)
        insertLines(last, (k - 1) * size, size, down);
    QVector<CLVTExtendCell*> instances{cell};
    for (int i = 1; i < k; ++i) {
        CLVTExtendCell* copy = down ? copyAt(m_grid, cell, cell->getCol(), cell->getRow() + i * size)
                                    : copyAt(m_grid, cell, cell->getCol() + i * size, cell->getRow());
        copy->setLeftMaster(cell->leftMasterCell());
        copy->setTopMaster(cell->topMasterCell());
        instances.append(copy);
    }
    // One list, shared: each instance reads its place in it.
    cell->setCopies(instances);
    for (int i = 1; i < k; ++i)
        instances.at(i)->shareCopies(cell);
    if (k > 1) {
        growMasters(cell, (k - 1) * size, down);
        m_noted.clear();
        copySlaves(cell, itemCount, k, size, first, last, down);
        // The slaves have been copied by now, so the noted places can be looked up in the grid.
        for (const NotedMaster& noted : m_noted)
            setMasterAcross(noted.cell, m_grid->extendCell(noted.col, noted.row), down);
        m_noted.clear();
    } else {
        forgetOuterCopies(cell, down);
    }
    return instances;
}

void CLVTExtendCellBlock::insertLines(int32_t after, int32_t count, int32_t size, bool down)
{
    if (down)
        m_grid->insertRows(after + 1, count);
    else
        m_grid->insertCols(after + 1, count);
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t line = after + i;
        // Each new line is modelled on the one a block earlier. With size 2 and after = 5, rows 6
        // and 7 follow rows 4 and 5, and rows 8 and 9 follow 6 and 7, which this loop has just
        // filled; the lines must therefore go in rising order.
        const int32_t model = line - size;
        CLVTExtendCell* header = down ? m_grid->extendCell(0, model) : m_grid->extendCell(model, 0);
        if (down)
            m_grid->extendRow(line)->setDesignRow(m_grid->extendRow(model)->designRow());
        else
            m_grid->extendCol(line)->setDesignCol(m_grid->extendCol(model)->designCol());
        // The model line has no cell in row 0 or column 0, so there is no header to repeat.
        if (!header)
            continue;
        CLVTExtendCell* copy = down ? copyAt(m_grid, header, 0, line) : copyAt(m_grid, header, line, 0);
        copy->setLeftMaster(header->leftMasterCell());
        copy->setTopMaster(header->topMasterCell());
    }
}

void CLVTExtendCellBlock::growMasters(CLVTExtendCell* cell, int32_t n, bool down)
{
    CLVTExtendCell* from = cell;
    int guard = 0;
    // Climbs from master to master; the guard ends the loop even if the chain runs in a circle.
    for (CLVTExtendCell* p = masterAlong(cell, down); p && guard < 100000; p = masterAlong(p, down), ++guard) {
        for (int g = 0; g < groupCount(p, down); ++g) {
            for (CLVTExtendCell* q : groupAt(p, g, down)) {
                // from was dealt with one step earlier, or is the extended cell, which keeps its
                // span. Headers in row 0 or column 0 are not stretched.
                if (q == from || q->getRow() == 0 || q->getCol() == 0)
                    continue;
                // A neighbour grows only if it covers the lines of the extended cell. One over
                // rows 4 to 5 with n = 4 goes from a span of 2 to 6 and so reaches over all three
                // instances.
                if (down && q->coversRowsOf(cell))
                    q->setRowSpan(q->getRowSpan() + n);
                else if (!down && q->coversColsOf(cell))
                    q->setColSpan(q->getColSpan() + n);
            }
        }
        if (down && p->coversRowsOf(cell))
            p->setRowSpan(p->getRowSpan() + n);
        else if (!down && p->coversColsOf(cell))
            p->setColSpan(p->getColSpan() + n);
        from = p;
    }
}

void CLVTExtendCellBlock::copySlaves(CLVTExtendCell* s, int count, int k, int32_t size, int32_t first,
                                     int32_t last, bool down)
{
    for (int g = 0; g < groupCount(s, down); ++g) {
        // Copied first: copies join the group being walked.
        const CLVTExtendCell::CellList group = groupAt(s, g, down);
        for (CLVTExtendCell* x : group) {
            CLVTExtendCell* master = masterAlong(x, down);
            CLVTExtendCell* across = masterAcross(x, down);
            QList<CLVTExtendCell*> queued;
            CLVTExtendCell::CellList instances(k, nullptr);
            // The slave itself is instance 0; the copies take places 1 to k - 1, each j * size
            // lines further on.
            instances[0] = x;
            for (int j = 1; j < k; ++j) {
                const int32_t shift = j * size;
                CLVTExtendCell* y = down ? copyAt(m_grid, x, x->getCol(), x->getRow() + shift)
                                         : copyAt(m_grid, x, x->getCol() + shift, x->getRow());
                instances[j] = y;
                // The master's copy is already in place, because a cell is copied before the walk
                // goes down into its slaves.
                if (master) {
                    setMasterAlong(y, down ? m_grid->extendCell(master->getCol(), master->getRow() + shift)
                                           : m_grid->extendCell(master->getCol() + shift, master->getRow()),
                                   down);
                }
                if (across) {
                    const int32_t at = along(across, down);
                    // A master outside the block is shared by the copies. One inside it is matched
                    // by its own shifted place: with a block of rows 4 to 5 and a master in row 5,
                    // the copy for j = 2 belongs to the master in row 9.
                    if (at < first || at > last)
                        setMasterAcross(y, across, down);
                    else if (down)
                        m_noted.append({y, across->getCol(), across->getRow() + shift});
                    else
                        m_noted.append({y, across->getCol() + shift, across->getRow()});
                }
                // With k = 5 and count = 3, places 3 and 4 are fillers: they become null and are
                // not queued, even if they are list cells. Prepending the others leaves the
                // nearest copy last, so it is taken first.
                if (j >= count)
                    y->value()->setNull(true);
                else if (isListCell(y))
                    queued.prepend(y);
            }
            // The slave's copies are the instances of this extension too, so each
            // one knows its place (the address of a slave counts on it).
            x->setCopies(instances);
            for (int j = 1; j < k; ++j)
                instances.at(j)->shareCopies(x);
            if (!queued.isEmpty())
                enqueueAfter(x, queued);
            copySlaves(x, count, k, size, first, last, down);
        }
    }
}

// A single instance: slaves still holding the instance list of an outer
// extension are alone in this one.
void CLVTExtendCellBlock::forgetOuterCopies(CLVTExtendCell* s, bool down)
{
    for (int g = 0; g < groupCount(s, down); ++g) {
        for (CLVTExtendCell* x : groupAt(s, g, down)) {
            if (x->copyCount() > 1)
                x->setCopies({x});
            forgetOuterCopies(x, down);
        }
    }
}

void CLVTExtendCellBlock::enqueueAfter(CLVTExtendCell* x, const QList<CLVTExtendCell*>& copies)
{
    if (!m_queue)
        return;
    // A slave still to expand sits near the end, where its master was taken from.
    const int at = m_queue->lastIndexOf(x);
    // The slave is no longer waiting. Its copies go to the front, behind everything now in the
    // queue in the order of taking.
    if (at < 0) {
        *m_queue = copies + *m_queue;
        return;
    }
    if (at == m_queue->count() - 1) {
        m_queue->append(copies);
        return;
    }
    // A queue of a, x, b with the copies y2, y1 becomes a, x, y2, y1, b, so b is taken first, then
    // y1, y2 and x.
    QList<CLVTExtendCell*> rebuilt = m_queue->mid(0, at + 1);
    rebuilt.append(copies);
    rebuilt.append(m_queue->mid(at + 1));
    m_queue->swap(rebuilt);
}
