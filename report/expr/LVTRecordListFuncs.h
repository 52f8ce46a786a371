#ifndef LVT_LVTRECORDLISTFUNCS_H
#define LVT_LVTRECORDLISTFUNCS_H

#include "LVTFunc.h"

// IntRecordList(table, field, filter) and its siblings: the records of a
// table that pass a filter text ("condition|sort"), read at one field.
class CLVTRecordListByTableFieldName : public CLVTFunc
{
public:
    CLVTRecordListByTableFieldName(const char* name, uint8_t resultType);

    // A wrong argument count raises, so a parse fails with the function's own message.
    int32_t check(int32_t argc, CXPRNodeList* args) override;
    void evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result) override;
};

// AbsList(list): the items' values made absolute in place.
class CLVTAbsRecordListFunc : public CLVTFunc
{
public:
    explicit CLVTAbsRecordListFunc(uint8_t resultType);

    int32_t check(int32_t argc, CXPRNodeList* args) override;
    void evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result) override;
};

#endif
