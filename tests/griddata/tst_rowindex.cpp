// The rows of a data source's tree by record: the row made last per record
// must be the one the full multi-hash names first, through growth, wrap-around
// of the probes, clearing and reserving.

#include <gtest/gtest.h>

#include <QHash>

#include <cstdint>
#include <random>

#include "TBLDataSourceRowIndex.h"

namespace {

// Addresses only: the index never reads through them.
ITBLRecord* recordAt(std::uintptr_t n)
{
    return reinterpret_cast<ITBLRecord*>(n);
}

TBLCustomRowNode* rowAt(std::uintptr_t n)
{
    return reinterpret_cast<TBLCustomRowNode*>(n);
}

void expectSameAsRows(const TBLDataSourceRowIndex& index, const QList<ITBLRecord*>& asked, const char* what)
{
    for (ITBLRecord* record : asked) {
        const auto it = index.rows().constFind(record);
        TBLCustomRowNode* expected = it == index.rows().cend() ? nullptr : it.value();
        ASSERT_EQ(index.lastRow(record), expected) << what << ", record " << record;
    }
}

} // namespace

TEST(RowIndex, LastRowIsTheNewestOfTheRecord)
{
    struct Case
    {
        const char* what;
        int records;    // distinct records, 8-byte aligned like real objects
        int rowsEach;   // rows made per record, one after another
        int reserved;   // reserve() before the inserts, 0 for none
        std::uintptr_t stride;
    };
    const Case cases[] = {
        {"one row per record, no reserve", 1000, 1, 0, 8},
        {"several rows per record", 300, 3, 0, 16},
        {"reserved for fewer than come", 5000, 1, 100, 8},
        {"reserved for all", 5000, 2, 10000, 8},
        {"addresses a large power of two apart", 2000, 1, 0, std::uintptr_t(1) << 20},
        {"one record", 1, 4, 0, 8},
    };
    for (const Case& c : cases) {
        TBLDataSourceRowIndex index;
        if (c.reserved)
            index.reserve(c.reserved);
        QList<ITBLRecord*> asked;
        std::uintptr_t row = 1;
        for (int pass = 0; pass < c.rowsEach; ++pass) {
            for (int r = 0; r < c.records; ++r) {
                ITBLRecord* record = recordAt(0x10000 + std::uintptr_t(r) * c.stride);
                index.insert(record, rowAt(row++));
                if (pass == 0)
                    asked << record;
            }
        }
        EXPECT_EQ(index.size(), c.records * c.rowsEach) << c.what;
        asked << recordAt(8) << recordAt(0x10000 + std::uintptr_t(c.records) * c.stride);
        expectSameAsRows(index, asked, c.what);
        EXPECT_EQ(index.lastRow(asked.first()), rowAt(row - std::uintptr_t(c.records))) << c.what;
    }
}

TEST(RowIndex, RandomInsertsClearAndReuse)
{
    std::mt19937 random(7);
    TBLDataSourceRowIndex index;
    for (int round = 0; round < 3; ++round) {
        QList<ITBLRecord*> asked;
        std::uniform_int_distribution<int> pick(0, 4000);
        for (std::uintptr_t row = 1; row <= 6000; ++row) {
            ITBLRecord* record = recordAt(0x400000 + std::uintptr_t(pick(random)) * 24);
            index.insert(record, rowAt(row));
            asked << record;
        }
        // A record whose rows come without a record object stands for no row here.
        index.insert(nullptr, rowAt(1));
        EXPECT_EQ(index.lastRow(nullptr), nullptr);
        expectSameAsRows(index, asked, "random inserts");
        index.clear();
        EXPECT_EQ(index.size(), 0);
        for (ITBLRecord* record : qAsConst(asked))
            ASSERT_EQ(index.lastRow(record), nullptr) << "after clear";
        index.reserve(round * 3000);
    }
}
