/*
 * Writes and reads the single fields of a little-endian binary stream. Numbers pass through
 * fixed-size byte buffers, and texts carry a count ahead of their data. The short-text pair
 * chooses its form by the device: a 32-bit count on a TBXCopyStream, one byte elsewhere, so a text
 * must be read from the same kind of device it was written to. Readers check the length received
 * or the bytes still available and raise an exception when the stream ends early.
 */
#include "TBXBinaryIO.h"

#include <QtEndian>

#include "TBXException.h"
#include "TBXStream.h"
#include "TBXUtils.h"

TBXCopyStream::TBXCopyStream()
    : GMemoryStream(QIODevice::ReadWrite)
{
}

TBXCopyStream::~TBXCopyStream() = default;

namespace {

constexpr int maxShortTextBytes = 255;

bool isCopyStream(QIODevice* device)
{
    // The cast relies on the Q_OBJECT macro in TBXCopyStream; a null device counts as no copy
    // stream.
    return qobject_cast<TBXCopyStream*>(device) != nullptr;
}

[[noreturn]] void raiseTruncated()
{
    TBXException::raise(tbxTr("The grid-setting stream is truncated or damaged"), -1);
}

void readExact(QIODevice* device, char* data, qint64 size)
{
    if (device->read(data, size) != size)
        raiseTruncated();
}

void checkAvailable(QIODevice* device, qint64 size)
{
    if (size > device->bytesAvailable())
        raiseTruncated();
}

}

namespace tbxio {

void writeU8(QIODevice* device, quint8 value)
{
    const char c = char(value);
    device->write(&c, 1);
}

void writeBool(QIODevice* device, bool value)
{
    writeU8(device, value ? 1 : 0);
}

void writeU16(QIODevice* device, quint16 value)
{
    char bytes[2];
    qToLittleEndian<quint16>(value, bytes);
    device->write(bytes, 2);
}

void writeI32(QIODevice* device, qint32 value)
{
    writeU32(device, quint32(value));
}

void writeU32(QIODevice* device, quint32 value)
{
    writeInt32(device, value);
}

void writeShortText(QIODevice* device, const QString& text)
{
    if (isCopyStream(device)) {
        writeLongText(device, text);
        return;
    }
    // The count is one byte: a longer text would leave a stream that reads back wrong.
    if (unicodeToGbk(text.constData(), text.size()).size() > maxShortTextBytes)
        TBXException::raiseFmtStr(tbxTr("Text longer than 255 bytes cannot be stored: %1"),
                                  text.left(40), -1);
    writeString(device, text, false);
}

void writeLongText(QIODevice* device, const QString& text)
{
    writeLongString(device, text, false);
}

quint8 readU8(QIODevice* device)
{
    char c = 0;
    readExact(device, &c, 1);
    return quint8(c);
}

bool readBool(QIODevice* device)
{
    return readU8(device) != 0;
}

quint16 readU16(QIODevice* device)
{
    char bytes[2];
    readExact(device, bytes, 2);
    return qFromLittleEndian<quint16>(bytes);
}

qint32 readI32(QIODevice* device)
{
    return qint32(readU32(device));
}

quint32 readU32(QIODevice* device)
{
    char bytes[4];
    readExact(device, bytes, 4);
    return qFromLittleEndian<quint32>(bytes);
}

QString readShortText(QIODevice* device)
{
    if (isCopyStream(device))
        return readLongText(device);
    const quint8 count = readU8(device);
    checkAvailable(device, count);
    return readStringData(device, count, false);
}

QString readLongText(QIODevice* device)
{
    const quint32 count = readU32(device);
    // Compared as qint64, so a damaged count such as 0xFFFFFFFF stays positive and is refused
    // before any text is read.
    checkAvailable(device, qint64(count));
    return readStringData(device, count, false);
}

int readCount(QIODevice* device, int minRecordBytes)
{
    const quint32 count = readU32(device);
    // The product is formed in 64 bits and cannot wrap. A count of 1000 with 8-byte records needs
    // 8000 bytes left; a minimum below 1 is taken as 1, so the check still limits the count.
    if (qint64(count) * qMax(minRecordBytes, 1) > device->bytesAvailable())
        raiseTruncated();
    return int(count);
}

}
