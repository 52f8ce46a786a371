#include "STKTCReportState.h"

namespace {
bool outdatedMark = true;
}

void setReportsOutdated(bool outdated)
{
    outdatedMark = outdated;
}

bool reportsOutdated()
{
    return outdatedMark;
}
