#ifndef BASE_TBXZIPFILE_H
#define BASE_TBXZIPFILE_H

#include "GInterfaceObject.h"
#include "TBXZipIntf.h"

#include <memory>

class CTBXZipFilePrivate;

// An in-memory zip archive (no ZIP64, spanning or directory encryption) with an
// optional "TBX " header, a comment and a traditional-encryption password.
class CTBXZipFile : public GInterfaceObject, public ITBXZipFile
{
public:
    CTBXZipFile();
    ~CTBXZipFile() override;

    HRESULT queryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    int count() override;
    QByteArray headerData() override;
    QString comment() override;
    ITBXZipFileEntry* entry(int index) override;
    int compressionLevel() override;
    QString password() override;
    void setHeaderData(const QByteArray& data) override;
    void setComment(const QString& comment) override;
    void setCompressionLevel(int level) override;
    void setPassword(const QString& password) override;
    ITBXZipFileEntry* addEntry(const QString& name) override;
    int addFolder(const QString& folder, const QString& baseFolder, const QString& mask, bool recursive) override;
    ITBXZipFileEntry* addBuffer(const QString& name, const char* bytes, int size) override;
    ITBXZipFileEntry* addFile(const QString& name, const QString& path) override;
    ITBXZipFileEntry* addStream(const QString& name, QIODevice* device) override;
    int indexOf(const QString& name) override;
    void clear() override;
    void remove(int index) override;
    // Entries whose names would lead outside the folder are not written.
    void extractAll(const QString& folder, const QString& mask) override;
    void readEntry(const QString& name, char* buffer, int count) override;
    void extractEntry(const QString& name, QIODevice* device) override;
    void entryData(const QString& name, QByteArray& out) override;
    void loadFromFile(const QString& path) override;
    void saveToFile(const QString& path) override;
    void loadFromStream(QIODevice* device) override;
    void saveToStream(QIODevice* device) override;
    ITBXZipPasswordEvent* passwordEvent() override;
    void setPasswordEvent(ITBXZipPasswordEvent* event) override;

    // The archive's password as the password event leaves it for this entry.
    QString entryPassword(ITBXZipFileEntry* entry);
    // The 22-byte end record last read or written.
    QByteArray endRecord() const;

private:
    std::unique_ptr<CTBXZipFilePrivate> d;
};

#endif
