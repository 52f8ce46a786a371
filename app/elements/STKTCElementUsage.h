#ifndef APP_STKTCELEMENTUSAGE_H
#define APP_STKTCELEMENTUSAGE_H

#include <QString>

class STKTCMainFormIntf;

// The usage records of the element commands; they go out only while the main
// window's usage log is valid.
bool elementUsageEnabled(STKTCMainFormIntf* mainForm);
void logElementActCount(STKTCMainFormIntf* mainForm, const QString& action, long count);
void logElementAction(STKTCMainFormIntf* mainForm, const QString& action, const QString& data);

#endif
