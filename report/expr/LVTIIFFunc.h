#ifndef LVT_LVTIIFFUNC_H
#define LVT_LVTIIFFUNC_H

#include "LVTFunc.h"

// IIF(cond1, value1, ..., default) over record values and record lists:
// conditions are evaluated in order up to the first true one, and only the
// chosen value is evaluated at all.
class CLVTIIFFunc : public CLVTFunc
{
public:
    // 100..104: a record value; 105..109: a record list.
    explicit CLVTIIFFunc(uint8_t resultType);

    int32_t check(int32_t argc, CXPRNodeList* args) override;
    void evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result) override;

protected:
    virtual void assignChoice(CXPRCustomData* result, IXPRNode* node);
};

#endif
