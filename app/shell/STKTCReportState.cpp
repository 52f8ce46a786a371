#include "STKTCReportState.h"

namespace {
bool outdatedMark = true;
bool behindMark = false;
}

void setReportsOutdated(bool outdated)
{
    outdatedMark = outdated;
    behindMark = false;
}

bool reportsOutdated()
{
    return outdatedMark;
}

void noteProjectEdited()
{
    if (!outdatedMark)
        behindMark = true;
}

bool reportsBehindProject()
{
    return !outdatedMark && behindMark;
}
