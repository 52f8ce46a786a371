/*
 * Evaluates the operand and passes its value on as a QVariant; a null operand only makes the
 * result null, with no value set.
 */
#include "LVTParamFunc.h"

CLVTParamFunc::CLVTParamFunc(uint8_t type) : CLVTDescribed(CLVTFuncInfo{"%", nullptr, nullptr, type, 0})
{
}

int32_t CLVTParamFunc::check(IXPRNode* operand)
{
    return operand ? lvtTypeMatch(operand->valueType(), resultType()) : 0;
}

void CLVTParamFunc::evaluate(IXPRNode* operand, IXPRData* result)
{
    operand->evaluate();
    const bool null = operand->isNull();
    result->setNull(null);
    if (!null)
        result->setAsVariant(operand->asVariant());
}
