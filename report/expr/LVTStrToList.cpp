/*
 * Splits a text at a separator and adds each part, as a string, to the result list.
 */
#include "LVTStrToList.h"

#include <QStringList>

CLVTStrToList::CLVTStrToList(const char* name, uint8_t resultType)
    : CLVTFunc(CLVTFuncInfo{name, "字符串函数", "Param1: string 列表字符串   Param2: string 分隔字符串", resultType, 0})
{
}

int32_t CLVTStrToList::check(int32_t argc, IXPRNodeList* args)
{
    return matchArguments({12, 12}, argc, CXPRNodeList::fromList(args));
}

void CLVTStrToList::evaluate(int32_t argc, IXPRNodeList* args, IXPRData* result)
{
    CXPRCustomFunction::evaluate(argc, args, result);
    auto* list = dynamic_cast<IXPRListData*>(result);
    if (!list || argc < 2)
        return;
    LVTNodePtr text = lvtArgument(args, 0);
    LVTNodePtr separator = lvtArgument(args, 1);
    // A null argument returns before the clear, so the list stays as the base call left it.
    if (text->isNull() || separator->isNull())
        return;
    // Empty parts are kept, so "a,,b" split at "," gives three items.
    const QStringList parts = text->asString().split(separator->asString(), Qt::KeepEmptyParts, Qt::CaseSensitive);
    list->clear();
    for (const QString& part : parts)
        list->add(part);
}
