#ifndef PLATFORM_WIN_WINREGISTRY_H
#define PLATFORM_WIN_WINREGISTRY_H

// The registry calls, kept in one INI file per hive in the folder
// registryFolder() names ("winreg" under $XDG_CONFIG_HOME, else ~/.config).
// Key paths and value names compare without regard to case and keep the case
// they were created with. HKEY_CLASSES_ROOT is the user's "Software\Classes"
// over the machine's: reads prefer the user's key, new keys go to the machine's,
// and a key the user already has takes the writes.
//
// Data sizes are in bytes, as the calls define them; a wide character is
// sizeof(wchar_t) bytes here, and REG_SZ data carries its terminating zero.
// Every call is safe from any thread; other processes see a change once the
// call that made it has returned.

#include "WinTypes.h"

#include <QString>

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef LONG LSTATUS;
typedef DWORD REGSAM;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t(0x80000002u));

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADKEY = 1010;
constexpr LONG ERROR_CANTWRITE = 1013;
constexpr LONG ERROR_KEY_DELETED = 1018;
constexpr LONG ERROR_UNSUPPORTED_TYPE = 1630;

// Access rights are accepted and not enforced.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Type filters of RegGetValueW.
constexpr DWORD RRF_RT_REG_NONE = 0x0001;
constexpr DWORD RRF_RT_REG_SZ = 0x0002;
constexpr DWORD RRF_RT_REG_EXPAND_SZ = 0x0004;
constexpr DWORD RRF_RT_REG_BINARY = 0x0008;
constexpr DWORD RRF_RT_REG_DWORD = 0x0010;
constexpr DWORD RRF_RT_REG_MULTI_SZ = 0x0020;
constexpr DWORD RRF_RT_REG_QWORD = 0x0040;
constexpr DWORD RRF_RT_ANY = 0xFFFF;

// Creates the key and its missing parents, or opens it when it exists.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM access, void* security, PHKEY result, DWORD* disposition);
// A null or empty subKey opens a new handle to the key itself.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegCloseKey(HKEY key);

// A null name or "" is the key's default value. Without data only the type and
// size are answered; a buffer too small gives ERROR_MORE_DATA and the size.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* dataSize);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD dataSize);
// Reads a value of a subkey (null: the key itself), refusing types outside the filter
// with ERROR_UNSUPPORTED_TYPE.
LSTATUS RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, DWORD* type, void* data,
                     DWORD* dataSize);
// Creates the subkey when needed and sets the value there.
LSTATUS RegSetKeyValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD type, const void* data,
                        DWORD dataSize);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);

// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some).
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// Deletes the subkey with everything under it; a null subKey empties the key itself.
LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey);

// Subkey names and value names in the order of the file, ERROR_NO_MORE_ITEMS past the
// last. Name sizes are in characters without the terminator; class and time are not kept.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* reserved,
                      LPWSTR keyClass, DWORD* classLength, FILETIME* lastWriteTime);
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* reserved,
                      DWORD* type, BYTE* data, DWORD* dataSize);

// The shell's one-call forms: read a value of a subkey; create the subkey and set
// a value; delete a key with its subkeys.
LSTATUS SHGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD* type, void* data,
                    DWORD* dataSize);
LSTATUS SHSetValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD type, const void* data,
                    DWORD dataSize);
LSTATUS SHDeleteKeyW(HKEY key, LPCWSTR subKey);

namespace win {

// The folder holding the hive files; read anew at every call, so a test can
// point XDG_CONFIG_HOME at a temporary folder.
QString registryFolder();

}

#endif
