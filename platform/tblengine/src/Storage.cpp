#include "Storage.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "AtomicFile.h"
#include "DataTableReader.h"
#include "Errors.h"
#include "HandleDatabase.h"
#include "Model.h"
#include "ModelReader.h"
#include "ModelWriter.h"
#include "StorageSql.h"
#include "tblengine/TBLCodes.h"

namespace tblengine {

namespace {

// Reads bytes from to to of the file into place: "", or why not.
QString readSpan(int fd, unsigned char* bytes, qint64 from, qint64 to)
{
    while (from < to) {
        const ssize_t n = ::pread(fd, bytes + from, size_t(to - from), off_t(from));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        if (n == 0)
            return QStringLiteral("the file ended before its size");
        from += n;
    }
    return QString();
}

// Reads the file after its header: a large file's second half on a thread of
// its own where the process has a core for it, since putting fresh memory
// under the bytes costs as much as their copy and splits as well.
QString readRest(int fd, unsigned char* bytes, qint64 size)
{
    constexpr qint64 header = 100;
    constexpr qint64 large = qint64(8) << 20;
    if (size < large || usableCores() < 2)
        return readSpan(fd, bytes, header, size);
    const qint64 half = size / 2;
    QString second;
    std::thread reader;
    try {
        reader = std::thread([&] { second = readSpan(fd, bytes, half, size); });
    } catch (const std::system_error&) {
        return readSpan(fd, bytes, header, size);
    }
    const QString first = readSpan(fd, bytes, header, half);
    reader.join();
    return first.isEmpty() ? second : first;
}

} // namespace

// SQLite builds the database straight in the temporary that then takes the
// target's place: the pages are written once, and the file has no name until
// it is complete.
void saveModelFile(Model* model, const QString& fileName)
{
    AtomicFile file(fileName);
    {
        HandleDatabase database(file.handle());
        if (!database.db())
            file.fail(QStringLiteral("cannot open a database on it"));
        try {
            writeModel(database.db(), model, model->storageRows());
        } catch (...) {
            if (database.lastError())
                file.fail(database.lastError());
            throw;
        }
    }
    file.commit();
}

int loadModelFile(Model* model, const QString& fileName, int* storedKind)
{
    QFile file(fileName);
    if (!QFileInfo::exists(fileName))
        return tbl::FileMissing;
    if (!file.open(QIODevice::ReadOnly))
        fail(msg("Cannot read file [%1]: %2", fileName, file.errorString()));
    const QString notOurs = msg("File [%1] is not a table-engine database", fileName);
    static const char header[] = "SQLite format 3";
    const QByteArray head = file.read(100);
    if (head.size() < 100 || std::memcmp(head.constData(), header, sizeof header) != 0)
        fail(notOurs);

    // The whole file is read with one call and opened as a database in memory
    // (read-only, its pages used where they lie): nothing is copied page by
    // page, and no other program's change to the file can reach the reader.
    const qint64 size = file.size();
    unsigned char* bytes = size > 0 ? static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(size))) : nullptr;
    if (!bytes)
        fail(msg("Cannot read file [%1]: %2", fileName, QStringLiteral("out of memory")));
    std::memcpy(bytes, head.constData(), 100);
    const QString readError = readRest(file.handle(), bytes, size);
    file.close();
    SqlDatabase db;
    if (!readError.isEmpty() || sqlite3_open_v2(":memory:", &db.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_free(bytes);
        fail(msg("Cannot read file [%1]: %2", fileName, !readError.isEmpty() ? readError : QStringLiteral("out of memory")));
    }
    // The database owns the bytes from here on, even when this fails.
    if (sqlite3_deserialize(db.db, "main", bytes, size, size, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY)
        != SQLITE_OK)
        fail(notOurs);
    sqlite3_exec(db.db, "PRAGMA mmap_size=1099511627776", nullptr, nullptr, nullptr);

    LoadedDatabases loaded;
    try {
        readModel(model, db.db, FileImage{bytes, size}, loaded, storedKind);
    } catch (const LoadError& e) {
        switch (e.kind) {
        case LoadError::NotOurs: fail(notOurs);
        case LoadError::Newer:
            fail(msg("File [%1] was written by a newer table engine (format %2)", fileName, e.detail));
        case LoadError::Damaged: fail(msg("File [%1] is damaged: %2", fileName, e.detail));
        }
    }
    model->replaceDatabases(loaded.dbs);
    loaded.dbs.clear();
    return tbl::Loaded;
}

} // namespace tblengine
