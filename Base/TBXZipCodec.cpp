/*
 * Computes CRC-32 checksums and packs or unpacks raw deflate data through zlib. The checksum
 * functions share one lookup table, built on first use; the whole-input forms add the inversions
 * at start and end that the single-byte step leaves out. Both deflate directions pass output
 * through a fixed stack buffer and append it to the caller's array, which they clear first.
 */
#include "TBXZipCodec.h"

#include <QIODevice>

#include <zlib.h>

namespace {

// Entry i is the CRC register after the eight bits of i are shifted through the reflected
// polynomial. For i = 128, seven shifts leave 1 and the eighth gives 0xEDB88320.
struct Crc32Table {
    quint32 v[256];
    Crc32Table()
    {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            v[i] = c;
        }
    }
};

const Crc32Table& table()
{
    static const Crc32Table t;
    return t;
}

quint32 crcRun(quint32 crc, const char* data, qint64 n)
{
    const quint32* t = table().v;
    for (qint64 i = 0; i < n; ++i)
        crc = t[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return crc;
}

constexpr int piece = 61440;

} // namespace

// Advances the raw register by one byte. The caller supplies the starting value and does any final
// inversion.
quint32 crc32Update(quint32 crc, quint8 byte)
{
    return table().v[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

quint32 crc32OfBytes(const QByteArray& bytes)
{
    return ~crcRun(0xFFFFFFFFu, bytes.constData(), bytes.size());
}

quint32 crc32OfStream(QIODevice* device)
{
    quint32 crc = 0xFFFFFFFFu;
    device->seek(0);
    char buffer[32768];
    for (;;) {
        const qint64 n = device->read(buffer, sizeof buffer);
        // The end of the device and a read error both stop the loop, leaving the CRC of the bytes
        // read so far.
        if (n <= 0)
            break;
        crc = crcRun(crc, buffer, n);
    }
    return ~crc;
}

bool deflateRawData(const QByteArray& in, QByteArray& out)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out.clear();
    char buffer[piece];
    qint64 offset = 0;
    int rc = Z_OK;
    do {
        const qint64 n = qMin<qint64>(piece, in.size() - offset);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData() + offset));
        z.avail_in = uInt(n);
        offset += n;
        // The last piece must carry Z_FINISH, or the stream would never end. For 100000 bytes the
        // pieces are 61440 and 38560; empty input goes straight to Z_FINISH and still yields a
        // valid stream.
        const int flush = offset >= in.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) {
                deflateEnd(&z);
                return false;
            }
            // A completely filled buffer may mean more output is pending, so deflate runs again
            // before new input is set.
            out.append(buffer, int(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    } while (rc != Z_STREAM_END);
    deflateEnd(&z);
    return true;
}

bool inflateRawData(const QByteArray& in, qint64 maxOut, QByteArray& out)
{
    out.clear();
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    char buffer[piece];
    bool ok = true;
    while (out.size() < maxOut) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        // The last round gets only the room left, so the output cannot pass maxOut.
        z.avail_out = uInt(qMin<qint64>(piece, maxOut - out.size()));
        const uInt room = z.avail_out;
        const int rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, int(room - z.avail_out));
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK) {
            // A buffer error with no input left is a stream cut short.
            ok = false;
            break;
        }
    }
    inflateEnd(&z);
    // Damage met once maxOut bytes are out does not count. A stream that ends early also returns
    // true, so a caller that needs an exact size must compare out.size().
    return ok || out.size() >= maxOut;
}
