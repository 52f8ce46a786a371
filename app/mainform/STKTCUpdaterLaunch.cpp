/*
 * Starts the updater program with a command line that describes the program and its user.
 * launchUpdaterProcess takes the arguments from updaterArguments, which combines the network
 * addresses, the file version and the identity handed in. The two functions ending in Of only
 * choose from a list passed to them, while their counterparts read that list from the system.
 */
#include "STKTCUpdaterLaunch.h"

#include <QNetworkInterface>

#include "STKTCAppFolders.h"
#include "STKTCHosts.h"
#include "STKTConsts.h"
#include "win/WinModule.h"
#include "win/WinProcess.h"
#include "win/WinVersion.h"

QString macAddressOf(const QStringList& hardwareAddresses)
{
    return hardwareAddresses.isEmpty() ? QStringLiteral("12345") : hardwareAddresses.first();
}

QString getMacAddress()
{
    QStringList addresses;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        addresses << i.hardwareAddress();
    return macAddressOf(addresses);
}

// Takes the first IPv4 address in the given order that is not the local host; when there is none,
// the local host address is the answer.
QString localIpAddressOf(const QList<QHostAddress>& addresses)
{
    for (const QHostAddress& a : addresses)
        if (a.protocol() == QAbstractSocket::IPv4Protocol && a != QHostAddress(QHostAddress::LocalHost))
            return a.toString();
    return QStringLiteral("127.0.0.1");
}

QString getLocalIpAddress()
{
    return localIpAddressOf(QNetworkInterface::allAddresses());
}

QStringList updaterArguments(const STKTCUpdaterIdentity& identity)
{
    QStringList args{QStringLiteral("-appid=5"),
                     QStringLiteral("-areaid=28"),
                     QStringLiteral("-login_name=") + identity.loginName,
                     QStringLiteral("-ip=") + getLocalIpAddress(),
                     QStringLiteral("-version=") + getFileVersion(win::programFilePath()),
                     QStringLiteral("-macid=") + getMacAddress(),
                     QStringLiteral("-user_name=") + identity.userName};
    // Left out altogether when empty, while the login and user names are passed even without a
    // value.
    if (!identity.globalId.isEmpty())
        args << QStringLiteral("-global_id=") + identity.globalId;
    // The plus binds tighter than the stream operator, so each piece between two stream operators
    // becomes one whole argument.
    args << QStringLiteral("-productid=") + appName << QStringLiteral("-save=") + STKTCHosts::updateSaveFolder()
         << QStringLiteral("-serverurl=") + STKTCHosts::updateService() + QStringLiteral("/autoUpdate")
         << QStringLiteral("-hide");
    return args;
}

void launchUpdaterProcess(const STKTCUpdaterIdentity& identity)
{
    win::startDetached(STKTCAppFolders::programFolder() + QStringLiteral("Renova"), updaterArguments(identity));
}
