/*
 * Builds the surroundings of an element test and takes them down again. SetUp() points the
 * settings at a temporary directory, starts the fake usage server and the log that reports to it,
 * writes the three table files and opens a new project. The helpers then query the project's
 * models afresh on each call, so they show what the test has changed.
 */
#include "ElementFixture.h"
#include "ElementJson.h"

#include <QDir>
#include <QJsonArray>

#include "STKTCAppFolders.h"
#include "STKTCCommandLog.h"
#include "STKTCProject.h"
#include "TBLExpressions.h"
#include "TBLRecord.h"
#include "TBLView.h"

using namespace elementjson;

void ElementTest::SetUp()
{
    // A registry of our own, in which only the fake usage server is found.
    m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    ProjectTest::SetUp();
    m_server.reset(new FakeUsageServer());
    m_usageLog.reset(new STKTCUsageLog(programVersion()));
    // When an ASSERT_ fails here, gtest skips the test body but still calls TearDown().
    ASSERT_TRUE(m_usageLog->isValid());
    mainForm->setUsageLog(m_usageLog.get());
    buildTbl(elementProjectJson(programVersion()), programFile("ProjData.tbl"));
    buildTbl(elementSysJson(), programFile("SysInfo.tbl"));
    buildTbl(db(0, QJsonArray{makeTable("UIState", QStringList{"UIStateID:key/int", "ToolBarState:data/bytes", "ElementListState:data/bytes"},
                         QJsonArray{QJsonArray{1, QJsonValue(), QJsonValue()}}),
                     makeTable("projectOpenInfo", QStringList{"projectOpenInfoID:key/int", "path", "date"}, QJsonArray{})}),
             programFile("UserInfo.tbl"));
    STKTCPrompt::setInstance(&elementPrompt);
    project().newProj();
    ASSERT_TRUE(project().isLoaded());
    // What the input table does when it is built: the history starts.
    STKTCCommandLog::instance(project().getProjectModel(), true)->startLog({});
    // Drops what was sent during the set-up, so usage() lists only the records of the test itself.
    FakeUsageServer::records().clear();
}

QStringList ElementTest::usage() const
{
    return FakeUsageServer::actions();
}

void ElementTest::TearDown()
{
    // The base goes first because mainForm was given a bare pointer to the usage log; the log is
    // then deleted before the server.
    ProjectTest::TearDown();
    m_usageLog.reset();
    m_server.reset();
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
}

TBLTable ElementTest::table(const char* name)
{
    return project().getProjectModel().findTable(name, "DB");
}

TBLTable ElementTest::sysTable(const char* name)
{
    return project().getSysInfoModel().findTable(name, "DB");
}

QStringList ElementTest::names(const char* tableName, const QString& filter, const char* field)
{
    QStringList out;
    const TBLView view = table(tableName).createView(filter);
    for (int i = 0; i < view.recordCount(); ++i)
        out << view.record(i).asString(field);
    return out;
}

int ElementTest::count(const char* tableName, const QString& filter)
{
    return table(tableName).createView(filter).recordCount();
}
