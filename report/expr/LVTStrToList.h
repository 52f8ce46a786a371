#ifndef LVT_LVTSTRTOLIST_H
#define LVT_LVTSTRTOLIST_H

#include "LVTFunc.h"

// StrToStrList / StrToIntList (text, separator): the parts between separators.
class CLVTStrToList : public CLVTFunc
{
public:
    CLVTStrToList(const char* name, uint8_t resultType);

    int32_t check(int32_t argc, IXPRNodeList* args) override;
    void evaluate(int32_t argc, IXPRNodeList* args, IXPRData* result) override;
};

#endif
