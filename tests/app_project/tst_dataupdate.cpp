/*
 * Checks the repairs made to a project's tables while it is opened: missing type names and
 * per-metre values are filled, outdated bolt names and settings replaced, colour rows without a
 * target dropped. A test writes a project from JSON, opens it through the shared fixture and reads
 * the "DB" tables through the handle that openWith() keeps. Two tests construct STKTCDataUpdater
 * once more on the same main window to see what a further run does. The last one compares the file
 * on disk before and after a reopening.
 */
#include "ProjectFixture.h"

#include <QDir>

#include <sys/stat.h>

#include "STKTCDataUpdater.h"
#include "STKTCProject.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"

namespace {

constexpr int key = 0, data = 2, text = 0, integer = 2, real = 7;

// Rows: DetailID, ElementID, pID, Name, DetailTypeName (null when absent), Length, Weight, Area, KmPerM, M2PerM.
QJsonArray detailRows()
{
    // Row 3 holds 7 and 9 where weight and area over its half metre would give 2 and 2, so a
    // recalculation would show. Row 4 has the length 0, by which nothing can be divided.
    return QJsonArray{
        QJsonArray{1, 1, 0, "PL10", QJsonValue(), 1000, 0, 0, 0, 0},        // top-level: zeros stay
        QJsonArray{2, 1, 1, "H300", QJsonValue(), 2000, 10, 4, 0, 0},       // per metre filled
        QJsonArray{3, 1, 1, "Bolt", "高强螺栓", 500, 1, 1, 7, 9},            // kept values, renamed
        QJsonArray{4, 1, 1, "10PL", "普通螺栓", 0, 1, 1, 0, 0},              // no length: nothing derived
        QJsonArray{5, 1, 1, "L50", "角钢", 1000, 5, 2, 0, 0},
    };
}

// boltGrade lands in the Value of ProjectInfo row 19 and decides whether the update meets an
// outdated grade or one it knows.
QJsonObject updateProject(const QString& boltGrade)
{
    QJsonArray tables = projectTables(programVersion());
    for (int i = 0; i < tables.size(); ++i) {
        QJsonObject t = tables.at(i).toObject();
        const QString name = t.value("name").toString();
        // Of the colour rows further down, the first names id 2, which exists in Detail, and the
        // third id 1; ids 99 and 42 match no row of Detail or Element, so those two are the
        // orphans.
        if (name == "Element")
            t["records"] = QJsonArray{QJsonArray{1, 2, 1, "GZ-1", "钢柱"}};
        else if (name == "Detail")
            t["records"] = detailRows();
        else if (name == "CellColor")
            t["records"] = QJsonArray{QJsonArray{1, 2, 0}, QJsonArray{2, 99, 0}, QJsonArray{3, 1, 1}, QJsonArray{4, 42, 1}};
        else if (name == "ProjectInfo")
            t["records"] = QJsonArray{QJsonArray{4, "1", "", "涂装"}, QJsonArray{5, "1", "", "防火"},
                                      QJsonArray{19, "1", boltGrade, "工程螺栓等级"}};
        // at() and toObject() hand out copies, so the changed table has to be stored back into the
        // array.
        tables[i] = t;
    }
    return modelJson(1, {{QStringLiteral("DB"), tables}});
}

// Copies the values out of the records, so that the result keeps the old state while the table
// goes on changing. The id comes first and the inner loop starts at field 1.
QList<QVariantList> rowsOf(const TBLTable& t)
{
    QList<QVariantList> out;
    for (int i = 0; i < t.recordCount(); ++i) {
        QVariantList row;
        const TBLRecord r = t.record(i);
        row << r.id();
        for (int f = 1; f < r.fieldCount(); ++f)
            row << r.asVariantAt(f);
        out << row;
    }
    return out;
}

class ProjectDataUpdate : public ProjectTest
{
protected:
    // Has to return void because ASSERT_TRUE leaves the function with a plain return. The model is
    // taken after the open, as table() reads through it.
    void openWith(const QString& boltGrade)
    {
        const QString file = docs("STKT/prj/u.stkt");
        project();
        buildTbl(updateProject(boltGrade), file);
        ASSERT_TRUE(project().open(file));  // the table page runs the update once
        model = project().getProjectModel();
    }
    TBLTable table(const QString& name) const { return model.findTable(name, "DB"); }

    TBLModel model;
};

}

TEST_F(ProjectDataUpdate, FillsNamesAndPerMetreValuesRenamesAndDropsOrphanColours)
{
    openWith("旧的");
    const TBLTable detail = table("Detail");
    auto row = [&](int id) { return detail.recordByID(id); };
    EXPECT_EQ(row(1).asFloat("KmPerM"), 0);
    EXPECT_EQ(row(1).asFloat("M2PerM"), 0);
    EXPECT_EQ(row(1).asString("DetailTypeName"), QString("PL"));
    // Length counts in millimetres: 10 over 2000 mm is 5 per metre, and the area 4 gives 2.
    EXPECT_DOUBLE_EQ(row(2).asFloat("KmPerM"), 5);
    EXPECT_DOUBLE_EQ(row(2).asFloat("M2PerM"), 2);
    EXPECT_EQ(row(2).asString("DetailTypeName"), QString("H"));
    EXPECT_EQ(row(3).asFloat("KmPerM"), 7);
    EXPECT_EQ(row(3).asString("DetailTypeName"), QString("螺栓"));
    EXPECT_EQ(row(4).asFloat("KmPerM"), 0);
    EXPECT_FALSE(row(4).isNull("KmPerM"));
    EXPECT_EQ(row(4).asString("DetailTypeName"), QString("螺栓"));
    EXPECT_EQ(row(5).asString("DetailTypeName"), QString("角钢"));

    const TBLTable colors = table("CellColor");
    QList<int> kept;
    for (int i = 0; i < colors.recordCount(); ++i)
        kept << colors.record(i).id();
    EXPECT_EQ(kept, QList<int>({1, 3}));
    EXPECT_EQ(table("Element").recordCount(), 1);

    const TBLTable info = table("ProjectInfo");
    EXPECT_EQ(info.recordByID(4).asString("Type"), QString("3"));
    EXPECT_EQ(info.recordByID(5).asString("Type"), QString("3"));
    // The stored grade "旧的" is neither of the two BoltLevel choices, and the first of them takes
    // its place.
    EXPECT_EQ(info.recordByID(19).asString("Value"), QString("六角高强HS10.9"));
    EXPECT_EQ(info.recordByID(19).asString("Name"), QString("螺栓等级"));
    QStringList levels;
    const TBLTable choices = table("ProInfoSel");
    for (int i = 0; i < choices.recordCount(); ++i)
        if (choices.record(i).asString("Name") == "BoltLevel")
            levels << choices.record(i).asString("Value") + "@" + choices.record(i).asString("Parent");
    EXPECT_EQ(levels, QStringList({"六角高强HS10.9@19", "普通C级4.6@19"}));
    EXPECT_EQ(table("DetailComponentDict").recordByID(1).asString("Description"), QString("螺栓"));
    EXPECT_EQ(table("DetailComponentDict").recordByID(2).asString("Description"), QString("钢板"));
    EXPECT_FALSE(project().isModified());
}

TEST_F(ProjectDataUpdate, ASecondRunChangesNothing)
{
    openWith("旧的");
    QMap<QString, QList<QVariantList>> before;
    for (const char* name : {"Detail", "CellColor", "ProjectInfo", "ProInfoSel", "DetailComponentDict"})
        before[name] = rowsOf(table(name));
    // The result is thrown away: it takes up what was logged until now, so that the null expected
    // at the end speaks for the second run alone.
    model.commandLog();
    { STKTCDataUpdater again(mainForm.get()); }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(rowsOf(table(it.key())), it.value()) << it.key().toStdString();
    EXPECT_TRUE(model.commandLog().isNull());
}

TEST_F(ProjectDataUpdate, AGradeTheUserChoseStays)
{
    // This grade is the second BoltLevel choice, so keeping it also shows that the update does not
    // simply set the first one.
    openWith("普通C级4.6");
    EXPECT_EQ(table("ProjectInfo").recordByID(19).asString("Value"), QString("普通C级4.6"));
}

TEST_F(ProjectDataUpdate, ATypeNameIsTheNameUpToItsFirstDigit)
{
    openWith("");
    // Names without a digit, or starting with one, are taken whole.
    EXPECT_EQ(table("Detail").recordByID(5).asString("DetailTypeName"), QString("角钢"));
    const TBLTable detail = table("Detail");
    const TBLRecord r = detail.newRecord();
    r.setAsString("Name", "10PL");
    r.setAsInteger("pID", 0);
    detail.append(r);
    const TBLRecord s = detail.newRecord();
    s.setAsString("Name", "HW２00");  // a full-width digit counts as a digit
    detail.append(s);
    { STKTCDataUpdater again(mainForm.get()); }
    // r and s still refer to the rows in the table after append(), so they show what the update
    // wrote there.
    EXPECT_EQ(r.asString("DetailTypeName"), QString("10PL"));
    EXPECT_EQ(s.asString("DetailTypeName"), QString("HW"));
}

// An open writes the file back only when it changed the project: the repairs
// reach the file, and an open that repairs nothing leaves the file untouched,
// backing it up all the same.
TEST_F(ProjectDataUpdate, AnOpenWritesBackItsRepairsAndOtherwiseOnlyTheBackup)
{
    openWith("旧的");
    const QString file = docs("STKT/prj/u.stkt");
    {
        const TBLModel written = tbl::getEngine().createModel(1);
        TBLModelStorage(written).loadFromFile(file, 0, 0);
        EXPECT_DOUBLE_EQ(written.findTable("Detail", "DB").recordByID(2).asFloat("KmPerM"), 5);
        EXPECT_EQ(written.findTable("ProjectInfo", "DB").recordByID(19).asString("Name"), QString("螺栓等级"));
    }
    model = TBLModel();
    ASSERT_TRUE(project().close());
    QDir backups(docs("STKT/backup"));
    // Clears the backups of the first open, so that the one counted later must come from the
    // second.
    for (const QString& b : backups.entryList({"*-u.stkt"}, QDir::Files))
        ASSERT_TRUE(backups.remove(b));
    const QByteArray bytes = readBytes(file);
    struct stat before;
    ASSERT_EQ(stat(file.toLocal8Bit().constData(), &before), 0);

    ASSERT_TRUE(project().open(file));
    struct stat after;
    ASSERT_EQ(stat(file.toLocal8Bit().constData(), &after), 0);
    // Equal bytes would not prove that nothing was written; the unchanged time, down to
    // nanoseconds, rules out a rewrite with the same content.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(readBytes(file), bytes);
    const QStringList made = backups.entryList({"*-u.stkt"}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(readBytes(backups.filePath(made.first())), bytes);
    EXPECT_FALSE(project().isModified());
}
