// The program's own databases in the Documents folder, damaged before a start.
#include "MainFormFixture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "STKTCAppFolders.h"
#include "STKTCMainForm.h"
#include "STKTCOwnFiles.h"
#include "STKTCProject.h"
#include "TBLModel.h"
#include "TBLTable.h"

namespace {

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

// Each of the three copies, empty, cut short or overwritten: the window starts, the
// damaged file is kept beside under a new name, the shipped one takes its place,
// one message says so, and the next start says nothing.
TEST_F(MainFormTest, ADamagedOwnDatabaseIsSetAsideAndTheWindowStarts)
{
    // The forum's account lives in a copy of the user's data folder.
    const QString forumCopy = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/UserInfo.tbl";
    const struct {
        const char* file;
        const char* table;
        QString path;
    } files[] = {{"UserInfo.tbl", "projectOpenInfo", docs("STKT/UserInfo.tbl")},
                 {"report/Report.tbl", nullptr, docs("STKT/report/Report.tbl")},
                 {"UserInfo.tbl", nullptr, forumCopy}};
    for (const auto& f : files) {
        const QByteArray shipped = bytesOf(programFolder() + QLatin1String(f.file));
        ASSERT_GT(shipped.size(), 64) << f.file;
        const QByteArray damages[] = {QByteArray(), shipped.left(shipped.size() / 2),
                                      QByteArray(4096, '\x5a') + shipped.mid(4096)};
        for (const QByteArray& damaged : damages) {
            SCOPED_TRACE(f.path.toStdString() + " of " + std::to_string(damaged.size()) + " bytes");
            ASSERT_TRUE(QDir(docs("STKT")).removeRecursively());
            ASSERT_TRUE(QDir(QFileInfo(forumCopy).path()).removeRecursively());
            const QString path = f.path;
            ASSERT_TRUE(write(path, damaged));
            prompt.warnings.clear();

            STKTCProject* project = mainForm().getProject();
            ASSERT_NE(project, nullptr);
            const QStringList aside =
                QFileInfo(path).dir().entryList({QFileInfo(path).fileName() + ".damaged-*"}, QDir::Files);
            ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
            EXPECT_EQ(bytesOf(QFileInfo(path).dir().filePath(aside.first())), damaged);
            ASSERT_EQ(prompt.warnings.size(), 1);
            EXPECT_TRUE(prompt.warnings.first().contains(QFileInfo(path).dir().filePath(aside.first())))
                << prompt.warnings.first().toStdString();
            EXPECT_EQ(bytesOf(path), shipped);
            const TBLModel model = f.table ? project->getUserInfoModel() : project->getReportModel();
            if (f.table)
                EXPECT_FALSE(model.findTable(QLatin1String(f.table), QStringLiteral("DB")).isNull());

            // Told once: the next start finds a sound file.
            resetMainForm();
            prompt.warnings.clear();
            ASSERT_NE(mainForm().getProject(), nullptr);
            EXPECT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
            EXPECT_EQ(QFileInfo(path).dir().entryList({QFileInfo(path).fileName() + ".damaged-*"}, QDir::Files).size(), 1);
            resetMainForm();
        }
    }
}

// A damaged file of the program folder: nothing of the user's stands in for it. The
// start stops with a message that names it and says to reinstall; no copy of it is
// made and nothing of the user's is renamed, at this start or the next. A sound copy
// of the user's needs no shipped file.
TEST_F(MainFormTest, ADamagedProgramFileStopsTheStartNamingIt)
{
    QTemporaryDir program(QStringLiteral(STKT_BUILD_DIR "/program-XXXXXX"));
    ASSERT_TRUE(program.isValid());
    const QDir bin(programFolder());
    for (const QString& name : bin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        ASSERT_TRUE(QFile::link(bin.filePath(name), program.filePath(name))) << name.toStdString();
    ASSERT_TRUE(QFile::remove(program.filePath("report")));
    ASSERT_TRUE(QDir().mkpath(program.filePath("report")));
    for (const QString& name : QDir(bin.filePath("report")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::link(bin.filePath("report/" + name), program.filePath("report/" + name)));
    STKTCAppFolders::setProgramFolder(program.path());

    const QString forumCopy = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/UserInfo.tbl";
    auto userFiles = [&] {
        QStringList all;
        for (const QString& folder : {docs("STKT"), docs("STKT/report"), QFileInfo(forumCopy).path()})
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                all << folder + "/" + name + ":" + QString::number(QFileInfo(folder + "/" + name).size());
        return all;
    };
    // Another of the program's databases in its place reads, but is no more use.
    const struct {
        const char* file;
        bool userCopy;   // the user has a sound copy of it
        const char* instead;   // the shipped file put in its place; none: cut in half
    } cases[] = {{"SysInfo.tbl", false, nullptr},       {"UserInfo.tbl", false, nullptr},
                 {"report/Report.tbl", false, nullptr}, {"UserInfo.tbl", true, nullptr},
                 {"report/Report.tbl", true, nullptr},  {"ProjData.tbl", false, nullptr},
                 {"ProjData.tbl", true, nullptr},       {"SysInfo.tbl", false, "UserInfo.tbl"},
                 {"ProjData.tbl", true, "SysInfo.tbl"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.userCopy ? ", with the user's copy" : "")
                     + (c.instead ? std::string(", holding ") + c.instead : std::string()));
        // Every new project is made from the template: a sound copy of the user's does
        // not stand in for it.
        const bool starts = c.userCopy && QLatin1String(c.file) != QLatin1String("ProjData.tbl");
        ASSERT_TRUE(QDir(docs("STKT")).removeRecursively());
        QFile::remove(forumCopy);
        if (c.userCopy) {
            resetMainForm();
            ASSERT_NE(mainForm().getProject(), nullptr);   // the copies are made from sound files
            resetMainForm();
        }
        const QString shipped = program.filePath(QLatin1String(c.file));
        const QByteArray sound = bytesOf(bin.filePath(QLatin1String(c.file)));
        ASSERT_TRUE(QFile::remove(shipped));
        ASSERT_TRUE(write(shipped, c.instead ? bytesOf(bin.filePath(QLatin1String(c.instead))) : sound.left(sound.size() / 2)));
        QStringList before = userFiles();
        prompt.warnings.clear();
        for (int start = 0; start < 2; ++start) {
            if (starts) {
                ASSERT_NE(mainForm().getProject(), nullptr);
                EXPECT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
            } else {
                try {
                    mainForm();
                    ADD_FAILURE() << "the window was made";
                } catch (const STKTCDamagedProgramFile& e) {
                    EXPECT_EQ(e.path(), shipped);
                    EXPECT_EQ(e.message(), QStringLiteral("程序文件 %1 已损坏，无法读取，程序无法启动。\n请重新安装本软件。")
                                               .arg(shipped));
                }
            }
            resetMainForm();
            // The files already there stay as they were; sound copies may be made once.
            const QStringList after = userFiles();
            for (const QString& file : before)
                EXPECT_TRUE(after.contains(file)) << file.toStdString();
            EXPECT_TRUE(after.filter(QStringLiteral(".damaged")).isEmpty()) << after.join(' ').toStdString();
            if (starts)
                EXPECT_EQ(after, before);
            before = after;
        }
        ASSERT_TRUE(QFile::remove(shipped));
        ASSERT_TRUE(QFile::link(bin.filePath(QLatin1String(c.file)), shipped));
    }
}

// The user's template project, damaged or another database in its place, is checked
// when a project is made from it: it is kept beside under a new name, the program
// folder's takes its place, one message says so, and the new project opens.
TEST_F(MainFormTest, ADamagedTemplateProjectIsReplacedWhenANewProjectIsMade)
{
    const QString path = docs("STKT/ProjData.tbl");
    const QByteArray shipped = bytesOf(programFolder() + "ProjData.tbl");
    ASSERT_GT(shipped.size(), 4096);
    const QByteArray damages[] = {shipped.left(shipped.size() / 2), QByteArray(4096, '\x5a') + shipped.mid(4096),
                                  bytesOf(programFolder() + "UserInfo.tbl")};
    for (const QByteArray& damaged : damages) {
        SCOPED_TRACE(std::to_string(damaged.size()) + " bytes");
        ASSERT_TRUE(QDir(docs("STKT")).removeRecursively());
        STKTCProject* project = mainForm().getProject();
        ASSERT_NE(project, nullptr);
        ASSERT_EQ(bytesOf(path), shipped);
        ASSERT_TRUE(write(path, damaged));
        prompt.warnings.clear();

        project->newProj();
        const QStringList aside = QFileInfo(path).dir().entryList({"ProjData.tbl.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
        EXPECT_EQ(bytesOf(QFileInfo(path).dir().filePath(aside.first())), damaged);
        ASSERT_EQ(prompt.warnings.size(), 1) << prompt.warnings.join('\n').toStdString();
        EXPECT_TRUE(prompt.warnings.first().contains(QFileInfo(path).dir().filePath(aside.first())));
        EXPECT_EQ(bytesOf(path), shipped);
        EXPECT_TRUE(project->isLoaded());
        EXPECT_TRUE(project->isNewProject());

        // The next 新建 finds a sound copy and says nothing.
        prompt.warnings.clear();
        project->newProj();
        EXPECT_TRUE(project->isLoaded());
        EXPECT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
        resetMainForm();
    }
}
