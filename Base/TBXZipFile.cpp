/*
 * Keeps a zip archive in memory as an ordered list of entries and moves it to and from devices and
 * files. Loading takes the leading header or prefix, then the local records, then the central
 * records, matched to the entries by position, and last the end record with the comment; saving
 * writes the same sequence. The entries do the packing, encryption and checking themselves and
 * come back to the archive for its password. Methods that return an entry pointer give the caller
 * a reference to release.
 */
#include "TBXZipFile.h"

#include "GInterfaceObjectList.h"
#include "TBXConvert.h"
#include "TBXException.h"
#include "TBXAtomicFile.h"
#include "TBXFileUtils.h"
#include "TBXZipFileEntry.h"
#include "TBXZipRecords.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <exception>

using namespace tbxzip;

namespace {

constexpr int maxPasswordLength = 80;
const char tbxHeaderTag[] = "TBX ";

[[noreturn]] void raiseIndex()
{
    TBXException::raise(tbxTr("Access index out of bounds"), -1);
}

// Counts characters, not encoded bytes: 80 pass, 81 raise.
void checkPassword(const QString& password)
{
    if (password.length() > maxPasswordLength)
        TBXException::raise(tbxTr("Compression password longer than 80 characters"), -1);
}

// Steps back 3 of the 4 bytes just read: the scans move one byte at a time.
void slide(QIODevice* device)
{
    // After a read at 100 the device stands at 104 and goes back to 101, so a signature is found
    // at whatever offset it starts.
    device->seek(device->pos() - 3);
}

// The target-relative path of an entry name, or empty when it would leave target.
QString safeTarget(const QString& target, const QString& name)
{
    // The result is the full path below target. With target "/out", the name "a/../b" gives
    // "/out/b", while "../outside/x" cleans to "/outside/x" and gives an empty string. The prefix
    // is compared with its closing slash, because "/outside" would otherwise pass as lying in
    // "/out".
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString root = QDir::cleanPath(target);
    const QString path = QDir::cleanPath(root + (n.startsWith(QLatin1Char('/')) ? n : QLatin1Char('/') + n));
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.startsWith(prefix) && path.size() > prefix.size() ? path : QString();
}

} // namespace

class CTBXZipFilePrivate
{
public:
    GInterfaceObjectList entries;
    // An entry copies this when it is constructed, so a later change does not reach entries
    // already in the list.
    int compressionLevel = 2;
    QString comment;
    QString password;
    QByteArray endRecord = QByteArray(22, '\0');
    // Either the data of a "TBX " header or the raw bytes found before the first local record.
    // Both are saved behind a "TBX " tag and length.
    QByteArray headerData;
    // Not owned and not reference counted: whoever sets it must keep it alive until it is replaced
    // or cleared.
    ITBXZipPasswordEvent* passwordEvent = nullptr;

    CTBXZipFileEntry* at(int index) const { return static_cast<CTBXZipFileEntry*>(entries.at(index)); }

    CTBXZipFileEntry* findEntry(const QString& name) const
    {
        // Searched from the end, so the entry added last wins among equal names. The pointer comes
        // without an extra reference.
        for (int i = entries.count() - 1; i >= 0; --i)
            if (at(i)->name() == name)
                return at(i);
        return nullptr;
    }

    // True when a "TBX " header with its data was read.
    bool readHeader(QIODevice* device)
    {
        const qint64 start = device->pos();
        try {
            const QByteArray tag = device->read(4);
            if (tag.size() < 4)
                return false;
            if (tag != tbxHeaderTag) {
                device->seek(start);
                return false;
            }
            const QByteArray len = device->read(4);
            if (len.size() == 4) {
                const quint32 n = readU32(len, 0);
                // At least one byte must follow the header's data. With the data starting at 8 and
                // a length of 100, a device of 109 bytes is accepted and one of 108 is not. On
                // refusal the position stays behind the length field, and readPrefix starts from
                // there.
                if (device->pos() + qint64(n) < device->size()) {
                    headerData = readBounded(device, n);
                    return true;
                }
            }
            return false;
        } catch (...) {
            device->seek(start);
            throw;
        }
    }

    void readPrefix(QIODevice* device)
    {
        const qint64 start = device->pos();
        quint32 sig = 0;
        while (readSignature(device, sig)) {
            if (sig == localHeaderSignature) {
                // The signature has already been consumed, so the record starts 4 bytes back.
                // Reading exactly up to that point leaves the device on the local record, where
                // loadFromStream continues. A record at the very start gives empty header data.
                const qint64 at = device->pos() - 4;
                device->seek(start);
                headerData = device->read(at - start);
                return;
            }
            slide(device);
        }
        TBXException::raise(
            tbxTr("Compressed file formats are illegal.We can not read file header information"), -1);
    }
};

CTBXZipFile::CTBXZipFile()
    : d(new CTBXZipFilePrivate)
{
}

CTBXZipFile::~CTBXZipFile() = default;

// Answers for the archive interface and leaves other ids to the base class. The reference is taken
// for the caller, who must release it.
HRESULT CTBXZipFile::queryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_ITBXZipFile)) {
        AddRef();
        *out = static_cast<ITBXZipFile*>(this);
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

HRESULT CTBXZipFile::QueryInterface(REFIID iid, void** out)
{
    return GInterfaceObject::QueryInterface(iid, out);
}

ULONG CTBXZipFile::AddRef()
{
    return GInterfaceObject::AddRef();
}

ULONG CTBXZipFile::Release()
{
    return GInterfaceObject::Release();
}

int CTBXZipFile::count()
{
    return d->entries.count();
}

QByteArray CTBXZipFile::headerData()
{
    return d->headerData;
}

QString CTBXZipFile::comment()
{
    return d->comment;
}

ITBXZipFileEntry* CTBXZipFile::entry(int index)
{
    // A bad index raises here, whereas remove() ignores it.
    if (index < 0 || index >= d->entries.count())
        raiseIndex();
    CTBXZipFileEntry* e = d->at(index);
    if (e)
        e->AddRef();
    return e;
}

int CTBXZipFile::compressionLevel()
{
    return d->compressionLevel;
}

QString CTBXZipFile::password()
{
    return d->password;
}

void CTBXZipFile::setHeaderData(const QByteArray& data)
{
    d->headerData = data;
}

void CTBXZipFile::setComment(const QString& comment)
{
    d->comment = comment;
}

void CTBXZipFile::setCompressionLevel(int level)
{
    d->compressionLevel = level;
}

void CTBXZipFile::setPassword(const QString& password)
{
    // Checked before it is stored, so a refused password leaves the old one in force. Entries
    // already holding data are not encrypted anew; set the password before filling them.
    checkPassword(password);
    d->password = password;
}

QString CTBXZipFile::entryPassword(ITBXZipFileEntry* entry)
{
    QString password = d->password;
    // The event starts from the archive's password and may change it, which is why the length is
    // checked again afterwards. Decoding comes through here; encryption uses the archive's
    // password without asking the event.
    if (d->passwordEvent)
        d->passwordEvent->onPassword(entry, password);
    checkPassword(password);
    return password;
}

QByteArray CTBXZipFile::endRecord() const
{
    return d->endRecord;
}

// Equal names are not refused; lookups by name then find the newest. The list keeps the entry, and
// the extra reference belongs to the caller.
ITBXZipFileEntry* CTBXZipFile::addEntry(const QString& name)
{
    auto* e = new CTBXZipFileEntry(this, name, 0, 0.0);
    d->entries.append(e);
    e->AddRef();
    return e;
}

int CTBXZipFile::addFolder(const QString& folder, const QString& baseFolder, const QString& mask, bool recursive)
{
    if (!QFileInfo(folder).isDir())
        TBXException::raiseFmtStr(tbxTr("The directory %s does not exist"), folder, -1);
    // Entry names are relative to this base. For "/a/docs/x.txt" a base of "/a" gives
    // "docs/x.txt"; with no base the folder itself is used and the name is "x.txt".
    const QString base = includeTrailingPathDelimiter(baseFolder.isEmpty() ? folder : baseFolder);
    const QString dir = includeTrailingPathDelimiter(folder);
    QDir listing(dir);
    // Several patterns are separated by "|". QDir applies them to directory names as well with
    // this filter, so a subfolder that matches none is neither added nor entered.
    if (!mask.isEmpty())
        listing.setNameFilters(mask.split(QLatin1Char('|')));
    listing.setFilter(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    listing.setSorting(QDir::Unsorted);
    const QDir baseDir(base);
    int added = 0;
    for (const QFileInfo& info : listing.entryInfoList()) {
        const QString name = info.fileName();
        if (info.isDir()) {
            // The trailing slash and the attribute value 16 are the two marks by which extractAll
            // recognises a folder.
            auto* e = new CTBXZipFileEntry(this, baseDir.relativeFilePath(dir + name) + QLatin1Char('/'), 16,
                                           dateTimeToFloat(QDateTime::currentDateTime()));
            d->entries.append(e);
            ++added;
            if (recursive)
                added += addFolder(dir + name, base, mask, recursive);
        } else {
            auto* e = new CTBXZipFileEntry(this, baseDir.relativeFilePath(dir + name), 0, 0.0);
            d->entries.append(e);
            e->loadFromFile(dir + name);
            ++added;
        }
    }
    return added;
}

// With a size of zero or less the bytes are not touched and the entry stays without data.
ITBXZipFileEntry* CTBXZipFile::addBuffer(const QString& name, const char* bytes, int size)
{
    ITBXZipFileEntry* e = addEntry(name);
    if (size > 0)
        e->setData(QByteArray(bytes, size));
    return e;
}

ITBXZipFileEntry* CTBXZipFile::addFile(const QString& name, const QString& path)
{
    const QFileInfo info(path);
    // A missing path gives null, but a path that exists and cannot be opened raises from
    // loadFromFile.
    if (!info.exists())
        return nullptr;
    auto* e = new CTBXZipFileEntry(this, name, 0, dateTimeToFloat(info.lastModified()));
    d->entries.append(e);
    e->AddRef();
    e->loadFromFile(path);
    return e;
}

ITBXZipFileEntry* CTBXZipFile::addStream(const QString& name, QIODevice* device)
{
    ITBXZipFileEntry* e = addEntry(name);
    e->loadFromStream(device);
    return e;
}

int CTBXZipFile::indexOf(const QString& name)
{
    for (int i = d->entries.count() - 1; i >= 0; --i)
        if (d->at(i)->name() == name)
            return i;
    return -1;
}

// Header data, comment and password stay.
void CTBXZipFile::clear()
{
    d->entries.clear();
}

void CTBXZipFile::remove(int index)
{
    if (index >= 0 && index < d->entries.count())
        d->entries.removeAt(index);
}

void CTBXZipFile::extractAll(const QString& folder, const QString&)
{
    const QString target = excludeTrailingPathDelimiter(folder);
    for (int i = 0; i < d->entries.count(); ++i) {
        ITBXZipFileEntry* e = entry(i);
        const QString name = e->name();
        // An empty folder stands for the root "/".
        const QString path = safeTarget(target.isEmpty() ? QStringLiteral("/") : target, name);
        try {
            if (path.isEmpty()) {
                // Names with ".." leading out of the folder are skipped.
            } else if (e->externalAttributes() == 16 || name.endsWith(QLatin1Char('/'))) {
                QDir().mkpath(path);
            } else {
                QDir().mkpath(QFileInfo(path).path());
                e->saveToFile(path);
            }
        } catch (...) {
            // entry() took a reference, which has to be given back on the failing path too. The
            // first failure ends the extraction; files written before it remain.
            e->Release();
            throw;
        }
        e->Release();
    }
}

void CTBXZipFile::readEntry(const QString& name, char* buffer, int count)
{
    CTBXZipFileEntry* e = d->findEntry(name);
    if (!e)
        return;
    // Decoded before the buffer is touched, so a failure leaves the buffer alone, as an unknown
    // name does. A 5-byte entry read into 8 bytes leaves 3 zeros at the end; a longer one is cut
    // at count with no terminator.
    const QByteArray bytes = e->data();
    if (count > 0) {
        std::memset(buffer, 0, size_t(count));
        std::memcpy(buffer, bytes.constData(), size_t(qMin(count, bytes.size())));
    }
}

void CTBXZipFile::extractEntry(const QString& name, QIODevice* device)
{
    if (CTBXZipFileEntry* e = d->findEntry(name))
        e->saveToStream(device);
}

// An unknown name gives the same empty result as an empty entry; indexOf tells them apart.
void CTBXZipFile::entryData(const QString& name, QByteArray& out)
{
    CTBXZipFileEntry* e = d->findEntry(name);
    out = e ? e->data() : QByteArray();
}

void CTBXZipFile::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        TBXException::raise(
            tbxTr("Compressed file formats are illegal.We can not read file header information"), -1);
    loadFromStream(&file);
}

void CTBXZipFile::saveToFile(const QString& path)
{
    // The exception is held back while the file writer sees an ordinary false and finishes its own
    // work. It is rethrown afterwards, ahead of the general message, so the caller gets the real
    // cause.
    std::exception_ptr failure;
    const bool written = writeFileAtomically(path, [&](QIODevice* file) {
        try {
            saveToStream(file);
            return true;
        } catch (...) {
            failure = std::current_exception();
            return false;
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    if (!written)
        TBXException::raise(tbxTr("Extracting data to a file error"), -1);
}

void CTBXZipFile::loadFromStream(QIODevice* device)
{
    // The old entries go first, so a load that raises does not bring them back.
    d->entries.clear();
    d->headerData.clear();
    if (!d->readHeader(device))
        d->readPrefix(device);

    quint32 sig = 0;
    bool central = false;
    while (!central && readSignature(device, sig)) {
        if (sig == localHeaderSignature) {
            auto* e = new CTBXZipFileEntry(this, QString(), 0, 0.0);
            // This reference keeps the new entry valid while it is read and lets the failing path
            // dispose of it. After append the list keeps the entry alive.
            e->AddRef();
            try {
                e->loadLocalRecord(device);
                e->readDataDescriptor(device);
            } catch (...) {
                e->Release();
                throw;
            }
            d->entries.append(e);
            e->Release();
        } else if (sig == centralHeaderSignature) {
            // Stepping back lets the next loop read this same signature and handle the first
            // central record like the others.
            device->seek(device->pos() - 4);
            central = true;
        } else {
            slide(device);
        }
    }

    int matched = 0;
    while (central && readSignature(device, sig)) {
        if (sig == centralHeaderSignature) {
            // The n-th central record belongs to the n-th entry, whatever its name; a surplus
            // central record raises.
            if (matched >= d->entries.count())
                raiseIndex();
            d->at(matched++)->loadCentralRecord(device);
        } else if (sig == endRecordSignature) {
            device->seek(device->pos() - 4);
            break;
        } else {
            slide(device);
        }
    }

    while (readSignature(device, sig)) {
        if (sig == endRecordSignature) {
            device->seek(device->pos() - 4);
            d->endRecord = readBounded(device, 22);
            // The last two of the 22 bytes, at offset 20, give the length of the comment that
            // follows.
            d->comment = QString::fromLocal8Bit(readBounded(device, readU16(d->endRecord, 20)));
            return;
        }
        slide(device);
    }
}

void CTBXZipFile::saveToStream(QIODevice* device)
{
    if (!d->headerData.isEmpty()) {
        QByteArray h(tbxHeaderTag, 4);
        appendU32(h, quint32(d->headerData.size()));
        device->write(h);
        device->write(d->headerData);
    }
    // Local records must be written before central ones, because saveLocalRecord notes the offset
    // that saveCentralRecord writes out. Offsets are device positions: on an empty device, 10
    // bytes of header data put the first record at 4 + 4 + 10 = 18.
    for (int i = 0; i < d->entries.count(); ++i) {
        d->at(i)->saveLocalRecord(device);
        d->at(i)->saveDataDescriptor(device);
    }
    const qint64 offset = device->pos();
    for (int i = 0; i < d->entries.count(); ++i)
        d->at(i)->saveCentralRecord(device);
    // Cut after encoding, because the 16-bit length field counts bytes, not characters.
    const QByteArray comment = d->comment.toLocal8Bit().left(0xFFFF);
    QByteArray end;
    appendU32(end, endRecordSignature);
    appendU16(end, 0);
    appendU16(end, 0);
    appendU16(end, quint16(d->entries.count()));
    appendU16(end, quint16(d->entries.count()));
    // Taken before the end record is written, so the difference is exactly the length of the
    // central records.
    appendU32(end, quint32(device->pos() - offset));
    appendU32(end, quint32(offset));
    appendU16(end, quint16(comment.size()));
    d->endRecord = end;
    device->write(end);
    device->write(comment);
}

ITBXZipPasswordEvent* CTBXZipFile::passwordEvent()
{
    return d->passwordEvent;
}

void CTBXZipFile::setPasswordEvent(ITBXZipPasswordEvent* event)
{
    d->passwordEvent = event;
}
