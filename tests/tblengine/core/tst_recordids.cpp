#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "RecordIds.h"

using tblengine::Record;
using tblengine::RecordIds;

// Identifiers near the count go to an array, far-off and negative ones to a
// hash; a seeded mix of both, with removals and replacements, answers as a hash.
TEST(TblengineInternalRecordIds, AnswerAsAHashForNearAndFarIdentifiers)
{
    std::mt19937 gen(11);
    RecordIds ids;
    QHash<int, Record*> plain;
    auto fake = [](int k) { return reinterpret_cast<Record*>(quintptr(16 * (k + 1))); };
    const int far[] = {-4, 0, 1000000000, std::numeric_limits<int>::max(), 5000};
    for (int step = 0; step < 20000; ++step) {
        const int id = gen() % 8 == 0 ? far[gen() % 5] : int(gen() % 6000);
        if (gen() % 3 == 0) {
            ids.remove(id);
            plain.remove(id);
        } else {
            ids.insert(id, fake(step));
            plain.insert(id, fake(step));
        }
        ASSERT_EQ(ids.value(id), plain.value(id)) << step;
    }
    for (int id = -10; id < 7000; ++id)
        ASSERT_EQ(ids.value(id), plain.value(id)) << id;
    for (int id : far)
        EXPECT_EQ(ids.contains(id), plain.contains(id)) << id;
    ids.clear();
    EXPECT_FALSE(ids.contains(1));
}
