// Opening a file that is no project, or a damaged or incomplete one, through the
// window's open command while another project is open.
#include <gtest/gtest.h>

#include <QFile>

#include <functional>

#include "MainFormFixture.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "TBLDatabase.h"
#include "TBLDefList.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLFieldSchema.h"
#include "TBLModel.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"

namespace {

// Makes the damaged files out of one good project: editedCopy changes the loaded model and saves
// it under a new name, bytesFile writes raw bytes, and bytesOf reads a file back to show that the
// attempt to open it left it alone.
class DamagedOpenTest : public MainFormTest
{
protected:
    // The saved project changed by edit, written as another project file.
    QString editedCopy(const QString& from, const QString& name, const std::function<void(const TBLDatabase&)>& edit)
    {
        const TBLModel model = tbl::getEngine().createModel(1);
        TBLModelStorage(model).loadFromFile(from, 0, 0);
        // The edit works on the model in memory and the save goes to another path, so one good
        // file can serve several cases.
        edit(model.databaseByName(QStringLiteral("DB")));
        const QString path = home.path() + u'/' + name;
        TBLModelStorage(model).saveToFile(path, 1, 1);
        return path;
    }
    QString bytesFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = home.path() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, so the missing gone.stkt compares
        // equal before and after, empty with empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}

TEST_F(DamagedOpenTest, EachIsNamedOnceInChineseWithWhatIsMissingAndTheOpenProjectStays)
{
    const QString good = makeProjectFile(QStringLiteral("good.stkt"));
    const QByteArray goodBytes = bytesOf(good);
    // The engine's page bytes overwritten past the header: a malformed database.
    QByteArray malformed = goodBytes;
    // Overwrites bytes 100, 107, 114 and so on. The first 100 bytes stay, so the file still begins
    // like the good one.
    for (int i = 100; i < malformed.size(); i += 7)
        malformed[i] = char(0xA5);
    // The loop is left as soon as the table is removed, because its count and indexes no longer
    // hold after that.
    const auto withoutTable = [](const char* table) {
        return [table](const TBLDatabase& db) {
            for (int i = 0; i < db.tables().count(); ++i)
                if (db.tables().table(i).name() == QLatin1String(table))
                    return db.tables().remove(i);
        };
    };
    const auto withoutField = [](const char* table, const char* field) {
        return [table, field](const TBLDatabase& db) {
            const TBLFieldSchemas fields = db.tableByName(QLatin1String(table)).tableSchema().fieldSchemas();
            fields.removeAt(fields.indexOf(QLatin1String(field)));
        };
    };
    struct Case {
        QString file;
        QString reason;
    };
    // The first 2048 bytes of a good file are reported as damage, while plain text is reported as
    // no project file. For the edited copies the message names the missing table, field or
    // relation.
    const Case cases[] = {
        {bytesFile("text.stkt", "not a project at all"), "文件不是本程序的工程文件。"},
        {bytesFile("short.stkt", goodBytes.left(2048)), "文件已损坏，无法读取其中的数据。"},
        {bytesFile("malformed.stkt", malformed), "文件已损坏，无法读取其中的数据。"},
        {editedCopy(good, "nodetail.stkt", withoutTable("Detail")),
         "文件不完整或已损坏，不能作为工程打开（缺少数据表“Detail”）。"},
        {editedCopy(good, "nofloorid.stkt", withoutField("Element", "FloorID")),
         "文件不完整或已损坏，不能作为工程打开（数据表“Element”缺少字段“FloorID”）。"},
        {editedCopy(good, "norelation.stkt",
                    [](const TBLDatabase& db) { db.tableByName(QStringLiteral("Element")).tableSchema().relations().clear(); }),
         "文件不完整或已损坏，不能作为工程打开（数据表“Element”缺少关联“Detail”）。"},
        {home.path() + QStringLiteral("/gone.stkt"), "文件不存在，可能已被移动或删除。"},
    };
    STKTCMainForm& w = mainForm();
    w.openProjectFile(good);
    ASSERT_TRUE(w.getProject()->isLoaded());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QByteArray before = bytesOf(c.file);
        prompt.warnings.clear();
        // open() gets its path from this queue, one name per case. The good project was opened
        // once before the loop and has to survive every pass.
        prompt.openNames << c.file;
        w.getProject()->open();
        ASSERT_EQ(prompt.warnings.size(), 1);
        EXPECT_EQ(prompt.warnings.first(), "无法打开工程“" + c.file + "”：\n" + c.reason + "\n当前工程保持打开。");
        EXPECT_EQ(prompt.warnings.first().count(c.file), 1);
        // Nothing was asked: the open project was never closed, and the file is as it was.
        EXPECT_TRUE(prompt.questions.isEmpty());
        EXPECT_TRUE(w.getProject()->isLoaded());
        EXPECT_EQ(w.getProject()->filePath(), good);
        // The page actions are counted besides the project's own state, to show that the window
        // was left as it was too.
        EXPECT_EQ(w.pageActionCount(), 11);
        EXPECT_EQ(bytesOf(c.file), before);
    }
    // With no project open, the same refusal says nothing of one.
    ASSERT_TRUE(w.getProject()->close());
    prompt.warnings.clear();
    // cases[3] is nodetail.stkt. Handed straight to the window it needs no queued name, and the
    // expected text lacks the last line, which says that the current project stays open.
    w.openProjectFile(cases[3].file);
    ASSERT_EQ(prompt.warnings.size(), 1);
    EXPECT_EQ(prompt.warnings.first(), "无法打开工程“" + cases[3].file + "”：\n" + cases[3].reason);
    EXPECT_FALSE(w.getProject()->isLoaded());
}
