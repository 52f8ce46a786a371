/*
 * Reads a data table's rows from SQLite in consecutive ranges on several threads and hands the
 * ranges to a callback in row order. readDataTableRows works out the ranges and one query text;
 * each thread claims ranges through an atomic counter and runs readRows on its own connection,
 * which decodes the columns with readColumn. Bad data is noted in the range itself and so reaches
 * the callback in its turn. A range belongs to the thread that claimed it until its ready flag is
 * set under the mutex.
 */
#include "DataTableReader.h"

#include <QUuid>

#include <sched.h>

#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "FileLayout.h"
#include "Storage.h"
#include "TextPool.h"
#include "ValueCodec.h"
#include "tblengine/TBLCodes.h"

namespace tblengine {

namespace {

// The text fields' pools of one table's rows.
class TextPools
{
public:
    // Both vectors get their final size here, so the pool addresses kept in m_of stay valid.
    explicit TextPools(const QVector<int>& types) : m_of(size_t(types.size()), nullptr), m_pools(size_t(types.size()))
    {
        for (int f = 0; f < types.size(); ++f)
            if (types.at(f) == tbl::DataText || types.at(f) == tbl::DataMemo)
                m_of[size_t(f)] = &m_pools[size_t(f)];
    }
    // A copy's m_of would still point into the pools of the source.
    TextPools(const TextPools&) = delete;
    TextPools& operator=(const TextPools&) = delete;
    // Field f's pool, none for a field of another type.
    TextPool* of(int f) const { return m_of[size_t(f)]; }
private:
    std::vector<TextPool*> m_of;
    std::vector<TextPool> m_pools;
};

// False when the column does not hold a value of that data type. A text
// field's pool, when given, supplies its texts.
bool readColumn(sqlite3_stmt* st, int i, int dataType, QVariant& out, TextPool* pool)
{
    sqlite3_value* v = sqlite3_column_value(st, i);
    // Taken before any accessor converts the value: the text "abc" read as an integer gives 0, and
    // only this type tells it from a stored 0.
    const int type = sqlite3_value_type(v);
    // Null fits each data type and leaves an invalid QVariant.
    if (type == SQLITE_NULL) {
        if (out.isValid())
            out = QVariant();
        return true;
    }
    switch (dataType) {
    case tbl::DataText: case tbl::DataMemo:
        if (pool)
            out = pool->text(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        else
            out = valueText(v);
        return type == SQLITE_TEXT;
    case tbl::DataGUID: {
        const QString text = valueText(v);
        const QUuid u(text);
        out = u;
        // The round trip admits only the form QUuid writes, with braces and lower case; malformed
        // text becomes the null id, whose text differs.
        return type == SQLITE_TEXT && u.toString() == text;
    }
    case tbl::DataBoolean: {
        const sqlite3_int64 x = sqlite3_value_int64(v);
        out.setValue(x != 0);
        return type == SQLITE_INTEGER && (x == 0 || x == 1);
    }
    case tbl::DataDouble: case tbl::DataFloat: case tbl::DataDateTime:
        // A blob must be exactly the eight bytes of a double; memcpy is used as SQLite promises no
        // alignment for it.
        if (type == SQLITE_BLOB) {
            double x = 0;
            if (sqlite3_value_bytes(v) != int(sizeof x))
                return false;
            std::memcpy(&x, sqlite3_value_blob(v), sizeof x);
            out.setValue(x);
            return true;
        }
        out.setValue(sqlite3_value_double(v));
        return type == SQLITE_FLOAT || type == SQLITE_INTEGER;
    case tbl::DataInt64:
        out.setValue(qlonglong(sqlite3_value_int64(v)));
        return type == SQLITE_INTEGER;
    case tbl::DataUInt64:
        // Values above the signed range are stored as negative integers: -1 comes out as
        // 18446744073709551615.
        out.setValue(qulonglong(sqlite3_value_int64(v)));
        return type == SQLITE_INTEGER;
    case tbl::DataBytes:
        out = QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        return type == SQLITE_BLOB;
    case tbl::DataVariant: {
        if (type != SQLITE_BLOB)
            return false;
        // The column holds the encoding without its leading tag, so the tag is put back for
        // decodeValue; bytes left over after decoding make the value bad.
        QByteArray bytes(1, char(TagVariant));
        bytes.append(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        const char* p = bytes.constData();
        const char* const end = p + bytes.size();
        return decodeValue(p, end, dataType, out) && p == end;
    }
    default: {
        // Read in 64 bits so that the range can be checked: 2147483648 is refused instead of
        // passing as a wrapped int.
        const sqlite3_int64 x = sqlite3_value_int64(v);
        out.setValue(int(x));
        return type == SQLITE_INTEGER && x >= std::numeric_limits<qint32>::min()
            && x <= std::numeric_limits<qint32>::max();
    }
    }
}


// Each row's values are moved into its record: the read buffer keeps its
// room, and the record's takes one allocation.
void readRows(sqlite3* db, const QByteArray& sql, const QVector<int>& types, TextPools& pool, RowBlock& b,
              StorageRows& done)
{
    SqlStatement s;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s.st, nullptr) != SQLITE_OK) {
        b.error = QString::fromUtf8(sqlite3_errmsg(db));
        return;
    }
    sqlite3_stmt* st = s.st;
    // Column 0 is the row number and field f is column f + 1, so three fields need four columns.
    // The key check below reads field 0, hence at least one field.
    if (sqlite3_column_count(st) != types.size() + 1 || types.isEmpty()) {
        b.error = QStringLiteral("the columns are not its fields");
        return;
    }
    sqlite3_bind_int64(st, 1, b.from);
    sqlite3_bind_int64(st, 2, b.to);
    b.rows.reserve(int(b.to - b.from));
    QVector<QVariant> values(types.size());
    qint64 expected = b.from;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int f = 0; f < types.size(); ++f)
            if (!readColumn(st, f + 1, types.at(f), values[f], pool.of(f))) {
                b.badField = f;
                return;
            }
        // Row numbers must run on without a gap from b.from: 12 where 11 is due stops the read, as
        // does a null in the first field.
        if (sqlite3_column_int64(st, 0) != expected++ || !values.at(0).isValid()) {
            b.error = QStringLiteral("rows out of order or without key");
            return;
        }
        RecordValues record;
        record.take(values);
        b.rows.append(std::move(record));
        if ((expected - b.from) % progressStride == 0)
            done.add(progressStride);
    }
    // The rest after the full strides: with a stride of 1000, 2500 rows add 1000 twice and then
    // 500.
    done.add((expected - b.from) % progressStride);
    // A gap inside the range is caught in the loop; rows missing at its end show only here.
    if (rc != SQLITE_DONE)
        b.error = QString::fromUtf8(sqlite3_errmsg(db));
    else if (expected != b.to)
        b.error = QStringLiteral("rows out of order or without key");
}

} // namespace

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return qMax(1, CPU_COUNT(&set));
    // More CPUs than the fixed set holds.
    for (int n = 2 * CPU_SETSIZE; n <= (1 << 16); n *= 2) {
        cpu_set_t* wide = CPU_ALLOC(n);
        if (!wide)
            break;
        const size_t size = CPU_ALLOC_SIZE(n);
        CPU_ZERO_S(size, wide);
        const bool ok = sched_getaffinity(0, size, wide) == 0;
        const int count = ok ? CPU_COUNT_S(size, wide) : 0;
        CPU_FREE(wide);
        if (ok)
            return qMax(1, count);
        // EINVAL means that the set is smaller than the kernel's mask, so a doubled one is tried;
        // other errors do not depend on the size.
        if (errno != EINVAL)
            break;
    }
    return 1;
}

ReadPlan dataTableReadPlan(qint64 rows)
{
    // With eight cores, 60,000 rows give 2 threads and 16 blocks; 24,999 rows give 0, raised to 1,
    // and a single block.
    const int threads = int(qBound<qint64>(1, rows / 25000, qMin(4, usableCores())));
    return {threads, threads == 1 ? 1 : threads * 8};
}

void readDataTableRows(sqlite3* db, const FileImage& image, const QString& table, const QVector<int>& types,
                       qint64 rows, StorageRows& done, const std::function<void(RowBlock&)>& take)
{
    const ReadPlan plan = dataTableReadPlan(rows);
    const int count = plan.blocks;
    std::vector<RowBlock> blocks(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        // Each block ends where the next begins, whatever the rounding: 50,001 rows in 16 blocks
        // make 3,125 each and 3,126 in the last.
        blocks[size_t(k)].from = rows * k / count;
        blocks[size_t(k)].to = rows * (k + 1) / count;
    }
    const QByteArray row = quotedName(QString::fromLatin1(layout::rowColumn));
    const QByteArray sql = "SELECT * FROM " + quotedName(table) + " WHERE " + row + " >= ? AND " + row
        + " < ? ORDER BY " + row;

    // Blocks go to whichever thread is free, so that one kept waiting (by the
    // integrity check beside it, or by another program) holds none back.
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable readyChanged;
    std::vector<char> ready(static_cast<size_t>(count), 0);
    const auto markReady = [&](int k) {
        {
            // Setting the flag under the lock publishes the finished block to the calling thread
            // and keeps the wake-up from falling between its test and its sleep.
            const std::lock_guard<std::mutex> lock(mutex);
            ready[size_t(k)] = 1;
        }
        readyChanged.notify_all();
    };
    std::vector<std::thread> workers;
    // Room is made before any thread runs, as an exception that destroyed a joinable thread would
    // end the process.
    workers.reserve(size_t(plan.threads - 1));
    try {
        for (int w = 1; w < plan.threads; ++w)
            workers.emplace_back([&, w] {
                int k = -1;
                try {
                    SqlDatabase con;
                    // Opened once for all the blocks of this thread. If that fails, the claimed
                    // blocks still get an error and a flag, or the calling thread would wait for
                    // them forever.
                    const bool open = image.openReader(con);
                    TextPools pool(types);
                    while ((k = next.fetch_add(1)) < count) {
                        RowBlock& b = blocks[size_t(k)];
                        b.reader = w;
                        if (!open)
                            b.error = QStringLiteral("cannot open a reader");
                        else
                            readRows(con.db, sql, types, pool, b, done);
                        markReady(k);
                    }
                } catch (...) {
                    // The block it held is told; the others go to the threads left.
                    if (k >= 0 && k < count) {
                        blocks[size_t(k)].error = QStringLiteral("out of memory");
                        markReady(k);
                    }
                }
            });
    } catch (const std::system_error&) {
        // Fewer threads: the blocks are shared among those there are.
    }
    // Each block is taken in order as soon as it is read, the others being
    // read meanwhile; the readers finish before anything leaves this frame.
    std::exception_ptr failure;
    try {
        TextPools pool(types);
        for (int taken = 0; taken < count;) {
            bool isReady;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                isReady = ready[size_t(taken)];
            }
            if (isReady) {
                // Called without the lock, so that readers can mark their blocks during a slow
                // take.
                take(blocks[size_t(taken)]);
                // Frees the rows at once, so only blocks not yet taken use memory.
                blocks[size_t(taken)] = RowBlock();
                ++taken;
                continue;
            }
            // While the block due is not ready, the calling thread reads another one itself; this
            // also completes the read when no worker could be started.
            const int k = next.fetch_add(1);
            if (k < count) {
                readRows(db, sql, types, pool, blocks[size_t(k)], done);
                markReady(k);
                continue;
            }
            std::unique_lock<std::mutex> lock(mutex);
            // No block is left to claim, so the one due is in a worker's hands, and workers flag
            // their block even on failure.
            readyChanged.wait(lock, [&] { return ready[size_t(taken)] != 0; });
        }
    } catch (...) {
        failure = std::current_exception();
        // Stops further claims; blocks already begun are still read to their end before the join.
        next.store(count);
    }
    for (std::thread& w : workers)
        w.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tblengine
