/*
 * Turns a list-valued cell into repeated lines of the grid. extendCell computes the list and hands
 * it to extendDown or extendRight, which insert the lines, create the instances, grow the masters
 * and then copy the slave cells. The order matters: slave copies find their new masters in the
 * grid by position, so the instances must be placed first. m_cell holds the cell being expanded
 * for the grow methods, and m_noted the master links that have to wait until the copying is done.
 * The queue belongs to the caller and receives the slave copies that are lists themselves.
 */
#include "LVTCellExtender.h"

#include "CLVTDBHelp.h"
#include "CLVTDataReader.h"
#include "CLVTDataWithRecord.h"
#include "CLVTGroup.h"
#include "CLVTRecordListData.h"
#include "CLVTTable.h"
#include "LVTCellAddress.h"
#include "LVTCellExprOption.h"
#include "LVTDesignCell.h"
#include "LVTExtendCell.h"
#include "LVTExtendCol.h"
#include "LVTExtendMatrix.h"
#include "LVTExtendRow.h"
#include "LVTTranslator.h"
#include "LVTTranslatorCells.h"
#include "LVTValueObject.h"
#include "TBXUtils.h"

namespace {

// The position is set after assignFrom, so the copy has its own whatever was carried over. Placing
// it and linking it to masters are left to the caller.
CLVTExtendCell* newCopyOf(CLVTExtendCell* source, int32_t col, int32_t row)
{
    auto* copy = new CLVTExtendCell;
    copy->assignFrom(source);
    copy->setCol(col);
    copy->setRow(row);
    return copy;
}

} // namespace

CLVTCellExtender::CLVTCellExtender(QList<CLVTExtendCell*>* queue, CLVTExtendMatrix* grid)
    : m_queue(queue)
    , m_grid(grid)
{
}

int CLVTCellExtender::leastExtendCount(CLVTDesignCell* design, int count)
{
    // The text is read as written, quotes included: '5' asks for 5, an unquoted 5 for 1.
    const QString written = design->exprOption()->getExpr(5);
    const QString t = written.mid(1, written.length() - 2);
    const int star = t.indexOf(QLatin1Char('*'));
    // Without a star the number is a plain minimum, 1 when absent, so an empty list still leaves
    // one instance unless '0' is written.
    if (star < 0)
        return strToIntDef(t, 1);
    const int n = strToIntDef(t.left(star), 1);
    if (n == 0)
        return 0;
    // Rounds up to a multiple of n, which the test above keeps from being 0. With '3*' a count of
    // 7 gives 3 * (7 / 3 + 1) = 9, while 6 stays 6 and 0 stays 0, so an empty list then removes
    // its line.
    return count % n == 0 ? count : n * (count / n + 1);
}

void CLVTCellExtender::extendCell(CLVTExtendCell* cell)
{
    CLVTDesignCell* design = cell->designCell();
    if (!design || design->isCovered())
        return;
    m_cell = cell;
    CLVTDataReader* result = calculateExtendCell(cell, true);
    IXPRListData* list = result ? result->listData() : nullptr;
    if (!list) {
        setCellValueFromReader(result, cell);
        return;
    }
    cell->value()->setNull(result->isNull());
    const int count = list->count();
    const int least = leastExtendCount(design, count);
    const int type = design->getActualExtendType();
    if (count > 0 || least != 0) {
        // With 2 items and a least count of 5, k is 5: two instances carry items and three are
        // fillers. All k slots exist before the expansion because replaceCopy fills them by index.
        const int k = qMax(count, least);
        CLVTExtendCell::CellList copies(k, nullptr);
        for (int i = 0; i < k && i < cell->copyCount(); ++i)
            copies[i] = cell->copyAt(i);
        cell->setCopies(copies);
        if (type == 2)
            extendDown(result, k);
        else if (type == 3)
            extendRight(result, k);
    } else if (type == 2) {
        m_grid->deleteExtendRow(cell->getRow(), m_queue, true);
    } else if (type == 3) {
        m_grid->deleteExtendCol(cell->getCol(), m_queue, true);
    }
}

// Gives an instance the record or group of its item. Fillers, whose index is at or past count, get
// what a lookup by the first entry's table name and data type returns, or null when the list is
// empty or that entry has no table. The level becomes the row tag only when expanding downwards,
// since instances side by side share one row.
void CLVTCellExtender::bindInstance(CLVTExtendCell* target, CLVTDataReader* reader, int index, int count,
                                    bool rowLevel)
{
    IXPRListData* list = reader->listData();
    int level = -1;
    if (auto* records = dynamic_cast<CLVTRecordListData*>(list)) {
        CLVTDataWithRecord* record = nullptr;
        if (index < count)
            record = records->entryAt(index);
        else if (count > 0 && records->entryAt(0)->tableObject())
            record = CLVTDBHelp::instance()->findDataWithRecord(records->entryAt(0)->tableObject()->name(),
                                                                records->entryAt(0)->dataType());
        target->setDataWithRecord(record);
        if (record)
            level = record->level();
    } else if (auto* groups = dynamic_cast<CLVTGroupListData*>(list)) {
        CLVTGroup* group = nullptr;
        if (index < count)
            group = groups->entryAt(index);
        else if (count > 0 && groups->entryAt(0)->tableObject())
            group = CLVTDBHelp::instance()->findGroup(groups->entryAt(0)->tableObject()->name(),
                                                      groups->entryAt(0)->dataType());
        target->setGroup(group);
        if (group)
            level = group->level();
    }
    if (rowLevel && level >= 0)
        m_grid->setRowTag(target->getRow(), level);
}

void CLVTCellExtender::extendDown(CLVTDataReader* reader, int k)
{
    CLVTExtendCell* c = m_cell;
    const CLVTCellRange area = c->rowArea();
    const int a = area.top();
    const int e = area.bottom();
    const int h = e - a + 1;
    const int count = reader->listData()->count();
    if (k > 1) {
        // Each instance takes the h rows of the cell's row area. With area 4 to 5 and k = 3, rows
        // 6 to 9 are inserted; row 6 takes its design row from row 4 and row 8 from row 6, so the
        // rows must be filled from top to bottom.
        const int added = (k - 1) * h;
        m_grid->insertRows(e + 1, added);
        for (int i = 1; i <= added; ++i) {
            const int row = e + i;
            m_grid->extendRow(row)->setDesignRow(m_grid->extendRow(row - h)->designRow());
            if (CLVTExtendCell* header = m_grid->extendCell(0, row - h)) {
                CLVTExtendCell* copy = newCopyOf(header, 0, row);
                m_grid->placeCell(copy);
                copy->setLeftMaster(header->leftMasterCell(), header->leftGroupIndex());
                copy->setTopMaster(header->topMasterCell(), header->topGroupIndex());
            }
        }
    }
    for (int i = 0; i < k; ++i) {
        // The original serves as instance 0; the others join the same masters and groups.
        CLVTExtendCell* target = c;
        if (i > 0) {
            target = newCopyOf(c, c->getCol(), c->getRow() + i * h);
            m_grid->placeCell(target);
            target->setLeftMaster(c->leftMasterCell(), c->leftGroupIndex());
            target->setTopMaster(c->topMasterCell(), c->topGroupIndex());
        }
        setCellValueFromListItem(reader, i, target);
        c->replaceCopy(i, target);
        bindInstance(target, reader, i, count, true);
    }
    if (k > 1) {
        growMasterRows((k - 1) * h);
        m_noted.clear();
        copySlaveCellsDown(c, count, k, h, a, e);
        setNotedMasters(true);
    }
}

// The steps of extendDown turned sideways: w columns per instance, with the headers copied along
// row 0.
void CLVTCellExtender::extendRight(CLVTDataReader* reader, int k)
{
    CLVTExtendCell* c = m_cell;
    const CLVTCellRange area = c->colArea();
    const int a = area.left();
    const int e = area.right();
    const int w = e - a + 1;
    const int count = reader->listData()->count();
    if (k > 1) {
        const int added = (k - 1) * w;
        m_grid->insertCols(e + 1, added);
        for (int i = 1; i <= added; ++i) {
            const int col = e + i;
            m_grid->extendCol(col)->setDesignCol(m_grid->extendCol(col - w)->designCol());
            if (CLVTExtendCell* header = m_grid->extendCell(col - w, 0)) {
                CLVTExtendCell* copy = newCopyOf(header, col, 0);
                m_grid->placeCell(copy);
                copy->setLeftMaster(header->leftMasterCell(), header->leftGroupIndex());
                copy->setTopMaster(header->topMasterCell(), header->topGroupIndex());
            }
        }
    }
    for (int i = 0; i < k; ++i) {
        CLVTExtendCell* target = c;
        if (i > 0) {
            target = newCopyOf(c, c->getCol() + i * w, c->getRow());
            m_grid->placeCell(target);
            target->setLeftMaster(c->leftMasterCell(), c->leftGroupIndex());
            target->setTopMaster(c->topMasterCell(), c->topGroupIndex());
        }
        setCellValueFromListItem(reader, i, target);
        c->replaceCopy(i, target);
        bindInstance(target, reader, i, count, false);
    }
    if (k > 1) {
        growMasterCols((k - 1) * w);
        m_noted.clear();
        copySlaveCellsRight(c, count, k, w, a, e);
        setNotedMasters(false);
    }
}

// Climbs the chain of left masters and adds n rows to those masters and slaves of theirs that
// cover the expanded cell's rows. With 3 instances of 2 rows, n is 4 and a master spanning 2 rows
// ends up with 6.
void CLVTCellExtender::growMasterRows(int n)
{
    CLVTExtendCell* from = m_cell;
    for (CLVTExtendCell* p = m_cell->leftMasterCell(); p; from = p, p = p->leftMasterCell()) {
        // The cell the climb came from is skipped: at first it is the expanded cell, which keeps
        // its height, and afterwards the master already handled in the previous round.
        for (int g = 0; g < p->leftGroupCount(); ++g)
            for (CLVTExtendCell* x : p->leftGroup(g))
                if (x != from && x->coversRowsOf(m_cell) && x->getRow() != 0 && x->getCol() != 0)
                    x->setRowSpan(x->getRowSpan() + n);
        if (p->coversRowsOf(m_cell))
            p->setRowSpan(p->getRowSpan() + n);
    }
}

void CLVTCellExtender::growMasterCols(int n)
{
    CLVTExtendCell* from = m_cell;
    for (CLVTExtendCell* p = m_cell->topMasterCell(); p; from = p, p = p->topMasterCell()) {
        for (int g = 0; g < p->topGroupCount(); ++g)
            for (CLVTExtendCell* x : p->topGroup(g))
                if (x != from && x->coversColsOf(m_cell) && x->getRow() != 0 && x->getCol() != 0)
                    x->setColSpan(x->getColSpan() + n);
        if (p->coversColsOf(m_cell))
            p->setColSpan(p->getColSpan() + n);
    }
}

void CLVTCellExtender::queueCopy(CLVTExtendCell* original, CLVTExtendCell* copy)
{
    // Copies are made right after their original was queued or expanded, so the
    // search from the end is short.
    const int at = m_queue->lastIndexOf(original);
    // Each copy goes directly behind the original, so of copies 1, 2 and 3 the last stands nearest
    // to it. If the original is no longer in the queue, the copy goes ahead of all waiting cells.
    if (at >= 0)
        m_queue->insert(at + 1, copy);
    else
        m_queue->prepend(copy);
}

// Copies the tree of left slaves under s, each cell k - 1 times in steps of h rows. It descends
// only after all copies of x are placed, because the copies of x's own slaves look up their left
// master at the shifted square.
void CLVTCellExtender::copySlaveCellsDown(CLVTExtendCell* s, int count, int k, int h, int a, int e)
{
    for (int g = 0; g < s->leftGroupCount(); ++g) {
        const CLVTExtendCell::CellList group = s->leftGroup(g);
        for (CLVTExtendCell* x : group) {
            CLVTExtendCell* left = x->leftMasterCell();
            CLVTExtendCell* top = x->topMasterCell();
            for (int j = 1; j < k; ++j) {
                CLVTExtendCell* y = newCopyOf(x, x->getCol(), x->getRow() + j * h);
                m_grid->placeCell(y);
                if (left)
                    y->setLeftMaster(m_grid->extendCell(left->getCol(), left->getRow() + j * h), x->leftGroupIndex());
                // A top master outside rows a to e is shared by all copies. One inside has a
                // counterpart j * h rows lower that may not exist yet, so its address is noted:
                // with h = 2 and j = 2, a master in row 4 leads to row 8.
                if (top && (top->getRow() < a || top->getRow() > e))
                    y->setTopMaster(top, x->topGroupIndex());
                else if (top)
                    m_noted.append({y, cellAddress(top->getRow() + j * h, top->getCol())});
                // Only copies under real items expand further; those under fillers are blanked and
                // not queued.
                if (j < count) {
                    if (CLVTTranslator::isListDesignCell(y))
                        queueCopy(x, y);
                } else {
                    y->value()->setNull(true);
                }
            }
            copySlaveCellsDown(x, count, k, h, a, e);
        }
    }
}

// Here the top master is found by position, and the left master is the one that may lie inside the
// copied block and has to be noted.
void CLVTCellExtender::copySlaveCellsRight(CLVTExtendCell* s, int count, int k, int w, int a, int e)
{
    for (int g = 0; g < s->topGroupCount(); ++g) {
        const CLVTExtendCell::CellList group = s->topGroup(g);
        for (CLVTExtendCell* x : group) {
            CLVTExtendCell* left = x->leftMasterCell();
            CLVTExtendCell* top = x->topMasterCell();
            for (int j = 1; j < k; ++j) {
                CLVTExtendCell* y = newCopyOf(x, x->getCol() + j * w, x->getRow());
                m_grid->placeCell(y);
                if (top)
                    y->setTopMaster(m_grid->extendCell(top->getCol() + j * w, top->getRow()), x->topGroupIndex());
                if (left && (left->getCol() < a || left->getCol() > e))
                    y->setLeftMaster(left, x->leftGroupIndex());
                else if (left)
                    m_noted.append({y, cellAddress(left->getRow(), left->getCol() + j * w)});
                if (j < count) {
                    if (CLVTTranslator::isListDesignCell(y))
                        queueCopy(x, y);
                } else {
                    y->value()->setNull(true);
                }
            }
            copySlaveCellsRight(x, count, k, w, a, e);
        }
    }
}

// Must run after the whole slave tree is copied, when the noted squares have been filled. Downward
// expansion leaves top masters open, expansion to the right leaves left ones.
void CLVTCellExtender::setNotedMasters(bool top)
{
    for (const auto& noted : m_noted) {
        CLVTExtendCell* master = m_grid->extendCellByName(noted.second);
        if (top)
            noted.first->setTopMaster(master);
        else
            noted.first->setLeftMaster(master);
    }
    m_noted.clear();
}
