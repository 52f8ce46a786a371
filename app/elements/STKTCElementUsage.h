#ifndef APP_STKTCELEMENTUSAGE_H
#define APP_STKTCELEMENTUSAGE_H

#include <QString>

#include <functional>

class STKTCMainFormIntf;

// The usage records of the element commands. They go to the usage log when the
// main window's log is valid; a recorder, when set, takes them instead.
using STKTCUsageRecorder = std::function<void(const QString& action, const QString& data)>;
void setElementUsageRecorder(STKTCUsageRecorder recorder);
void logElementActCount(STKTCMainFormIntf* mainForm, const QString& action, long count);
void logElementAction(STKTCMainFormIntf* mainForm, const QString& action, const QString& data);
// Whether records are taken at all.
bool elementUsageEnabled(STKTCMainFormIntf* mainForm);

#endif
