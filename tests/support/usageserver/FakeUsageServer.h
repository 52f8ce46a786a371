#ifndef TESTS_SUPPORT_FAKEUSAGESERVER_H
#define TESTS_SUPPORT_FAKEUSAGESERVER_H

#include <QList>
#include <QString>
#include <QStringList>

// Stands in for the usage-log server: registers class objects under its two
// programmatic identifiers in this process and records every submitted record.
class FakeUsageServer
{
public:
    struct Record {
        int kind;  // 0 announcement, 1 action, 2 count
        QString appName;
        QString appVersion;
        QString action;
        QString data;
        bool dataIsNull;
        long count;
    };

    FakeUsageServer();
    ~FakeUsageServer();

    static QList<Record>& records();
    // The action and count records, as "action count" or "action data".
    static QStringList actions();
    // Objects of the fake still alive.
    static int& liveObjects();

private:
    unsigned long m_clientCookie = 0;
    unsigned long m_recordCookie = 0;
};

#endif
