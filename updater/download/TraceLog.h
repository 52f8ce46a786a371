#ifndef UPDATER_DOWNLOAD_TRACELOG_H
#define UPDATER_DOWNLOAD_TRACELOG_H

#include <win/WinTime.h>

#include <functional>
#include <mutex>
#include <string>

// Diagnostic lines, written only when the user's "TraceLevel" is 0 or more: to the
// debugger output and, when a "log" folder lies beside the program, to one file per run.
class CTraceLog
{
public:
    using Clock = std::function<win::SYSTEMTIME()>;

    static CTraceLog& GetInstance();

    // A logger of its own, for tests: the level is read from the registry as usual,
    // the log folder is looked for in programFolder, times come from clock.
    CTraceLog(const std::wstring& programFolder, Clock clock);

    int level() const { return m_level; }
    const std::string& logPath() const { return m_logPath; }

    // Begin holds the logger until Printf has written the line.
    CTraceLog& Begin(int number, const char* source, int line);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Output();

private:
    void append(const char* format, ...) __attribute__((format(printf, 2, 3)));

    size_t m_length = 0;
    char m_line[2048];
    std::recursive_mutex m_lock;
    int m_level = -1;
    std::string m_logPath;
    Clock m_clock;
};

// The source part of a trace line names the file without its folders.
const char* traceSourceName(const char* path);

// A trace line from the calling source line; nothing is formatted while tracing is off.
#define DL_TRACE_AT(number, minLevel, ...)                                                        \
    do {                                                                                          \
        CTraceLog& traceLog_ = CTraceLog::GetInstance();                                          \
        if (traceLog_.level() >= (minLevel))                                                      \
            traceLog_.Begin((number), traceSourceName(__FILE__), __LINE__).Printf(__VA_ARGS__);   \
    } while (0)
#define DL_TRACE(...) DL_TRACE_AT(0, 0, __VA_ARGS__)
#define DL_TRACE_DETAIL(...) DL_TRACE_AT(3, 3, __VA_ARGS__)

#endif
