#ifndef LVT_LVTGROUPFUNCS_H
#define LVT_LVTGROUPFUNCS_H

#include "LVTFunc.h"

// Group(list[, key]): runs of adjacent records with equal keys (the item's own
// value, or the key expression read with each item made current).
class CLVTDBGroupFunc : public CLVTFunc
{
public:
    // resultType 110..114 takes the record list type 105..109.
    explicit CLVTDBGroupFunc(uint8_t resultType);

    int32_t check(int32_t argc, CXPRNodeList* args) override;
    void evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result) override;
};

// Max(groups, column): per group the first record with the largest value of
// the column.
class CLVTMaxGroupSStatFunc : public CLVTFunc
{
public:
    CLVTMaxGroupSStatFunc();

    int32_t check(int32_t argc, CXPRNodeList* args) override;
    void evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result) override;
};

#endif
