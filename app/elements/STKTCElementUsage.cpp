/*
 * Forwards usage counts and actions after elementUsageEnabled has found a valid log; with no main
 * form, no log or an invalid one, the calls do nothing.
 */
#include "STKTCElementUsage.h"

#include "STKTCMainFormIntf.h"
#include "STKTCUsageLog.h"

bool elementUsageEnabled(STKTCMainFormIntf* mainForm)
{
    STKTCUsageLog* log = mainForm ? mainForm->getUsageLog() : nullptr;
    return log && log->isValid();
}

void logElementActCount(STKTCMainFormIntf* mainForm, const QString& action, long count)
{
    if (elementUsageEnabled(mainForm))
        usageLogActCount(action, count);
}

void logElementAction(STKTCMainFormIntf* mainForm, const QString& action, const QString& data)
{
    if (elementUsageEnabled(mainForm))
        usageLogAction(action, data);
}
