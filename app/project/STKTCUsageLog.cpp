#include "STKTCUsageLog.h"

#include "STKTConsts.h"

// Until the COM layer is in, no server can be found: nothing is logged.
STKTCUsageLog::STKTCUsageLog(const QString& version)
    : m_valid(usageLogInit(appName, version))
{
}

STKTCUsageLog::~STKTCUsageLog()
{
    usageLogRelease();
}

bool usageLogInit(const QString&, const QString&)
{
    return usageLogCreateObjects() == 1;
}

int usageLogCreateObjects()
{
    return 0;
}

void usageLogActCount(const QString&, long)
{
}

void usageLogAction(const QString&, const QString&)
{
}

void usageLogRelease()
{
}
