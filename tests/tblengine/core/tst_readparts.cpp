#include <gtest/gtest.h>

#include <sched.h>
#include <sqlite3.h>

#include <thread>
#include <vector>

#include "DataTableReader.h"
#include "Storage.h"
#include "tblengine/TBLCodes.h"

namespace {

// The CPUs the test itself may run on.
std::vector<int> allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set))
                cpus.push_back(c);
    return cpus;
}

// A data table of one key column and that many rows, as the bytes of a file.
struct TableImage {
    sqlite3* db = nullptr;
    tblengine::FileImage image{nullptr, 0};

    explicit TableImage(int rows)
    {
        sqlite3* build = nullptr;
        sqlite3_open(":memory:", &build);
        sqlite3_exec(build, "CREATE TABLE \"T\"(\"@Row\" INTEGER PRIMARY KEY, \"ID\" INTEGER);"
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 100000)"
                            " INSERT INTO \"T\" SELECT i, i + 1 FROM n;", nullptr, nullptr, nullptr);
        sqlite3_exec(build, QByteArray("DELETE FROM \"T\" WHERE \"@Row\" >= " + QByteArray::number(rows)).constData(),
                     nullptr, nullptr, nullptr);
        image.bytes = sqlite3_serialize(build, "main", &image.size, 0);
        sqlite3_close(build);
        sqlite3_open(":memory:", &db);
        sqlite3_deserialize(db, "main", image.bytes, image.size, image.size, SQLITE_DESERIALIZE_READONLY);
    }
    ~TableImage()
    {
        sqlite3_close(db);
        sqlite3_free(image.bytes);
    }
};

} // namespace

// A large table is read by one thread per core the process may run on, up to
// four: a process kept to fewer cores than the machine has (a container, a
// pinned run) reads with as many threads as it has cores, not one per machine
// core; every block comes back once, in order, whichever thread read it.
TEST(TblengineInternalReadParts, FollowTheCoresTheThreadMayRunOn)
{
    const std::vector<int> cpus = allowedCpus();
    ASSERT_FALSE(cpus.empty());
    const TableImage table(100000);
    ASSERT_TRUE(table.image.bytes);
    for (int cores : {1, 2, 3, 4, 6}) {
        if (cores > int(cpus.size()))
            break;
        int seen = 0;
        tblengine::ReadPlan plan{0, 0};
        int blocks = 0;
        int readers = 0;
        qint64 rows = 0;
        // A thread of its own takes the affinity; the readers it starts inherit it.
        std::thread([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int k = 0; k < cores; ++k)
                CPU_SET(cpus[size_t(k)], &set);
            if (sched_setaffinity(0, sizeof set, &set) != 0)
                return;
            seen = tblengine::usableCores();
            plan = tblengine::dataTableReadPlan(100000);
            tblengine::StorageRows done;
            tblengine::readDataTableRows(table.db, table.image, QStringLiteral("T"), {tbl::DataInt32}, 100000, done,
                                         [&](tblengine::RowBlock& b) {
                                             EXPECT_TRUE(b.error.isEmpty()) << b.error.toStdString();
                                             EXPECT_EQ(b.from, rows);
                                             EXPECT_EQ(b.rows.size(), b.to - b.from);
                                             if (!b.rows.isEmpty()) {
                                                 EXPECT_EQ(b.rows.first().at(0).toInt(), int(b.from) + 1);
                                             }
                                             rows = b.to;
                                             readers = qMax(readers, b.reader + 1);
                                             ++blocks;
                                         });
        }).join();
        EXPECT_EQ(seen, cores);
        EXPECT_EQ(plan.threads, qMin(cores, 4)) << cores << " cores";
        EXPECT_EQ(blocks, plan.blocks) << cores << " cores";
        EXPECT_LE(readers, plan.threads) << cores << " cores";
        EXPECT_EQ(rows, 100000) << cores << " cores";
    }
}

// Small tables are read by one thread whatever the cores: a thread costs more
// than it saves below 25,000 rows; with one thread the table is one block.
TEST(TblengineInternalReadParts, SmallTablesAreReadByOneThread)
{
    const struct {
        qint64 rows;
        int threads;   // given enough cores
    } cases[] = {{0, 1}, {1, 1}, {49999, 1}, {50000, 2}, {99999, 3}, {100000, 4}, {10000000, 4}};
    for (const auto& c : cases) {
        const tblengine::ReadPlan plan = tblengine::dataTableReadPlan(c.rows);
        EXPECT_EQ(plan.threads, qMin(c.threads, tblengine::usableCores())) << c.rows;
        EXPECT_EQ(plan.blocks == 1, plan.threads == 1) << c.rows;
    }
}
