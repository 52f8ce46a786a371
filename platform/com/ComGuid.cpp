/*
 * Converts GUIDs to and from their braced text. Both parsing entry points go through fromString,
 * which parses into a local and touches the caller's GUID once the outcome is known; they differ
 * in the code they give for bad text. Formatting is done in guidToString, and StringFromGUID2
 * copies its result into the caller's buffer.
 */
#include "ComGuid.h"

#include <algorithm>
#include <cstdio>

namespace {

// 32 hex digits, 4 hyphens and 2 braces, without the terminator.
constexpr int guidTextLength = 38;

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads a run of hex digits at text[pos] as one number.
bool readHex(LPCOLESTR text, int pos, int digits, uint64_t* value)
{
    *value = 0;
    for (int i = 0; i < digits; ++i) {
        const int v = hexValue(text[pos + i]);
        if (v < 0)
            return false;
        *value = (*value << 4) | uint64_t(v);
    }
    return true;
}

bool parseGuid(LPCOLESTR text, GUID* guid)
{
    if (!text)
        return false;
    int length = 0;
    // Counting stops at 39, which is enough to reject a longer text without walking to its end.
    while (length <= guidTextLength && text[length])
        ++length;
    if (length != guidTextLength || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-'
        || text[19] != u'-' || text[24] != u'-')
        return false;
    uint64_t v;
    if (!readHex(text, 1, 8, &v))
        return false;
    guid->Data1 = uint32_t(v);
    if (!readHex(text, 10, 4, &v))
        return false;
    guid->Data2 = uint16_t(v);
    if (!readHex(text, 15, 4, &v))
        return false;
    guid->Data3 = uint16_t(v);
    // Where each byte's two digits start; the step from 22 to 25 skips the hyphen at 24.
    const int bytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(text, bytePositions[i], 2, &v))
            return false;
        guid->Data4[i] = uint8_t(v);
    }
    return true;
}

HRESULT fromString(LPCOLESTR text, GUID* guid, HRESULT failure)
{
    if (!guid)
        return E_INVALIDARG;
    // parseGuid fills the fields as it goes, so a bad digit near the end would leave a
    // half-written GUID if it worked on the caller's directly.
    GUID parsed;
    if (!parseGuid(text, &parsed)) {
        *guid = GUID_NULL;
        return failure;
    }
    *guid = parsed;
    return S_OK;
}

}

std::u16string guidToString(REFGUID guid)
{
    char text[guidTextLength + 1];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(guid.Data1),
                  unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return std::u16string(text, text + guidTextLength);
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size)
{
    if (!buffer || size <= guidTextLength)
        return 0;
    const std::u16string text = guidToString(guid);
    std::copy(text.begin(), text.end(), buffer);
    buffer[guidTextLength] = 0;
    return guidTextLength + 1;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid)
{
    return fromString(text, clsid, CO_E_CLASSSTRING);
}

// Malformed text and a null iid both give E_INVALIDARG here; the first also sets *iid to
// GUID_NULL.
HRESULT IIDFromString(LPCOLESTR text, IID* iid)
{
    return fromString(text, iid, E_INVALIDARG);
}
