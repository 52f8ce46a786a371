/*
 * Carries values between expanded cells and the expression engine's holders, in both directions.
 * Values going out follow the scalar family of the template's result type, which copyScalar
 * handles for either kind of target; values coming in follow the type of their source. Blobs have
 * no scalar form and pass through a scratch stream that is written, rewound and then read. The
 * copy routines set the null state first and stop there when there is no value.
 */
#include "LVTExtendCellValues.h"

#include "CLVTDataReader.h"
#include "GIStreamImpl.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTDataTypes.h"
#include "LVTDesignCell.h"
#include "LVTExtendCell.h"
#include "LVTValueObject.h"
#include "LVTValueTransfer.h"

namespace {

// The scalar family a cell's value is read by.
int32_t cellFamily(CLVTExtendCell* cell)
{
    CLVTDesignCell* design = cell->designCell();
    const int32_t type = design ? design->getResultDataType() : ldtDefault;
    // These types are decided here, so baseCalcDataType folds only the rest. A cell without a
    // template goes to it as the default type.
    if (type == ldtNull || type == ldtPicture || type == ldtChart)
        return ldtString;
    if (type == ldtVector)
        return ldtBlob;
    return baseCalcDataType(type);
}

// A COM stream over a scratch block, freed on every way out.
struct Scratch {
    // Writing leaves the position at the end of the stream; a read without this step would start
    // after the data.
    void rewind()
    {
        LARGE_INTEGER zero;
        zero.QuadPart = 0;
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    }
    LVTComPtr<GIStreamImpl> stream{new GIStreamImpl};
};

}

// The scalar families both kinds of target share; false for another family.
template <typename Target>
bool copyScalar(CLVTValueObject* source, int32_t family, Target* target)
{
    switch (family) {
    case ldtInteger:
        target->setAsInteger(source->asInteger());
        return true;
    case ldtFloat:
        target->setAsFloat(source->asFloat());
        return true;
    case ldtString:
        target->setAsString(source->asString());
        return true;
    case ldtBoolean:
        target->setAsBoolean(source->asBoolean());
        return true;
    // The target is untouched in this case, so the caller can try another way or raise.
    default:
        return false;
    }
}

void copyExtendCellToData(CLVTExtendCell* cell, IXPRData* data)
{
    const bool null = !cell || cell->value()->isNull();
    data->setNull(null);
    if (null)
        return;
    const int32_t family = cellFamily(cell);
    if (copyScalar(cell->value(), family, data))
        return;
    // Of the families that copyScalar turns down, only blobs go on, by way of the stream.
    if (family != ldtBlob)
        raiseTransferTypeError();
    Scratch scratch;
    cell->value()->saveToStream(scratch.stream.get());
    scratch.rewind();
    data->loadFromIStream(scratch.stream.get());
}

void copyExtendCellValue(CLVTExtendCell* cell, ILVTValueObject* value)
{
    const bool null = !cell || cell->value()->isNull();
    value->setNull(null);
    if (null)
        return;
    // There is no stream path here, so a blob raises as well.
    if (!copyScalar(cell->value(), cellFamily(cell), value))
        raiseTransferTypeError();
}

void setExtendCellValue(CLVTDataReader* reader, CLVTExtendCell* cell)
{
    CLVTValueObject* value = cell->value();
    // Only a blob that is not null needs the stream; with a reader, the rest, nulls among them,
    // goes through assignValueObject.
    if (!reader || reader->isNull() || reader->dataType() != ldtBlob) {
        if (reader)
            assignValueObject(reader, value);
        else
            value->setNull(true);
        return;
    }
    value->setNull(false);
    Scratch scratch;
    reader->saveToIStream(scratch.stream.get());
    scratch.rewind();
    value->loadFromStream(scratch.stream.get());
}

void setExtendCellValueFromList(IXPRData* list, int32_t index, CLVTExtendCell* cell)
{
    IXPRListData* items = list ? dynamic_cast<IXPRListData*>(list) : nullptr;
    CLVTValueObject* value = cell->value();
    // The tests run from left to right, so items is known to be set before it is used. With 3
    // items, an index of 3 or -1 gives null, and so does a value that is not a list.
    const bool null = !items || list->isNull() || index < 0 || index >= items->count() || items->itemIsNull(index);
    value->setNull(null);
    if (null)
        return;
    switch (list->dataType()) {
    case 20:
    case 105:
    case 110:
        value->setAsInteger(items->itemAsInteger(index));
        break;
    case 22:
    case 107:
    case 112:
        value->setAsString(items->itemAsString(index));
        break;
    case 21:
    case 24:
    case 106:
    case 109:
    case 111:
    case 114:
        value->setAsFloat(items->itemAsFloat(index));
        break;
    case 23:
    case 108:
    case 113:
        value->setAsBoolean(items->itemAsBoolean(index));
        break;
    default:
        break;
    }
}
