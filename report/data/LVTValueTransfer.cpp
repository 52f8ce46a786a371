/*
 * Copies one column of a record into a value object or an expression value, with null settled
 * before any typed read. Scalars go straight from the record's typed getter to the matching
 * setter. For an expression value, a blob is written into a temporary stream, wound back and
 * loaded from there. A type without a branch ends in one shared exception, raised after the null
 * check, so a null column of such a type still passes.
 */
#include "LVTValueTransfer.h"

#include "CLVTDataWithRecord.h"
#include "GIStreamImpl.h"
#include "GMemoryStream.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTException.h"
#include "lvtengine/CLVTRecord.h"
#include "lvtengine/LVTValueIntf.h"

namespace {

[[noreturn]] void raiseTypeNotAllowed()
{
    raiseTransferTypeError();
}

// A COM stream over a scratch buffer, freed on every way out.
class ScratchStream
{
public:
    ScratchStream()
        : m_buffer(QIODevice::ReadWrite)
        , m_stream(new GIStreamImpl(&m_buffer))
    {
    }

    IStream* stream() const { return m_stream.get(); }
    void rewind()
    {
        LARGE_INTEGER zero;
        zero.QuadPart = 0;
        // Writing and reading share one position, so without this step the load would start behind
        // the bytes just written.
        m_stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    }

private:
    // Declared before m_stream, which is built on its address: members are made in this order and
    // destroyed in reverse.
    GMemoryStream m_buffer;
    LVTComPtr<GIStreamImpl> m_stream;
};

void copyBlob(CLVTRecord* record, ILVTFieldData* column, IXPRData* data)
{
    ScratchStream scratch;
    record->writeToIStream(column, scratch.stream());
    scratch.rewind();
    data->loadFromIStream(scratch.stream());
}

void copyScalar(CLVTRecord* record, ILVTFieldData* column, int dataType, IXPRData* data)
{
    switch (dataType) {
    case 2:
        data->setAsInteger(record->asInteger(column));
        break;
    case 3:
    case 6:
        data->setAsFloat(record->asFloat(column));
        break;
    case 4:
        data->setAsString(record->asString(column));
        break;
    case 5:
        data->setAsBoolean(record->asBoolean(column));
        break;
    default:
        raiseTypeNotAllowed();
    }
}

}

void copyRecordFieldToValue(CLVTRecord* record, ILVTFieldData* column, int dataType, ILVTValueObject* value)
{
    value->setNull(record->isNull(column));
    if (value->isNull())
        return;
    switch (dataType) {
    case 2:
        value->setAsInteger(record->asInteger(column));
        break;
    case 3:
    case 6:
        value->setAsFloat(record->asFloat(column));
        break;
    case 4:
    // Type 12 is read as text here, while the two routines that fill an IXPRData stream it.
    case 12:
        value->setAsString(record->asString(column));
        break;
    case 5:
        value->setAsBoolean(record->asBoolean(column));
        break;
    default:
        raiseTypeNotAllowed();
    }
}

void copyRecordFieldToData(CLVTRecord* record, ILVTFieldData* column, IXPRData* data)
{
    if (record->isNull(column)) {
        data->setNull(true);
        return;
    }
    const int type = column->dataType();
    if (type == 12)
        copyBlob(record, column, data);
    else
        copyScalar(record, column, type, data);
}

void copyDataWithRecordToData(CLVTDataWithRecord* source, ILVTFieldData* column, IXPRData* data)
{
    CLVTRecord* record = source ? source->recordObject() : nullptr;
    if (!record || record->isNull(column)) {
        data->setNull(true);
        return;
    }
    const int type = column->dataType();
    // 118 takes the blob path here alone; in copyRecordFieldToData it falls to copyScalar and
    // raises.
    if (type == 12 || type == 118)
        copyBlob(record, column, data);
    else
        copyScalar(record, column, type, data);
}

void raiseTransferTypeError()
{
    LVTException::raise(QStringLiteral(u"当前数据类型不允许该操作"));
}

