/*
 * Owns one registry key handle at a time. Open closes the key held before, and the destructor
 * closes the last one, so one object can serve several keys in turn. Reads without an open key
 * answer ERROR_INVALID_HANDLE.
 */
#include "RegisterKey.h"

#include <cstring>

GRegisterKey::~GRegisterKey()
{
    Close();
}

long GRegisterKey::Open(HKEY root, const std::wstring& path, REGSAM access)
{
    Close();
    m_path = path;
    DWORD disposition = 0;
    return RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &m_key,
                           &disposition);
}

long GRegisterKey::ReadDword(const std::wstring& name, int32_t& value)
{
    if (!m_key)
        return ERROR_INVALID_HANDLE;
    // Data of more than four bytes does not fit and fails the query, leaving value untouched.
    BYTE data[4];
    DWORD size = sizeof data;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExW(m_key, name.c_str(), nullptr, &type, data, &size);
    if (status == ERROR_SUCCESS)
        std::memcpy(&value, data, sizeof value);
    return status;
}

long GRegisterKey::ReadString(const std::wstring& name, std::wstring& value)
{
    if (!m_key)
        return ERROR_INVALID_HANDLE;
    // 255 characters and the terminator, as the system's 512-byte buffer holds.
    wchar_t data[256] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExW(m_key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    if (status == ERROR_SUCCESS) {
        // Registry strings may be stored without a terminator, so the last character is forced to
        // zero.
        data[255] = 0;
        value = data;
    }
    return status;
}

void GRegisterKey::Close()
{
    if (m_key)
        RegCloseKey(m_key);
    // Cleared so that a second Close, or the destructor after it, does not close the handle twice.
    m_key = nullptr;
}
