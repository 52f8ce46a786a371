/*
 * Checks the lookups in a field's value list, by code and by value, and the two bracket texts of
 * extended properties.
 */
#include "EngineGridFixture.h"

#include "TBLExtPropDefs.h"
#include "TBLGridSetting.h"
#include "TBLGridValueUtils.h"

using ValueUtilsTest = EngineGridTest;

TEST_F(ValueUtilsTest, EntriesAreFoundByCodeOrValueIgnoringCase)
{
    const TBLExtPropDefs list = detail.tableSchema().fieldByName(QStringLiteral("Name")).valueList();
    // An empty list gives -1, as a null one does below.
    EXPECT_EQ(findFieldIndexByName(list, QStringLiteral("steel")), -1);
    const QStringList codes = {QStringLiteral("Steel"), QStringLiteral("STEEL"), QStringLiteral("Wood")};
    for (const QString& code : codes) {
        const TBLExtPropDef entry = list.add();
        entry.setCode(code);
        entry.setValue(code.left(1) + QStringLiteral("-value"));
    }
    // Steel and STEEL are equal here, so the first entry wins.
    EXPECT_EQ(findFieldIndexByName(list, QStringLiteral("steel")), 0);
    EXPECT_EQ(findFieldIndexByName(list, QStringLiteral("wood")), 2);
    EXPECT_EQ(findFieldIndexByAlias(list, QStringLiteral("w-VALUE")), 2);
    // This search reads the values, such as W-value, and not the codes.
    EXPECT_EQ(findFieldIndexByAlias(list, QStringLiteral("Wood")), -1);
    EXPECT_EQ(findFieldIndexByName(TBLInterfacePtr(), QStringLiteral("Wood")), -1);
}

TEST(TBLGridSettingConstants, ExtendedPropertyBrackets)
{
    EXPECT_EQ(TBLGridSetting::staticInit1(), QStringLiteral("ExtProps["));
    EXPECT_EQ(TBLGridSetting::staticInit2(), QStringLiteral("]"));
}
