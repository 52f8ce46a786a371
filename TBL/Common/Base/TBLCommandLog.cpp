#include "TBLCommandLog.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <QSet>
#include <QtEndian>

#include <cstring>
#include <limits>

#include "GIStreamImpl.h"
#include "TBXException.h"

namespace {

constexpr quint32 headerSize = 12;
constexpr quint32 savedMarkOffset = 0;
constexpr quint32 positionOffset = 4;
constexpr quint32 gapOffset = 8;
// A record frames its data with two length words.
constexpr quint32 frameSize = 8;
// The shortest record data: the command identifier.
constexpr quint32 minDataSize = 2;
constexpr int writeAttempts = 6;
constexpr qint64 copyChunk = 64 * 1024;

[[noreturn]] void raiseNotAllowed()
{
    raiseTBLError(tblTr("Command Log File Operation Is Not Allowed"), -1);
}

[[noreturn]] void raiseWriteError()
{
    raiseTBLError(tblTr("Command Log File Write Error"), -1);
}

// The header's numbers against a log of size bytes; the records are not read.
bool headerFits(quint32 savedMark, quint32 gap, quint32 position, qint64 size)
{
    return gap <= savedMark && savedMark - gap >= headerSize && savedMark <= size && position >= headerSize
        && position <= size;
}

QByteArray uintBytes(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

// A memory stream handed to commands; released when the holder goes.
class CommandStream
{
public:
    CommandStream()
        : m_impl(new GIStreamImpl())
    {
        m_impl->AddRef();
    }
    ~CommandStream() { m_impl->Release(); }
    CommandStream(const CommandStream&) = delete;
    CommandStream& operator=(const CommandStream&) = delete;

    IStream* stream() const { return m_impl; }
    QIODevice* device() const { return m_impl->device(); }

private:
    GIStreamImpl* m_impl;
};

}

class TBLCustomCommandLogPrivate
{
public:
    explicit TBLCustomCommandLogPrivate(TBLCustomCommandLog* q)
        : q(q)
    {
    }

    void requireActive() const
    {
        if (!active)
            raiseNotAllowed();
    }

    bool readUInt(quint32 offset, quint32& value) const;
    bool seekTo(qint64 offset) const { return device->pos() == offset || device->seek(offset); }
    qint64 deviceSize();
    void forgetDeviceState();
    uchar* headerView();
    void dropHeaderView();
    bool readHeader(quint32& savedMark, quint32& position, quint32& gap) const;
    void writeBytes(quint32 offset, const QByteArray& bytes);
    void writePosition();
    void writeHeader();
    void cutDevice(quint32 size);
    void resetLog();
    bool headerIsSound(qint64 size) const;
    [[noreturn]] void discardDamaged(const char* what);

    TBLCommand readCommand(bool forward);
    int step(bool forward);
    int collectCaptions(bool forward, int maxCount, QStringList& captions);
    template <class Walk>
    void walkRestoring(quint32 fallback, Walk walk);
    TBLCommand commandFromRecord(const QByteArray& data);
    void writeRecord(const TBLPersistStream& persist);
    // What a write from offset from on can change: the header and the device from there.
    struct Backup {
        QByteArray head;
        QByteArray tail;
        qint64 from = 0;
        qint64 size = 0;
    };
    bool takeBackup(Backup& backup, qint64 from);
    bool restoreBackup(const Backup& backup, qint64 offset);

    // The position an undo starts from (stepping back over the gap) and the one
    // a redo starts from (stepping forward over it).
    quint32 undoStart() const { return (gap > 0 && position == savedMark) ? position - gap : position; }
    quint32 redoStart() const { return (gap > 0 && position == savedMark - gap) ? savedMark : position; }
    quint32 stepStart(bool forward) const { return forward ? redoStart() : undoStart(); }
    // Whether a walk starting at offset has nothing left in its direction.
    bool atLast(bool forward, quint32 offset) const { return forward ? offset >= end : offset <= headerSize; }

    TBLCustomCommandLog* q;
    QIODevice* device = nullptr;
    TBLModel model;
    bool active = false;
    quint32 end = 0;
    quint32 position = 0;
    quint32 savedMark = 0;
    quint32 gap = 0;
    bool ownsDevice = false;
    // Bumped by every reset, so walks that must put the position back know
    // when the log was emptied under them.
    quint64 generation = 0;
    // What this log last wrote to the device: its size and its header bytes,
    // so that logging a command asks the device for neither. Unknown (-1,
    // empty) after a failed write and until first learnt.
    qint64 knownSize = -1;
    QByteArray knownHead;
    // The header in a view that the system shares with the file, so that moving
    // the position is a store to memory, not a call. Only over an unbuffered
    // file, whose reads cannot hold an older copy of the header.
    uchar* headView = nullptr;
    bool viewTried = false;
    // A fresh log whose header the device could not take yet.
    bool headerPending = false;
};

qint64 TBLCustomCommandLogPrivate::deviceSize()
{
    if (knownSize < 0)
        knownSize = device->size();
    return knownSize;
}

void TBLCustomCommandLogPrivate::forgetDeviceState()
{
    knownSize = -1;
    knownHead.clear();
}

uchar* TBLCustomCommandLogPrivate::headerView()
{
    if (headView || viewTried)
        return headView;
    auto file = qobject_cast<QFileDevice*>(device);
    if (!file || !(file->openMode() & QIODevice::Unbuffered)) {
        viewTried = true;
    } else if (deviceSize() >= qint64(headerSize)) {
        viewTried = true;
        headView = file->map(0, headerSize);
    }
    return headView;
}

void TBLCustomCommandLogPrivate::dropHeaderView()
{
    if (headView)
        if (auto file = qobject_cast<QFileDevice*>(device))
            file->unmap(headView);
    headView = nullptr;
    viewTried = false;
}

bool TBLCustomCommandLogPrivate::readUInt(quint32 offset, quint32& value) const
{
    char bytes[4];
    if (!device->seek(offset) || device->read(bytes, 4) != 4)
        return false;
    value = qFromLittleEndian<quint32>(bytes);
    return true;
}

bool TBLCustomCommandLogPrivate::readHeader(quint32& savedMark, quint32& position, quint32& gap) const
{
    return readUInt(positionOffset, position) && readUInt(savedMarkOffset, savedMark)
        && readUInt(gapOffset, gap);
}

void TBLCustomCommandLogPrivate::writeBytes(quint32 offset, const QByteArray& bytes)
{
    uchar* view = offset + quint32(bytes.size()) <= headerSize ? headerView() : nullptr;
    if (view)
        std::memcpy(view + offset, bytes.constData(), size_t(bytes.size()));
    else if (!seekTo(offset) || device->write(bytes) != bytes.size()) {
        forgetDeviceState();
        raiseWriteError();
    }
    if (knownSize >= 0)
        knownSize = qMax(knownSize, qint64(offset) + bytes.size());
    if (offset < headerSize && knownHead.size() == int(headerSize))
        knownHead.replace(int(offset), qMin(bytes.size(), int(headerSize - offset)), bytes.left(int(headerSize - offset)));
}

void TBLCustomCommandLogPrivate::writePosition()
{
    writeBytes(positionOffset, uintBytes(position));
    q->flush();
}

void TBLCustomCommandLogPrivate::writeHeader()
{
    const QByteArray head = uintBytes(savedMark) + uintBytes(position) + uintBytes(gap);
    writeBytes(savedMarkOffset, head);
    knownHead = head;
    headerPending = false;
}

// Bytes past the end would read as records on the next attach.
void TBLCustomCommandLogPrivate::cutDevice(quint32 size)
{
    if (deviceSize() <= qint64(size))
        return;
    if (auto file = qobject_cast<QFileDevice*>(device)) {
        // Windows refuses to resize a file while a view of it is open; elsewhere
        // a view of the header stays while the cut leaves the header whole.
#ifdef Q_OS_WIN
        dropHeaderView();
#else
        if (size < headerSize)
            dropHeaderView();
#endif
        if (!file->resize(size)) {
            forgetDeviceState();
            raiseWriteError();
        }
        knownSize = size;
    } else if (auto buffer = qobject_cast<QBuffer*>(device)) {
        buffer->buffer().resize(int(size));
        knownSize = size;
    }
}

void TBLCustomCommandLogPrivate::resetLog()
{
    ++generation;
    position = savedMark = end = headerSize;
    gap = 0;
    writeHeader();
    cutDevice(headerSize);
    device->seek(headerSize);
    q->flush();
}

// The header's numbers and the framing of every record, walked from the first
// one to the device's end.
bool TBLCustomCommandLogPrivate::headerIsSound(qint64 size) const
{
    if (size < headerSize || size > std::numeric_limits<quint32>::max())
        return false;
    if (!headerFits(savedMark, gap, position, size))
        return false;
    // Inside the kept region nothing may be done or undone.
    if (gap > 0 && position > savedMark - gap && position < savedMark)
        return false;

    QSet<quint32> boundaries {headerSize};
    quint32 offset = headerSize;
    while (offset < size) {
        quint32 length = 0;
        quint32 copy = 0;
        if (size - offset < frameSize || !readUInt(offset, length) || length < minDataSize
            || length > size - offset - frameSize || !readUInt(offset + 4 + length, copy) || copy != length)
            return false;
        offset += length + frameSize;
        boundaries.insert(offset);
    }
    return boundaries.contains(position) && boundaries.contains(savedMark)
        && boundaries.contains(savedMark - gap);
}

void TBLCustomCommandLogPrivate::discardDamaged(const char* what)
{
    qWarning("Command log: %s; the log is cleared", what);
    resetLog();
    raiseTBLError(tblTr("Command Log File Is Damaged"), -1);
}

// Reads the record after (forward) or before the position and moves the
// position over it. The position stays where it was when the command cannot
// be made; framing that does not hold clears the log.
TBLCommand TBLCustomCommandLogPrivate::readCommand(bool forward)
{
    quint32 length = 0;
    quint32 copy = 0;
    quint32 start = 0;
    if (forward) {
        if (position < headerSize || position > end || end - position < frameSize || !readUInt(position, length)
            || length < minDataSize || length > end - position - frameSize
            || !readUInt(position + 4 + length, copy))
            discardDamaged("a record runs past the end");
        start = position;
    } else {
        if (position > end || position < headerSize + frameSize || !readUInt(position - 4, length)
            || length < minDataSize || length > position - headerSize - frameSize
            || !readUInt(position - frameSize - length, copy))
            discardDamaged("a record runs past the start");
        start = position - frameSize - length;
    }
    if (copy != length)
        discardDamaged("the two lengths of a record differ");
    device->seek(start + 4);
    const QByteArray data = device->read(length);
    if (data.size() != int(length))
        discardDamaged("a record cannot be read");

    TBLCommand command = commandFromRecord(data);
    position = forward ? start + length + frameSize : start;
    return command;
}

TBLCommand TBLCustomCommandLogPrivate::commandFromRecord(const QByteArray& data)
{
    const auto commandId = quint16(quint8(data.at(0)) | (quint8(data.at(1)) << 8));
    TBLCommand command = q->createCommand(commandId);
    TBLPersistStream persist(command);
    if (!persist)
        TBLException::raise(tblTr("Unknown Command %s In Command Log"), QString::number(commandId), -1);

    CommandStream stream;
    stream.device()->write(data);
    stream.device()->seek(minDataSize);
    persist.load(stream.stream());
    return command;
}

void TBLCustomCommandLogPrivate::writeRecord(const TBLPersistStream& persist)
{
    quint32 offset = position;
    const bool gapSet = position < savedMark;
    if (gapSet) {
        gap = savedMark - position;
        offset = savedMark;
    }
    if (end > offset)
        end = offset;

    CommandStream stream;
    persist.save(stream.stream());
    const qint64 size = stream.device()->size();
    if (size < minDataSize)
        raiseTBLError(tblTr("Command Cannot Be Saved In The Command Log"), -1);
    if (size > qint64(std::numeric_limits<quint32>::max()) - offset - frameSize
        || size > qint64(std::numeric_limits<int>::max()) - frameSize)
        raiseWriteError();
    // The record in one piece: its length, the command's bytes read straight
    // into place, the length again.
    QByteArray record(int(size + frameSize), Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(size), record.data());
    stream.device()->seek(0);
    if (stream.device()->read(record.data() + 4, size) != size)
        raiseWriteError();
    qToLittleEndian<quint32>(quint32(size), record.data() + 4 + size);
    writeBytes(offset, record);
    end = offset + quint32(size) + frameSize;
    position = end;
    cutDevice(end);
    writeBytes(positionOffset, uintBytes(position));
    if (gapSet)
        writeBytes(gapOffset, uintBytes(gap));
    q->flush();
}

// A copy of the header and of the device from `from` on, or false when it could
// not be taken completely. A write never touches the bytes between them, so the
// copy stays small however long the log grows.
bool TBLCustomCommandLogPrivate::takeBackup(Backup& backup, qint64 from)
{
    backup.size = deviceSize();
    backup.from = qBound(qint64(headerSize), from, backup.size);
    auto copy = [this](qint64 at, qint64 length, QByteArray& out) {
        if (length > 0 && !device->seek(at))
            return false;
        while (out.size() < length) {
            const QByteArray chunk = device->read(qMin(copyChunk, length - out.size()));
            if (chunk.isEmpty())
                return false;
            out += chunk;
        }
        return true;
    };
    const qint64 headLength = qMin(qint64(headerSize), backup.size);
    if (headLength == headerSize && knownHead.size() == int(headerSize)) {
        backup.head = knownHead;
    } else {
        if (!copy(0, headLength, backup.head))
            return false;
        if (backup.head.size() == int(headerSize))
            knownHead = backup.head;
    }
    return copy(backup.from, backup.size - backup.from, backup.tail);
}

bool TBLCustomCommandLogPrivate::restoreBackup(const Backup& backup, qint64 offset)
{
    try {
        writeBytes(0, backup.head);
        if (!backup.tail.isEmpty())
            writeBytes(quint32(backup.from), backup.tail);
        cutDevice(quint32(backup.size));
        device->seek(offset);
        return true;
    } catch (...) {
        return false;
    }
}

// Runs walk; when it throws, the position goes back to fallback unless the log
// was reset under it.
template <class Walk>
void TBLCustomCommandLogPrivate::walkRestoring(quint32 fallback, Walk walk)
{
    const quint64 before = generation;
    try {
        walk();
    } catch (...) {
        if (generation == before)
            position = fallback;
        throw;
    }
}

// Undoes (or redoes, forward) the nearest command; -1 at the end of the log.
int TBLCustomCommandLogPrivate::step(bool forward)
{
    requireActive();
    const quint32 start = stepStart(forward);
    if (atLast(forward, start))
        return -1;
    TBLCommand command;
    walkRestoring(position, [&] {
        position = start;
        command = readCommand(forward);
        if (forward)
            command.redo();
        else
            command.undo();
    });
    writePosition();
    return quint16(command.commandId());
}

int TBLCustomCommandLogPrivate::collectCaptions(bool forward, int maxCount, QStringList& captions)
{
    requireActive();
    captions.clear();
    const quint32 saved = position;
    walkRestoring(saved, [&] {
        for (int i = 0; i < maxCount; ++i) {
            position = stepStart(forward);
            if (atLast(forward, position))
                break;
            const TBLCommand command = readCommand(forward);
            captions.append(forward ? command.redoCaption() : command.undoCaption());
        }
    });
    position = saved;
    return captions.size();
}

TBLCustomCommandLog::TBLCustomCommandLog()
    : d(new TBLCustomCommandLogPrivate(this))
{
}

TBLCustomCommandLog::~TBLCustomCommandLog()
{
    if (d->ownsDevice)
        delete d->device;
    else if (d->device)
        d->dropHeaderView();
}

void TBLCustomCommandLog::attach(QIODevice* device, const TBLModel& model, bool ownsDevice)
{
    if (!device || !device->isOpen() || !device->isReadable() || !device->isWritable())
        raiseNotAllowed();
    if (d->device)
        d->dropHeaderView();
    if (d->ownsDevice && d->device != device)
        delete d->device;
    d->device = device;
    d->model = model;
    d->ownsDevice = ownsDevice;
    d->active = true;
    d->forgetDeviceState();

    const qint64 size = device->size();
    if (size <= 0) {
        // A device that cannot take the header yet (a full disk) is still a fresh,
        // empty log: the header is written again before the first record.
        try {
            clear();
        } catch (const TBXException&) {
            d->headerPending = true;
        }
        return;
    }
    if (!d->readHeader(d->savedMark, d->position, d->gap) || !d->headerIsSound(size)) {
        qWarning("Command log: the header or the records are damaged; the log is cleared");
        clear();
        return;
    }
    d->end = quint32(size);
}

void TBLCustomCommandLog::addCommand(const TBLCommand& command)
{
    if (!command)
        return;
    d->requireActive();
    // A command that cannot save itself would leave a record nothing can read.
    const TBLPersistStream persist(command);
    if (!persist)
        raiseTBLError(tblTr("Command Cannot Be Saved In The Command Log"), -1);

    if (d->headerPending)
        d->writeHeader();
    const quint32 end = d->end;
    const quint32 position = d->position;
    const quint32 savedMark = d->savedMark;
    const quint32 gap = d->gap;
    const qint64 offset = d->device->pos();
    TBLCustomCommandLogPrivate::Backup backup;
    // Retrying is only safe when the device can be put back exactly.
    const bool backedUp = d->takeBackup(backup, position < savedMark ? savedMark : position);
    d->seekTo(offset);

    for (int attempt = 1;; ++attempt) {
        try {
            d->writeRecord(persist);
            return;
        } catch (...) {
            d->end = end;
            d->position = position;
            d->savedMark = savedMark;
            d->gap = gap;
            if (!backedUp || !d->restoreBackup(backup, offset) || attempt == writeAttempts)
                throw;
        }
    }
}

int TBLCustomCommandLog::undo()
{
    return d->step(false);
}

int TBLCustomCommandLog::redo()
{
    return d->step(true);
}

bool TBLCustomCommandLog::canUndo() const
{
    if (!d->active)
        return false;
    return d->position > d->savedMark || d->undoStart() > headerSize;
}

bool TBLCustomCommandLog::canRedo() const
{
    if (!d->active)
        return false;
    const quint32 from = d->position < d->savedMark ? d->position + d->gap : d->position;
    return from < d->end;
}

int TBLCustomCommandLog::undoCaption(int maxCount, QStringList& captions)
{
    return d->collectCaptions(false, maxCount, captions);
}

int TBLCustomCommandLog::redoCaption(int maxCount, QStringList& captions)
{
    return d->collectCaptions(true, maxCount, captions);
}

void TBLCustomCommandLog::clear()
{
    d->requireActive();
    d->resetLog();
}

void TBLCustomCommandLog::commit()
{
    d->requireActive();
    if (d->gap > 0) {
        d->device->seek(d->savedMark);
        const QByteArray tail = d->device->read(d->end - d->savedMark);
        if (tail.size() != int(d->end - d->savedMark))
            d->discardDamaged("the records after the saved mark cannot be read");
        d->writeBytes(d->savedMark - d->gap, tail);
        d->end -= d->gap;
        if (d->position >= d->savedMark)
            d->position -= d->gap;
        d->cutDevice(d->end);
    }
    d->savedMark = d->position;
    d->gap = 0;
    d->writeHeader();
    flush();
}

void TBLCustomCommandLog::rollback()
{
    d->requireActive();
    while (d->position > d->savedMark) {
        if (undo() == -1)
            break;
    }
}

bool TBLCustomCommandLog::isModified() const
{
    return d->position != d->savedMark;
}

void TBLCustomCommandLog::undoTo(unsigned position)
{
    d->requireActive();
    while (d->position > position) {
        if (undo() == -1)
            break;
    }
}

unsigned TBLCustomCommandLog::position() const
{
    return d->position;
}

void TBLCustomCommandLog::visitCommands()
{
    visit(this);
}

void TBLCustomCommandLog::visit(ITBLVisitCommandProc* visitor)
{
    d->requireActive();
    quint32 target = 0;
    quint32 savedMark = 0;
    quint32 gap = 0;
    if (!d->readHeader(savedMark, target, gap))
        d->discardDamaged("the header cannot be read");
    if (!headerFits(savedMark, gap, target, d->end))
        d->discardDamaged("the header does not fit the records");
    d->savedMark = savedMark;
    d->gap = gap;

    d->walkRestoring(target, [&] {
        if (gap > 0) {
            d->position = savedMark;
            while (d->position > savedMark - gap)
                visitor->visit(d->model, d->readCommand(false), false);
        }
        if (savedMark < target) {
            d->position = savedMark;
            while (d->position < target)
                visitor->visit(d->model, d->readCommand(true), true);
        } else {
            d->position = savedMark - gap;
            while (d->position > target)
                visitor->visit(d->model, d->readCommand(false), false);
        }
    });
    d->position = target;
}

void TBLCustomCommandLog::visit(const TBLModel& model, const TBLCommand& command, bool redo)
{
    Q_UNUSED(model);
    if (redo)
        command.redo();
    else
        command.undo();
}

TBLCommand TBLCustomCommandLog::createCommand(unsigned short commandId)
{
    return d->model.createCommand(commandId);
}

void TBLCustomCommandLog::flush()
{
}

QIODevice* TBLCustomCommandLog::device() const
{
    return d->device;
}
