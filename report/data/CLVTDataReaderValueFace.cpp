/*
 * Presents the reader's current value as an expression value and list, holding no data of its own.
 * Calls go either through the reader's typed reads or straight to the value from requireData, and
 * both ways raise when there is no value. List changes and queries on a value that is no list are
 * quietly skipped or answered with false, while item reads raise. Writes land in the shown value
 * itself, so its other users see them.
 */
#include "CLVTDataReaderValueFace.h"

#include "CLVTDataReader.h"

CLVTDataReaderValueFace::CLVTDataReaderValueFace(CLVTDataReader* reader)
    : m_reader(reader)
{
}

CLVTDataReaderValueFace::~CLVTDataReaderValueFace() = default;

// Interface requests and counting belong to the reader, so holding a face pointer keeps the reader
// alive and either object can be reached from the other.
HRESULT CLVTDataReaderValueFace::QueryInterface(REFIID iid, void** out) { return m_reader->queryInterface(iid, out); }
ULONG CLVTDataReaderValueFace::AddRef() { return m_reader->addRef(); }
ULONG CLVTDataReaderValueFace::Release() { return m_reader->release(); }

// Fetched anew on each call, so a setData on the reader takes effect at once, even for face
// pointers already handed out.
IXPRData* CLVTDataReaderValueFace::value() const { return m_reader->requireData(); }
// The index serves only for the error text when the value is no list; a real list is returned
// without a range check.
IXPRListData* CLVTDataReaderValueFace::list(int32_t index) const { return m_reader->requireList(index); }

IXPRListData* CLVTDataReaderValueFace::listOrNull() const
{
    // Called for its error alone: listData would give null for a missing value too, and the two
    // cases could no longer be told apart.
    m_reader->requireData();
    return m_reader->listData();
}

// Overwrites the content of the shown value; the reader goes on pointing at the same object.
void CLVTDataReaderValueFace::assign(IXPRData* other) { value()->assign(other); }
void CLVTDataReaderValueFace::clear() { value()->clear(); }
bool CLVTDataReaderValueFace::equals(IXPRData* other, bool strictNull) { return value()->equals(other, strictNull); }
// Asks the value directly, because the reader's dataType would return the converted report code.
uint8_t CLVTDataReaderValueFace::dataType() { return value()->dataType(); }
QString CLVTDataReaderValueFace::asString() { return m_reader->asString(); }
void CLVTDataReaderValueFace::setAsString(const QString& v) { value()->setAsString(v); }
double CLVTDataReaderValueFace::asFloat() { return m_reader->asFloat(); }
void CLVTDataReaderValueFace::setAsFloat(double v) { value()->setAsFloat(v); }
int32_t CLVTDataReaderValueFace::asInteger() { return m_reader->asInteger(); }
void CLVTDataReaderValueFace::setAsInteger(int32_t v) { value()->setAsInteger(v); }
int64_t CLVTDataReaderValueFace::asInt64() { return value()->asInt64(); }
void CLVTDataReaderValueFace::setAsInt64(int64_t v) { value()->setAsInt64(v); }
uint64_t CLVTDataReaderValueFace::asUInt64() { return value()->asUInt64(); }
void CLVTDataReaderValueFace::setAsUInt64(uint64_t v) { value()->setAsUInt64(v); }
void CLVTDataReaderValueFace::asGUID(GUID& result) { value()->asGUID(result); }
void CLVTDataReaderValueFace::setAsGUID(const GUID& v) { value()->setAsGUID(v); }
bool CLVTDataReaderValueFace::asBoolean() { return m_reader->asBoolean(); }
void CLVTDataReaderValueFace::setAsBoolean(bool v) { value()->setAsBoolean(v); }
intptr_t CLVTDataReaderValueFace::asPointer() { return value()->asPointer(); }
void CLVTDataReaderValueFace::setAsPointer(intptr_t v) { value()->setAsPointer(v); }
IUnknown* CLVTDataReaderValueFace::asInterface() { return value()->asInterface(); }
void CLVTDataReaderValueFace::setAsInterface(IUnknown* v) { value()->setAsInterface(v); }
QVariant CLVTDataReaderValueFace::asVariant() { return m_reader->asVariant(); }
void CLVTDataReaderValueFace::setAsVariant(const QVariant& v) { value()->setAsVariant(v); }
bool CLVTDataReaderValueFace::isNull() { return m_reader->isNull(); }
void CLVTDataReaderValueFace::setNull(bool v) { value()->setNull(v); }
// Answers true without a value, while isNull and isAssigned raise in that case.
bool CLVTDataReaderValueFace::isUndefined() { return m_reader->isEmpty(); }
void CLVTDataReaderValueFace::setUndefined(bool v) { value()->setUndefined(v); }
bool CLVTDataReaderValueFace::isAssigned() { return m_reader->isAssigned(); }
void CLVTDataReaderValueFace::setAssigned(bool v) { value()->setAssigned(v); }
bool CLVTDataReaderValueFace::userFlag() { return value()->userFlag(); }
void CLVTDataReaderValueFace::setUserFlag(bool v) { value()->setUserFlag(v); }
bool CLVTDataReaderValueFace::isInterface() { return value()->isInterface(); }
bool CLVTDataReaderValueFace::isList() { return value()->isList(); }
void CLVTDataReaderValueFace::loadFromIStream(IStream* stream) { value()->loadFromIStream(stream); }
void CLVTDataReaderValueFace::saveToIStream(IStream* stream) { m_reader->saveToIStream(stream); }

// A value that is no list: nothing to add, sort or append to, and nothing in it.
void CLVTDataReaderValueFace::add(const QVariant& v)
{
    if (IXPRListData* l = listOrNull())
        l->add(v);
}

void CLVTDataReaderValueFace::sort(bool ascending)
{
    if (IXPRListData* l = listOrNull())
        l->sort(ascending);
}

// With no list behind the face, source is not touched and its range is not looked at.
void CLVTDataReaderValueFace::appendRange(IXPRListData* source, int32_t start, int32_t n)
{
    if (IXPRListData* l = listOrNull())
        l->appendRange(source, start, n);
}

bool CLVTDataReaderValueFace::contains(const QVariant& v)
{
    IXPRListData* l = listOrNull();
    // The null test must come first; a value that is no list contains nothing.
    return l && l->contains(v);
}

// Gives 0 even without a value, where contains and sort would raise.
int32_t CLVTDataReaderValueFace::count() { return m_reader->count(); }
// In this and the item calls below, the first i is for the error text and the second for the read
// itself, whose range handling is the list's own.
bool CLVTDataReaderValueFace::itemIsNull(int32_t i) { return list(i)->itemIsNull(i); }
// Raises for a value that is no list instead of returning false.
bool CLVTDataReaderValueFace::checkIndex(int32_t i) { return list(i)->checkIndex(i); }
int32_t CLVTDataReaderValueFace::itemAsInteger(int32_t i) { return list(i)->itemAsInteger(i); }
int64_t CLVTDataReaderValueFace::itemAsInt64(int32_t i) { return list(i)->itemAsInt64(i); }
uint64_t CLVTDataReaderValueFace::itemAsUInt64(int32_t i) { return list(i)->itemAsUInt64(i); }
void CLVTDataReaderValueFace::itemAsGUID(int32_t i, GUID& result) { list(i)->itemAsGUID(i, result); }
double CLVTDataReaderValueFace::itemAsFloat(int32_t i) { return list(i)->itemAsFloat(i); }
QString CLVTDataReaderValueFace::itemAsString(int32_t i) { return list(i)->itemAsString(i); }
bool CLVTDataReaderValueFace::itemAsBoolean(int32_t i) { return list(i)->itemAsBoolean(i); }
intptr_t CLVTDataReaderValueFace::itemAsPointer(int32_t i) { return list(i)->itemAsPointer(i); }
IUnknown* CLVTDataReaderValueFace::itemAsInterface(int32_t i) { return list(i)->itemAsInterface(i); }
QVariant CLVTDataReaderValueFace::itemAsVariant(int32_t i) { return list(i)->itemAsVariant(i); }

bool CLVTDataReaderValueFace::listFlag()
{
    IXPRListData* l = listOrNull();
    return l && l->listFlag();
}

// Dropped for a value that is no list, so listFlag still answers false after a call with true.
void CLVTDataReaderValueFace::setListFlag(bool v)
{
    if (IXPRListData* l = listOrNull())
        l->setListFlag(v);
}
