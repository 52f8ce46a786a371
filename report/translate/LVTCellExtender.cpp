/*
 * Expands one cell whose value is a list into instances down the rows (extend type 2) or across
 * the columns (type 3). extendCell evaluates the cell and records it in m_cell and its item count
 * in m_count; m_block then repeats the lines, and fillInstances gives the instances their values
 * and their record or group. extendDown and extendRight read that shared state, so it must be set
 * before they run.
 */
#include "LVTCellExtender.h"

#include "CLVTDBHelp.h"
#include "CLVTDataReader.h"
#include "CLVTDataWithRecord.h"
#include "CLVTGroup.h"
#include "CLVTRecordListData.h"
#include "CLVTTable.h"
#include "LVTCellExprOption.h"
#include "LVTDesignCell.h"
#include "LVTExprParser.h"
#include "LVTExtendCell.h"
#include "LVTExtendCellValues.h"
#include "LVTExtendMatrix.h"
#include "LVTValueObject.h"
#include "TBXUtils.h"

CLVTCellExtender::CLVTCellExtender(QList<CLVTExtendCell*>* queue, CLVTExtendMatrix* grid)
    : m_queue(queue)
    , m_grid(grid)
    , m_block(grid, queue)
{
}

// A plain number is a fixed minimum, a number before a star asks for a multiple: '4*' gives 12 for
// 10 items (4 * (10 / 4 + 1)), 8 for 8 and 0 for none. An option left empty gives 1, so an empty
// list then keeps one filler instance.
int CLVTCellExtender::leastExtendCount(CLVTDesignCell* design, int count)
{
    // The text is read as written, quotes included: '5' asks for 5, an unquoted 5 for 1.
    const QString written = design->exprOption()->getExpr(5);
    const QString t = written.mid(1, written.length() - 2);
    const int star = t.indexOf(QLatin1Char('*'));
    if (star < 0)
        return strToIntDef(t, 1);
    const int n = strToIntDef(t.left(star), 1);
    // Returning here also keeps zero out of the modulo and division below.
    if (n == 0)
        return 0;
    return count % n == 0 ? count : n * (count / n + 1);
}

// Reading the flag clears it, so a second call returns false until more lines are deleted.
bool CLVTCellExtender::takeDeletedLines()
{
    const bool deleted = m_deleted;
    m_deleted = false;
    return deleted;
}

void CLVTCellExtender::extendCell(CLVTExtendCell* cell)
{
    CLVTDesignCell* design = cell->designCell();
    if (!design || design->isCovered())
        return;
    m_cell = cell;
    CLVTDataReader* result = cell->calculate(true);
    IXPRListData* list = result ? result->listData() : nullptr;
    const int type = design->getActualExtendType();
    if (!list) {
        // A result without a list fills this one cell and repeats nothing.
        setExtendCellValue(result, cell);
    } else {
        cell->value()->setNull(result->isNull());
        // A null list (what an empty table gives) has no items, whatever it holds.
        const int count = result->isNull() ? 0 : list->count();
        m_count = count;
        const int least = leastExtendCount(design, count);
        if (count > 0 || least != 0) {
            // With 3 items and a least count of 5, k is 5: three instances take items and two are
            // fillers.
            const int k = qMax(count, least);
            CLVTExtendCell::CellList copies(k, nullptr);
            for (int i = 0; i < k && i < cell->copyCount(); ++i)
                copies[i] = cell->copyAt(i);
            // Copies the cell already had keep their index and new slots start null; fillInstances
            // then puts each instance into its slot.
            cell->setCopies(copies);
            if (type == 2)
                extendDown(result, k);
            else if (type == 3)
                extendRight(result, k);
        } else if (type == 2 || type == 3) {
            // The parser lets go of the cell before the cell goes.
            design->valueExprParser()->setExtendCell(nullptr);
            if (type == 2)
                m_grid->deleteExtendRow(cell->getRow(), m_queue, true);
            else
                m_grid->deleteExtendCol(cell->getCol(), m_queue, true);
            // The return skips the parser reset at the end, which this branch has already done
            // while the cell still existed.
            m_deleted = true;
            return;
        }
    }
    design->valueExprParser()->setExtendCell(nullptr);
}

void CLVTCellExtender::extendDown(CLVTDataReader* reader, int k)
{
    fillInstances(m_block.extendDown(m_cell, k, m_count), reader, true);
}

void CLVTCellExtender::extendRight(CLVTDataReader* reader, int k)
{
    fillInstances(m_block.extendRight(m_cell, k, m_count), reader, false);
}

void CLVTCellExtender::fillInstances(const QVector<CLVTExtendCell*>& instances, CLVTDataReader* reader, bool rowLevel)
{
    IXPRListData* list = reader->listData();
    const int count = m_count;
    auto* records = dynamic_cast<CLVTRecordListData*>(list);
    // Groups are tried only when the list holds no records. A list of neither kind still gives its
    // values to the instances, but no record, group or row tag.
    auto* groups = records ? nullptr : dynamic_cast<CLVTGroupListData*>(list);
    // Fillers past the items are bound to the placeholder of the first item's table.
    // An empty match is a null list that still holds one empty item: its one
    // instance is a filler too, so that its slaves read no record rather than
    // whatever the table has current.
    CLVTDataWithRecord* recordFiller = nullptr;
    CLVTGroup* groupFiller = nullptr;
    if (records && records->count() > 0 && records->entryAt(0) && records->entryAt(0)->tableObject())
        recordFiller = CLVTDBHelp::instance()->findDataWithRecord(records->entryAt(0)->tableObject()->name(),
                                                                  records->entryAt(0)->dataType());
    if (groups && groups->count() > 0 && groups->entryAt(0) && groups->entryAt(0)->tableObject())
        groupFiller = CLVTDBHelp::instance()->findGroup(groups->entryAt(0)->tableObject()->name(),
                                                        groups->entryAt(0)->dataType());
    for (int i = 0; i < instances.count(); ++i) {
        CLVTExtendCell* target = instances.at(i);
        setExtendCellValueFromList(reader->data(), i, target);
        m_cell->replaceCopy(i, target);
        int level = -1;
        if (records) {
            // Indexes from m_count on are fillers. If no placeholder was found, the filler is
            // null, the instance gets a null record and the level stays -1.
            CLVTDataWithRecord* record = i < count ? records->entryAt(i) : recordFiller;
            target->setDataWithRecord(record);
            level = record ? record->level() : -1;
        } else if (groups) {
            CLVTGroup* group = i < count ? groups->entryAt(i) : groupFiller;
            target->setGroup(group);
            level = group ? group->level() : -1;
        }
        // Only downward expansion tags rows, and a level of -1 leaves the row's tag as it is.
        if (rowLevel && level >= 0)
            m_grid->setRowTag(target->getRow(), level);
    }
}
