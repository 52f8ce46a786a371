#ifndef BASE_TBXZIPCODEC_H
#define BASE_TBXZIPCODEC_H

// CRC-32 and raw deflate of the zip container.

#include <QByteArray>

class QIODevice;

quint32 crc32Update(quint32 crc, quint8 byte);
quint32 crc32OfBytes(const QByteArray& bytes);
// The whole device from position 0.
quint32 crc32OfStream(QIODevice* device);

// Raw deflate (no zlib header or trailer) at zlib's default level; false on failure.
bool deflateRawData(const QByteArray& in, QByteArray& out);
// Inflates raw deflate data, producing at most maxOut bytes; output grows with the
// data, never ahead of it. False when the data is damaged before maxOut bytes.
bool inflateRawData(const QByteArray& in, qint64 maxOut, QByteArray& out);

#endif
