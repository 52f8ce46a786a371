#include "InputFixture.h"

#include "STKTCChangedRows.h"
#include "TBLFieldSchema.h"
#include "TBLTableSchema.h"

// The watcher finds the element of a written row by the element field's place;
// a field added in front of it after the watch began must not make it read
// another field as the element.
TEST_F(InputTest, AChangedRowNamesItsElementAfterTheDetailFieldsMoved)
{
    const TBLTable elements = table(QStringLiteral("Element"));
    const TBLTable details = table(QStringLiteral("Detail"));
    const TBLRecord detail = addDetail();
    STKTCChangedRows changes;
    changes.watch(elements, details, TBLTable());

    detail.setAsString(QStringLiteral("Remark"), QStringLiteral("one"));
    EXPECT_EQ(changes.take().elements, QSet<int>({element.id()}));

    const TBLFieldSchemas fields = details.tableSchema().fieldSchemas();
    const int before = fields.indexOf(QStringLiteral("ElementID"));
    ASSERT_GT(before, 0);
    TBLFieldSchema added = fields.insert(1, tbl::FieldData);
    added.setFieldName(QStringLiteral("Inserted"));
    added.setDataType(tbl::DataInt32);
    ASSERT_EQ(fields.indexOf(QStringLiteral("ElementID")), before + 1);
    changes.take();

    detail.setAsString(QStringLiteral("Remark"), QStringLiteral("two"));
    EXPECT_EQ(changes.take().elements, QSet<int>({element.id()}));
}
