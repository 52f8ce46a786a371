// The program's own databases in the Documents folder, damaged before a start.
#include "MainFormFixture.h"

#include <QDir>
#include <QFile>

#include "STKTCMainForm.h"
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

// Each of the two files, empty, cut short or overwritten: the window starts, the
// damaged file is kept beside under a new name, the shipped one takes its place,
// one message says so, and the next start says nothing.
TEST_F(MainFormTest, ADamagedOwnDatabaseIsSetAsideAndTheWindowStarts)
{
    const struct {
        const char* file;
        const char* table;
    } files[] = {{"UserInfo.tbl", "projectOpenInfo"}, {"report/Report.tbl", nullptr}};
    for (const auto& f : files) {
        const QByteArray shipped = bytesOf(programFolder() + QLatin1String(f.file));
        ASSERT_GT(shipped.size(), 64) << f.file;
        const QByteArray damages[] = {QByteArray(), shipped.left(shipped.size() / 2),
                                      QByteArray(4096, '\x5a') + shipped.mid(4096)};
        for (const QByteArray& damaged : damages) {
            SCOPED_TRACE(std::string(f.file) + " of " + std::to_string(damaged.size()) + " bytes");
            ASSERT_TRUE(QDir(docs("STKT")).removeRecursively());
            const QString path = docs(QStringLiteral("STKT/") + QLatin1String(f.file));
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
