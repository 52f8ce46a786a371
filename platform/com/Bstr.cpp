#include "Bstr.h"

#include <QString>

#include <cstdlib>

namespace {
constexpr size_t prefixSize = sizeof(uint32_t);

size_t textLength(const OLECHAR* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}
}

BSTR SysAllocStringLen(const OLECHAR* text, unsigned int length)
{
    const size_t bytes = size_t(length) * sizeof(OLECHAR);
    char* block = static_cast<char*>(std::malloc(prefixSize + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const uint32_t byteCount = uint32_t(bytes);
    std::memcpy(block, &byteCount, prefixSize);
    BSTR result = reinterpret_cast<BSTR>(block + prefixSize);
    if (text)
        std::memcpy(result, text, bytes);
    else
        std::memset(result, 0, bytes);
    result[length] = 0;
    return result;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    return SysAllocStringLen(text, unsigned(textLength(text)));
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<char*>(text) - prefixSize);
}

unsigned int SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    uint32_t byteCount;
    std::memcpy(&byteCount, reinterpret_cast<char*>(text) - prefixSize, prefixSize);
    return byteCount;
}

unsigned int SysStringLen(BSTR text)
{
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

std::string bstrToUtf8(BSTR text)
{
    if (!text)
        return std::string();
    return QString::fromUtf16(text, int(SysStringLen(text))).toStdString();
}

BSTR utf8ToBstr(const std::string& text)
{
    const QString wide = QString::fromUtf8(text.data(), int(text.size()));
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.utf16()), unsigned(wide.size()));
}

BSTR utf8ToBstr(const char* text)
{
    return text ? utf8ToBstr(std::string(text)) : nullptr;
}
