#include "LVTFunc.h"

#include "LVTExpressionEngine.h"

int32_t lvtTypeMatch(uint8_t from, uint8_t to)
{
    XPREngine engine = getExpressionEngine();
    LVTComPtr<IXPRTypeRegistry> types = LVTComPtr<IXPRTypeRegistry>::adopt(engine.interfacePtr()->typeRegistry());
    return types ? types->conversionLevel(from, to) : 0;
}

LVTNodePtr lvtArgument(IXPRNodeList* args, int index)
{
    return LVTNodePtr::adopt(args->item(index));
}
