#ifndef TBLENGINE_ATOMICFILE_H
#define TBLENGINE_ATOMICFILE_H

#include <QByteArray>
#include <QString>

#include <memory>

namespace tblengine {

// The engine's face of the program's atomic file (TBXAtomicFile): a file replaced whole
// or not at all. The new content goes into a temporary
// file in the target's folder, without a name where the file system has
// unnamed files, so that a process killed while it writes leaves nothing
// behind; commit makes it durable and puts it in the target's place. Dropped
// before commit, it removes the temporary and leaves the target as it was.
// Every failure raises "Cannot write file [name]: reason".
class AtomicFile
{
public:
    explicit AtomicFile(const QString& fileName);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The temporary's descriptor, open for reading and writing.
    int handle() const;

    void write(const QByteArray& bytes);
    void commit();

    // Raises the error with the system's reason for err.
    [[noreturn]] void fail(int err) const;
    [[noreturn]] void fail(const QString& reason) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tblengine

#endif
