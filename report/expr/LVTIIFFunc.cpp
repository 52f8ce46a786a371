/*
 * Picks one of several record values or record lists by the first condition that holds. evaluate
 * settles the index of the chosen argument, evaluates that node alone and leaves it to
 * assignChoice to copy a list or bind a record into the result.
 */
#include "LVTIIFFunc.h"

#include "CLVTRecordData.h"
#include "CLVTRecordListData.h"

CLVTIIFFunc::CLVTIIFFunc(uint8_t resultType) : CLVTFunc(CLVTFuncInfo{"IIF", "报表", nullptr, resultType, 0})
{
}

int32_t CLVTIIFFunc::check(int32_t argc, CXPRNodeList* args)
{
    // Pairs plus a default make an odd count of at least three: five arguments are two pairs and
    // the default.
    if (argc < 3 || argc % 2 == 0)
        return 0;
    for (int32_t i = 0; i + 1 < argc; i += 2) {
        if (lvtTypeMatch(args->nodeAt(i)->valueType(), 13) == 0)
            return 0;
    }
    const uint8_t last = args->nodeAt(argc - 1)->valueType();
    return last >= 100 && lvtTypeMatch(last, resultType()) == 1 ? 1 : 0;
}

void CLVTIIFFunc::evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result)
{
    if (!args || argc < 1)
        return;
    // The default stands unless a condition holds; null and undefined conditions count as false.
    // With five arguments, a true second condition at index 2 chooses index 3.
    int32_t chosen = argc - 1;
    for (int32_t i = 0; i + 1 < argc; i += 2) {
        CXPRCustomNode* condition = args->nodeAt(i);
        condition->evaluate();
        if (!condition->isNull() && !condition->isUndefined() && condition->asBoolean()) {
            chosen = i + 1;
            break;
        }
    }
    CXPRCustomNode* node = args->nodeAt(chosen);
    node->evaluate();
    assignChoice(result, node);
}

void CLVTIIFFunc::assignChoice(CXPRCustomData* result, IXPRNode* node)
{
    LVTDataPtr data = lvtNodeData(node);
    if (auto* list = dynamic_cast<CLVTRecordListData*>(result)) {
        if (auto* chosen = lvtDataAs<CLVTRecordListData>(data.get()))
            list->copyFrom(chosen);
        return;
    }
    auto* record = dynamic_cast<CLVTRecordData*>(result);
    auto* chosen = lvtDataAs<CLVTRecordData>(data.get());
    // A value without bound data leaves the result untouched.
    if (!record || !chosen || !chosen->boundData())
        return;
    record->bind(chosen->boundData());
    record->setNull(chosen->isNull());
}
