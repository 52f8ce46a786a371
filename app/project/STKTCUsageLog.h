#ifndef APP_STKTCUSAGELOG_H
#define APP_STKTCUSAGELOG_H

#include <QString>

// The program's side of the usage log: the server's client and record objects,
// made once per run; the application is announced with its name and version.
// When the server is not registered nothing is logged and nothing is shown.
class STKTCUsageLog
{
public:
    explicit STKTCUsageLog(const QString& version);
    ~STKTCUsageLog();

    bool isValid() const { return m_valid; }

private:
    bool m_valid = false;
};

bool usageLogInit(const QString& appName, const QString& version);
int usageLogCreateObjects();
// Callers test STKTCUsageLog::isValid first.
void usageLogActCount(const QString& action, long count);
void usageLogAction(const QString& action, const QString& data);
void usageLogRelease();

#endif
