#ifndef LVT_LVTVALUETRANSFER_H
#define LVT_LVTVALUETRANSFER_H

#include <QString>

#include "XPRInterfaces.h"
#include "lvtengine/LVTValueIntf.h"

class CLVTDataWithRecord;
class CLVTRecord;
class CLVTValueObject;
struct ILVTFieldData;

// Moves a typed value between the engine's holders by report data type:
// integers, floats (date-times as day counts), texts and booleans pair with
// their own kind; blobs go through a memory stream. A type a routine does not
// handle raises "当前数据类型不允许该操作".

// Record column -> value object, by the given type; the null state first.
void copyRecordFieldToValue(CLVTRecord* record, ILVTFieldData* column, int dataType, ILVTValueObject* value);
// Record column -> expression value, by the column's type.
void copyRecordFieldToData(CLVTRecord* record, ILVTFieldData* column, IXPRData* data);
// Current-record object's record -> expression value; no record reads as null.
void copyDataWithRecordToData(CLVTDataWithRecord* source, ILVTFieldData* column, IXPRData* data);

// Raises the refusal of a type that no transfer handles.
[[noreturn]] void raiseTransferTypeError();

// A typed source (a data reader, a report parameter: isNull, dataType and the
// four typed reads) -> value object; the null state first.
template <typename Source>
void assignValueObject(Source* source, ILVTValueObject* value)
{
    value->setNull(source->isNull());
    if (value->isNull())
        return;
    switch (source->dataType()) {
    case 2:
    case 100:
        value->setAsInteger(source->asInteger());
        break;
    case 3:
    case 6:
    case 101:
    case 104:
        value->setAsFloat(source->asFloat());
        break;
    case 4:
    case 102:
        value->setAsString(source->asString());
        break;
    case 5:
    case 103:
        value->setAsBoolean(source->asBoolean());
        break;
    default:
        raiseTransferTypeError();
    }
}

#endif
