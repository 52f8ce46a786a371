/*
 * Forwards typed reads to a borrowed expression value and converts its type code to the report's.
 * Most reads pass through requireData and raise when there is no value; item reads also need the
 * value's list interface. Requests for the value interfaces are answered with the inner face
 * object, which shares the reader's reference count.
 */
#include "CLVTDataReader.h"

#include "CLVTDataReaderValueFace.h"
#include "LVTDataTypes.h"
#include "LVTException.h"
#include "XPRException.h"
#include "XPRListData.h"

CLVTDataReader::CLVTDataReader(IXPRData* data)
    : m_data(data)
    , m_face(new CLVTDataReaderValueFace(this))
{
}

// Defined here because unique_ptr needs the full face class to delete it, and the header only
// declares that class.
CLVTDataReader::~CLVTDataReader() = default;

HRESULT CLVTDataReader::QueryInterface(REFIID iid, void** out) { return queryInterface(iid, out); }
ULONG CLVTDataReader::AddRef() { return addRef(); }
ULONG CLVTDataReader::Release() { return release(); }

HRESULT CLVTDataReader::queryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualGUID(iid, IID_ILVTDataReader) || IsEqualGUID(iid, IID_ILVTDataReader2))
        *out = static_cast<ILVTDataReader2*>(this);
    else if (IsEqualGUID(iid, IID_ILVTListData))
        *out = static_cast<ILVTListData*>(this);
    else if (IsEqualGUID(iid, IID_IXPRData))
        *out = static_cast<IXPRData*>(m_face.get());
    else if (IsEqualGUID(iid, IID_IXPRListData))
        *out = static_cast<IXPRListData*>(m_face.get());
    else
        return GInterfaceObject::queryInterface(iid, out);
    // One count on the reader covers all the pointers above, as the face passes its own AddRef and
    // Release to the reader.
    addRef();
    return S_OK;
}

IXPRData* CLVTDataReader::requireData() const
{
    if (!m_data)
        LVTException::raise(QStringLiteral("DataReader.Data = nil"));
    return m_data;
}

IXPRListData* CLVTDataReader::listData() const
{
    // A cast across interfaces: it succeeds only when the object behind the value also implements
    // IXPRListData.
    return m_data ? dynamic_cast<IXPRListData*>(m_data) : nullptr;
}

IXPRListData* CLVTDataReader::requireList(int index) const
{
    // Comes first so that a missing value raises its own error and not the index error.
    requireData();
    IXPRListData* list = listData();
    // A value that is no list reads like an empty one: every index is out of bound.
    if (!list)
        xpr::raise("Index [%s] out of bound", QString::number(index));
    return list;
}

bool CLVTDataReader::asBoolean() { return requireData()->asBoolean(); }
double CLVTDataReader::asFloat() { return requireData()->asFloat(); }
// Date and time are read as the value's plain floating-point number.
double CLVTDataReader::asDateTime() { return requireData()->asFloat(); }
int CLVTDataReader::asInteger() { return requireData()->asInteger(); }
QString CLVTDataReader::asString() { return requireData()->asString(); }
QVariant CLVTDataReader::asVariant() { return requireData()->asVariant(); }

int CLVTDataReader::dataType()
{
    // Answers 1 without a value where the typed reads would raise.
    return m_data ? xprTypeToDataType(m_data->dataType()) : 1;
}

bool CLVTDataReader::isAssigned() { return requireData()->isAssigned(); }
// Tests for the missing value itself, so callers can ask this before a read that would raise.
bool CLVTDataReader::isEmpty() { return !m_data || m_data->isUndefined(); }
bool CLVTDataReader::isNull() { return requireData()->isNull(); }
void CLVTDataReader::saveToIStream(IStream* stream) { requireData()->saveToIStream(stream); }
IXPRData* CLVTDataReader::data() { return requireData(); }

int CLVTDataReader::count()
{
    IXPRListData* list = listData();
    // Gives 0 for a missing value or one that is no list, so a loop up to count never reaches the
    // item reads that raise.
    return list ? list->count() : 0;
}

int CLVTDataReader::itemAsInteger(int index) { return requireList(index)->itemAsInteger(index); }
double CLVTDataReader::itemAsFloat(int index) { return requireList(index)->itemAsFloat(index); }
QString CLVTDataReader::itemAsString(int index) { return requireList(index)->itemAsString(index); }
bool CLVTDataReader::itemAsBoolean(int index) { return requireList(index)->itemAsBoolean(index); }
