#ifndef BASE_TBXZIPFILEENTRY_H
#define BASE_TBXZIPFILEENTRY_H

#include "GInterfaceObject.h"
#include "TBXZipIntf.h"

#include <memory>

class CTBXZipFile;
class CTBXZipFileEntryPrivate;

// One member of an archive: its records, name and stored (compressed, possibly
// encrypted) bytes. Every length read from a device is checked against what the
// device still holds; a short device raises "Compressed data errors".
class CTBXZipFileEntry : public GInterfaceObject, public ITBXZipFileEntry, public ITBXZipPersistent
{
public:
    // A name's '\' become '/' and a drive prefix is dropped. Without a date
    // (0.0) or outside 1980-2107 the MS-DOS date-time is 0.
    CTBXZipFileEntry(CTBXZipFile* owner, const QString& name, int attributes, double dateTime);
    ~CTBXZipFileEntry() override;

    static QString normalizedName(const QString& name);

    HRESULT queryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    int externalAttributes() override;
    quint32 compressedSize() override;
    quint32 crc32() override;
    QByteArray data() override;
    double dateTime() override;
    bool isEncrypted() override;
    QString name() override;
    ITBXZipFile* zipFile() override;
    quint32 size() override;
    void setExternalAttributes(int attributes) override;
    void setData(const QByteArray& bytes) override;
    void setDateTime(double days) override;
    void loadFromFile(const QString& path) override;
    void saveToFile(const QString& path) override;
    qint64 loadFromStream(QIODevice* device) override;
    void saveToStream(QIODevice* device) override;
    void compressFile(const QString& path) override;
    void decompressToFile(const QString& path) override;

    void loadCentralRecord(QIODevice* device) override;
    void readDataDescriptor(QIODevice* device) override;
    void loadLocalRecord(QIODevice* device) override;
    void saveCentralRecord(QIODevice* device) override;
    void saveDataDescriptor(QIODevice* device) override;
    void saveLocalRecord(QIODevice* device) override;

    int compressionMethod() const;
    int flags() const;
    int compressionLevel() const;
    QByteArray storedBytes() const;
    QByteArray extraField() const;
    QString comment() const;

private:
    friend class CTBXZipFileEntryPrivate;
    std::unique_ptr<CTBXZipFileEntryPrivate> d;
};

#endif
