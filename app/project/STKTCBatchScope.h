#ifndef APP_STKTCBATCHSCOPE_H
#define APP_STKTCBATCHSCOPE_H

class STKTCCommandLog;

// One undo step around a multi-record change; it closes even when the change
// fails half way, so what was done can be taken back at once. Inside a step
// already open the change belongs to that one: the scope then ends nothing, and
// the outer step closes with all of it. Without a log it does nothing.
class STKTCBatchScope
{
public:
    explicit STKTCBatchScope(STKTCCommandLog* log);
    ~STKTCBatchScope();
    STKTCBatchScope(const STKTCBatchScope&) = delete;
    STKTCBatchScope& operator=(const STKTCBatchScope&) = delete;

private:
    STKTCCommandLog* m_log = nullptr;
};

#endif
