/*
 * Moves whole contents between a stream and a device or file in pieces of 64 KB, so the size need
 * not be known beforehand. The file functions prepare the file and leave the copying to the device
 * functions, which share copyRest.
 */
#include "TBXMemoryStreams.h"

#include "TBXAtomicFile.h"
#include "TBXFileUtils.h"

#include <QFile>
#include <QIODevice>

namespace {

constexpr qint64 pieceSize = 65536;

// Copies from source's position to its end; false when a write falls short.
bool copyRest(QIODevice* source, QIODevice* target)
{
    QByteArray piece;
    for (;;) {
        piece = source->read(pieceSize);
        if (piece.isEmpty())
            return true;
        if (target->write(piece) != piece.size())
            return false;
    }
}

} // namespace

bool saveStreamToDevice(QIODevice* stream, QIODevice* target)
{
    // Rewinding makes the result independent of the stream's position, which is left at the end
    // afterwards.
    if (!stream->seek(0))
        return false;
    return copyRest(stream, target);
}

bool loadStreamFromDevice(QIODevice* stream, QIODevice* source)
{
    if (!source->isOpen() && !source->open(QIODevice::ReadOnly))
        return false;
    return copyRest(source, stream);
}

bool loadStreamFromFile(QIODevice* stream, const QString& fileName)
{
    if (!QFile::exists(fileName))
        return false;
    QFile file(fileName);
    return loadStreamFromDevice(stream, &file);
}

bool saveStreamToFile(QIODevice* stream, const QString& fileName)
{
    const QString dir = extractFileDir(fileName);
    // A bare file name has no folder part and needs none created.
    if (!dir.isEmpty() && !directoryExists(dir) && !forceDirectories(dir))
        return false;
    return writeFileAtomically(fileName, [stream](QIODevice* file) { return saveStreamToDevice(stream, file); });
}
