/*
 * Sends usage records to a FakeUsageServer and checks their number, order and content. The server
 * object has to exist before the log is made, since a log made without it is not valid.
 */
#include "ProjectFixture.h"

#include <QTemporaryDir>

#include "FakeUsageServer.h"
#include "STKTCProject.h"
#include "STKTCUsageLog.h"
#include "STKTConsts.h"

namespace {

// An empty registry of our own: only what a test registers is found.
class UsageLogTest : public ProjectTest
{
protected:
    // The variable is set before the base SetUp, so whatever the fixture starts already sees the
    // empty folder; TearDown goes the other way round.
    void SetUp() override
    {
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        ProjectTest::SetUp();
    }
    void TearDown() override
    {
        ProjectTest::TearDown();
        // A variable that was unset before comes back empty, which the XDG rules treat as unset.
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

private:
    QTemporaryDir m_config;
    QByteArray m_savedConfig;
};

}

TEST_F(UsageLogTest, WithoutTheServerNothingIsLogged)
{
    STKTCUsageLog log(programVersion());
    EXPECT_FALSE(log.isValid());
}

TEST_F(UsageLogTest, TheAnnouncementComesFirstAndEachCallSendsOneRecord)
{
    FakeUsageServer server;
    {
        STKTCUsageLog log(programVersion());
        ASSERT_TRUE(log.isValid());
        usageLogActCount(actAddRow, 1);
        usageLogActCount(actAddRow, 1);
        usageLogAction(actStructType, QString());
        const QList<FakeUsageServer::Record>& r = FakeUsageServer::records();
        // One announcement and three calls; the two equal row counts are not merged into one.
        ASSERT_EQ(r.size(), 4);
        EXPECT_EQ(r[0].kind, 0);
        EXPECT_EQ(r[0].appName, QString("Ferrotab"));
        EXPECT_EQ(r[0].appVersion, programVersion());
        for (int i : {1, 2}) {
            EXPECT_EQ(r[i].kind, 2);
            EXPECT_EQ(r[i].action, QString("TWAddRow"));
            EXPECT_EQ(r[i].count, 1);
            EXPECT_EQ(r[i].appName, QString("Ferrotab"));
        }
        EXPECT_EQ(r[3].kind, 1);
        EXPECT_EQ(r[3].action, QString("TWStructType"));
        // The call passed a null QString, yet the record's data must arrive non-null.
        EXPECT_FALSE(r[3].dataIsNull);
        EXPECT_EQ(r[3].appVersion, programVersion());
    }
    // Released with the log object.
    EXPECT_EQ(FakeUsageServer::liveObjects(), 0);
}

TEST_F(UsageLogTest, SaveAsLogsTheProjectsFileName)
{
    FakeUsageServer server;
    STKTCUsageLog log(programVersion());
    mainForm->setUsageLog(&log);
    project().newProj();
    // Given without an extension; the logged name has .stkt added and the folder dropped.
    prompt.saveNames << docs("STKT/prj/tower");
    ASSERT_TRUE(project().save());
    const FakeUsageServer::Record last = FakeUsageServer::records().last();
    EXPECT_EQ(last.action, QString("TWProjectName"));
    EXPECT_EQ(last.data, QString("tower.stkt"));
    // Lets the project go while the log, a local that the main form was given, is still alive.
    resetProject();
}
