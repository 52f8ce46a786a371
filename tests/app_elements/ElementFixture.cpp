#include "ElementFixture.h"
#include "ElementJson.h"

#include <QDir>
#include <QJsonArray>

#include "STKTCAppFolders.h"
#include "STKTCCommandLog.h"
#include "STKTCElementUsage.h"
#include "STKTCProject.h"
#include "TBLExpressions.h"
#include "TBLRecord.h"
#include "TBLView.h"

using namespace elementjson;

void ElementTest::SetUp()
{
    ProjectTest::SetUp();
    buildTbl(elementProjectJson(programVersion()), programFile("ProjData.tbl"));
    buildTbl(elementSysJson(), programFile("SysInfo.tbl"));
    buildTbl(db(0, QJsonArray{makeTable("UIState", QStringList{"UIStateID:key/int", "ToolBarState:data/bytes", "ElementListState:data/bytes"},
                         QJsonArray{QJsonArray{1, QJsonValue(), QJsonValue()}}),
                     makeTable("projectOpenInfo", QStringList{"projectOpenInfoID:key/int", "path", "date"}, QJsonArray{})}),
             programFile("UserInfo.tbl"));
    STKTCPrompt::setInstance(&elementPrompt);
    setElementUsageRecorder([this](const QString& action, const QString& data) { usage << action + u' ' + data; });
    project().newProj();
    ASSERT_TRUE(project().isLoaded());
    // What the input table does when it is built: the history starts.
    STKTCCommandLog::instance(project().getProjectModel(), true)->startLog({});
}

void ElementTest::TearDown()
{
    setElementUsageRecorder(nullptr);
    ProjectTest::TearDown();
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
