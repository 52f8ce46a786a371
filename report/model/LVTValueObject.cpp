/*
 * Holds one value whose type is asked from a provider at each access, and converts it to and from
 * integer, float, text, boolean and byte-block forms. The public getters and setters choose their
 * path by the calc type, while the private class owns a single heap allocation tagged with the
 * calc type it was made under. Typed access first frees storage whose tag no longer fits, so
 * content is not read under a wrong type after the provider changes its answer. The null and
 * assigned flags live beside the storage and can change without it.
 */
#include "LVTValueObject.h"

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QTextCodec>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "LVTConsts.h"
#include "LVTDataTypes.h"
#include "LVTException.h"
#include "LVTXmlUtils.h"
#include "GStreamImpl.h"
#include "TBXUtils.h"
#include "TBXConvert.h"
#include "LVTQueryFace.h"

namespace {

const QString dateTimeWriteFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// Writing pads month and day to two digits, as in 2024-03-05 08:00:00; the reading pattern does
// not ask for the padding.
const QString dateTimeReadFormat = QStringLiteral("yyyy-M-d hh:mm:ss");

[[noreturn]] void raiseNotAllowed()
{
    LVTException::raise(lvt::txtOperationNotAllowed(), -1);
}

[[noreturn]] void raiseMismatch()
{
    LVTException::raise(lvt::txtDataTypeMismatch(), -1);
}

// A byte block: a 32-bit length, the bytes and one zero byte not counted.
void* newBlock(const char* bytes, int32_t length)
{
    // Two content bytes take 4 + 2 + 1 = 7 bytes. The closing zero lets asString and asVariant
    // read the content as a C string.
    auto* block = static_cast<char*>(std::malloc(sizeof(int32_t) + size_t(length) + 1));
    if (!block)
        throw std::bad_alloc();
    std::memcpy(block, &length, sizeof(int32_t));
    if (length > 0)
        std::memcpy(block + sizeof(int32_t), bytes, size_t(length));
    block[sizeof(int32_t) + size_t(length)] = 0;
    return block;
}

int32_t blockLength(const void* block)
{
    int32_t length = 0;
    // Copying the length out avoids any demand on the alignment of the block.
    std::memcpy(&length, block, sizeof(int32_t));
    return length;
}

const char* blockBytes(const void* block)
{
    return static_cast<const char*>(block) + sizeof(int32_t);
}

// Data types whose float content is shown as a date-time text. asString and setAsString must use
// the same list, or a text written as a date would be parsed as a plain number.
bool isDateTimeFloat(int32_t type)
{
    return type == 6 || type == 11 || type == 104 || type == 109;
}

double textToDays(const QString& text)
{
    return dateTimeToFloat(strToQDateTime(text, dateTimeReadFormat));
}

// The pattern ends at whole seconds, so a fraction of a second is lost on the way through text.
QString daysToText(double days)
{
    return formatDateTime(floatToDateTime(days), dateTimeWriteFormat);
}

// Read in full before anything changes, so a failing stream leaves the value as it was.
QByteArray readWholeStream(IStream* stream)
{
    GStreamImpl device(stream, QIODevice::ReadWrite);
    QByteArray bytes;
    // Rewinds first, so the content is read from its beginning wherever the stream stood.
    if (!device.seek(0))
        LVTException::raise(QStringLiteral("Stream read error"), -1);
    char buffer[65536];
    for (;;) {
        const qint64 got = device.read(buffer, sizeof buffer);
        // A negative count is a failure, zero is the end.
        if (got < 0)
            LVTException::raise(QStringLiteral("Stream read error"), -1);
        if (got == 0)
            break;
        bytes.append(buffer, int(got));
    }
    return bytes;
}

// Rounds down, so 2.7 gives 2 and -2.3 gives -3. NaN gives 0 and values beyond the range are
// clamped, because converting a double that does not fit int32_t is undefined.
int32_t floorToInt(double value)
{
    const double f = std::floor(value);
    if (std::isnan(f))
        return 0;
    if (f >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (f <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(f);
}

}

// Owns the storage but not the provider, which must stay valid for as long as the value is used.
// Storage is either null or allocated in the form storageCalc names: int32_t for 2 and 5, double
// for 3, QString for 4, a malloc block for 12.
class CLVTValueObjectPrivate
{
public:
    ILVTFunGetDataType* provider = nullptr;
    // Raised by the value setters, setNull and loadFromStream; clear and setRawData leave it as it
    // is.
    bool assigned = false;
    bool null = false;
    void* storage = nullptr;
    // The calc type the storage was made under; it is freed by that type.
    int32_t storageCalc = 0;

    // Asked anew on each call and never cached, so two calls can differ if the owner's type
    // changes between them.
    int32_t dataType() const { return provider ? provider->getDataType() : ldtDefault; }
    int32_t calc() const { return baseCalcDataType(dataType()); }

    void freeStorage()
    {
        if (!storage)
            return;
        // The tag decides, not calc(): the provider may already answer another type, and deleting
        // through the wrong one is undefined.
        switch (storageCalc) {
        case 2:
        case 5:
            delete static_cast<int32_t*>(storage);
            break;
        case 3:
            delete static_cast<double*>(storage);
            break;
        case 4:
            delete static_cast<QString*>(storage);
            break;
        case 12:
            // Blocks come from malloc in newBlock, so they must go back through free.
            std::free(storage);
            break;
        default:
            break;
        }
        storage = nullptr;
        storageCalc = 0;
    }

    // Storage made under another calc type is no content of this one.
    void dropStale()
    {
        if (storage && storageCalc != calc())
            freeStorage();
    }

    // Gives storage that fits the present calc type, or null. Text kept under calc type 4 is freed
    // by the first call after the provider switches to 2, and asInteger then gives 0; switching
    // back does not restore the text.
    void* current()
    {
        dropStale();
        return storage;
    }

    // When this answers false, stale storage has been dropped as well, so the caller may cast
    // d->storage by the present calc type.
    bool empty()
    {
        return null || !current() || dataType() == ldtNull;
    }

    // Takes ownership of p, which must be allocated the way freeStorage expects for calcType. The
    // old content is freed first, so p must not be the current storage.
    void adopt(void* p, int32_t calcType)
    {
        freeStorage();
        storage = p;
        storageCalc = p ? calcType : 0;
    }

    // Serves calc types 2 and 5, which share the int32_t form. Existing storage is overwritten in
    // place, so a pointer from rawData stays valid here, unlike with text and blocks.
    void storeInt(int32_t value, int32_t calcType)
    {
        if (calc() != calcType)
            raiseMismatch();
        if (void* p = current())
            *static_cast<int32_t*>(p) = value;
        else
            adopt(new int32_t(value), calcType);
    }

    void storeFloat(double value)
    {
        if (calc() != 3)
            raiseMismatch();
        // Zero is kept as no storage at all. The getters read absent storage as 0.0, but rawData
        // gives null for it.
        if (value == 0.0) {
            freeStorage();
            return;
        }
        if (void* p = current())
            *static_cast<double*>(p) = value;
        else
            adopt(new double(value), 3);
    }

    void storeText(const QString& value)
    {
        if (calc() != 4)
            raiseMismatch();
        // An empty text still gets storage, unlike a zero float.
        adopt(new QString(value), 4);
    }

    void storeBlock(const QByteArray& bytes)
    {
        if (calc() != 12)
            raiseMismatch();
        // The new block is complete before adopt frees the old one, so a failed allocation leaves
        // the content intact.
        adopt(newBlock(bytes.constData(), bytes.size()), 12);
    }

    QByteArray blockContent()
    {
        void* p = current();
        if (!p || storageCalc != 12)
            return QByteArray();
        // Goes by the stored length, so zero bytes inside the content are kept for writeBlob.
        return QByteArray(blockBytes(p), blockLength(p));
    }
};

CLVTValueObject::CLVTValueObject(ILVTFunGetDataType* typeProvider)
    : d(new CLVTValueObjectPrivate)
{
    d->provider = typeProvider;
}

CLVTValueObject::~CLVTValueObject()
{
    // The private class has no destructor of its own, so the storage must be released before d is
    // deleted.
    d->freeStorage();
    delete d;
}

ILVTFunGetDataType* CLVTValueObject::typeProvider() const
{
    return d->provider;
}

void CLVTValueObject::setTypeProvider(ILVTFunGetDataType* provider)
{
    // Storage is not touched here; if the new provider answers another calc type, the next access
    // drops it.
    d->provider = provider;
}

HRESULT CLVTValueObject::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

HRESULT CLVTValueObject::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTValueObject, static_cast<ILVTValueObject*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

bool CLVTValueObject::asBoolean()
{
    // Tested before null, so a wrong type raises even when the value is null.
    if (d->calc() != 5)
        raiseNotAllowed();
    if (d->empty())
        return false;
    return *static_cast<int32_t*>(d->storage) != 0;
}

double CLVTValueObject::asDateTime()
{
    const int32_t base = baseDataType(d->dataType());
    if (base != 4 && base != 6)
        raiseNotAllowed();
    // The value passes through its text form, so the result has whole seconds at best.
    return textToDays(asString());
}

double CLVTValueObject::asFloat()
{
    switch (d->calc()) {
    case 2:
        return double(asInteger());
    case 3:
        return d->empty() ? 0.0 : *static_cast<double*>(d->storage);
    default:
        raiseNotAllowed();
    }
}

int32_t CLVTValueObject::asInteger()
{
    // ldtNull is let through and reads as 0 by way of empty().
    if (d->dataType() != ldtNull && d->calc() != 2)
        raiseNotAllowed();
    if (d->empty())
        return 0;
    return *static_cast<int32_t*>(d->storage);
}

QString CLVTValueObject::asString()
{
    const int32_t type = d->dataType();
    // Null gives a null QString, whereas absent storage is formatted below as the zero of its
    // type.
    if (d->null || type == ldtNull)
        return QString();
    void* p = d->current();
    switch (d->calc()) {
    case 2:
        return intToStr(p ? *static_cast<int32_t*>(p) : 0);
    case 3: {
        const double value = p ? *static_cast<double*>(p) : 0.0;
        // Plain and date-time floats share calc type 3, so the data type has to tell them apart.
        return isDateTimeFloat(type) ? daysToText(value) : floatToStr(value);
    }
    case 4:
        return p ? *static_cast<QString*>(p) : QString();
    case 5:
        return boolToStr(p && *static_cast<int32_t*>(p) != 0, true);
    case 12:
        return p ? QString::fromLatin1(blockBytes(p)) : QString();
    default:
        raiseNotAllowed();
    }
}

QVariant CLVTValueObject::asVariant()
{
    // Null comes back as integer 0, so a caller that must tell the two apart has to ask isNull.
    if (d->null || d->dataType() == ldtNull)
        return QVariant(int(0));
    switch (d->calc()) {
    case 2:
        return QVariant(int(asInteger()));
    case 3:
        return QVariant(asFloat());
    case 4:
        return QVariant(asString());
    case 5:
        return QVariant(asBoolean());
    case 12: {
        void* p = d->current();
        return QVariant(p ? QByteArray(blockBytes(p)) : QByteArray());
    }
    default:
        raiseNotAllowed();
    }
}

int32_t CLVTValueObject::getDataType()
{
    return d->dataType();
}

bool CLVTValueObject::isAssigned()
{
    return d->assigned;
}

bool CLVTValueObject::isNull()
{
    return d->null;
}

void* CLVTValueObject::rawData()
{
    return d->current();
}

void CLVTValueObject::clear()
{
    d->freeStorage();
}

void CLVTValueObject::setAsBoolean(bool value)
{
    if (d->calc() != 5)
        raiseMismatch();
    d->storeInt(value ? 1 : 0, 5);
    d->assigned = true;
}

void CLVTValueObject::setAsDateTime(double value)
{
    const int32_t type = d->dataType();
    if (type != ldtString && type != ldtDateTime)
        raiseNotAllowed();
    // Going through setAsString also clears null.
    setAsString(daysToText(value));
    d->assigned = true;
}

void CLVTValueObject::setAsFloat(double value)
{
    // The target's calc type picks the form: 2.7 is stored as 2 under calc type 2, as 2.7 under 3
    // and as text under 4.
    switch (d->calc()) {
    case 2:
        setAsInteger(floorToInt(value));
        break;
    case 3:
        d->storeFloat(value);
        break;
    case 4:
        setAsString(floatToStr(value));
        break;
    default:
        raiseNotAllowed();
    }
    d->assigned = true;
}

void CLVTValueObject::setAsInteger(int32_t value)
{
    switch (d->calc()) {
    case 2:
        d->storeInt(value, 2);
        break;
    case 3:
        // A double holds every int32_t exactly. The two setters do not call each other endlessly,
        // since setAsFloat comes back here only for calc type 2.
        setAsFloat(double(value));
        break;
    case 4:
        setAsString(intToStr(value));
        break;
    default:
        raiseNotAllowed();
    }
    d->assigned = true;
}

void CLVTValueObject::setAsString(const QString& value)
{
    const int32_t calc = d->calc();
    if (value.isEmpty()) {
        // An empty text leaves the zero content of the type: 0, day 0, false, "" or no bytes.
        d->null = false;
        switch (calc) {
        case 2:
        case 5:
            d->storeInt(0, calc);
            break;
        case 3:
            d->storeFloat(0.0);
            break;
        case 4:
            d->storeText(QString());
            break;
        case 12:
            d->storeBlock(QByteArray());
            break;
        // An empty text for another calc type stores nothing and does not raise, while a non-empty
        // one raises below.
        default:
            break;
        }
        d->assigned = true;
        return;
    }
    switch (calc) {
    case 2:
        d->null = false;
        setAsInteger(strToInt(value));
        break;
    case 3:
        d->null = false;
        // Date-time texts as asString writes them, so every saved value reads back.
        setAsFloat(isDateTimeFloat(d->dataType()) ? textToDays(value) : strToFloat(value));
        break;
    case 4:
        d->null = false;
        d->storeText(value);
        break;
    case 5:
        d->null = false;
        setAsBoolean(parseBoolText(value));
        break;
    case 12:
        d->null = false;
        // The block's length counts GBK bytes, not characters: one for an ASCII letter, two for a
        // common Chinese character.
        d->storeBlock(QTextCodec::codecForName("GBK")->fromUnicode(value));
        break;
    default:
        raiseNotAllowed();
    }
    d->assigned = true;
}

void CLVTValueObject::setAsVariant(const QVariant& value)
{
    if (value.isNull()) {
        d->null = true;
        // A null variant frees the content as well as setting the flag, which setNull(true) does
        // not.
        d->freeStorage();
        d->assigned = true;
        return;
    }
    d->null = false;
    switch (d->calc()) {
    case 2:
        d->storeInt(value.toInt(), 2);
        break;
    case 3:
        d->storeFloat(value.toDouble());
        break;
    case 4:
        d->storeText(value.toString());
        break;
    case 5:
        d->storeInt(value.toBool() ? 1 : 0, 5);
        break;
    default:
        break;
    }
    d->assigned = true;
}

void CLVTValueObject::setAssigned(bool value)
{
    d->assigned = value;
}

void CLVTValueObject::setNull(bool value)
{
    // Only the flag changes; content kept behind it shows again when the flag is cleared under the
    // same type.
    d->null = value;
    d->assigned = true;
}

void CLVTValueObject::setRawData(void* data)
{
    // The caller keeps its pointer; only the content it shows is copied.
    const int32_t calc = d->calc();
    // Data must have the form rawData gives for the present calc type; a block needs its length
    // prefix.
    if (!data) {
        d->freeStorage();
        return;
    }
    switch (calc) {
    case 2:
    case 5:
        // The copy is made before adopt frees the old content, so the object's own rawData pointer
        // may be passed in.
        d->adopt(new int32_t(*static_cast<int32_t*>(data)), calc);
        break;
    case 3:
        d->adopt(new double(*static_cast<double*>(data)), calc);
        break;
    case 4:
        d->adopt(new QString(*static_cast<QString*>(data)), calc);
        break;
    case 12:
        d->adopt(newBlock(blockBytes(data), blockLength(data)), calc);
        break;
    default:
        d->freeStorage();
        break;
    }
}

void CLVTValueObject::loadFromStream(IStream* stream)
{
    if (d->calc() != 12)
        raiseMismatch();
    d->storeBlock(readWholeStream(stream));
    // The flags change last, so a raise while reading or storing leaves them as they were.
    d->assigned = true;
    d->null = false;
}

void CLVTValueObject::saveToStream(IStream* stream)
{
    // A null value of type ldtNull writes nothing and does not raise; a null value of a block type
    // still writes the bytes it holds.
    if (d->null && d->dataType() == ldtNull)
        return;
    if (d->calc() != 12)
        raiseNotAllowed();
    GStreamImpl device(stream, QIODevice::ReadWrite);
    writeBlob(&device);
}

void CLVTValueObject::writeBlob(QIODevice* device)
{
    // These checks repeat those of saveToStream because writeBlob can also be called directly.
    if (d->null && d->dataType() == ldtNull)
        return;
    if (d->calc() != 12)
        raiseNotAllowed();
    const QByteArray bytes = d->blockContent();
    // Only the content goes out, without length prefix or closing zero. A short write raises too.
    if (!bytes.isEmpty() && device->write(bytes) != bytes.size())
        LVTException::raise(device->errorString(), -1);
}
