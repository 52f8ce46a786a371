/*
 * Turns the expressions of a design cell into the value, text and options of the extended cells
 * made from it. evaluateExtendCell clears the old links, runs the value expression through
 * calculateExtendCell and then stores a list item, the list's text or a plain result.
 * recalculateExtendCell resets the cell's state first, then repeats that evaluation and renews the
 * display text and the pooled option. The evaluation count kept on each cell is what detects
 * circular calculation.
 */
#include "LVTTranslatorCells.h"

#include "CLVTDataReader.h"
#include "CLVTDataWithRecord.h"
#include "CLVTRecordListData.h"
#include "LVTCellOption.h"
#include "LVTCellOptionPool.h"
#include "LVTCellExprOption.h"
#include "LVTDataTypes.h"
#include "LVTDesignCell.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTTranslator.h"
#include "LVTValueObject.h"
#include "LVTValueTransfer.h"
#include "TBXException.h"

namespace {

// A missing list, an index at or past the count and a null item all end as null; otherwise the
// list's base data type picks the typed accessor.
void setItem(CLVTDataReader* list, int index, CLVTValueObject* value)
{
    IXPRListData* items = list ? list->listData() : nullptr;
    const bool isNull = !items || index >= items->count() || items->itemIsNull(index);
    value->setNull(isNull);
    if (isNull)
        return;
    switch (baseDataType(list->dataType())) {
    case 2:
        value->setAsInteger(items->itemAsInteger(index));
        break;
    case 3:
    case 6:
        value->setAsFloat(items->itemAsFloat(index));
        break;
    case 4:
        value->setAsString(items->itemAsString(index));
        break;
    case 5:
        value->setAsBoolean(items->itemAsBoolean(index));
        break;
    default:
        break;
    }
}

// Gives null for a list that holds no records or an index past its end. A negative index is not
// tested, so the caller must rule it out.
CLVTDataWithRecord* recordAt(CLVTDataReader* reader, int index)
{
    auto* records = dynamic_cast<CLVTRecordListData*>(reader->listData());
    return records && index < records->count() ? records->entryAt(index) : nullptr;
}

} // namespace

CLVTDataReader* calculateExtendCell(CLVTExtendCell* cell, bool checkCycle)
{
    CLVTDesignCell* design = cell->designCell();
    // The count is not lowered after a calculation, so with the check on, a second calculation
    // raises even when the first has finished; recalculateExtendCell sets it back to 0.
    if (checkCycle && cell->evalCount() >= 1)
        LVTException::raise(format(format(QStringLiteral("Extend Cell %s, Design Cell %s:"), cell->name(),
                                          QStringLiteral("%s")),
                                   design ? design->getCellName() : QString(), QStringLiteral("%s"))
                                + QStringLiteral("发生循环计算"),
                            -1);
    // Counted before the evaluation: an expression that leads back to this cell then finds 1 and
    // raises instead of recursing without end.
    cell->setEvalCount(cell->evalCount() + 1);
    return design ? CLVTTranslator::evaluateInCell(design->valueExprParser(), cell) : nullptr;
}

void evaluateExtendCell(CLVTExtendCell* cell, bool checkCycle)
{
    // The group and record of an earlier evaluation must go first, since several paths below
    // return without setting new ones.
    cell->setGroup(nullptr);
    cell->setDataWithRecord(nullptr);
    CLVTDesignCell* design = cell->designCell();
    CLVTValueObject* value = cell->value();
    if (!design || design->getResultDataType() == 115 || design->getValueExpr().isEmpty()) {
        value->setNull(true);
        return;
    }
    CLVTDataReader* result = calculateExtendCell(cell, checkCycle);
    if (!result) {
        value->setNull(true);
        return;
    }
    if (IXPRListData* list = result->listData()) {
        const int count = list->count();
        if (count == 0) {
            value->setNull(true);
        } else if (count == 1 || cell->copyCount() == 0) {
            if (count == 1) {
                setItem(result, 0, value);
                if (CLVTDataWithRecord* record = recordAt(result, 0))
                    cell->setDataWithRecord(record);
            } else {
                // Several items but no copies to spread them over: the cell takes the whole list
                // as text.
                cell->setFromText(result->asString());
            }
        } else {
            const int index = cell->copyIndex();
            // Each copy takes the item at its own index: of 3 items, copy 1 takes item 1 and copy
            // 4 becomes null. A copy index of -1 is turned into 3, the count, which setItem also
            // answers with null.
            setItem(result, index < 0 ? count : index, value);
            if (CLVTDataWithRecord* record = index < 0 ? nullptr : recordAt(result, index))
                cell->setDataWithRecord(record);
        }
        return;
    }
    setCellValueFromReader(result, cell);
}

void setCellValueFromReader(CLVTDataReader* reader, CLVTExtendCell* cell)
{
    if (reader)
        assignValueObject(reader, cell->value());
    else
        cell->value()->setNull(true);
}

void setCellValueFromListItem(CLVTDataReader* list, int index, CLVTExtendCell* cell)
{
    setItem(list, index, cell->value());
}

void recalculateExtendCell(CLVTExtendMatrix* grid, CLVTExtendCell* cell, bool, bool)
{
    CLVTDesignCell* design = cell->designCell();
    if (!design)
        return;
    cell->value()->setAssigned(false);
    cell->setEvalCount(0);
    // The circularity check is off here, so a cell that was calculated before can be calculated
    // again.
    evaluateExtendCell(cell, false);
    // Evaluated after the value; without a result the cell keeps its earlier text.
    if (CLVTDataReader* text = CLVTTranslator::evaluateInCell(design->displayExprParser(), cell))
        cell->setText(text->asString());
    // The expression options are applied to a local copy, so the option the cell holds now is not
    // altered in place; the pool supplies the one it holds afterwards.
    CLVTCellOption option;
    if (cell->cellOption())
        option.assign(cell->cellOption());
    design->exprOption()->apply(nullptr, &option, true);
    cell->setCellOption(grid->cellOptionPool()->addOption(&option));
}
