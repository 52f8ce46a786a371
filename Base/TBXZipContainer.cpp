/*
 * Wraps a device's whole content as a single zip entry and unwraps it again in place, on the same
 * device. Packing and unpacking read everything into memory before they rewrite the device from
 * its start, and they report any exception as false. Archives and entries are reference counted:
 * ZipRef releases the archive, while entries are released by hand on each path.
 */
#include "TBXZipContainer.h"

#include "TBXZipFile.h"
#include "TBXZipRecords.h"
#include "TBXXmlBounds.h"

#include <QIODevice>

#include <cstring>

using namespace tbxzip;

namespace {

// Releases the archive when the helper leaves, by return or exception.
struct ZipRef {
    ITBXZipFile* p = nullptr;
    ~ZipRef()
    {
        if (p)
            p->Release();
    }
};

} // namespace

QString packedEntryName()
{
    return QStringLiteral("=^0^=");
}

// Looks from the device's current position and leaves it moved, so the caller must seek before
// reading the content.
bool isZipPacked(QIODevice* device)
{
    try {
        const QByteArray head = device->read(4);
        if (head.size() < 4)
            return false;
        if (readU32(head, 0) == localHeaderSignature)
            return true;
        if (head == "TBX ") {
            const QByteArray len = device->read(4);
            // After the "TBX " mark comes a 4-byte length and that many bytes to skip. With a
            // length of 10, the zip signature is expected 18 bytes from where reading began.
            if (len.size() < 4 || !device->seek(device->pos() + qint64(readU32(len, 0))))
                return false;
            const QByteArray sig = device->read(4);
            return sig.size() == 4 && readU32(sig, 0) == localHeaderSignature;
        }
        // Both taken as text up to a zero byte, so a signature behind one is not seen.
        const QByteArray window = head + device->read(64);
        // The window is at most 68 bytes, and the signature must lie wholly inside it.
        const QByteArray text(window.constData(), int(qstrnlen(window.constData(), uint(window.size()))));
        return text.contains("PK\x03\x04");
    } catch (...) {
        return false;
    }
}

// The reference taken here passes to the caller, who must Release it. If setting the password
// throws, it is dropped first so the archive does not leak.
ITBXZipFile* createZipFile(const QString& password)
{
    auto* zip = new CTBXZipFile;
    zip->AddRef();
    try {
        zip->setPassword(password);
    } catch (...) {
        zip->Release();
        throw;
    }
    return zip;
}

ITBXZipFile* openZipFile(QIODevice* device, const QString& password)
{
    ITBXZipFile* zip = createZipFile(password);
    try {
        zip->loadFromStream(device);
    } catch (...) {
        zip->Release();
        throw;
    }
    return zip;
}

bool unpackFromZip(QIODevice* device, const QString& password)
{
    ZipRef zip;
    try {
        device->seek(0);
        zip.p = openZipFile(device, password);
        // Takes the first entry whatever its name, so packedEntryName is not checked.
        ITBXZipFileEntry* entry = zip.p->entry(0);
        if (!entry)
            return false;
        // What is unpacked is a text for QDom: no more is inflated than it may take.
        if (entry->size() > quint32(tbx::maxXmlBytes)) {
            entry->Release();
            return false;
        }
        QByteArray data;
        try {
            data = entry->data();
        } catch (...) {
            entry->Release();
            throw;
        }
        entry->Release();
        // Nothing is written here until the data is fully unpacked, so a wrong password or a
        // damaged archive that throws earlier reaches no write.
        device->reset();
        return device->write(data) == data.size();
    } catch (...) {
        return false;
    }
}

bool packToZip(QIODevice* device, const QString& password)
{
    ZipRef zip;
    try {
        zip.p = createZipFile(password);
        device->seek(0);
        // The content must be read before saveToStream, which writes over the same device. An
        // empty device is packed as an empty entry.
        const QByteArray content = device->size() > 0 ? device->readAll() : QByteArray();
        ITBXZipFileEntry* entry = zip.p->addEntry(packedEntryName());
        try {
            entry->setData(content);
        } catch (...) {
            entry->Release();
            throw;
        }
        // ZipRef covers only the archive, so the entry's own reference is given back here and in
        // the handler above.
        entry->Release();
        device->reset();
        zip.p->saveToStream(device);
        return true;
    } catch (...) {
        return false;
    }
}
