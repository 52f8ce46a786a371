#ifndef RICHTEXT_RTFLOGGING_H
#define RICHTEXT_RTFLOGGING_H

#include <QLoggingCategory>

// The reader's debug lines; off unless the rules turn "stkt.rtfreader.debug" on,
// so their texts are not even built in normal use.
Q_DECLARE_LOGGING_CATEGORY(lcRtfReader)

#endif
