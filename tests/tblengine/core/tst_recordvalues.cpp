#include <gtest/gtest.h>

#include <random>

#include "RecordValues.h"

using tblengine::RecordValues;

// Records keep only their non-null values while they have up to 64 fields and
// every value beyond. A seeded run of writes and field inserts, removals and
// moves, across that bound both ways, must answer as a plain list of values.
TEST(TblengineInternalRecordValues, AnswerAsAPlainListAcrossTheFieldBound)
{
    std::mt19937 gen(5);
    auto pick = [&](int range) { return int(gen() % unsigned(range)); };
    QVector<QVariant> plain(60);
    RecordValues values(60);
    for (int step = 0; step < 4000; ++step) {
        const int n = plain.size();
        switch (pick(n < 50 ? 3 : (n > 75 ? 6 : 5))) {
        case 0: {
            const int at = pick(n + 1);
            plain.insert(at, QVariant());
            values.insertNull(at);
            break;
        }
        case 1: {
            const int from = pick(n), to = pick(n);
            plain.move(from, to);
            values.move(from, to);
            break;
        }
        case 2: case 3: {
            const int at = pick(n);
            const QVariant v = pick(3) == 0 ? QVariant() : (pick(2) ? QVariant(step) : QVariant(QString::number(step)));
            plain[at] = v;
            values.set(at, v);
            break;
        }
        default: {
            const int at = pick(n);
            plain.remove(at);
            values.remove(at);
        }
        }
        ASSERT_EQ(values.size(), plain.size()) << step;
        ASSERT_EQ(values.toVector(), plain) << step;
        for (int i = 0; i < plain.size(); ++i)
            ASSERT_EQ(values.at(i), plain.at(i)) << step << " field " << i;
    }
    EXPECT_EQ(RecordValues(plain).toVector(), plain);
}
