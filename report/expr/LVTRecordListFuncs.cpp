/*
 * Evaluates two list functions of report expressions: one collects a table's records that pass a
 * filter, the other gives the absolute values of a list's items. Both first run the base class's
 * evaluate, then cast the result to a record list and return early when it is not one. The
 * result's entries are record items, so a computed value still carries the record it came from.
 */
#include "LVTRecordListFuncs.h"

#include <cmath>
#include <limits>
#include <memory>

#include "CLVTGroup.h"
#include "CLVTRecordListData.h"
#include "CLVTTable.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTFieldVars.h"
#include "LVTValueObject.h"

namespace {

// The one integer without a positive twin stays as it is.
int32_t absInteger(int32_t v)
{
    // std::abs of -2147483648 is undefined for a 32-bit integer, because 2147483648 does not fit,
    // so that value has to be caught before the call.
    return v == std::numeric_limits<int32_t>::min() ? v : std::abs(v);
}

}

CLVTRecordListByTableFieldName::CLVTRecordListByTableFieldName(const char* name, uint8_t resultType)
    : CLVTFunc(CLVTFuncInfo{name, "报表", "Param1: string 表名   Param2: string 字段名  Param3: string 过滤串",
                                 resultType, 0})
{
}

int32_t CLVTRecordListByTableFieldName::check(int32_t argc, CXPRNodeList* args)
{
    if (argc != 3)
        LVTException::raise(QStringLiteral("RecordList函数需要三个参数，分别表示表、字段和过滤串"));
    // Unlike a wrong count, arguments of the wrong type do not raise here; the caller gets
    // whatever level matchArguments finds.
    return matchArguments({12, 12, 12}, argc, args);
}

// Builds a field variable and a list variable afresh for each evaluation, since the table, field
// and filter are themselves expressions whose text may differ from one call to the next.
void CLVTRecordListByTableFieldName::evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result)
{
    CXPRCustomFunction::evaluate(argc, args, result);
    auto* list = dynamic_cast<CLVTRecordListData*>(result);
    if (!list || argc != 3)
        return;
    // The function object keeps no parser of its own, so the one that owns the first argument
    // supplies the context for the variables built below.
    CLVTCustomExprParser* parser = lvtOwningParser(args->nodeAt(0));
    list->clear();
    const QString table = args->nodeAt(0)->asString();
    const QString field = args->nodeAt(1)->asString();
    const QString filter = args->nodeAt(2)->asString();
    auto* fieldVar = new CLVTFieldVar(parser, table, field);
    std::unique_ptr<CLVTFieldListVar> listVar(new CLVTFieldListVar(parser, fieldVar, filter));
    parser->positionData();
    // When the table has a group object, its indexes are built before the list variable reads the
    // records.
    if (CLVTGroup* group = fieldVar->table()->groupObject())
        group->buildIndexes();
    listVar->evaluate(list);
}

CLVTAbsRecordListFunc::CLVTAbsRecordListFunc(uint8_t resultType)
    : CLVTFunc(CLVTFuncInfo{"AbsList", "列表函数", nullptr, resultType, 0})
{
}

// The same class serves several list types: the argument is matched against the result type given
// to the constructor, and any count but one is no match.
int32_t CLVTAbsRecordListFunc::check(int32_t argc, CXPRNodeList* args)
{
    return argc == 1 ? lvtTypeMatch(args->nodeAt(0)->valueType(), resultType()) : 0;
}

void CLVTAbsRecordListFunc::evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result)
{
    CXPRCustomFunction::evaluate(argc, args, result);
    auto* list = dynamic_cast<CLVTRecordListData*>(result);
    LVTDataPtr data = lvtNodeData(args->nodeAt(0));
    auto* source = lvtDataAs<CLVTRecordListData>(data.get());
    if (!list || !source)
        return;
    // A list holding just one null item gives a null result, yet the item is kept so that its
    // record is not lost.
    if (source->count() == 1 && source->itemIsNull(0)) {
        list->clear();
        list->append(source->entryAt(0));
        list->setNull(true);
        return;
    }
    const bool integers = resultType() == 105;
    // Starting from a copy of the entries lets the loop skip missing and null items, which then
    // stay in place: -3, null, 5 becomes 3, null, 5.
    list->copyFrom(source);
    // The results go into twins: the source items are what other cells read.
    for (int32_t i = 0; i < list->count(); ++i) {
        CLVTDataWithRecord* item = list->entryAt(i);
        CLVTValueObject* value = item ? item->valueObject() : nullptr;
        if (!value || value->isNull())
            continue;
        // adopt takes over the reference that twin returns without adding another, so it is
        // released at the end of each pass.
        const auto computed = LVTComPtr<CLVTDataWithRecord>::adopt(item->twin());
        if (integers)
            computed->valueObject()->setAsInteger(absInteger(value->asInteger()));
        else
            computed->valueObject()->setAsFloat(std::fabs(value->asFloat()));
        computed->valueObject()->setNull(false);
        list->replaceEntry(i, computed.get());
    }
}
