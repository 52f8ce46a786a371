/*
 * Implements Distinct for plain lists and record lists with one shared loop. evaluate clears the
 * result and passes the list arguments that are not null to addDistinctItems, which appends what
 * the result does not hold yet. The record form overrides that step to keep whole entries, and
 * fills an empty result with a null record afterwards.
 */
#include "LVTDistinctFuncs.h"

#include "CLVTDBHelp.h"
#include "CLVTRecordListData.h"
#include "CLVTTable.h"
#include "LVTExprParser.h"
#include "LVTFieldVars.h"

CLVTDistinctListFunc::CLVTDistinctListFunc(uint8_t resultType)
    : CLVTFunc(CLVTFuncInfo{"Distinct", "报表", nullptr, resultType, 0})
{
}

int32_t CLVTDistinctListFunc::check(int32_t argc, CXPRNodeList* args)
{
    // The expected pattern repeats the function's own type: three arguments with result type 22
    // must match 22, 22, 22.
    return matchArguments(std::vector<uint8_t>(size_t(argc > 0 ? argc : 0), resultType()), argc, args);
}

QVariant CLVTDistinctListFunc::itemAsVariant(IXPRListData* list, int32_t index)
{
    switch (resultType()) {
    case 20:
    case 105:
        return list->itemAsInteger(index);
    case 22:
    case 107:
        return list->itemAsString(index);
    default:
        return list->itemAsFloat(index);
    }
}

void CLVTDistinctListFunc::addDistinctItems(CXPRCustomData* result, IXPRData* data)
{
    auto* out = dynamic_cast<IXPRListData*>(result);
    auto* list = dynamic_cast<IXPRListData*>(data);
    if (!out || !list)
        return;
    for (int32_t j = 0; j < list->count(); ++j) {
        const QVariant value = itemAsVariant(list, j);
        // The check runs against the growing result, so repeats fall out within one list and
        // across arguments: (1, 2, 1) and (2, 3) give 1, 2, 3.
        if (!out->contains(value))
            out->add(value);
    }
}

void CLVTDistinctListFunc::evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result)
{
    CXPRCustomFunction::evaluate(argc, args, result);
    auto* out = dynamic_cast<IXPRListData*>(result);
    if (!out)
        return;
    out->clear();
    for (int32_t i = 0; i < argc; ++i) {
        LVTDataPtr data = lvtNodeData(args->nodeAt(i));
        // A null or non-list argument adds nothing and does not make the whole result null.
        if (data && data->isList() && !data->isNull())
            addDistinctItems(result, data.get());
    }
}

CLVTDistinctRecordListFunc::CLVTDistinctRecordListFunc(uint8_t resultType) : CLVTDistinctListFunc(resultType)
{
}

int32_t CLVTDistinctRecordListFunc::check(int32_t argc, CXPRNodeList* args)
{
    return argc < 1 ? 0 : CLVTDistinctListFunc::check(argc, args);
}

void CLVTDistinctRecordListFunc::addDistinctItems(CXPRCustomData* result, IXPRData* data)
{
    auto* out = dynamic_cast<CLVTRecordListData*>(result);
    auto* list = lvtDataAs<CLVTRecordListData>(data);
    if (!out || !list)
        return;
    for (int32_t j = 0; j < list->count(); ++j) {
        const QVariant value = itemAsVariant(list, j);
        bool seen = false;
        // Compared in the read form: a date-time item reads as a number.
        for (int32_t k = 0; k < out->count() && !seen; ++k)
            seen = itemAsVariant(out, k) == value;
        // The entry itself is appended, not just its value, so the result keeps the link to the
        // record.
        if (!seen)
            out->append(list->entryAt(j));
    }
}

void CLVTDistinctRecordListFunc::evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result)
{
    CLVTDistinctListFunc::evaluate(argc, args, result);
    auto* out = dynamic_cast<CLVTRecordListData*>(result);
    if (!out || out->count() > 0)
        return;
    // Only the first argument decides which table supplies the null record, and only if it is a
    // field list.
    CLVTVar* var = argc > 0 ? CLVTCustomExprParser::varOfNode(args->nodeAt(0)) : nullptr;
    if (auto* listVar = dynamic_cast<CLVTFieldListVar*>(var)) {
        CLVTFieldVar* field = listVar->field();
        // The resolved table's name is preferred; without a table the source name of the field has
        // to do.
        const QString table = field->table() ? field->table()->name() : field->sourceName();
        if (CLVTDataWithRecord* empty = CLVTDBHelp::instance()->findDataWithRecord(table, field->dataType()))
            out->append(empty);
    }
    out->setNull(true);
}
