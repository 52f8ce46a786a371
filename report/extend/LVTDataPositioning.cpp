/*
 * Points the data store's tables at the groups and records in force for one expanded cell. The
 * cell's own group and record come first, then those of its left masters, then those of its top
 * masters, each chain from the nearest outwards. Groups of left masters only fill gaps, while
 * those of top masters also narrow the group a table already has.
 */
#include "LVTDataPositioning.h"

#include "CLVTDataStore.h"
#include "CLVTDataWithRecord.h"
#include "CLVTGroup.h"
#include "CLVTTable.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTDesignCell.h"
#include "LVTExtendCell.h"

namespace {

CLVTTable* tableOfDesign(CLVTExtendCell* cell)
{
    CLVTDesignCell* design = cell->designCell();
    // The design cell keeps the table alive after this reference goes.
    const auto bound = LVTComPtr<IUnknown>::adopt(design ? design->getBoundTable() : nullptr);
    return dynamic_cast<CLVTTable*>(bound.get());
}

void takeRecord(CLVTExtendCell* cell, CLVTExtendCell* master, CLVTTable* own)
{
    CLVTDataWithRecord* record = master->dataWithRecord();
    CLVTTable* table = record ? record->tableObject() : nullptr;
    // The first record to reach a table stays, so nearer masters win over farther ones.
    if (!table || table->dataWithRecordObject())
        return;
    table->setDataWithRecord(record);
    if (table == own)
        cell->setDataWithRecord(record);
}

void takeGroup(CLVTExtendCell* cell, CLVTExtendCell* master, CLVTTable* own, bool narrow)
{
    CLVTGroup* group = master->group();
    CLVTTable* table = group ? group->tableObject() : nullptr;
    if (!table)
        return;
    CLVTGroup* current = table->groupObject();
    if (!current) {
        table->setGroup(group);
    } else if (narrow) {
        // With current records 1 to 4 and a top group of 3 to 5, the table is left with 3 and 4.
        const auto joined = LVTComPtr<ILVTGroup>::adopt(current->intersect(group));
        if (auto* both = dynamic_cast<CLVTGroup*>(joined.get())) {
            if (both->recordCount() > 0)
                table->groups().append(both);
            table->setGroup(both);
        }
    } else {
        return;
    }
    // Read back from the table so that the cell stores the narrowed group, not the master's.
    if (table == own)
        cell->setGroup(table->groupObject());
}

}

void positionDataForCell(CLVTDataStore* store, CLVTExtendCell* cell)
{
    // The checks for a missing group or record rely on this reset; without a cell the tables stay
    // as it leaves them.
    store->resetTables();
    if (!cell)
        return;
    if (CLVTGroup* group = cell->group()) {
        if (group->tableObject())
            group->tableObject()->setGroup(group);
    }
    if (CLVTDataWithRecord* record = cell->dataWithRecord()) {
        if (record->tableObject())
            record->tableObject()->setDataWithRecord(record);
    }
    CLVTTable* own = tableOfDesign(cell);
    for (CLVTExtendCell* m = cell->leftMasterCell(); m; m = m->leftMasterCell()) {
        takeGroup(cell, m, own, false);
        takeRecord(cell, m, own);
    }
    for (CLVTExtendCell* m = cell->topMasterCell(); m; m = m->topMasterCell()) {
        takeGroup(cell, m, own, true);
        takeRecord(cell, m, own);
    }
}
