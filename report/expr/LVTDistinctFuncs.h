#ifndef LVT_LVTDISTINCTFUNCS_H
#define LVT_LVTDISTINCTFUNCS_H

#include "LVTFunc.h"

// Distinct(list, ...): the values of plain lists without repeats, first
// occurrence first.
class CLVTDistinctListFunc : public CLVTFunc
{
public:
    explicit CLVTDistinctListFunc(uint8_t resultType);

    int32_t check(int32_t argc, CXPRNodeList* args) override;
    void evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result) override;

protected:
    // The item as the comparison reads it: integer, number or text.
    virtual QVariant itemAsVariant(IXPRListData* list, int32_t index);
    virtual void addDistinctItems(CXPRCustomData* result, IXPRData* list);
};

// Distinct(recordList, ...): the records of record lists whose values are
// not yet in the result; empty, it holds the table's null record and is null.
class CLVTDistinctRecordListFunc : public CLVTDistinctListFunc
{
public:
    explicit CLVTDistinctRecordListFunc(uint8_t resultType);

    int32_t check(int32_t argc, CXPRNodeList* args) override;
    void evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result) override;

protected:
    void addDistinctItems(CXPRCustomData* result, IXPRData* list) override;
};

#endif
