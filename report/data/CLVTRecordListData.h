#ifndef LVT_CLVTRECORDLISTDATA_H
#define LVT_CLVTRECORDLISTDATA_H

#include "CLVTDataWithRecord.h"
#include "CLVTGroup.h"
#include "LVTEntryListData.h"

// A list of record-bound values; its text joins the entries with ",".
class CLVTRecordListData : public LVTEntryListData<CLVTDataWithRecord>
{
public:
    uint8_t dataType() override { return 0; }
    QVariant itemAsVariant(int32_t i) override { return item(i)->asVariant(); }

protected:
    QString separator() const override { return QStringLiteral(","); }
};

// A list of groups read through their key values; its text joins with ", ".
class CLVTGroupListData : public LVTEntryListData<CLVTGroup>
{
public:
    uint8_t dataType() override { return 0; }

protected:
    QString separator() const override { return QStringLiteral(", "); }
};

template <typename Base, uint8_t Code>
class CLVTTypedListData : public Base
{
public:
    uint8_t dataType() override { return Code; }
};

using CLVTIntegerRecordListData = CLVTTypedListData<CLVTRecordListData, 105>;
using CLVTFloatRecordListData = CLVTTypedListData<CLVTRecordListData, 106>;
using CLVTStringRecordListData = CLVTTypedListData<CLVTRecordListData, 107>;
using CLVTBooleanRecordListData = CLVTTypedListData<CLVTRecordListData, 108>;
using CLVTDateTimeRecordListData = CLVTTypedListData<CLVTRecordListData, 109>;

// Group lists answer the record-list codes; their factories register under 110-114.
using CLVTIntegerGroupsData = CLVTTypedListData<CLVTGroupListData, 105>;
using CLVTFloatGroupsData = CLVTTypedListData<CLVTGroupListData, 106>;
using CLVTStringGroupsData = CLVTTypedListData<CLVTGroupListData, 107>;
using CLVTBooleanGroupsData = CLVTTypedListData<CLVTGroupListData, 108>;
using CLVTDateTimeGroupsData = CLVTTypedListData<CLVTGroupListData, 109>;

#endif
