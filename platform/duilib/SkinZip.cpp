/*
 * Unpacks a whole zip archive from memory into a map of file contents. load gives minizip a set of
 * callbacks that read from a byte array instead of a file, then walks the entries, checking each
 * one's size before and after inflating. Lookups afterwards touch only the map, so the archive
 * bytes are not needed once load returns.
 */
#include "SkinZip.h"

#include <QFile>

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

namespace duilib {

namespace {

// Borrows the archive, which must outlive the open zip. pos never exceeds the size, as reading and
// seeking both keep it within bounds.
struct Memory
{
    const QByteArray* bytes;
    ZPOS64_T pos = 0;
};

// The Memory passed as opaque serves as the stream itself, so there is nothing to open or close.
voidpf openMemory(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong readMemory(voidpf, voidpf stream, void* buffer, uLong size)
{
    Memory* m = static_cast<Memory*>(stream);
    const ZPOS64_T left = ZPOS64_T(m->bytes->size()) - m->pos;
    // Near the end this gives fewer bytes than asked, and 0 at the end; the subtraction above
    // cannot wrap because pos stays within the size.
    const uLong n = uLong(std::min<ZPOS64_T>(left, size));
    std::memcpy(buffer, m->bytes->constData() + m->pos, n);
    m->pos += n;
    return n;
}

uLong writeMemory(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T tellMemory(voidpf, voidpf stream)
{
    return static_cast<Memory*>(stream)->pos;
}

long seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    Memory* m = static_cast<Memory*>(stream);
    ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_CUR ? m->pos : origin == ZLIB_FILEFUNC_SEEK_END ? ZPOS64_T(m->bytes->size()) : 0;
    // Landing exactly on the end is allowed; going past it fails and leaves pos as it was.
    if (base + offset > ZPOS64_T(m->bytes->size()))
        return -1;
    m->pos = base + offset;
    return 0;
}

int closeMemory(voidpf, voidpf)
{
    return 0;
}

int errorMemory(voidpf, voidpf)
{
    return 0;
}

}

// An archive of 1,000 bytes allows entries up to 1,032,000 bytes. From 65,028 bytes upwards the
// fixed cap of 67,108,864 applies. A negative size counts as 0.
quint64 SkinZip::maxEntrySize(qint64 archiveSize)
{
    // Deflate never expands more than 1032 to 1.
    return std::min<quint64>(quint64(std::max<qint64>(archiveSize, 0)) * 1032, kMaxEntry);
}

bool SkinZip::load(const QByteArray& archive)
{
    m_files.clear();
    Memory memory{&archive};
    zlib_filefunc64_def functions;
    functions.zopen64_file = openMemory;
    functions.zread_file = readMemory;
    functions.zwrite_file = writeMemory;
    functions.ztell64_file = tellMemory;
    functions.zseek64_file = seekMemory;
    functions.zclose_file = closeMemory;
    functions.zerror_file = errorMemory;
    functions.opaque = &memory;
    unzFile zip = unzOpen2_64("memory", &functions);
    if (!zip)
        return false;
    bool ok = true;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK && ok; status = unzGoToNextFile(zip)) {
        // Zero-filled and offered one byte short, so even a cut-off name ends in NUL.
        char name[512] = {};
        unz_file_info64 info;
        ok = unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) == UNZ_OK
            && unzOpenCurrentFile(zip) == UNZ_OK;
        if (!ok)
            break;
        // The header's size is the archive's word only: bounded first, then held to what inflating gives.
        if (info.uncompressed_size > maxEntrySize(archive.size())) {
            unzCloseCurrentFile(zip);
            ok = false;
            break;
        }
        // The bound above keeps the size well within an int, so this cast loses nothing.
        QByteArray data(int(info.uncompressed_size), Qt::Uninitialized);
        char beyond;
        // The first read must fill the buffer exactly and the second must find no further byte, so
        // an entry both shorter and longer than stated is refused.
        ok = unzReadCurrentFile(zip, data.data(), unsigned(data.size())) == data.size()
            && unzReadCurrentFile(zip, &beyond, 1) == 0;
        // Closing comes first in the expression so that it runs even after a failed read; it also
        // reports a checksum mismatch.
        ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
        m_files.insert(QString::fromUtf8(name), data);
    }
    unzClose(zip);
    // An archive without entries counts as a failure.
    return ok && !m_files.isEmpty();
}

bool SkinZip::loadResource(const QString& type, int id)
{
    QFile file(QStringLiteral(":/%1/%2").arg(type).arg(id));
    return file.open(QIODevice::ReadOnly) && load(file.readAll());
}

// Skins may write paths with backslashes: img\\a.png is looked up as img/a.png. An unknown name
// gives an empty array, the same as an empty file; contains tells them apart.
QByteArray SkinZip::file(const QString& name) const
{
    QString key = name;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return m_files.value(key);
}

bool SkinZip::contains(const QString& name) const
{
    QString key = name;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return m_files.contains(key);
}

}
