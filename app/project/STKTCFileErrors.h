#ifndef APP_STKTCFILEERRORS_H
#define APP_STKTCFILEERRORS_H

#include <QString>

// The table engine's file messages as the user reads them: in Chinese, with the
// system's reason named, after what came before them; any other text is
// returned as it came.
class STKTCFileErrors
{
public:
    static QString userText(const QString& engineMessage);
    // Why the engine could not load a project file, without the file's name (the
    // caller names it once); the engine's own detail is not passed on.
    static QString openRefusal(const QString& engineMessage);
    // The user's reason, then the engine's words as its detail.
    static QString withDetail(const QString& reason, const QString& engineMessage);
    // The system's reason (the text of an errno) in Chinese; empty when unknown.
    static QString reasonText(const QString& systemReason);
};

#endif
