/*
 * Builds each trace line in one fixed buffer, then sends it to the debugger output and, when a log
 * path was set, to a file. Begin takes the lock and writes the time, number and source; Printf
 * appends the message and calls Output, which writes the line and releases the lock. The calls
 * must come in that order on one thread, because all callers share the buffer and its length.
 */
#include "TraceLog.h"

#include "RegisterKey.h"
#include "Util.h"

#include <win/WinModule.h>
#include <win/WinPath.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

win::SYSTEMTIME localTime()
{
    win::SYSTEMTIME t;
    win::GetLocalTime(&t);
    return t;
}

std::wstring programFolder()
{
    std::wstring path = win::programFilePath().toStdWString();
    win::PathRemoveFileSpecW(path);
    return path;
}

}

const char* traceSourceName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

CTraceLog& CTraceLog::GetInstance()
{
    static CTraceLog instance(programFolder(), localTime);
    return instance;
}

CTraceLog::CTraceLog(const std::wstring& folder, Clock clock)
    : m_clock(std::move(clock))
{
    m_line[0] = 0;
    GRegisterKey key;
    // If the key does not open, m_level keeps its -1, below the levels 0 and 3 that the trace
    // macros ask for.
    if (key.Open(HKEY_CURRENT_USER, L"Software\\Corvane\\KWS\\Debug", KEY_ALL_ACCESS) == 0) {
        int32_t level = -1;
        key.ReadDword(L"TraceLevel", level);
        m_level = level;
        key.Close();
    }
    std::wstring logFolder = folder;
    win::PathAppendW(logFolder, L"log/");
    // Without the folder m_logPath stays empty, and Output then skips the file.
    if (!win::PathFileExistsW(logFolder))
        return;
    const win::SYSTEMTIME t = m_clock();
    char name[300];
    std::snprintf(name, sizeof name, "%s%4d%02d%02d%02d%02d%02d.log", CUtil::TToANSI(logFolder).c_str(), t.wYear,
                  t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    m_logPath = name;
}

CTraceLog& CTraceLog::Begin(int number, const char* source, int line)
{
    // Still held on return, so that no other thread can touch m_line before Output unlocks it.
    m_lock.lock();
    m_length = 0;
    m_line[0] = 0;
    const win::SYSTEMTIME t = m_clock();
    append("%02d:%02d:%02d:%03d ", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    append("%d ", number);
    append("%s( %d ) ", source ? source : "NULL", line);
    return *this;
}

void CTraceLog::Printf(const char* format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // Passed through "%s" so that percent signs in the finished message are not read as a format
    // again.
    append("%s", message);
    Output();
}

void CTraceLog::Output()
{
    win::OutputDebugStringA(m_line);
    if (m_logPath.size() > 1) {
        // The path is already in the file system's own 8-bit form.
        const std::string path = win::nativePath(CUtil::ANSIToT(m_logPath));
        if (FILE* file = std::fopen(path.c_str(), "a")) {
            std::fputs(m_line, file);
            std::fclose(file);
        }
    }
    m_lock.unlock();
}

void CTraceLog::append(const char* format, ...)
{
    if (m_length + 1 >= sizeof m_line)
        return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(m_line + m_length, sizeof m_line - m_length, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would have had, so the sum is capped: at length
    // 2000, a piece of 100 gives 2047, not 2100.
    if (n > 0)
        m_length = std::min(sizeof m_line - 1, m_length + size_t(n));
}
