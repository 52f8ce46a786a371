/*
 * Declares the COM-style contracts between an archive, its entries and a password callback.
 * Callers work with entries by name or index, while the archive moves the same entries' headers
 * and bytes through a separate record interface, so record handling stays out of what an entry's
 * users see. Lifetime follows AddRef and Release; the destructors are protected and non-virtual,
 * so deleting through one of these pointers does not compile.
 */
#ifndef BASE_TBXZIPINTF_H
#define BASE_TBXZIPINTF_H

// Interfaces of the zip container: the archive, its entries, the records the
// archive reads and writes through, and the per-entry password callback.
// Getters that return an interface add a reference for the caller.

#include <QByteArray>
#include <QString>

#include "com/ComBase.h"

class QIODevice;
struct ITBXZipFile;

// Interface queries match on these values, not on the type names, so a changed digit makes a query
// for that interface fail at run time with no compile error.
inline constexpr IID IID_ITBXZipFile = {0x0C5D3108, 0xB7B9, 0x4FFE, {0xA2, 0x33, 0xAA, 0x19, 0xE6, 0xA5, 0xFC, 0xD0}};
inline constexpr IID IID_ITBXZipFileEntry = {
    0xF96F15DA, 0xC9CE, 0x4466, {0xB6, 0x4F, 0x06, 0xDE, 0x79, 0x64, 0x2F, 0x30}};
inline constexpr IID IID_ITBXZipPersistent = {
    0x5090E978, 0x509E, 0x43F6, {0x8C, 0x97, 0x32, 0xB9, 0xA4, 0x9B, 0x6E, 0x3B}};

struct ITBXZipFileEntry : IUnknown {
    virtual int externalAttributes() = 0;
    // Sizes are 32 bits wide, like the fields in the zip records, so the largest value is
    // 4294967295 bytes.
    virtual quint32 compressedSize() = 0;
    virtual quint32 crc32() = 0;
    // Inflated and decrypted; raises on a CRC-32 mismatch.
    virtual QByteArray data() = 0;
    // Counted in days; 0.0 means that the entry has no date.
    virtual double dateTime() = 0;
    virtual bool isEncrypted() = 0;
    virtual QString name() = 0;
    virtual ITBXZipFile* zipFile() = 0;
    virtual quint32 size() = 0;
    virtual void setExternalAttributes(int attributes) = 0;
    virtual void setData(const QByteArray& bytes) = 0;
    virtual void setDateTime(double days) = 0;
    virtual void loadFromFile(const QString& path) = 0;
    virtual void saveToFile(const QString& path) = 0;
    // Returns the compressed size.
    virtual qint64 loadFromStream(QIODevice* device) = 0;
    virtual void saveToStream(QIODevice* device) = 0;
    virtual void compressFile(const QString& path) = 0;
    virtual void decompressToFile(const QString& path) = 0;

protected:
    ~ITBXZipFileEntry() = default;
};

// How the archive reads and writes an entry's records at the device's position.
struct ITBXZipPersistent : IUnknown {
    virtual void loadCentralRecord(QIODevice* device) = 0;
    // In the zip format this block follows the entry's bytes and repeats the CRC and sizes, for
    // writers that did not know them when the local header went out.
    virtual void readDataDescriptor(QIODevice* device) = 0;
    virtual void loadLocalRecord(QIODevice* device) = 0;
    // The central record holds the offset of the local header, so that position has to be known
    // before this is written.
    virtual void saveCentralRecord(QIODevice* device) = 0;
    virtual void saveDataDescriptor(QIODevice* device) = 0;
    virtual void saveLocalRecord(QIODevice* device) = 0;

protected:
    ~ITBXZipPersistent() = default;
};

// Not reference counted by the archive.
struct ITBXZipPasswordEvent : IUnknown {
    // The handler answers by assigning to password. As no reference is held on it, the handler
    // must outlive its registration or be replaced through setPasswordEvent first.
    virtual void onPassword(ITBXZipFileEntry* entry, QString& password) = 0;

protected:
    ~ITBXZipPasswordEvent() = default;
};

struct ITBXZipFile : IUnknown {
    virtual int count() = 0;
    virtual QByteArray headerData() = 0;
    virtual QString comment() = 0;
    virtual ITBXZipFileEntry* entry(int index) = 0;
    virtual int compressionLevel() = 0;
    virtual QString password() = 0;
    virtual void setHeaderData(const QByteArray& data) = 0;
    virtual void setComment(const QString& comment) = 0;
    virtual void setCompressionLevel(int level) = 0;
    virtual void setPassword(const QString& password) = 0;
    virtual ITBXZipFileEntry* addEntry(const QString& name) = 0;
    virtual int addFolder(const QString& folder, const QString& baseFolder, const QString& mask, bool recursive) = 0;
    virtual ITBXZipFileEntry* addBuffer(const QString& name, const char* bytes, int size) = 0;
    virtual ITBXZipFileEntry* addFile(const QString& name, const QString& path) = 0;
    virtual ITBXZipFileEntry* addStream(const QString& name, QIODevice* device) = 0;
    virtual int indexOf(const QString& name) = 0;
    virtual void clear() = 0;
    virtual void remove(int index) = 0;
    virtual void extractAll(const QString& folder, const QString& mask) = 0;
    // The buffer belongs to the caller and needs room for count bytes.
    virtual void readEntry(const QString& name, char* buffer, int count) = 0;
    virtual void extractEntry(const QString& name, QIODevice* device) = 0;
    virtual void entryData(const QString& name, QByteArray& out) = 0;
    virtual void loadFromFile(const QString& path) = 0;
    virtual void saveToFile(const QString& path) = 0;
    virtual void loadFromStream(QIODevice* device) = 0;
    virtual void saveToStream(QIODevice* device) = 0;
    virtual ITBXZipPasswordEvent* passwordEvent() = 0;
    virtual void setPasswordEvent(ITBXZipPasswordEvent* event) = 0;

protected:
    ~ITBXZipFile() = default;
};

#endif
