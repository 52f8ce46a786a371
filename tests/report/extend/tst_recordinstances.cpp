/*
 * Expands a list over a three-record memory table and checks that each instance carries its own
 * record, first through the instance's own value, then through a plain field in the same row.
 * ExtendRun takes the design, builds it, expands the list cell and gives the grid to read; store
 * and source are counted references that the test lets go itself at the end.
 */
#include <gtest/gtest.h>

#include "CLVTDataStore.h"
#include "CLVTDataWithRecord.h"
#include "ExtendRunFixture.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTValueObject.h"
#include "LVTMemoryData.h"

TEST(ExtendRecords, EachInstanceOfARecordListIsBoundToItsOwnRecord)
{
    auto* store = new CLVTDataStore;
    store->AddRef();
    auto* parts = new LVTMemoryDataSource(QStringLiteral("P"));
    parts->addColumn(QStringLiteral("Id"), 2, 0);
    parts->addColumn(QStringLiteral("Name"), 4);
    parts->addRow({1, QStringLiteral("beam")});
    parts->addRow({2, QStringLiteral("plate")});
    parts->addRow({3, QStringLiteral("bolt")});
    store->addDataSource(parts, QStringLiteral("P"), QString());
    {
        // The inner block ends the run before the store it points to is cleared and released.
        ExtendRun run;
        run.store = store;
        run.set(QStringLiteral("A2"), QStringLiteral("P.Name[]"));
        // A field on the instance's row reads the record its master is bound to.
        run.set(QStringLiteral("B2"), QStringLiteral("P.Id"));
        run.build();
        const QVector<CLVTExtendCell*> items = run.expand(run.at(QStringLiteral("A2")));
        ASSERT_EQ(items.count(), 3);
        const char* names[] = {"beam", "plate", "bolt"};
        for (int i = 0; i < 3; ++i) {
            CLVTExtendCell* item = items.at(i);
            item->value()->setAssigned(false);
            item->evaluate(false);
            EXPECT_EQ(item->value()->asString(), QString::fromUtf8(names[i]));
            ASSERT_NE(item->dataWithRecord(), nullptr);
            EXPECT_EQ(item->dataWithRecord()->valueObject()->asString(), QString::fromUtf8(names[i]));
        }
        for (int i = 0; i < 3; ++i) {
            // A2 grows downward, so the copies of B2 stand in rows 2, 3 and 4 and must read Ids 1,
            // 2 and 3.
            CLVTExtendCell* id = run.grid->extendCell(2, 2 + i);
            id->evaluate(true);
            EXPECT_EQ(id->value()->asInteger(), i + 1);
        }
    }
    store->clear();
    store->Release();
    parts->Release();
}
