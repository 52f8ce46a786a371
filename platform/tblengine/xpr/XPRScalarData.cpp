/*
 * Implements the null, text, boolean, GUID and interface values. The base class keeps the null and
 * undefined state, and the classes here add one payload field, except for the null value, which
 * has none. An assignment runs the base assign first and then copies the payload only if the
 * source has one. The text, boolean and GUID getters check that the value is readable and answer
 * an empty default while it is null. The interface value also manages a reference count, with hold
 * as the place where its pointer is exchanged.
 */
#include "XPRScalarData.h"

#include "TBXUtils.h"
#include "XPRConvert.h"
#include "XPRException.h"

using namespace xpr;

namespace {

// Tells whether the source's payload may be read. When it may not, assign leaves the old m_value
// in place, so getters must look at isNull before using that field.
bool hasPayload(IXPRData* other)
{
    return !other->isUndefined() && !other->isNull();
}

const GUID zeroGUID = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

} // namespace

// ---- null

CXPRNullData::CXPRNullData() = default;

CXPRNullData::~CXPRNullData() = default;

void CXPRNullData::assign(IXPRData*)
{
    // A null value has nothing to overwrite, so every assignment raises, even one from another
    // null.
    raiseNotImplemented("Assign");
}

uint8_t CXPRNullData::dataType()
{
    return TypeNull;
}

QString CXPRNullData::asString()
{
    return QString();
}

double CXPRNullData::asFloat()
{
    return 0.0;
}

int32_t CXPRNullData::asInteger()
{
    return 0;
}

int64_t CXPRNullData::asInt64()
{
    return 0;
}

uint64_t CXPRNullData::asUInt64()
{
    return 0;
}

void CXPRNullData::asGUID(GUID& result)
{
    result = zeroGUID;
}

bool CXPRNullData::asBoolean()
{
    return false;
}

intptr_t CXPRNullData::asPointer()
{
    return 0;
}

IUnknown* CXPRNullData::asInterface()
{
    return nullptr;
}

QVariant CXPRNullData::asVariant()
{
    return QVariant();
}

bool CXPRNullData::isNull()
{
    return true;
}

bool CXPRNullData::isUndefined()
{
    return false;
}

IUnknown* CXPRNullData::interfaceValue()
{
    return nullptr;
}

// ---- string

CXPRStringData::CXPRStringData() = default;

CXPRStringData::~CXPRStringData() = default;

void CXPRStringData::assign(IXPRData* other)
{
    CXPRCustomData::assign(other);
    // Copies the text directly instead of through setAsString, so the rule that turns empty text
    // into null is not applied here.
    if (hasPayload(other))
        m_value = other->asString();
}

void CXPRStringData::clear()
{
    m_value.clear();
    setNull(true);
}

uint8_t CXPRStringData::dataType()
{
    return TypeString;
}

QString CXPRStringData::asString()
{
    checkReadable();
    return isNull() ? QString() : m_value;
}

void CXPRStringData::setAsString(const QString& value)
{
    m_value = value;
    // An empty text makes the value null unless userFlag is set; with the flag, an empty text
    // counts as a real value. Any other text clears the null state.
    setNull(!userFlag() && value.isEmpty());
}

bool CXPRStringData::isEqualTo(IXPRData* other)
{
    // Case matters here, unlike in the string list's contains. Qt treats a null and an empty
    // QString as equal, so a null value matches an empty text.
    return asString() == other->asString();
}

// ---- boolean

CXPRBooleanData::CXPRBooleanData()
    : m_value(false)
{
}

CXPRBooleanData::~CXPRBooleanData() = default;

void CXPRBooleanData::assign(IXPRData* other)
{
    CXPRCustomData::assign(other);
    if (hasPayload(other))
        m_value = other->asBoolean();
}

void CXPRBooleanData::clear()
{
    m_value = false;
}

uint8_t CXPRBooleanData::dataType()
{
    return TypeBoolean;
}

QString CXPRBooleanData::asString()
{
    // Goes through asBoolean, so a null value gives the text for false.
    return boolToStr(asBoolean());
}

void CXPRBooleanData::setAsString(const QString& value)
{
    if (!takeBlank(value))
        setAsBoolean(strToBool(value));
}

bool CXPRBooleanData::asBoolean()
{
    checkReadable();
    return isNull() ? false : m_value;
}

void CXPRBooleanData::setAsBoolean(bool value)
{
    m_value = value;
    markValue();
}

bool CXPRBooleanData::isEqualTo(IXPRData* other)
{
    return other->asBoolean() == asBoolean();
}

// ---- GUID

CXPRGUIDData::CXPRGUIDData()
    : m_value(zeroGUID)
{
}

CXPRGUIDData::~CXPRGUIDData() = default;

void CXPRGUIDData::assign(IXPRData* other)
{
    CXPRCustomData::assign(other);
    // The source writes straight into the field, without a temporary copy.
    if (hasPayload(other))
        other->asGUID(m_value);
}

void CXPRGUIDData::clear()
{
    m_value = zeroGUID;
}

uint8_t CXPRGUIDData::dataType()
{
    return TypeGUID;
}

QString CXPRGUIDData::asString()
{
    GUID g;
    asGUID(g);
    return guidToString(g);
}

void CXPRGUIDData::setAsString(const QString& value)
{
    if (!takeBlank(value))
        setAsGUID(stringToGUID(value));
}

void CXPRGUIDData::asGUID(GUID& result)
{
    checkReadable();
    // The null test hides a payload left over from before the value became null.
    result = isNull() ? zeroGUID : m_value;
}

void CXPRGUIDData::setAsGUID(const GUID& value)
{
    m_value = value;
    markValue();
}

bool CXPRGUIDData::isEqualTo(IXPRData* other)
{
    GUID a;
    GUID b;
    asGUID(a);
    other->asGUID(b);
    return sameGUID(a, b);
}

// ---- interface

CXPRInterfaceData::CXPRInterfaceData()
    : m_value(nullptr)
{
}

CXPRInterfaceData::~CXPRInterfaceData()
{
    if (m_value)
        m_value->Release();
}

void CXPRInterfaceData::hold(IUnknown* p)
{
    // p already carries the reference this value keeps.
    IUnknown* old = m_value;
    // The new pointer is in place before the old one is released, because Release can destroy the
    // object and run code that reads this value again.
    m_value = p;
    if (old)
        old->Release();
}

void CXPRInterfaceData::assign(IXPRData* other)
{
    CXPRCustomData::assign(other);
    // asInterface returns a reference for its caller, and hold keeps exactly that one, so no
    // AddRef is needed.
    if (hasPayload(other))
        hold(other->asInterface());
}

void CXPRInterfaceData::clear()
{
    hold(nullptr);
    setNull(true);
}

uint8_t CXPRInterfaceData::dataType()
{
    return TypeInterface;
}

IUnknown* CXPRInterfaceData::asInterface()
{
    // The caller receives its own reference and must release it.
    if (m_value)
        m_value->AddRef();
    return m_value;
}

void CXPRInterfaceData::setAsInterface(IUnknown* value)
{
    if (value == m_value)
        return;
    // The argument is only borrowed, so a reference is taken before hold stores it.
    if (value)
        value->AddRef();
    hold(value);
    setNull(value == nullptr);
}

bool CXPRInterfaceData::isInterface()
{
    return true;
}

IUnknown* CXPRInterfaceData::interfaceValue()
{
    // Returns the pointer without a reference, for brief use such as the comparison in isEqualTo.
    return m_value;
}

bool CXPRInterfaceData::isEqualTo(IXPRData* other)
{
    // Values built on CXPRCustomData can be compared without touching the reference count.
    if (CXPRCustomData* d = dynamic_cast<CXPRCustomData*>(other))
        return d->interfaceValue() == m_value;
    // Other implementations return a counted pointer, so the reference is given back at once.
    // Afterwards p serves only as an address to compare and is not dereferenced.
    IUnknown* p = other->asInterface();
    if (p)
        p->Release();
    return p == m_value;
}
