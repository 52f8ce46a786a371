#ifndef BASE_TBXATOMICFILE_H
#define BASE_TBXATOMICFILE_H

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

class TBXAtomicFilePrivate;

// A file replaced whole or not at all, the one way the program writes its files.
// The content goes into a temporary in the target's folder that has no name where
// the file system allows it; commit makes it durable and puts it in the target's
// place. A process killed while it writes leaves the old file and nothing beside
// it. Dropped before commit, the temporary goes and the target stays as it was.
class TBXAtomicFile
{
public:
    explicit TBXAtomicFile(const QString& fileName);
    ~TBXAtomicFile();
    TBXAtomicFile(const TBXAtomicFile&) = delete;
    TBXAtomicFile& operator=(const TBXAtomicFile&) = delete;

    // Refuses a target the user may not write. False with error() and errorString().
    bool open();
    bool isOpen() const;
    QString fileName() const;

    // The temporary's descriptor, open for reading and writing, or -1.
    int handle() const;
    // A name under which the temporary opens again, for writers that only take a
    // file name; valid until commit or cancel.
    QString temporaryName() const;

    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes);
    // Durable and in the target's place; the handle is closed.
    bool commit();
    void cancel();

    // The system's error number of the first failure, 0 when none.
    int error() const;
    QString errorString() const;

    // Removes what writers of fileName killed in the instant before their
    // rename left behind; commit does this for its own target.
    static void removeLeftovers(const QString& fileName);

private:
    std::unique_ptr<TBXAtomicFilePrivate> d;
};

// The whole of bytes as fileName; false with the reason in errorString.
bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* errorString = nullptr);
// What write puts on the device (open for writing on the temporary) as fileName,
// when write answers true.
bool writeFileAtomically(const QString& fileName, const std::function<bool(QIODevice*)>& write,
                         QString* errorString = nullptr);

#endif
