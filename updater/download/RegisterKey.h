#ifndef UPDATER_DOWNLOAD_REGISTERKEY_H
#define UPDATER_DOWNLOAD_REGISTERKEY_H

#include <cstdint>
#include <string>

// Interim roots and access masks until the registry layer joins.
enum GRegisterRoot { HKEY_CURRENT_USER = 1, HKEY_LOCAL_MACHINE = 2 };
enum : uint32_t { KEY_READ = 0x20019, KEY_ALL_ACCESS = 0xF003F };

// One open registry key. Operations answer Win32 error codes, 0 for success.
class GRegisterKey
{
public:
    GRegisterKey() = default;
    virtual ~GRegisterKey();

    long Open(GRegisterRoot root, const std::wstring& path, uint32_t access);
    long ReadDword(const std::wstring& name, int32_t& value);
    long ReadString(const std::wstring& name, std::wstring& value);
    void Close();

private:
    std::wstring m_path;
    bool m_open = false;
};

#endif
