#ifndef LVT_LVTPARAMFUNC_H
#define LVT_LVTPARAMFUNC_H

#include "LVTFunc.h"

// "%x": the value of x as a plain value of the result type; one object per type.
class CLVTParamFunc : public CLVTDescribed<CXPRCustomRightParamUnaryOperator>
{
public:
    explicit CLVTParamFunc(uint8_t type);

    int32_t check(IXPRNode* operand) override;
    void evaluate(IXPRNode* operand, IXPRData* result) override;
};

#endif
