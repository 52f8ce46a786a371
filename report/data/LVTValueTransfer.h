#ifndef LVT_LVTVALUETRANSFER_H
#define LVT_LVTVALUETRANSFER_H

#include "LVTConsts.h"
#include "LVTException.h"
#include "lvtengine/LVTValueIntf.h"

// Copies a typed result into value: the null state first, then by the source's data type.
template <class Source>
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
        LVTException::raise(lvt::txtOperationNotAllowed(), -1);
    }
}

#endif
