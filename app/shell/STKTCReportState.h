#ifndef APP_STKTCREPORTSTATE_H
#define APP_STKTCREPORTSTATE_H

// The process-wide mark that the report tables must be rebuilt before a report is shown.
void setReportsOutdated(bool outdated);
bool reportsOutdated();

#endif
