#ifndef APP_STKTCELEMENTGUARD_H
#define APP_STKTCELEMENTGUARD_H

#include <functional>

class QWidget;
class STKTCCommandLog;

// Runs the body of a slot; an engine error is shown in a warning instead of
// crossing the event loop.
void runGuarded(QWidget* parent, const std::function<void()>& body);

// One undo step around a multi-record change; it closes even when the change
// fails half way, so what was done can be taken back at once. Without a log
// it does nothing.
class STKTCBatchScope
{
public:
    explicit STKTCBatchScope(STKTCCommandLog* log);
    ~STKTCBatchScope();
    STKTCBatchScope(const STKTCBatchScope&) = delete;
    STKTCBatchScope& operator=(const STKTCBatchScope&) = delete;

private:
    STKTCCommandLog* m_log;
};

#endif
