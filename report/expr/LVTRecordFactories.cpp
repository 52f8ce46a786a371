/*
 * Ties fifteen record-bound value classes to the type codes 100 to 114 and appends one factory for
 * each to the caller's list. An alias fixes the class, its own code and one or two codes it
 * converts to, and the template's newData and matchType work from those constants alone. The codes
 * run in three blocks of five: single records from 100, record lists from 105 and groups from 110,
 * each block in the order integer, float, string, boolean, date-time.
 */
#include "LVTRecordFactories.h"

#include "CLVTRecordData.h"
#include "CLVTRecordListData.h"

using CLVTIntegerRecordFactory = CLVTRecordFactory<CLVTIntegerRecordData, 100, 10, 101>;
using CLVTFloatRecordFactory = CLVTRecordFactory<CLVTFloatRecordData, 101, 11>;
using CLVTStringRecordFactory = CLVTRecordFactory<CLVTStringRecordData, 102, 12>;
using CLVTBooleanRecordFactory = CLVTRecordFactory<CLVTBooleanRecordData, 103, 13>;
using CLVTDateTimeRecordFactory = CLVTRecordFactory<CLVTDateTimeRecordData, 104, 14, 101>;
using CLVTIntegerRecordListFactory = CLVTRecordFactory<CLVTIntegerRecordListData, 105, 20, 106>;
using CLVTFloatRecordListFactory = CLVTRecordFactory<CLVTFloatRecordListData, 106, 21>;
using CLVTStringRecordListFactory = CLVTRecordFactory<CLVTStringRecordListData, 107, 22>;
using CLVTBooleanRecordListFactory = CLVTRecordFactory<CLVTBooleanRecordListData, 108, 23>;
using CLVTDateTimeRecordListFactory = CLVTRecordFactory<CLVTDateTimeRecordListData, 109, 24, 106>;
using CLVTIntegerGroupListFactory = CLVTRecordFactory<CLVTIntegerGroupsData, 110, 10, 111>;
using CLVTFloatGroupListFactory = CLVTRecordFactory<CLVTFloatGroupsData, 111, 11>;
using CLVTStringGroupListFactory = CLVTRecordFactory<CLVTStringGroupsData, 112, 12>;
using CLVTBooleanGroupListFactory = CLVTRecordFactory<CLVTBooleanGroupsData, 113, 13>;
using CLVTDateTimeGroupListFactory = CLVTRecordFactory<CLVTDateTimeGroupsData, 114, 14, 109>;

namespace {

template <class F>
void addFactory(QList<LVTComPtr<IXPRDataFactory>>& out)
{
    out.append(LVTComPtr<IXPRDataFactory>(new F));
}

}

// Appends without clearing, so entries already in the list stay in front and a second call adds a
// second set.
void createRecordFactories(QList<LVTComPtr<IXPRDataFactory>>& out)
{
    addFactory<CLVTIntegerRecordFactory>(out);
    addFactory<CLVTFloatRecordFactory>(out);
    addFactory<CLVTStringRecordFactory>(out);
    addFactory<CLVTBooleanRecordFactory>(out);
    addFactory<CLVTDateTimeRecordFactory>(out);
    addFactory<CLVTIntegerRecordListFactory>(out);
    addFactory<CLVTFloatRecordListFactory>(out);
    addFactory<CLVTStringRecordListFactory>(out);
    addFactory<CLVTBooleanRecordListFactory>(out);
    addFactory<CLVTDateTimeRecordListFactory>(out);
    // Groups convert to the plain codes 10 to 14 as single records do, not to 20 to 24 as lists
    // do: the float group answers 1 for 111, 2 for 11 and 0 for 21.
    addFactory<CLVTIntegerGroupListFactory>(out);
    addFactory<CLVTFloatGroupListFactory>(out);
    addFactory<CLVTStringGroupListFactory>(out);
    addFactory<CLVTBooleanGroupListFactory>(out);
    addFactory<CLVTDateTimeGroupListFactory>(out);
}
