/*
 * Forwards opening, writing and committing to a TBXAtomicFile and turns each false return into a
 * TBLException that carries the file's name and the system's text for the error code.
 */
#include "AtomicFile.h"

#include "Storage.h"
#include "TBXAtomicFile.h"
#include "TBXException.h"

#include <cstring>

namespace tblengine {

struct AtomicFile::Private {
    explicit Private(const QString& name) : file(name) {}
    TBXAtomicFile file;
};

AtomicFile::AtomicFile(const QString& fileName) : d(new Private(fileName))
{
    if (!d->file.open())
        fail(d->file.error());
}

AtomicFile::~AtomicFile() = default;

int AtomicFile::handle() const
{
    return d->file.handle();
}

void AtomicFile::write(const QByteArray& bytes)
{
    if (!d->file.write(bytes))
        fail(d->file.error());
}

void AtomicFile::commit()
{
    if (!d->file.commit())
        fail(d->file.error());
}

void AtomicFile::fail(int err) const
{
    fail(QString::fromLocal8Bit(std::strerror(err)));
}

void AtomicFile::fail(const QString& reason) const
{
    throw TBLException(tblTr("Cannot write file [%1]: %2").arg(d->file.fileName(), reason), -1);
}

// If write raises, commit is skipped and the file object is destroyed uncommitted, so the target
// keeps its old content.
void writeFileAtomically(const QString& fileName, const QByteArray& bytes)
{
    AtomicFile file(fileName);
    file.write(bytes);
    file.commit();
}

} // namespace tblengine
