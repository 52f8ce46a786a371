/*
 * Kills a child process while it saves a large project in a loop, then loads the files it leaves
 * behind to see that each is a complete project. The child reports its first save before the clock
 * starts, so the kill falls at varying points of the later saves.
 */
#include "ProjectFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <signal.h>

#include "STKTCProject.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLModel.h"
#include "TBLTable.h"
#include "TBXException.h"
#include "TestWait.h"

namespace {

constexpr int detailRows = 20000;

// A project whose saves take long enough to be caught in the middle.
QJsonObject largeProject()
{
    QJsonArray tables = projectTables(programVersion());
    for (int i = 0; i < tables.size(); ++i) {
        // toObject() gives a copy, so a changed table has to be written back into the array.
        QJsonObject t = tables.at(i).toObject();
        if (t.value("name") == "Element") {
            t["records"] = QJsonArray{QJsonArray{1, 2, 1, "GZ-1", "钢柱"}};
            tables[i] = t;
        }
        if (t.value("name") == "Detail") {
            QJsonArray rows;
            for (int r = 1; r <= detailRows; ++r)
                rows.append(QJsonArray{r, 1, 1, QStringLiteral("PL%1").arg(r % 30), "PL", 1000.0 + r, 12.5, 0.4, 0.0125, 0.4});
            t["records"] = rows;
            tables[i] = t;
        }
    }
    return modelJson(1, {{QStringLiteral("DB"), tables}});
}

// Loads the file as a whole project: every detail row and at least the original floors.
void expectWhole(const QString& file)
{
    SCOPED_TRACE(file.toStdString());
    const TBLModel m = tbl::getEngine().createModel(1);
    try {
        // A failed load ends only this function, so the caller goes on to check the remaining
        // files.
        ASSERT_EQ(TBLModelStorage(m).loadFromFile(file, 0, 0), 0);
    } catch (const TBXException& e) {
        FAIL() << e.message().toStdString();
    }
    // The saver never touches the details, so their number is exact; it adds a floor before each
    // save, so the floors only have a lower bound.
    EXPECT_EQ(m.findTable("Detail", "DB").recordCount(), detailRows);
    EXPECT_GE(m.findTable("Floor", "DB").recordCount(), 2);
}

}

TEST_F(ProjectTest, AKilledSaveLeavesTheOldOrTheNewProjectInEveryFile)
{
    project();
    resetProject();
    const QString file = docs("STKT/prj/large.stkt");
    buildTbl(largeProject(), file);
    const int delays[] = {0, 37, 113, 251, 419};
    // The project is built once, before the loop: each later child opens the file as the previous
    // kill left it.
    for (int delay : delays) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // docs("") ends in a slash, which is cut off to pass the plain Documents folder.
        child.start(QStringLiteral(SAVER_PROGRAM), {program.path(), docs("").chopped(1), file});
        ASSERT_TRUE(child.waitForStarted(testwait::deadlineMs()));
        ASSERT_TRUE(child.waitForReadyRead(testwait::deadlineMs())) << "waited for the saver to say it is saving";
        QThread::msleep(delay);
        ::kill(pid_t(child.processId()), SIGKILL);
        // The child must be gone before the files are read, or it could still be writing them.
        ASSERT_TRUE(child.waitForFinished(testwait::deadlineMs()));
        expectWhole(file);
        expectWhole(docs("STKT/ProjData1.tbl"));
        for (const QString& backup : QDir(docs("STKT/backup")).entryList({"*large.stkt"}, QDir::Files))
            expectWhole(docs("STKT/backup/") + backup);
    }
}
