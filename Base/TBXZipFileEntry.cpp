/*
 * Holds one zip entry as its stored bytes, packed and possibly encrypted, together with its local
 * and central records. New content has its CRC and size noted, is deflated where the method asks
 * for it, then encrypted; reading undoes these steps and compares the CRC. The local record leads
 * and is copied into the central one. Because the stored form is kept, a loaded entry can be saved
 * again without its password. The archive drives record loading and saving, local part first,
 * central part last.
 */
#include "TBXZipFileEntry.h"

#include "TBXConvert.h"
#include "TBXAtomicFile.h"
#include "TBXException.h"
#include "TBXZipCodec.h"
#include "TBXZipCrypt.h"
#include "TBXZipFile.h"
#include "TBXZipRecords.h"

#include <QBuffer>
#include <QFile>
#include <QtDebug>

using namespace tbxzip;

namespace {

// The largest entry inflated in memory: above any template or result-page file written,
// far below what a byte array or the machine can hold.
constexpr qint64 maxInflatedSize = qint64(256) << 20;
// Deflate never expands more than 1032 to 1.
constexpr qint64 maxDeflateRatio = 1032;

[[noreturn]] void raiseUnknownMethod(int method)
{
    TBXException::raiseFmtInt(tbxTr("Unknown compression method %d"), method, -1);
}

[[noreturn]] void raiseWrongPassword()
{
    TBXException::raise(tbxTr("Incorrect extraction password"), -1);
}

} // namespace

class CTBXZipFileEntryPrivate
{
public:
    // Handed to the archive's password event, so that it can tell which entry is asking.
    CTBXZipFileEntry* q;
    // A plain pointer without a reference, and possibly null; it is valid just as long as the
    // archive lives.
    CTBXZipFile* zip;
    QString name;
    LocalRecord local;
    CentralRecord central;
    // One field serves both records: the central record's version replaces the local one on
    // loading, and saving writes it to both.
    QByteArray extra;
    QString comment;
    // The bytes exactly as they stand in the archive, including the 12-byte encryption header if
    // there is one.
    QByteArray stored;
    int level;

    // The password for storing. Decoding asks entryPassword instead, which gives the event its
    // say.
    QString archivePassword() const { return zip ? zip->password() : QString(); }
    bool encrypted() const { return local.flags & 1; }
    // Bit 3 entries prove the password with their time, others with their CRC.
    quint32 checkValue() const { return local.flags & 8 ? quint32(local.time) << 16 : local.crc; }

    void syncCentral()
    {
        // Overwrites all fields the two records share. Attributes, comment length and record
        // offset lie outside them and survive. Changes to the local record reach the central one
        // through this call.
        central.fields = local;
        central.fields.extraLength = quint16(qMin(extra.size(), 0xFFFF));
    }

    // The given bytes (raw deflate for method 8) become the stored bytes,
    // encrypted when the archive has a password.
    void store(const QByteArray& bytes)
    {
        const QString password = archivePassword();
        // Bit 0 follows the password at the moment of storing: flags 8 become 9 with a password,
        // and 9 go back to 8 without. The other bits are kept.
        local.flags = quint16(password.isEmpty() ? local.flags & ~1 : local.flags | 1);
        if (password.isEmpty()) {
            stored = bytes;
        } else {
            QBuffer target(&stored);
            stored.clear();
            target.open(QIODevice::WriteOnly);
            // The stream writes its header at once, so the target must be open by now, and the CRC
            // must already be set because checkValue may use it.
            TBXZipEncryptStream crypt(&target, checkValue(), password);
            if (crypt.write(bytes) != bytes.size())
                TBXException::raise(tbxTr("Compressed data errors"), -1);
        }
        // Includes the encryption header: 100 packed bytes are recorded as 112 when encrypted.
        local.compressedSize = quint32(stored.size());
        syncCentral();
    }

    void compressInto(const QByteArray& plain)
    {
        // CRC and size describe the plain data and are set before store, whose encryption header
        // may depend on the CRC. Packing comes before encryption because encrypted bytes hardly
        // compress.
        local.crc = crc32OfBytes(plain);
        local.uncompressedSize = quint32(plain.size());
        QByteArray packed;
        if (!deflateRawData(plain, packed))
            TBXException::raise(tbxTr("Compressed data errors"), -1);
        store(packed);
    }

    // The stored bytes without their encryption.
    QByteArray plainStored()
    {
        if (!encrypted())
            return stored;
        QString password = zip ? zip->entryPassword(q) : QString();
        // An encrypted entry without a password is reported like one with a wrong password.
        if (password.isEmpty())
            raiseWrongPassword();
        QBuffer source(&stored);
        source.open(QIODevice::ReadOnly);
        TBXZipDecryptStream crypt(&source, checkValue(), password);
        if (!crypt.verifyHeader())
            raiseWrongPassword();
        // verifyHeader has moved past the header, so this returns the data alone.
        return crypt.readAll();
    }

    // Inflated data, at most the recorded size; empty when the count differs.
    QByteArray inflated(const QByteArray& raw)
    {
        qDebug("Base/TBXZipFile decompressZLibData: %lld bytes", qlonglong(raw.size()));
        // The recorded size is the archive's word only: bounded by what the stored bytes
        // can hold before any memory is taken for it.
        const qint64 stated = local.uncompressedSize;
        // Ten stored bytes allow at most 10 * 1032 + 64 = 10384 bytes; the fixed 64 leaves room
        // for very short input. Independently of that, anything above 256 MiB is refused.
        if (stated > maxInflatedSize || stated > qint64(raw.size()) * maxDeflateRatio + 64)
            TBXException::raise(tbxTr("Compressed data errors"), -1);
        QByteArray out;
        inflateRawData(raw, local.uncompressedSize, out);
        return out.size() == qint64(local.uncompressedSize) ? out : QByteArray();
    }

    // Works from the stored bytes on each call and caches nothing. With checkCrc set, a wrong
    // inflated length shows up as a CRC error, because inflated() then returns nothing, unless the
    // recorded CRC is that of empty data.
    QByteArray decoded(bool checkCrc)
    {
        QByteArray out;
        switch (local.method) {
        case 0:
            out = plainStored();
            break;
        case 8:
            out = inflated(plainStored());
            break;
        case 12:
            // Not decoded, so there is nothing to check either.
            return QByteArray();
        default:
            raiseUnknownMethod(local.method);
        }
        // Encrypted entries too: a wrong password can pass the one-byte check.
        if (checkCrc && crc32OfBytes(out) != local.crc)
            TBXException::raiseFmtStr(tbxTr("File %s CRC32 check error"), name, -1);
        return out;
    }
};

// The name is normalised before its length is taken, and the length counts encoded bytes, not
// characters. The central record is synchronised last, so that both records start out equal.
// Without an owner the level is 2 and no password applies.
CTBXZipFileEntry::CTBXZipFileEntry(CTBXZipFile* owner, const QString& name, int attributes, double dateTime)
    : d(new CTBXZipFileEntryPrivate)
{
    d->q = this;
    d->zip = owner;
    d->name = normalizedName(name);
    d->level = owner ? owner->compressionLevel() : 2;
    d->local.setDosDateTime(floatToDosDateTime(dateTime));
    d->local.nameLength = quint16(qMin(d->name.toLocal8Bit().size(), 0xFFFF));
    d->central.externalAttributes = quint32(attributes);
    d->syncCentral();
}

CTBXZipFileEntry::~CTBXZipFileEntry() = default;

// "C:\dir\a" becomes "/dir/a" and "C:a" becomes "a". Names read from an archive do not pass
// through here and keep their recorded form.
QString CTBXZipFileEntry::normalizedName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "C:/dir/a" keeps its rooted part; extraction keeps such names inside the target.
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':') && n.at(0).isLetter())
        n.remove(0, 2);
    return n;
}

// Each interface is a different base of the object, so the cast decides which address the caller
// gets; the reference is taken on the caller's behalf.
HRESULT CTBXZipFileEntry::queryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_ITBXZipFileEntry)) {
        AddRef();
        *out = static_cast<ITBXZipFileEntry*>(this);
        return S_OK;
    }
    if (out && IsEqualGUID(iid, IID_ITBXZipPersistent)) {
        AddRef();
        *out = static_cast<ITBXZipPersistent*>(this);
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

HRESULT CTBXZipFileEntry::QueryInterface(REFIID iid, void** out)
{
    return GInterfaceObject::QueryInterface(iid, out);
}

ULONG CTBXZipFileEntry::AddRef()
{
    return GInterfaceObject::AddRef();
}

ULONG CTBXZipFileEntry::Release()
{
    return GInterfaceObject::Release();
}

int CTBXZipFileEntry::externalAttributes()
{
    return int(d->central.externalAttributes);
}

// For an encrypted entry this counts the 12 header bytes as well.
quint32 CTBXZipFileEntry::compressedSize()
{
    return d->local.compressedSize;
}

quint32 CTBXZipFileEntry::crc32()
{
    return d->local.crc;
}

// Raises on a wrong password, an unknown method or a CRC mismatch; method 12 gives empty data.
QByteArray CTBXZipFileEntry::data()
{
    return d->decoded(true);
}

// The DOS format counts in steps of two seconds, so a time set earlier may not come back exactly.
double CTBXZipFileEntry::dateTime()
{
    return dosDateTimeToFloat(d->local.dosDateTime());
}

bool CTBXZipFileEntry::isEncrypted()
{
    return d->encrypted();
}

QString CTBXZipFileEntry::name()
{
    return d->name;
}

ITBXZipFile* CTBXZipFileEntry::zipFile()
{
    if (!d->zip)
        return nullptr;
    // The caller has to release the archive it is given.
    d->zip->AddRef();
    return d->zip;
}

quint32 CTBXZipFileEntry::size()
{
    return d->local.uncompressedSize;
}

void CTBXZipFileEntry::setExternalAttributes(int attributes)
{
    // Kept in the central record alone, which is why syncCentral leaves it untouched.
    d->central.externalAttributes = quint32(attributes);
}

void CTBXZipFileEntry::setData(const QByteArray& bytes)
{
    switch (d->local.method) {
    case 0:
        // Both values must be in place before store, which may derive the encryption header from
        // the CRC and then copies the record to the central one.
        d->local.crc = crc32OfBytes(bytes);
        d->local.uncompressedSize = quint32(bytes.size());
        d->store(bytes);
        break;
    case 8:
        d->compressInto(bytes);
        break;
    case 12:
        d->local.crc = crc32OfBytes(bytes);
        d->local.uncompressedSize = quint32(bytes.size());
        d->local.compressedSize = quint32(d->stored.size());
        d->syncCentral();
        break;
    default:
        raiseUnknownMethod(d->local.method);
    }
}

// The central record follows when the local one is saved. If flag bit 3 is set on an encrypted
// entry, the time is part of the password check, so set it before storing data.
void CTBXZipFileEntry::setDateTime(double days)
{
    d->local.setDosDateTime(floatToDosDateTime(days));
}

void CTBXZipFileEntry::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        TBXException::raise(tbxTr("Compressed data errors"), -1);
    loadFromStream(&file);
}

void CTBXZipFileEntry::saveToFile(const QString& path)
{
    // Decoded first, so a failing entry leaves no half-written file.
    const QByteArray bytes = d->decoded(true);
    QFile file(path);
    // An existing file is truncated and rewritten in place.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        TBXException::raise(tbxTr("Extracting data to a file error"), -1);
}

qint64 CTBXZipFileEntry::loadFromStream(QIODevice* device)
{
    // The whole content from position 0, for its size, CRC and data alike.
    device->seek(0);
    const QByteArray plain = device->readAll();
    if (d->local.method == 8) {
        d->compressInto(plain);
    } else {
        d->local.crc = crc32OfBytes(plain);
        d->local.uncompressedSize = quint32(plain.size());
        d->store(plain);
    }
    return d->local.compressedSize;
}

void CTBXZipFileEntry::saveToStream(QIODevice* device)
{
    const QByteArray bytes = d->decoded(true);
    // An empty entry writes nothing and succeeds; a short write raises.
    if (!bytes.isEmpty() && device->write(bytes) != bytes.size())
        TBXException::raise(tbxTr("Extracting data to a file error"), -1);
}

void CTBXZipFileEntry::compressFile(const QString& path)
{
    // Checked before the file is opened, so a refused call leaves the entry as it was. The
    // archive's password counts here, not the entry's own flag.
    if (d->local.method != 8 || !d->archivePassword().isEmpty())
        TBXException::raise(tbxTr("Algorithm can only be the ZLIB, and can not beencrypted, and is mainly used "
                                  "for the compression of largefiles, and save memory"),
                            -1);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        TBXException::raise(tbxTr("Compressed data errors"), -1);
    // The file is read into memory whole before it is packed.
    d->compressInto(file.readAll());
}

void CTBXZipFileEntry::decompressToFile(const QString& path)
{
    // Encrypted entries are refused, so the stored bytes can go straight to the inflater without a
    // password.
    if (d->local.method != 8 || d->encrypted())
        TBXException::raise(tbxTr("Decompress algorithm only is the ZLIB and can notbe encrypted, and is mainly "
                                  "used for the compression of large files, and save memory"),
                            -1);
    const QByteArray bytes = d->inflated(d->stored);
    if (!writeFileAtomically(path, bytes))
        TBXException::raise(tbxTr("Extracting data to a file error"), -1);
}

void CTBXZipFileEntry::loadCentralRecord(QIODevice* device)
{
    // The central record is parsed with its signature, which the caller has already read; the
    // local record is parsed without it.
    device->seek(device->pos() - 4);
    CentralRecord c;
    c.parse(readBounded(device, CentralRecord::byteSize));
    // Sizes only in a descriptor, or records that disagree, would hand out
    // wrong or empty data as if it were the entry's.
    if (c.fields.crc != d->local.crc || c.fields.compressedSize != d->local.compressedSize
        || c.fields.uncompressedSize != d->local.uncompressedSize)
        TBXException::raise(tbxTr("Compressed data errors"), -1);
    d->central = c;
    // Name, extra field and comment follow in the order of their lengths in the record; name and
    // extra field replace those of the local record.
    d->name = QString::fromLocal8Bit(readBounded(device, c.fields.nameLength));
    d->extra = readBounded(device, c.fields.extraLength);
    d->comment = QString::fromLocal8Bit(readBounded(device, c.commentLength));
}

void CTBXZipFileEntry::readDataDescriptor(QIODevice* device)
{
    if (!(d->local.flags & 8))
        return;
    const qint64 start = device->pos();
    // A descriptor takes 16 bytes: signature, CRC and two sizes. Its values are passed over, not
    // taken in. If something else stands here, the position goes back and the archive's scan goes
    // on from there.
    const QByteArray bytes = device->read(16);
    if (bytes.size() < 16 || readU32(bytes, 0) != dataDescriptorSignature)
        device->seek(start);
}

void CTBXZipFileEntry::loadLocalRecord(QIODevice* device)
{
    LocalRecord l;
    // The device stands just behind the signature. Name, extra field and data have to be read in
    // this order, each with the length from the record.
    l.parse(readBounded(device, LocalRecord::byteSize));
    const QByteArray name = readBounded(device, l.nameLength);
    const QByteArray extra = readBounded(device, l.extraLength);
    d->stored = readBounded(device, l.compressedSize);
    d->local = l;
    d->name = QString::fromLocal8Bit(name);
    d->extra = extra;
    // Comments stand in the central record, so an old one must not outlive this load.
    d->comment.clear();
    d->level = l.method == 8 ? levelFromFlags(l.flags) : 4;
    d->syncCentral();
}

void CTBXZipFileEntry::saveCentralRecord(QIODevice* device)
{
    // Name and comment lengths are taken from the encoded, cut text, so they match the bytes that
    // follow. The extra field's length and the record offset come from saveLocalRecord, which has
    // to run first.
    const QByteArray name = d->name.toLocal8Bit().left(0xFFFF);
    const QByteArray comment = d->comment.toLocal8Bit().left(0xFFFF);
    d->central.fields.nameLength = quint16(name.size());
    d->central.commentLength = quint16(comment.size());
    device->write(d->central.bytes());
    device->write(name);
    device->write(d->extra.left(0xFFFF));
    device->write(comment);
}

void CTBXZipFileEntry::saveDataDescriptor(QIODevice* device)
{
    // Written for deflated entries with bit 3, in the 16-byte form readDataDescriptor recognises.
    if (d->local.method != 8 || !(d->local.flags & 8))
        return;
    QByteArray b;
    appendU32(b, dataDescriptorSignature);
    appendU32(b, d->local.crc);
    appendU32(b, d->local.compressedSize);
    appendU32(b, d->local.uncompressedSize);
    device->write(b);
}

void CTBXZipFileEntry::saveLocalRecord(QIODevice* device)
{
    const QByteArray name = d->name.toLocal8Bit().left(0xFFFF);
    d->local.nameLength = quint16(name.size());
    d->local.extraLength = quint16(qMin(d->extra.size(), 0xFFFF));
    d->syncCentral();
    // Taken before the first byte is written, so that it points at the signature.
    d->central.localHeaderOffset = quint32(device->pos());
    QByteArray b;
    appendU32(b, localHeaderSignature);
    b.append(d->local.bytes());
    b.append(name);
    b.append(d->extra.left(0xFFFF));
    device->write(b);
    // Written as held, with no new packing or encryption.
    device->write(d->stored);
}

int CTBXZipFileEntry::compressionMethod() const
{
    return d->local.method;
}

int CTBXZipFileEntry::flags() const
{
    return d->local.flags;
}

int CTBXZipFileEntry::compressionLevel() const
{
    return d->level;
}

// Still packed, and still encrypted if the entry is; data() gives the content.
QByteArray CTBXZipFileEntry::storedBytes() const
{
    return d->stored;
}

QByteArray CTBXZipFileEntry::extraField() const
{
    return d->extra;
}

QString CTBXZipFileEntry::comment() const
{
    return d->comment;
}
