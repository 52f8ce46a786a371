#include "STKTCElementUsage.h"

#include "STKTCMainFormIntf.h"
#include "STKTCUsageLog.h"

namespace {

STKTCUsageRecorder& recorder()
{
    static STKTCUsageRecorder r;
    return r;
}

}

void setElementUsageRecorder(STKTCUsageRecorder r)
{
    recorder() = std::move(r);
}

bool elementUsageEnabled(STKTCMainFormIntf* mainForm)
{
    if (recorder())
        return true;
    STKTCUsageLog* log = mainForm ? mainForm->getUsageLog() : nullptr;
    return log && log->isValid();
}

void logElementActCount(STKTCMainFormIntf* mainForm, const QString& action, long count)
{
    if (recorder())
        recorder()(action, QString::number(count));
    else if (elementUsageEnabled(mainForm))
        usageLogActCount(action, count);
}

void logElementAction(STKTCMainFormIntf* mainForm, const QString& action, const QString& data)
{
    if (recorder())
        recorder()(action, data);
    else if (elementUsageEnabled(mainForm))
        usageLogAction(action, data);
}
