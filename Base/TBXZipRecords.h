#ifndef BASE_TBXZIPRECORDS_H
#define BASE_TBXZIPRECORDS_H

// Byte layouts of the zip records (little-endian) and bounded reads.

#include <QByteArray>

class QIODevice;

namespace tbxzip {

constexpr quint32 localHeaderSignature = 0x04034b50u;
constexpr quint32 centralHeaderSignature = 0x02014b50u;
constexpr quint32 endRecordSignature = 0x06054b50u;
constexpr quint32 dataDescriptorSignature = 0x08074b50u;

quint16 readU16(const QByteArray& b, int offset);
quint32 readU32(const QByteArray& b, int offset);
void appendU16(QByteArray& b, quint16 v);
void appendU32(QByteArray& b, quint32 v);

// Exactly n bytes from the device; "Compressed data errors" when it holds fewer,
// before anything is allocated.
QByteArray readBounded(QIODevice* device, qint64 n);
// Reads 4 bytes as a signature; false when fewer are left.
bool readSignature(QIODevice* device, quint32& signature);
// Deflate option bits 1-2 as a compression level (1 fast, 2 normal, 3 maximum).
int levelFromFlags(quint16 flags);

// The local file header after its signature.
struct LocalRecord {
    static constexpr int byteSize = 26;
    quint16 versionNeeded = 20;
    quint16 flags = 0;
    quint16 method = 8;
    quint16 time = 0;
    quint16 date = 0;
    quint32 crc = 0;
    quint32 compressedSize = 0;
    quint32 uncompressedSize = 0;
    quint16 nameLength = 0;
    quint16 extraLength = 0;

    quint32 dosDateTime() const { return quint32(date) << 16 | time; }
    void setDosDateTime(quint32 v)
    {
        date = quint16(v >> 16);
        time = quint16(v & 0xFFFF);
    }
    void parse(const QByteArray& b);
    QByteArray bytes() const;
};

// The central directory record, signature included. Its bytes 6-31 are the local
// record's first 26 bytes.
struct CentralRecord {
    static constexpr int byteSize = 46;
    quint16 versionMadeBy = 20;
    LocalRecord fields;
    quint16 commentLength = 0;
    quint16 diskStart = 0;
    quint16 internalAttributes = 0;
    quint32 externalAttributes = 0;
    quint32 localHeaderOffset = 0;

    void parse(const QByteArray& b);
    QByteArray bytes() const;
};

} // namespace tbxzip

#endif
