/*
 * Holds the report marks for the whole process; they start as outdated.
 */
#include "STKTCReportState.h"

namespace {
bool outdatedMark = true;
bool behindMark = false;
int generation = 0;
}

void setReportsOutdated(bool outdated)
{
    outdatedMark = outdated;
    behindMark = false;
    ++generation;
}

int reportsGeneration()
{
    return generation;
}

bool reportsOutdated()
{
    return outdatedMark;
}

void noteProjectEdited()
{
    // Outdated tables must be rebuilt anyway, so an edit adds nothing then.
    if (!outdatedMark)
        behindMark = true;
}

bool reportsBehindProject()
{
    return !outdatedMark && behindMark;
}
