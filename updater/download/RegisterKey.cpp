#include "RegisterKey.h"

namespace {
const long ERROR_FILE_NOT_FOUND = 2;
}

GRegisterKey::~GRegisterKey()
{
    Close();
}

long GRegisterKey::Open(GRegisterRoot, const std::wstring& path, uint32_t)
{
    m_path = path;
    return ERROR_FILE_NOT_FOUND;
}

long GRegisterKey::ReadDword(const std::wstring&, int32_t&)
{
    return ERROR_FILE_NOT_FOUND;
}

long GRegisterKey::ReadString(const std::wstring&, std::wstring&)
{
    return ERROR_FILE_NOT_FOUND;
}

void GRegisterKey::Close()
{
    m_open = false;
}
