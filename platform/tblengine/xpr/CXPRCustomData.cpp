/*
 * Implements what the expression values have in common: state flags, reference counting and the
 * translation between variants and typed accessors. asVariant and setAsVariant switch on the
 * virtual dataType and pass the work to the matching typed method or to the stream pair; the typed
 * methods here raise, so a subclass overrides those that its type reaches. A subclass read calls
 * checkReadable and then tests null itself, while a write stores its payload and then calls
 * markValue. The flags and the payload are separate, so changing a flag never clears the content.
 */
#include "CXPRCustomData.h"

#include "GBlockMemoryStream.h"
#include "GMemoryStream.h"
#include "TBXUtils.h"
#include "XPRConvert.h"
#include "XPRException.h"

using namespace xpr;

CXPRCustomData::CXPRCustomData()
    : m_undefined(false)
    , m_null(true)
    , m_assigned(true)
    , m_userFlag(false)
{
}

CXPRCustomData::~CXPRCustomData() = default;

CXPRCustomData* CXPRCustomData::fromData(IXPRData* data)
{
    // The checked cast turns a null or foreign pointer into the same error. The result is
    // borrowed: no reference is added.
    CXPRCustomData* d = data ? dynamic_cast<CXPRCustomData*>(data) : nullptr;
    if (!d)
        raiseInvalidType();
    return d;
}

HRESULT CXPRCustomData::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

ULONG CXPRCustomData::AddRef()
{
    return addRef();
}

ULONG CXPRCustomData::Release()
{
    return release();
}

HRESULT CXPRCustomData::queryInterface(REFIID iid, void** out)
{
    // The cast selects the IXPRData subobject; a bare this stored through void** could point at
    // another base. A successful query hands the caller one reference.
    if (out && IsEqualGUID(iid, IID_IXPRData)) {
        *out = static_cast<IXPRData*>(this);
        addRef();
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

void CXPRCustomData::assign(IXPRData* other)
{
    // Flags and content travel through the virtual copyFrom, so a subclass can extend the copy
    // there.
    copyFrom(fromData(other));
}

// There is no payload here to drop, and the flags stay as they are; making the value null is a
// separate setNull call.
void CXPRCustomData::clear()
{
}

bool CXPRCustomData::equals(IXPRData* other, bool strictNull)
{
    if (!other)
        raiseInvalidType();
    // With strictNull a null value equals nothing, not even another null; without it two nulls are
    // equal. From here on this value is known not to be null, so a null other means unequal in
    // both modes.
    if (isNull())
        return strictNull ? false : other->isNull();
    if (other->isNull())
        return false;
    return isEqualTo(other);
}

uint8_t CXPRCustomData::dataType()
{
    // TypeNone has no case in the variant switches, so a class that keeps it raises there for
    // anything but null.
    return TypeNone;
}

QString CXPRCustomData::asString()
{
    raiseNotImplemented("asString");
}

void CXPRCustomData::setAsString(const QString&)
{
    raiseNotImplemented("setAsString");
}

double CXPRCustomData::asFloat()
{
    raiseNotImplemented("asFloat");
}

void CXPRCustomData::setAsFloat(double)
{
    raiseNotImplemented("setAsFloat");
}

int32_t CXPRCustomData::asInteger()
{
    raiseNotImplemented("asInteger");
}

void CXPRCustomData::setAsInteger(int32_t)
{
    raiseNotImplemented("setAsInteger");
}

int64_t CXPRCustomData::asInt64()
{
    raiseNotImplemented("asInt64");
}

void CXPRCustomData::setAsInt64(int64_t)
{
    raiseNotImplemented("setAsInt64");
}

uint64_t CXPRCustomData::asUInt64()
{
    raiseNotImplemented("asUInt64");
}

void CXPRCustomData::setAsUInt64(uint64_t)
{
    raiseNotImplemented("setAsUInt64");
}

void CXPRCustomData::asGUID(GUID&)
{
    raiseNotImplemented("asGUID");
}

void CXPRCustomData::setAsGUID(const GUID&)
{
    raiseNotImplemented("setAsGUID");
}

bool CXPRCustomData::asBoolean()
{
    raiseNotImplemented("asBoolean");
}

void CXPRCustomData::setAsBoolean(bool)
{
    raiseNotImplemented("setAsBoolean");
}

intptr_t CXPRCustomData::asPointer()
{
    raiseNotImplemented("asPointer");
}

void CXPRCustomData::setAsPointer(intptr_t)
{
    // The message names setAsBoolean; callers match on it.
    raiseNotImplemented("setAsBoolean");
}

IUnknown* CXPRCustomData::asInterface()
{
    // interfaceValue lends its pointer, so the reference added below belongs to the caller, who
    // must release it.
    IUnknown* p = interfaceValue();
    if (p)
        p->AddRef();
    return p;
}

void CXPRCustomData::setAsInterface(IUnknown*)
{
    raiseNotImplemented("setAsInterface");
}

QVariant CXPRCustomData::asVariant()
{
    // Undefined is tested before null because setUndefined leaves the null flag alone: a new value
    // marked undefined has both flags set and must raise, not read as an empty variant.
    if (isUndefined())
        raiseInvalidValue();
    if (isNull())
        return QVariant();
    switch (dataType()) {
    case TypeNull:
        return QVariant();
    case TypeInteger:
        return QVariant(int(asInteger()));
    case TypeFloat:
    // A date/time leaves as its floating-point number, not as a QDateTime; setAsVariant accepts
    // either form back.
    case TypeDateTime:
        return QVariant(asFloat());
    case TypeString:
        return QVariant(asString());
    case TypeBoolean:
        return QVariant(asBoolean());
    case TypeInterface:
        return interfaceToVariant(interfaceValue());
    case TypeInt64:
        return QVariant(qlonglong(asInt64()));
    case TypeUInt64:
        return QVariant(qulonglong(asUInt64()));
    case TypeGUID: {
        GUID g;
        asGUID(g);
        return guidToVariant(g);
    }
    case TypeBlob: {
        GBlockMemoryStream stream(QIODevice::ReadWrite);
        SaveToStream(&stream);
        // Writing leaves the position at the end, so without the rewind readAll would return
        // nothing.
        stream.seek(0);
        return QVariant(stream.readAll());
    }
    default:
        raiseInvalidType();
    }
}

void CXPRCustomData::setAsVariant(const QVariant& v)
{
    // Null is handled before the type switch, so it is accepted whatever dataType returns. The old
    // payload is not cleared.
    if (v.isNull()) {
        setNull(true);
        return;
    }
    switch (dataType()) {
    case TypeInteger:
        setAsInteger(v.toInt());
        break;
    case TypeFloat:
        setAsFloat(v.toDouble());
        break;
    case TypeDateTime:
        // A date variant would read as day 0 through toDouble.
        if (v.userType() == QMetaType::QDateTime || v.userType() == QMetaType::QDate)
            setAsFloat(dateTimeToFloat(v.toDateTime()));
        else
            setAsFloat(v.toDouble());
        break;
    case TypeString:
        setAsString(v.toString());
        break;
    case TypeBoolean:
        setAsBoolean(v.toBool());
        break;
    case TypeInterface: {
        IUnknown* p = nullptr;
        if (!variantToInterface(v, &p))
            raiseInvalidType();
        setAsInterface(p);
        break;
    }
    case TypeInt64:
        setAsInt64(v.toLongLong());
        break;
    case TypeUInt64:
        setAsUInt64(v.toULongLong());
        break;
    case TypeGUID:
        setAsGUID(variantToGUID(v));
        break;
    case TypeBlob: {
        // Declared before the stream that works on it, so the bytes are destroyed after the
        // stream.
        QByteArray bytes = v.toByteArray();
        GMemoryStream stream(&bytes, false, QIODevice::ReadWrite);
        stream.seek(0);
        LoadFromStream(&stream);
        break;
    }
    default:
        raiseInvalidType();
    }
}

bool CXPRCustomData::isNull()
{
    return m_null;
}

void CXPRCustomData::setNull(bool value)
{
    // Either argument also ends the undefined and unassigned states. setNull(false) exposes
    // whatever payload is stored, so store it first.
    m_null = value;
    m_undefined = false;
    m_assigned = true;
}

bool CXPRCustomData::isUndefined()
{
    return m_undefined;
}

void CXPRCustomData::setUndefined(bool value)
{
    // The null flag is kept: a null value set undefined and then setUndefined(false) is null
    // again.
    m_undefined = value;
    m_assigned = true;
}

bool CXPRCustomData::isAssigned()
{
    return m_assigned;
}

void CXPRCustomData::setAssigned(bool value)
{
    m_assigned = value;
}

bool CXPRCustomData::userFlag()
{
    return m_userFlag;
}

void CXPRCustomData::setUserFlag(bool value)
{
    m_userFlag = value;
}

bool CXPRCustomData::isInterface()
{
    return false;
}

bool CXPRCustomData::isList()
{
    return false;
}

void CXPRCustomData::loadFromIStream(IStream*)
{
}

void CXPRCustomData::saveToIStream(IStream*)
{
}

// setAsVariant does not touch the flags after this call for a blob, so an override that loads
// content must mark the value itself.
void CXPRCustomData::LoadFromStream(QIODevice*)
{
}

void CXPRCustomData::SaveToStream(QIODevice*)
{
}

IUnknown* CXPRCustomData::interfaceValue()
{
    // Names asInterface because that is the public call that leads here.
    raiseNotImplemented("asInterface");
}

void CXPRCustomData::copyFrom(CXPRCustomData* other)
{
    // Read before writing: other may be this value.
    const bool undefined = other->isUndefined();
    const bool null = other->isNull();
    const bool assigned = other->isAssigned();
    // Written directly because the setters affect each other: for a source both undefined and
    // null, setUndefined(true) followed by setNull(true) would lose the undefined flag. The user
    // flag is not copied.
    m_undefined = undefined;
    m_null = null;
    m_assigned = assigned;
}

bool CXPRCustomData::isEqualTo(IXPRData*)
{
    // By default two non-null values are unequal, even an object compared with itself; a subclass
    // supplies the content comparison.
    return false;
}

void CXPRCustomData::checkReadable()
{
    // A value both undefined and unassigned reports the undefined error. Null passes, so the
    // caller has to choose the empty result.
    if (isUndefined())
        raiseInvalidValue();
    if (!isAssigned())
        raiseNotAssigned();
}

void CXPRCustomData::markValue()
{
    // Call this after the payload is stored. The setters are virtual, so an override sees each
    // change.
    setUndefined(false);
    setAssigned(true);
    setNull(false);
}

bool CXPRCustomData::takeBlank(const QString& text)
{
    // Text such as "  " ends as null and returns true, telling the caller to skip parsing. For
    // other text the flags stay untouched, and the caller must still store the value and mark it.
    if (!text.trimmed().isEmpty())
        return false;
    setUndefined(false);
    setAssigned(true);
    setNull(true);
    return true;
}
