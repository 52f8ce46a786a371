#ifndef XPR_XPRNUMBERLISTDATA_H
#define XPR_XPRNUMBERLISTDATA_H

// The number and date-time lists. Text form: items joined by ", ", null items
// written as a null word ("NullInteger" ...), date-times in double quotes.
// Every null word is accepted by every list when parsing.

#include "CXPRValueCellListData.h"

class XPR_EXPORT CXPRIntegerListData : public CXPRValueCellListData<int32_t>
{
public:
    CXPRIntegerListData();
    ~CXPRIntegerListData() override;

    uint8_t dataType() override;
    // Sums of the non-null items; the 32-bit sum wraps.
    int32_t asInteger() override;
    int64_t asInt64() override;
    uint64_t asUInt64() override;
    double asFloat() override;
    int32_t itemAsInteger(int32_t index) override;
    int64_t itemAsInt64(int32_t index) override;
    uint64_t itemAsUInt64(int32_t index) override;
    double itemAsFloat(int32_t index) override;
};

class XPR_EXPORT CXPRInt64ListData : public CXPRValueCellListData<int64_t>
{
public:
    CXPRInt64ListData();
    ~CXPRInt64ListData() override;

    uint8_t dataType() override;
    int64_t asInt64() override;
    double asFloat() override;
    int64_t itemAsInt64(int32_t index) override;
    double itemAsFloat(int32_t index) override;
};

class XPR_EXPORT CXPRUInt64ListData : public CXPRValueCellListData<uint64_t>
{
public:
    CXPRUInt64ListData();
    ~CXPRUInt64ListData() override;

    uint8_t dataType() override;
    uint64_t asUInt64() override;
    double asFloat() override;
    uint64_t itemAsUInt64(int32_t index) override;
    double itemAsFloat(int32_t index) override;
};

// contains compares the doubles exactly.
class XPR_EXPORT CXPRFloatListData : public CXPRValueCellListData<double>
{
public:
    CXPRFloatListData();
    ~CXPRFloatListData() override;

    uint8_t dataType() override;
    double asFloat() override;
    double itemAsFloat(int32_t index) override;
};

// Day counts; items are written and read in double quotes.
class XPR_EXPORT CXPRDateTimeListData : public CXPRFloatListData
{
public:
    CXPRDateTimeListData();
    ~CXPRDateTimeListData() override;

    uint8_t dataType() override;
    // Dates do not add up: raises.
    double asFloat() override;
    QString itemAsString(int32_t index) override;

protected:
    QString itemText(int32_t index) override;
    QVariant parseItem(const QString& item) override;
};

#endif
