// The forum account as the main window carries it.
#include "STKTCMainForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkReply>
#include <QStandardPaths>

#include "STKTCAppFolders.h"
#include "STKTCMainForm_p.h"
#include "STKTCUsageLog.h"
#include "STKTConsts.h"
#include "STKTDBConsts.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"
#include "TBXFileUtils.h"
#include "win/WinShell.h"

namespace {

QString mainText(const char* text)
{
    return QCoreApplication::translate("main", text);
}

const QString bbsTable = QStringLiteral("BBSInfo");

}

void STKTCMainFormPrivate::openForumModel()
{
    // The program folder may not be writable: the account lives in a per-user copy.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    forumModelPath = folder + QStringLiteral("/UserInfo.tbl");
    if (!QFileInfo::exists(forumModelPath))
        copyFile(STKTCAppFolders::programFolder() + QStringLiteral("UserInfo.tbl"), forumModelPath, true);
    forumModel = tbl::getEngine().createModel(0);
    TBLModelStorage(forumModel).loadFromFile(forumModelPath, 0, 0);
}

void STKTCMainFormPrivate::readBBSSettings()
{
    const TBLTable table = forumModel.findTable(bbsTable, dbName);
    if (table.isNull())
        return;
    const TBLView view = table.createView(QString());
    if (view.recordCount() == 0)
        return;
    const TBLRecord r = view.record(0);
    rememberFlag = r.asBoolean(QStringLiteral("RembemPass"));
    autoLoginFlag = r.asBoolean(QStringLiteral("AutoLogin"));
    if (rememberFlag) {
        loginName = r.asString(QStringLiteral("username"));
        password = r.asString(QStringLiteral("password"));
    }
}

bool STKTCMainFormPrivate::openSignedOn(const QString&)
{
    return false;
}

void STKTCMainFormPrivate::releaseForum() {}

void STKTCMainForm::loginBBS()
{
    d->logCount(actLoginBBS);
    d->readBBSSettings();
    QMessageBox box(QMessageBox::Warning, mainText("警告"), mainText("账号或密码错误，请重新输入"),
                    QMessageBox::NoButton, this);
    box.addButton(mainText("确定"), QMessageBox::AcceptRole);
    box.exec();
}

void STKTCMainForm::openBBS()
{
    win::shellOpenUrl(forumSiteUrl());
    d->logCount(actOpenBBS);
}

void STKTCMainForm::exitBBS()
{
    d->loginAction->setVisible(true);
    d->userName.clear();
    d->globalId.clear();
}

void STKTCMainForm::slot_netwManagerFinished(QNetworkReply* reply)
{
    if (reply)
        reply->deleteLater();
}

void STKTCMainForm::clickMsgOpenBBS() {}

void STKTCMainForm::ignoreAll() {}

void STKTCMainForm::LogReadMessageTracewell()
{
    d->logCount(actReadMessage);
}
