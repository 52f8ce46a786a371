#ifndef UPDATER_DOWNLOAD_REGISTERKEY_H
#define UPDATER_DOWNLOAD_REGISTERKEY_H

#include <win/WinRegistry.h>

#include <cstdint>
#include <string>

// One open registry key. Operations answer Win32 error codes, ERROR_SUCCESS for success;
// a failed read leaves its out value as it was, so callers preset their defaults.
class GRegisterKey
{
public:
    GRegisterKey() = default;
    virtual ~GRegisterKey();
    GRegisterKey(const GRegisterKey&) = delete;
    GRegisterKey& operator=(const GRegisterKey&) = delete;

    // Creates the key when it is absent.
    long Open(HKEY root, const std::wstring& path, REGSAM access);
    long ReadDword(const std::wstring& name, int32_t& value);
    // At most 255 characters; a longer value fails.
    long ReadString(const std::wstring& name, std::wstring& value);
    void Close();

private:
    std::wstring m_path;
    HKEY m_key = nullptr;
};

#endif
