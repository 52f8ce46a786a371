/*
 * Loads a sample grid file from the test data folder and compares values from each part of it:
 * columns, titles, filters, table fields, rules and expand rows. It then saves and reloads the
 * setting to show that the XML form settles after one pass and that the binary form agrees with
 * it. loadFile() throws if the file cannot be read, which ends the test at once.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "CTBXExtPropDefs.h"
#include "GridSettingTestSupport.h"
#include "TBXColSettings.h"
#include "TBXCustomGridRules.h"
#include "TBXExpandRowFieldSettings.h"
#include "TBXFieldSettings.h"
#include "TBXFilterRows.h"
#include "TBXRejectRule.h"
#include "TBXTableSettings.h"
#include "TBXTitleRows.h"

namespace {

// The macro has to expand to a string literal, since it is joined with the file name at compile
// time.
const QString samplePath = QStringLiteral(GRIDSETTINGS_TEST_DATA "/Sample.tbf");

std::unique_ptr<TBXGridSetting> loadFile(const QString& path)
{
    auto s = newSetting();
    // The name is set while the setting is inactive, so the file is read once, by setActive().
    s->setFileName(path);
    s->setActive(true);
    return s;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // An ASSERT cannot be used here, because it returns without a value and this function returns
    // one.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

}

TEST(SampleFile, Loads)
{
    auto s = loadFile(samplePath);
    EXPECT_EQ(s->description(), QStringLiteral("构件明细"));
    EXPECT_EQ(s->extPropDefs()->count(), 2);
    ASSERT_EQ(s->colSettings()->count(), 5);
    EXPECT_EQ(s->colSettings()->column(3)->extPropDefs()->getText(), QStringLiteral(" | Unit=mm"));
    ASSERT_EQ(s->titleRows()->count(), 2);
    // Both title rows are merged in this column, so the caption appears twice; column 3 is not
    // merged and shows two different captions.
    EXPECT_EQ(s->titleRows()->mergedCaption(0), QStringLiteral("序号|序号"));
    EXPECT_EQ(s->titleRows()->mergedCaption(3), QStringLiteral("尺寸|长度(mm)"));
    EXPECT_EQ(s->titleRows()->titleRow(1)->cell(2)->cellFormat()->FontStyle, 1);
    EXPECT_EQ(s->filterRows()->filterRow(0)->cell(1)->editorName(), QStringLiteral("NameList"));

    ASSERT_EQ(s->tableSettings()->count(), 1);
    TBXTableSetting* t = s->tableSettings()->tableSetting(0);
    EXPECT_EQ(t->fullTableName(), QStringLiteral("Project.Detail"));
    EXPECT_FALSE(t->isTreeWithMasterView());
    EXPECT_EQ(t->fieldSettings()->fieldSetting(1)->nullValDisplayStr(), QStringLiteral(" - "));
    EXPECT_EQ(t->fieldSettings()->fieldSetting(4)->cellFormat()->ForeColor, 0u);
    EXPECT_EQ(t->fieldSettings()->fieldSetting(2)->extPropDefs()->itemByCode(QStringLiteral("dict"))->getValue(),
              QStringLiteral("Sections"));
    ASSERT_EQ(t->rules()->count(), 6);
    // A disabled rule still counts among the six, but would be left out of its kind list.
    EXPECT_FALSE(t->rules()->rule(3)->enabled());
    EXPECT_EQ(dynamic_cast<TBXRejectInsertChildRule*>(t->rules()->rule(4))->Level, 3);
    EXPECT_EQ(t->rules()->kindList(grtFont).size(), 1);
    EXPECT_EQ(t->headerRow(0)->cell(2)->mergeID(), 5);
    EXPECT_EQ(t->totalRow(0)->cell(4)->value(), QStringLiteral("=grid.sum(5)"));
    EXPECT_EQ(t->extPropDefs()->getText(), QStringLiteral(" | Kind=detail"));

    // Needed before the cells are asked whether they are constant, as that is decided while
    // preparing.
    s->prepareExpandRows();
    EXPECT_FALSE(t->headerRow(0)->cell(1)->isConstant());
    EXPECT_TRUE(t->totalRow(0)->cell(1)->isConstant());
}

TEST(SampleFile, SavingTheLoadedFileIsStable)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.tbf"));
    const QString second = dir.filePath(QStringLiteral("second.tbf"));
    loadFile(samplePath)->saveToFile(first);
    // The sample may be laid out differently from what the writer produces, so the second save is
    // compared with the first and not with the sample.
    loadFile(first)->saveToFile(second);
    const QByteArray a = fileBytes(first);
    EXPECT_TRUE(a.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_EQ(a, fileBytes(second));

    // Both forms agree on what was loaded.
    auto fromFile = loadFile(first);
    EXPECT_EQ(binaryOf(*fromFile), binaryOf(*loadFile(samplePath)));
    EXPECT_EQ(binaryOf(*binaryCopy(*fromFile)), binaryOf(*fromFile));
}
