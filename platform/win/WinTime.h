#ifndef PLATFORM_WIN_WINTIME_H
#define PLATFORM_WIN_WINTIME_H

#include <cstdint>
#include <string>

namespace win {

struct SYSTEMTIME
{
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

void GetLocalTime(SYSTEMTIME* time);

// Milliseconds since an arbitrary start, wrapping at 2^32 like the system's tick count.
uint32_t GetTickCount();

// Debugger output: standard error here.
void OutputDebugStringA(const char* text);

// Creates a new, empty file "<prefix><hex>.tmp" in folder, exclusively and with mode 0600,
// and puts its path into out. Answers the unique number used, 0 on failure.
unsigned GetTempFileNameW(const std::wstring& folder, const std::wstring& prefix, unsigned unique,
                          std::wstring& out);

// The user's temporary folder, with a trailing separator.
std::wstring GetTempPathW();

unsigned processorCount();

}

#endif
