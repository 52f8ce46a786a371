/*
 * Converts zip headers between packed little-endian bytes and structs one field at a time, so
 * struct padding and host byte order never reach the device. A block is read at the record's full
 * size and then parsed; writing appends the fields in the same order. The central record delegates
 * its middle part to the local one, so a change to that layout moves both.
 */
#include "TBXZipRecords.h"

#include "TBXException.h"

#include <QIODevice>
#include <QtEndian>

namespace tbxzip {

// The caller must make sure that offset + 2 bytes lie inside b; nothing is checked here.
quint16 readU16(const QByteArray& b, int offset)
{
    return qFromLittleEndian<quint16>(b.constData() + offset);
}

quint32 readU32(const QByteArray& b, int offset)
{
    return qFromLittleEndian<quint32>(b.constData() + offset);
}

void appendU16(QByteArray& b, quint16 v)
{
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}

void appendU32(QByteArray& b, quint32 v)
{
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

QByteArray readBounded(QIODevice* device, qint64 n)
{
    if (n <= 0)
        return QByteArray();
    if (n > device->size() - device->pos())
        TBXException::raise(tbxTr("Compressed data errors"), -1);
    const QByteArray bytes = device->read(n);
    // A read can still come up short after the size test, for example on an I/O error, so the
    // count is checked again.
    if (bytes.size() != n)
        TBXException::raise(tbxTr("Compressed data errors"), -1);
    return bytes;
}

bool readSignature(QIODevice* device, quint32& signature)
{
    char x[4];
    // On failure signature keeps its old value, but the device may have advanced by the bytes it
    // did read.
    if (device->read(x, 4) != 4)
        return false;
    signature = qFromLittleEndian<quint32>(x);
    return true;
}

int levelFromFlags(quint16 flags)
{
    // The shift binds tighter than the mask: flags 0x0002 give 1 and so level 3, while 0x0004 give
    // 2 and so level 1.
    switch (flags >> 1 & 3) {
    case 0:
        return 2;
    case 1:
        return 3;
    default:
        return 1;
    }
}

void LocalRecord::parse(const QByteArray& b)
{
    // Offsets count from just after the 4-byte signature, so b must hold 26 bytes without it.
    versionNeeded = readU16(b, 0);
    flags = readU16(b, 2);
    method = readU16(b, 4);
    time = readU16(b, 6);
    date = readU16(b, 8);
    crc = readU32(b, 10);
    compressedSize = readU32(b, 14);
    uncompressedSize = readU32(b, 18);
    nameLength = readU16(b, 22);
    extraLength = readU16(b, 24);
}

QByteArray LocalRecord::bytes() const
{
    QByteArray b;
    appendU16(b, versionNeeded);
    appendU16(b, flags);
    appendU16(b, method);
    appendU16(b, time);
    appendU16(b, date);
    appendU32(b, crc);
    appendU32(b, compressedSize);
    appendU32(b, uncompressedSize);
    appendU16(b, nameLength);
    appendU16(b, extraLength);
    return b;
}

void CentralRecord::parse(const QByteArray& b)
{
    versionMadeBy = readU16(b, 4);
    // The shared block covers bytes 6 to 31, which is why the comment length follows at 6 + 26 =
    // 32.
    fields.parse(b.mid(6, LocalRecord::byteSize));
    commentLength = readU16(b, 32);
    diskStart = readU16(b, 34);
    internalAttributes = readU16(b, 36);
    externalAttributes = readU32(b, 38);
    localHeaderOffset = readU32(b, 42);
}

QByteArray CentralRecord::bytes() const
{
    QByteArray b;
    appendU32(b, centralHeaderSignature);
    appendU16(b, versionMadeBy);
    b.append(fields.bytes());
    appendU16(b, commentLength);
    appendU16(b, diskStart);
    appendU16(b, internalAttributes);
    appendU32(b, externalAttributes);
    appendU32(b, localHeaderOffset);
    return b;
}

} // namespace tbxzip
