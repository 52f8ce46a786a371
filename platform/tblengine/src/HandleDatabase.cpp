/*
 * Lets SQLite keep a main database in a descriptor that is already open, through a small VFS made
 * for each object. The constructor registers the VFS and opens the database under the VFS's own
 * name; open recognises that name and ties the file to the object's context, so that reads,
 * writes, truncation and size queries work on the descriptor. When one of these fails, its errno
 * stays in the context for lastError.
 */
#include "HandleDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tblengine {

namespace {

struct Context {
    int fd;
    int lastError = 0;
};

// The main database file: plain reads and writes at offsets of the descriptor.
struct HandleFile {
    // Must stay first: SQLite passes pointers to this base, and contextOf casts them back to the
    // whole struct.
    sqlite3_file base;
    Context* context;
};

Context* contextOf(sqlite3_file* f)
{
    return reinterpret_cast<HandleFile*>(f)->context;
}

// Leaves the descriptor open, since it belongs to the caller.
int fileClose(sqlite3_file*)
{
    return SQLITE_OK;
}

int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    Context* c = contextOf(f);
    char* p = static_cast<char*>(buffer);
    int got = 0;
    // pread may return fewer bytes than asked, so the loop goes on from got; 0 means the end of
    // the file. For 100 bytes at offset 4050 of a 4096-byte file, got stops at 46 and the other 54
    // bytes are zeroed below.
    while (got < amount) {
        const ssize_t n = ::pread(c->fd, p + got, size_t(amount - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            c->lastError = errno;
            return SQLITE_IOERR_READ;
        }
        if (n == 0)
            break;
        got += int(n);
    }
    if (got < amount) {
        // SQLite expects the rest zeroed past the end of the file.
        std::memset(p + got, 0, size_t(amount - got));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    Context* c = contextOf(f);
    const char* p = static_cast<const char*>(buffer);
    int done = 0;
    while (done < amount) {
        const ssize_t n = ::pwrite(c->fd, p + done, size_t(amount - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that stores nothing and reports no error counts as a full disk, which keeps the
        // loop from spinning.
        if (n <= 0) {
            c->lastError = n < 0 ? errno : ENOSPC;
            return c->lastError == ENOSPC || c->lastError == EFBIG ? SQLITE_FULL : SQLITE_IOERR_WRITE;
        }
        done += int(n);
    }
    return SQLITE_OK;
}

int fileTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    Context* c = contextOf(f);
    if (::ftruncate(c->fd, off_t(size)) != 0) {
        c->lastError = errno;
        return SQLITE_IOERR_TRUNCATE;
    }
    return SQLITE_OK;
}

// The owner makes the file durable once, when it is complete.
int fileSync(sqlite3_file*, int)
{
    return SQLITE_OK;
}

int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    Context* c = contextOf(f);
    struct stat st;
    if (::fstat(c->fd, &st) != 0) {
        c->lastError = errno;
        return SQLITE_IOERR_FSTAT;
    }
    *size = st.st_size;
    return SQLITE_OK;
}

// Nobody else knows the file: locks have nothing to guard.
int fileLock(sqlite3_file*, int)
{
    return SQLITE_OK;
}

int fileCheckReservedLock(sqlite3_file*, int* reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}

int fileControl(sqlite3_file*, int, void*)
{
    return SQLITE_NOTFOUND;
}

int fileSectorSize(sqlite3_file*)
{
    return 4096;
}

int fileCharacteristics(sqlite3_file*)
{
    return 0;
}

// Version 1 tells SQLite to use the methods only up to fileCharacteristics, so the shared-memory
// and mapping entries may be null. fileLock serves for both locking and unlocking.
const sqlite3_io_methods handleMethods = {
    1, fileClose, fileRead, fileWrite, fileTruncate, fileSync, fileSize, fileLock, fileLock,
    fileCheckReservedLock, fileControl, fileSectorSize, fileCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

} // namespace

// Each database gets a VFS of its own, registered under a name of its own for
// its lifetime, whose main database file is the descriptor. Any other file
// SQLite asks for goes to the system's VFS.
struct HandleDatabase::Private {
    Context context;
    sqlite3_vfs vfs;
    char name[48];
    sqlite3* db = nullptr;
    bool registered = false;

    static Private* of(sqlite3_vfs* vfs) { return static_cast<Private*>(vfs->pAppData); }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        Private* self = of(vfs);
        // The name can be null for a temporary file, hence the test before strcmp.
        if (!(flags & SQLITE_OPEN_MAIN_DB) || !name || std::strcmp(name, self->name) != 0)
            return system()->xOpen(system(), name, file, flags, outFlags);
        auto* f = reinterpret_cast<HandleFile*>(file);
        f->base.pMethods = &handleMethods;
        f->context = &self->context;
        if (outFlags)
            *outFlags = flags;
        return SQLITE_OK;
    }

    // No file beside the database exists, and none needs deleting.
    static int remove(sqlite3_vfs*, const char*, int) { return SQLITE_OK; }
    // Reports every path as absent, so SQLite finds no leftover journal to roll back when it opens
    // the database.
    static int access(sqlite3_vfs*, const char*, int, int* result)
    {
        *result = 0;
        return SQLITE_OK;
    }
    // Keeps the name as it is: made into an absolute path, it would no longer equal self->name in
    // open.
    static int fullPathname(sqlite3_vfs*, const char* name, int size, char* out)
    {
        std::snprintf(out, size_t(size), "%s", name);
        return SQLITE_OK;
    }
    static void* dlOpen(sqlite3_vfs*, const char*) { return nullptr; }
    static void dlError(sqlite3_vfs*, int size, char* out) { std::snprintf(out, size_t(size), "no extensions"); }
    static void (*dlSym(sqlite3_vfs*, void*, const char*))(void) { return nullptr; }
    static void dlClose(sqlite3_vfs*, void*) {}
    // Randomness, sleep and the clock are the system's.
    static sqlite3_vfs* system() { return sqlite3_vfs_find(nullptr); }
    static int randomness(sqlite3_vfs*, int size, char* out) { return system()->xRandomness(system(), size, out); }
    static int sleep(sqlite3_vfs*, int microseconds) { return system()->xSleep(system(), microseconds); }
    static int currentTime(sqlite3_vfs*, double* now) { return system()->xCurrentTime(system(), now); }
    static int lastError(sqlite3_vfs*, int, char*) { return 0; }
};

HandleDatabase::HandleDatabase(int fd) : d(new Private{{fd}, {}, {}})
{
    static std::atomic<unsigned> serial{0};
    // The atomic counter keeps the names apart even when objects are made in several threads at
    // once.
    std::snprintf(d->name, sizeof d->name, "stkt-handle-%u", serial.fetch_add(1));
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    if (!system)
        return;
    // SQLite allocates szOsFile bytes for a file, and open may fill them with a HandleFile or a
    // file of the system's VFS, so the larger size is needed.
    d->vfs = sqlite3_vfs{1, std::max(int(sizeof(HandleFile)), system->szOsFile), int(sizeof d->name), nullptr,
                         d->name, d.get(), Private::open, Private::remove, Private::access, Private::fullPathname,
                         Private::dlOpen, Private::dlError, Private::dlSym, Private::dlClose, Private::randomness,
                         Private::sleep, Private::currentTime, Private::lastError, nullptr, nullptr, nullptr,
                         nullptr};
    // The 0 keeps the system's VFS the default. Were this one the default, system() would find it
    // and its calls would come back to themselves.
    if (sqlite3_vfs_register(&d->vfs, 0) != SQLITE_OK)
        return;
    d->registered = true;
    if (sqlite3_open_v2(d->name, &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, d->name)
        != SQLITE_OK) {
        // A failed open can still leave a connection object, which has to be closed.
        sqlite3_close(d->db);
        d->db = nullptr;
    }
}

HandleDatabase::~HandleDatabase()
{
    // Closing still calls into the VFS, so unregistering comes second; d itself is freed only
    // after this body.
    if (d->db)
        sqlite3_close(d->db);
    if (d->registered)
        sqlite3_vfs_unregister(&d->vfs);
}

sqlite3* HandleDatabase::db() const
{
    return d->db;
}

// A later success does not clear the value.
int HandleDatabase::lastError() const
{
    return d->context.lastError;
}

} // namespace tblengine
