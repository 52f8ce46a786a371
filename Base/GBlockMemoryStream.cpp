/*
 * Implements a QIODevice over a vector of equal blocks and grows by adding blocks at the end. The
 * private class keeps the position twice, as a plain offset and as a block with an offset inside
 * it. open and seek set both; readData and writeData let walk advance the second and then move the
 * first by the same amount. The size marks the end of the furthest write, not the allocated space,
 * and reads stop there.
 */
#include "GBlockMemoryStream.h"

#include <QByteArray>
#include <QtDebug>

#include <cstring>
#include <vector>

class GBlockMemoryStreamPrivate
{
public:
    static constexpr qint64 blockSize = 3800;

    void setPosition(qint64 pos)
    {
        // With blocks of 3800 bytes, position 4000 becomes block 1, offset 200.
        position = pos;
        currentBlock = pos / blockSize;
        offsetInBlock = pos % blockSize;
    }

    // Moves the block cursor over n bytes the way a copy of n bytes does.
    template <typename Copy>
    void walk(qint64 n, Copy copy)
    {
        qint64 done = 0;
        while (done < n) {
            QByteArray& block = blocks.at(size_t(currentBlock));
            const qint64 rest = blockSize - offsetInBlock;
            const qint64 step = qMin(n - done, rest);
            copy(block, offsetInBlock, done, step);
            done += step;
            // A block used to its end moves the cursor to the start of the next one, which may not
            // exist yet; the loop touches it only if bytes remain.
            if (step == rest) {
                ++currentBlock;
                offsetInBlock = 0;
            } else {
                offsetInBlock += step;
            }
        }
    }

    std::vector<QByteArray> blocks;
    qint64 size = 0;
    qint64 position = 0;
    qint64 currentBlock = 0;
    qint64 offsetInBlock = 0;
};

GBlockMemoryStream::GBlockMemoryStream(QIODevice::OpenMode mode)
    : d(new GBlockMemoryStreamPrivate)
{
    open(mode);
}

GBlockMemoryStream::~GBlockMemoryStream() = default;

bool GBlockMemoryStream::open(OpenMode mode)
{
    if (mode & (Append | Truncate))
        mode |= WriteOnly;
    if (!(mode & ReadWrite)) {
        qWarning("QBuffer::open: Buffer access not specified");
        return false;
    }
    // Unbuffered: a memory device gains nothing from a read-ahead buffer, and
    // without it the device position and ours never drift apart.
    if (!QIODevice::open(mode | Unbuffered))
        return false;
    // QIODevice starts at size() in Append mode and at 0 otherwise, and the block cursor has to
    // follow it.
    d->setPosition(QIODevice::pos());
    return true;
}

qint64 GBlockMemoryStream::size() const
{
    return d->size;
}

bool GBlockMemoryStream::seek(qint64 pos)
{
    if (pos < 0 || !QIODevice::seek(pos))
        return false;
    d->setPosition(pos);
    return true;
}

bool GBlockMemoryStream::reset()
{
    d->blocks.clear();
    d->size = 0;
    // On a closed device the data is gone but seek fails, so the result is false; the next open
    // sets the cursor again.
    return seek(0);
}

void GBlockMemoryStream::clear()
{
    reset();
}

bool GBlockMemoryStream::canReadLine() const
{
    return isOpen();
}

qint64 GBlockMemoryStream::blockSize() const
{
    return GBlockMemoryStreamPrivate::blockSize;
}

qint64 GBlockMemoryStream::blockCount() const
{
    return qint64(d->blocks.size());
}

qint64 GBlockMemoryStream::readData(char* data, qint64 maxSize)
{
    if (d->position < 0 || maxSize <= 0 || d->position >= d->size)
        return 0;
    // Blocks are allocated whole, so without this limit the unused tail of the last one would be
    // read as data.
    const qint64 n = qMin(maxSize, d->size - d->position);
    d->walk(n, [data](QByteArray& block, qint64 offset, qint64 done, qint64 step) {
        std::memcpy(data + done, block.constData() + offset, size_t(step));
    });
    d->position += n;
    return n;
}

qint64 GBlockMemoryStream::writeData(const char* data, qint64 len)
{
    if (d->position < 0 || len <= 0)
        return 0;
    const qint64 newEnd = d->position + len;
    if (newEnd > d->size) {
        const qint64 bs = GBlockMemoryStreamPrivate::blockSize;
        if (newEnd > blockCount() * bs) {
            // Writing 5000 bytes to an empty stream needs 5000 / 3800 + 1 = 2 blocks, which walk
            // fills with 3800 and 1200 bytes. New blocks are zeroed, so a gap left by seeking past
            // the end reads as zeros.
            const qint64 wanted = newEnd / bs + 1;
            d->blocks.reserve(size_t(wanted));
            while (blockCount() < wanted)
                d->blocks.push_back(QByteArray(int(bs), '\0'));
        }
        // Raised after the blocks exist, so a failed allocation leaves the old size valid.
        d->size = newEnd;
    }
    d->walk(len, [data](QByteArray& block, qint64 offset, qint64 done, qint64 step) {
        std::memcpy(block.data() + offset, data + done, size_t(step));
    });
    d->position = newEnd;
    return len;
}
