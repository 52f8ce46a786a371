#ifndef PLATFORM_WIN_WINTYPES_H
#define PLATFORM_WIN_WINTYPES_H

// The fixed-size integer and text types that Windows calls are declared with.
// Wide texts are wchar_t (32 bits here); COM strings are char16_t (com/ComBase.h).

#include <cstdint>

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int BOOL;

typedef wchar_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

#endif
