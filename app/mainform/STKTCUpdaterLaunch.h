#ifndef APP_STKTCUPDATERLAUNCH_H
#define APP_STKTCUPDATERLAUNCH_H

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// Who asks the updater for an update.
struct STKTCUpdaterIdentity {
    QString loginName;
    QString userName;
    QString globalId;
};

// The hardware address of the first interface (empty when it has none); "12345"
// without any interface.
QString getMacAddress();
QString macAddressOf(const QStringList& hardwareAddresses);
// The first IPv4 address other than 127.0.0.1; "127.0.0.1" when there is none.
QString getLocalIpAddress();
QString localIpAddressOf(const QList<QHostAddress>& addresses);

// The updater's command line, one argument each, "-global_id=" only when known.
QStringList updaterArguments(const STKTCUpdaterIdentity& identity);
// Starts Renova beside the program, detached; a missing program is silent.
void launchUpdaterProcess(const STKTCUpdaterIdentity& identity);

#endif
