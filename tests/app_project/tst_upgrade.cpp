/*
 * Opens project files of an older version and checks what the upgrade makes of them. Each open
 * test builds its files from JSON, calls open() on the fixture's project and then looks at the
 * disk: the upgraded file is loaded into a model of its own, a refused one is compared byte for
 * byte with a copy taken before the open. Warnings and save questions go through the fixture's
 * prompt, whose answers have to be queued before the call that asks. The backup's name is checked
 * apart, without a project.
 */
#include "ProjectFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "STKProjectUpgrader.h"
#include "STKTCProject.h"
#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "stkupgradeinifile.h"

namespace {

// Loads into a fresh model instead of asking the open project, so a change that never reached the
// disk is not taken for an upgraded file.
TBLModel loadFile(const QString& file)
{
    TBLModel m = tbl::getEngine().createModel(1);
    TBLModelStorage(m).loadFromFile(file, 0, 0);
    return m;
}

// Replaces a table of the fixture project by name.
void replaceTable(QJsonArray& tables, const QJsonObject& table)
{
    // The first table of that name is replaced where it stands, which keeps the order of the
    // others.
    for (int i = 0; i < tables.size(); ++i) {
        if (tables.at(i).toObject().value("name") == table.value("name")) {
            tables[i] = table;
            return;
        }
    }
    // No table has that name: the given one goes to the end, so a misspelt name adds a table
    // instead of failing.
    tables.append(table);
}

// A field is written as name, field type, value type: key, data and enumeration belong in the
// second place, text and integer in the third. They are plain ints with overlapping values (key
// and text are both 0, data and integer both 2), so the compiler does not notice a swapped pair.
constexpr int key = 0, data = 2, enumeration = 3, text = 0, integer = 2;

// The template: Floor.Order changes its field type, Element gains Remark, and a
// table and a database are new.
QJsonObject templateJson()
{
    QJsonArray tables = projectTables(programVersion());
    replaceTable(tables, tableJson("Floor", {{"FloorID", key, integer}, {"Name", data, text}, {"Order", enumeration, integer}},
                                   QJsonArray{QJsonArray{1, "基础层", 0}, QJsonArray{2, "第1层", 1}}));
    replaceTable(tables, tableJson("Element", {{"ElementID", key, integer}, {"FloorID", data, integer},
                                               {"ElementType", data, integer}, {"Name", data, text},
                                               {"Remark", data, text}},
                                   QJsonArray()));
    tables.append(tableJson("Extra", {{"ExtraID", key, integer}, {"Value", data, text}},
                            QJsonArray{QJsonArray{1, "one"}, QJsonArray{2, "two"}}));
    const QJsonArray second{tableJson("Other", {{"OtherID", key, integer}, {"Text", data, text}},
                                      QJsonArray{QJsonArray{1, "kept"}})};
    return modelJson(1, {{QStringLiteral("DB"), tables}, {QStringLiteral("DB2"), second}});
}

// Names come in schema order, so comparing the lists checks the place of a field as well as its
// presence.
QStringList fieldNames(const TBLModel& m, const QString& db, const QString& table)
{
    QStringList out;
    const TBLFieldSchemas fs = m.findTable(table, db).tableSchema().fieldSchemas();
    for (int i = 0; i < fs.count(); ++i)
        out << fs.at(i).fieldName();
    return out;
}

}

using ProjectUpgrade = ProjectTest;

TEST_F(ProjectUpgrade, AnOlderFileGainsWhatTheTemplateHasAndKeepsItsData)
{
    buildTbl(templateJson(), programFile("ProjData.tbl"));
    project();
    QJsonArray old = projectTables("1.0.0.300");
    // Differs from the template both ways: OnlyOld is missing there and Remark is missing here.
    // The upgraded table must hold the old five fields in their order and then Remark, six in all.
    replaceTable(old, tableJson("Element", {{"ElementID", key, integer}, {"FloorID", data, integer},
                                            {"ElementType", data, integer}, {"Name", data, text},
                                            {"OnlyOld", data, text}},
                                QJsonArray{QJsonArray{7, 2, 1, "GZ-1", "mine"}}));
    // at() hands out a copy, so the changed object has to be put back under its index; altering t
    // alone would leave the old project as it was.
    for (int i = 0; i < old.size(); ++i) {
        QJsonObject t = old.at(i).toObject();
        if (t.value("name") == "Detail") {
            t["records"] = QJsonArray{QJsonArray{1, 7, 0, "GZ-1", "GZ", 0, 0, 0, 0, 0}};
            old[i] = t;
        }
    }
    const QString file = docs("STKT/prj/old.stkt");
    buildTbl(modelJson(1, {{QStringLiteral("DB"), old}}), file);

    ASSERT_TRUE(project().open(file));
    // No save() comes between the open and this load: the open itself must have written the
    // upgraded tables.
    const TBLModel m = loadFile(file);
    EXPECT_EQ(fieldNames(m, "DB", "Element"), QStringList({"ElementID", "FloorID", "ElementType", "Name", "OnlyOld", "Remark"}));
    const TBLTable element = m.findTable("Element", "DB");
    ASSERT_EQ(element.recordCount(), 1);
    EXPECT_EQ(element.record(0).asString("OnlyOld"), QString("mine"));
    EXPECT_EQ(element.record(0).asString("Name"), QString("GZ-1"));
    // The changed field keeps its place.
    EXPECT_EQ(fieldNames(m, "DB", "Floor"), QStringList({"FloorID", "Name", "Order"}));
    // The template's type wins for a field both sides have, here enumeration (3), while the field
    // stays third in the table.
    EXPECT_EQ(m.findTable("Floor", "DB").tableSchema().fieldByName("Order").fieldType(), enumeration);
    EXPECT_EQ(m.findTable("Floor", "DB").recordCount(), 2);
    // A table the old file lacked comes with the template's records, not just its fields.
    EXPECT_EQ(m.findTable("Extra", "DB").recordCount(), 2);
    EXPECT_EQ(m.findTable("Other", "DB2").record(0).asString("Text"), QString("kept"));
    EXPECT_EQ(m.findTable("Version", "DB").record(0).asString("Version"), programVersion());
    EXPECT_EQ(m.mode(), 2);
}

TEST_F(ProjectUpgrade, AFailureMidwayLeavesTheFileAsItWas)
{
    // The old file already holds a table under the alias the new table brings: adding it raises.
    QJsonObject tmpl = templateJson();
    buildTbl(tmpl, programFile("ProjData.tbl"));
    project();
    QJsonArray old = projectTables("1.0.0.300");
    QJsonObject legacy = tableJson("Legacy", {{"LegacyID", key, integer}}, QJsonArray());
    // Only the alias clashes. The name stays Legacy, so a lookup by name still finds no Extra in
    // the old file.
    legacy.insert("alias", "Extra");
    old.append(legacy);
    const QString file = docs("STKT/prj/mid.stkt");
    buildTbl(modelJson(1, {{QStringLiteral("DB"), old}}), file);
    // Taken after the file is built and before the open. Equal bytes afterwards show that no
    // half-upgraded state was left on disk.
    const QByteArray before = readBytes(file);

    EXPECT_FALSE(project().open(file));
    EXPECT_FALSE(project().isLoaded());
    EXPECT_EQ(readBytes(file), before);
    ASSERT_EQ(prompt.warnings.size(), 1);
    EXPECT_TRUE(prompt.warnings.first().startsWith("无法打开工程“" + file + "”：")) << prompt.warnings.first().toStdString();
}

TEST_F(ProjectUpgrade, AFailedBackupStopsTheOpenAndTouchesNothing)
{
    project();
    const QString file = docs("STKT/prj/nb.stkt");
    buildTbl(projectJson("1.0.0.300"), file);
    const QByteArray before = readBytes(file);
    // Folders in the place of the backups of the next seconds make the copy fail, for root too.
    const QDateTime now = QDateTime::currentDateTime();
    // The backup's name carries the time to the second, and the open runs a little later than this
    // loop. Four names are blocked, so with now at 10:00:00 an open that makes its backup up to
    // 10:00:03 still meets a folder.
    for (int s = 0; s < 4; ++s) {
        // The name comes from the upgrader and only its time is exchanged, so the blocked names
        // follow the real pattern if that changes.
        QString name = STKProjectUpgrader::backupFileName(file, "1.0.0.300");
        name.replace(QRegularExpression("\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}"),
                     now.addSecs(s).toString("yyyy-MM-dd-HH-mm-ss"));
        // The inner x keeps the folder from being empty, so a plain remove cannot clear the way
        // for the copy.
        ASSERT_TRUE(QDir().mkpath(name + "/x"));
    }
    EXPECT_FALSE(project().open(file));
    EXPECT_FALSE(project().isLoaded());
    EXPECT_EQ(readBytes(file), before);
    ASSERT_EQ(prompt.warnings.size(), 1);
    EXPECT_TRUE(prompt.warnings.first().startsWith("无法打开工程“" + file + "”：")) << prompt.warnings.first().toStdString();
}

TEST(ProjectUpgradeBackup, NamesDropAnEarlierSuffixOfTheFileNameOnly)
{
    struct Case {
        QString path;
        QString base;
        QString ext;
    };
    const Case cases[] = {
        {"D:/prj/bridge.stkt", "D:/prj/bridge", ".stkt"},
        {"D:/prj/bridge-2015-03-08-09-07-05(1.0.0.300版).stkt", "D:/prj/bridge", ".stkt"},
        {"D:/prj/noext", "D:/prj/noext", ""},
        {"D:/prj.v2/noext", "D:/prj.v2/noext", ""},
        {"/b/x-2015-03-08-09-07-05(1版)/p.stkt", "/b/x-2015-03-08-09-07-05(1版)/p", ".stkt"},
        {"/b/-2015-03-08-09-07-05(1版).stkt", "/b/-2015-03-08-09-07-05(1版)", ".stkt"},
    };
    for (const Case& c : cases) {
        const QString name = STKProjectUpgrader::backupFileName(c.path, "1.0.0.300");
        // The time is matched by its digits alone because it depends on the clock. The base is
        // escaped for its dots and brackets, and the anchors make a suffix left in the name fail
        // the match.
        const QRegularExpression shape("^" + QRegularExpression::escape(c.base) +
                                       "-\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}\\(1\\.0\\.0\\.300版\\)" +
                                       QRegularExpression::escape(c.ext) + "$");
        EXPECT_TRUE(shape.match(name).hasMatch()) << c.path.toStdString() << " -> " << name.toStdString();
    }
}

// An older file picked while another project is open is written only once the user
// has let that one go: 取消 on its save question leaves the file and its folder as
// they were; 否 then upgrades it, with the dated copy beside it.
TEST_F(ProjectUpgrade, AnOlderFileIsWrittenOnlyOnceTheCurrentProjectIsClosed)
{
    project().newProj();
    ASSERT_TRUE(project().isNewProject());
    const QString file = docs("STKT/prj/older.stkt");
    buildTbl(projectJson("1.0.0.300"), file);
    const QByteArray before = readBytes(file);
    // The list of names is kept besides the bytes: a backup made too early would leave the file
    // itself unchanged and show only here.
    const QStringList folder = QDir(docs("STKT/prj")).entryList(QDir::Files);

    prompt.answers << STKTCPrompt::Cancel;
    EXPECT_FALSE(project().open(file));
    EXPECT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(project().isNewProject()) << "the current project stays open";
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(QDir(docs("STKT/prj")).entryList(QDir::Files), folder);

    prompt.answers << STKTCPrompt::No;
    ASSERT_TRUE(project().open(file));
    EXPECT_EQ(loadFile(file).findTable("Version", "DB").record(0).asString("Version"), programVersion());
    // The star covers the time in the name; the old version in brackets tells which state the copy
    // holds.
    EXPECT_EQ(QDir(docs("STKT/prj")).entryList({"older-*(1.0.0.300版).stkt"}, QDir::Files).size(), 1);
}
