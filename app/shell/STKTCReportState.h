#ifndef APP_STKTCREPORTSTATE_H
#define APP_STKTCREPORTSTATE_H

// The process-wide mark that the report tables must be rebuilt before a report is shown.
void setReportsOutdated(bool outdated);
bool reportsOutdated();
// Counts every change of the mark: a report page built at one count shows the
// same tables while it holds.
int reportsGeneration();

// An edit of the project after the report tables were built leaves them shown
// but behind the project, until the next calculation or the project's close.
void noteProjectEdited();
bool reportsBehindProject();

#endif
