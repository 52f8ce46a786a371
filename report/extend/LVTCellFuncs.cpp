/*
 * Implements report functions that look beyond their arguments: at a cell of the expanded grid,
 * the outline rows beneath a row, or the tree level of a table's current record. They reach the
 * grid or the data store through the parser that owns their first argument node, so the argument
 * count is tested before that node is touched. Chart does none of this.
 */
#include "LVTCellFuncs.h"

#include "CLVTDataStore.h"
#include "CLVTDataWithRecord.h"
#include "CLVTTable.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTExtendRow.h"
#include "LVTParserContext.h"
#include "LVTValueObject.h"

namespace {

CLVTParserContext* contextOf(CXPRCustomNode* node)
{
    return lvtOwningParser(node)->context();
}

int32_t rowLevel(CLVTExtendMatrix* grid, int32_t row)
{
    CLVTExtendRow* line = grid->extendRow(row);
    return line ? line->level() : 0;
}

// A row beside a merged first-column cell that belongs to another template
// cell in the calculated cell's column is not part of the outline walk.
bool passedOver(CLVTExtendMatrix* grid, CLVTExtendCell* merged, CLVTExtendCell* current, int32_t row)
{
    CLVTExtendCell* shown = grid->visibleCellAt(1, row);
    // Rows whose first column shows another template cell, or none, stay in the walk.
    if (!shown || shown->designCell() != merged->designCell())
        return false;
    CLVTExtendCell* beside = grid->extendCell(current->getCol(), row);
    return beside && beside->designCell() != current->designCell();
}

}

CLVTCellsFunc::CLVTCellsFunc(const char* name, uint8_t resultType)
    : CLVTFunc(CLVTFuncInfo{name, "报表", nullptr, resultType, 0})
{
}

int32_t CLVTCellsFunc::check(int32_t argc, CXPRNodeList* args)
{
    return matchArguments({10, 10}, argc, args);
}

void CLVTCellsFunc::evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result)
{
    CXPRCustomFunction::evaluate(argc, args, result);
    if (argc != 2)
        return;
    CLVTExtendMatrix* grid = contextOf(args->nodeAt(0))->extendMatrixObject();
    const int32_t col = args->nodeAt(0)->asInteger();
    const int32_t row = args->nodeAt(1)->asInteger();
    CLVTExtendCell* cell = grid ? grid->extendCell(col, row) : nullptr;
    if (!cell) {
        result->setNull(true);
        return;
    }
    // A cell without a value is evaluated on demand, so a formula may refer to one that has not
    // been calculated yet.
    if (!cell->value()->isAssigned())
        cell->evaluate(true);
    const QVariant value = cell->value()->isNull() ? QVariant() : cell->value()->asVariant();
    result->setUndefined(false);
    if (value.isNull())
        result->setNull(true);
    else
        result->setAsVariant(value);
}

CLVTChildRowsFunc::CLVTChildRowsFunc()
    : CLVTFunc(CLVTFuncInfo{"ChildRows", "报表", "Param1: int 行数   Param2: boolan 是否递归查找所有子行", 20, 0})
{
}

int32_t CLVTChildRowsFunc::check(int32_t argc, CXPRNodeList* args)
{
    return matchArguments({10, 13}, argc, args);
}

void CLVTChildRowsFunc::evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result)
{
    CXPRCustomFunction::evaluate(argc, args, result);
    auto* out = dynamic_cast<IXPRListData*>(result);
    if (!out || argc != 2)
        return;
    // Emptied first, so that a repeated evaluation does not append to earlier rows and a missing
    // grid yields an empty list.
    out->clear();
    CLVTParserContext* context = contextOf(args->nodeAt(0));
    CLVTExtendMatrix* grid = context->extendMatrixObject();
    if (!grid)
        return;
    const int32_t row = args->nodeAt(0)->asInteger();
    const bool recursive = args->nodeAt(1)->asBoolean();
    const int32_t base = rowLevel(grid, row);
    CLVTExtendCell* merged = nullptr;
    CLVTExtendCell* current = context->extendCellObject();
    if (grid->colCount() >= 2 && current) {
        CLVTExtendCell* first = grid->visibleCellAt(1, row);
        // Only a first-column cell merged over several rows brings the skip rule into play.
        if (first && first->getRowSpan() > 1)
            merged = first;
    }
    // Collects rows until the level falls back to that of the start row. With levels 1, 2, 3, 2, 1
    // on rows 3 to 7, row 3 gives 4, 5 and 6 when recursive, otherwise 4 and 6. Passed-over rows
    // are skipped before the level test, so they cannot end the walk.
    for (int32_t i = row + 1; i < grid->rowCount(); ++i) {
        if (merged && passedOver(grid, merged, current, i))
            continue;
        const int32_t level = rowLevel(grid, i);
        if (level <= base)
            break;
        if (recursive || level == base + 1)
            out->add(QVariant(i));
    }
}

int32_t CLVTOneTextFunc::check(int32_t argc, CXPRNodeList* args)
{
    return argc == 1 ? lvtTypeMatch(args->nodeAt(0)->valueType(), 12) : 0;
}

CLVTLevelRecordFunc::CLVTLevelRecordFunc() : CLVTOneTextFunc(CLVTFuncInfo{"Level", "报表", nullptr, 10, 0})
{
}

void CLVTLevelRecordFunc::evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result)
{
    if (argc != 1)
        return;
    CLVTParserContext* context = contextOf(args->nodeAt(0));
    // Evaluated here because this method does not call the base evaluate that the grid functions
    // start with.
    args->nodeAt(0)->evaluate();
    const QString name = args->nodeAt(0)->asString();
    CLVTDataStore* store = context->dataStoreObject();
    CLVTTable* table = store ? store->findTable(name) : nullptr;
    // A missing data store and an unknown name end in the same exception.
    if (!table)
        raiseLVTException(QStringLiteral("不存在表：%s"), name);
    CLVTDataWithRecord* current = table->dataWithRecordObject();
    const int level = current ? current->level() : 0;
    // No current record and a negative level both give 0.
    result->setAsInteger(level < 0 ? 0 : level);
}

CLVTChartFunc::CLVTChartFunc() : CLVTOneTextFunc(CLVTFuncInfo{"Chart", "报表", nullptr, 12, 0})
{
}

// The argument is not evaluated either.
void CLVTChartFunc::evaluate(int32_t, CXPRNodeList*, CXPRCustomData*)
{
}
