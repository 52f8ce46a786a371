/*
 * Reads and writes strings and 32-bit numbers on a QIODevice in little-endian order. A wide string
 * is a 32-bit count of UTF-16 units and then the units; a narrow one is GBK bytes after a byte
 * count, one byte long for the short form and four for the long form. Nothing in the stream
 * records which form was used, so the reader must call the counterpart of the writer with the same
 * wide flag.
 */
#include "TBXStream.h"

#include <QtEndian>

#include <limits>

#include "TBXException.h"
#include "TBXUtils.h"

namespace {

constexpr int maxShortNarrowLength = 255;
constexpr qint64 copyChunkSize = 64 * 1024;

QByteArray toGbk(const QString& s)
{
    return unicodeToGbk(s.constData(), s.size());
}

QByteArray toUtf16Le(const QString& s)
{
    QByteArray bytes(s.size() * 2, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : s) {
        qToLittleEndian<quint16>(c.unicode(), out);
        out += 2;
    }
    return bytes;
}

// "AB" is written as 02 00 00 00 41 00 42 00. The result counts the text bytes without the four of
// the count.
qint64 writeWide(QIODevice* device, const QString& s)
{
    writeInt32(device, quint32(s.size()));
    return device->write(toUtf16Le(s));
}

// A count beyond what the device can still give is a damaged stream; trusting it
// would allocate and read garbage.
void checkAvailable(QIODevice* device, qint64 bytes)
{
    // INT_MAX itself is refused because readStringData allocates one byte more than this.
    if (bytes > device->bytesAvailable() || bytes >= std::numeric_limits<int>::max()) {
        TBXException::raiseFmtInt(
            tbxTr("String length %d exceeds the data left in the stream"),
            int(qMin<qint64>(bytes, std::numeric_limits<int>::max())), -1);
    }
}

quint8 readCount8(QIODevice* device)
{
    // Stays 0 when the read fails, so the caller gets an empty string.
    char c = 0;
    device->read(&c, 1);
    return quint8(c);
}

qint32 readCount32(QIODevice* device)
{
    quint32 value = 0;
    readInt32(device, value);
    return qint32(value);
}

QString readCounted32(QIODevice* device, bool wide)
{
    const qint32 count = readCount32(device);
    // The count is signed here, so a stored value of 2^31 or more turns negative and also reads as
    // empty.
    if (count < 1)
        return QString();
    return readStringData(device, quint32(count), wide);
}

}

qint64 writeString(QIODevice* device, const QString& s, bool wide)
{
    if (wide)
        return writeWide(device, s);
    const QByteArray bytes = toGbk(s);
    // The limit applies to encoded bytes, not characters: 128 Chinese characters take 256 bytes in
    // GBK and are refused before anything is written.
    if (bytes.size() > maxShortNarrowLength)
        raiseTBLError(tblTr("Length of character string must be less than or equal to 255"), 27);
    const char count = char(quint8(bytes.size()));
    device->write(&count, 1);
    if (!bytes.isEmpty())
        device->write(bytes);
    return 0;
}

qint64 writeLongString(QIODevice* device, const QString& s, bool wide)
{
    if (wide)
        return writeWide(device, s);
    const QByteArray bytes = toGbk(s);
    writeInt32(device, quint32(bytes.size()));
    if (!bytes.isEmpty())
        device->write(bytes);
    return 0;
}

void readString(QIODevice* device, QString& s, bool wide)
{
    s = readStringValue(device, wide);
}

void readLongString(QIODevice* device, QString& s, bool wide)
{
    s = readLongStringValue(device, wide);
}

QString readStringValue(QIODevice* device, bool wide)
{
    if (wide)
        return readCounted32(device, true);
    return readStringData(device, readCount8(device), false);
}

QString readLongStringValue(QIODevice* device, bool wide)
{
    return readCounted32(device, wide);
}

QString readStringData(QIODevice* device, quint32 count, bool wide)
{
    if (count == 0)
        return QString();
    // Widened before doubling, since a count of 2^31 times 2 would wrap to 0 in 32 bits and pass
    // the check.
    const qint64 bytes = wide ? qint64(count) * 2 : qint64(count);
    checkAvailable(device, bytes);

    // One spare zero byte so the buffer is terminated; exactly the bytes read
    // are decoded, embedded zeros included.
    QByteArray buffer(int(bytes) + 1, '\0');
    const qint64 got = qMax<qint64>(device->read(buffer.data(), bytes), 0);
    if (!wide)
        return gbkToUnicode(buffer.constData(), int(got));

    // Sized by what was really read; an odd last byte is dropped.
    QString s(int(got / 2), Qt::Uninitialized);
    const char* in = buffer.constData();
    for (int i = 0; i < s.size(); ++i, in += 2)
        s[i] = QChar(qFromLittleEndian<quint16>(in));
    return s;
}

int readInt32(QIODevice* device, quint32& value)
{
    // Bytes that a short read does not deliver stay zero, so the value is defined even then; the
    // returned count tells the caller.
    char bytes[4] = {0, 0, 0, 0};
    const qint64 got = device->read(bytes, 4);
    value = qFromLittleEndian<quint32>(bytes);
    return int(got);
}

qint64 writeInt32(QIODevice* device, quint32 value)
{
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    return device->write(bytes, 4);
}

void copyDeviceData(QIODevice* source, QIODevice* target, quint32 count)
{
    QByteArray chunk;
    qint64 left = count;
    while (left > 0) {
        chunk = source->read(qMin(left, copyChunkSize));
        // Ends early, without an error, when the source has less than count bytes left.
        if (chunk.isEmpty())
            break;
        target->write(chunk);
        left -= chunk.size();
    }
}
