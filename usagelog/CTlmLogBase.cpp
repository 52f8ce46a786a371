/*
 * Holds one usage record and writes it as JSON. Each logging method stores its values in UTF-8 and
 * sets the kind, and SaveToBSTR converts what toJson builds from them. The members are written
 * whatever the kind is, so a reused record still carries the texts of its earlier calls. Strings
 * pass through appendStyledString, which decodes them by code point and leaves pure ASCII in the
 * output.
 */
#include "CTlmLogBase.h"

namespace {

void appendHex(std::string& out, unsigned int unit)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    out += digits[(unit >> 12) & 0xF];
    out += digits[(unit >> 8) & 0xF];
    out += digits[(unit >> 4) & 0xF];
    out += digits[unit & 0xF];
}

// One character of UTF-8 text, moving past it; broken or overlong sequences read
// as U+FFFD, as JsonCpp reads them.
unsigned int nextCodepoint(const unsigned char*& s, const unsigned char* end)
{
    constexpr unsigned int replacement = 0xFFFD;
    const unsigned int first = *s;
    if (first < 0x80)
        return first;
    if (first < 0xE0) {
        // A truncated sequence does not move s, so the bytes after the lead are read on their own:
        // E4 BD at the end of a text gives U+FFFD twice.
        if (end - s < 2)
            return replacement;
        // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        const unsigned int c = ((first & 0x1F) << 6) | (s[1] & 0x3F);
        // Stops on the last byte of the sequence, because the loop of appendStyledString steps
        // once more.
        s += 1;
        return c < 0x80 ? replacement : c;
    }
    if (first < 0xF0) {
        if (end - s < 3)
            return replacement;
        const unsigned int c = ((first & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
        s += 2;
        // Surrogate values are no characters in UTF-8: ED A0 80 decodes to 0xD800 and is replaced.
        // Anything below 0x800 would have fitted a shorter sequence.
        return (c >= 0xD800 && c <= 0xDFFF) || c < 0x800 ? replacement : c;
    }
    if (first < 0xF8) {
        if (end - s < 4)
            return replacement;
        const unsigned int c = ((first & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F);
        s += 3;
        return c < 0x10000 ? replacement : c;
    }
    return replacement;
}

// A string as StyledWriter quotes it: ASCII as it is, short escapes for the usual
// controls, \u escapes for other controls and everything outside ASCII.
void appendStyledString(std::string& out, const std::string& text)
{
    out += '"';
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = s + text.size();
    for (; s != end; ++s) {
        switch (*s) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            const unsigned int c = nextCodepoint(s, end);
            if (c < 0x20) {
                appendHex(out, c);
            } else if (c < 0x80) {
                out += char(c);
            } else if (c < 0x10000) {
                appendHex(out, c);
            } else {
                // JSON escapes hold 16 bits, so code points from 0x10000 up become a surrogate
                // pair. For 0x1F600 the offset is 0xF600: its upper bits 0x3D give d83d, its lower
                // ten bits 0x200 give de00.
                appendHex(out, 0xD800 + (((c - 0x10000) >> 10) & 0x3FF));
                appendHex(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
            }
        }
        }
    }
    out += '"';
}

}

CTlmLogBase::CTlmLogBase(IUnknown* outer) : CTlmComObject(outer)
{
}

HRESULT CTlmLogBase::create(IUnknown* outer, REFIID iid, void** out)
{
    return handOut(new CTlmLogBase(outer), outer, iid, out);
}

HRESULT CTlmLogBase::queryInterface(REFIID iid, void** out)
{
    if (out && iid == IID_ITlmLogBase) {
        AddRef();
        *out = static_cast<ITlmLogBase*>(this);
        return S_OK;
    }
    return CTlmComObject::queryInterface(iid, out);
}

HRESULT CTlmLogBase::QueryInterface(REFIID iid, void** out)
{
    return CTlmComObject::QueryInterface(iid, out);
}

ULONG CTlmLogBase::AddRef()
{
    return CTlmComObject::AddRef();
}

ULONG CTlmLogBase::Release()
{
    return CTlmComObject::Release();
}

HRESULT CTlmLogBase::InitLog(BSTR strAppName, BSTR strAppVersion)
{
    m_appName = bstrToUtf8(strAppName);
    m_appVersion = bstrToUtf8(strAppVersion);
    // Kind 0 is the start record, which the worker turns into a Connect with these two names.
    m_actType = 0;
    return S_OK;
}

HRESULT CTlmLogBase::LogAction(BSTR pActName, BSTR pActData)
{
    m_actName = bstrToUtf8(pActName);
    m_actData = bstrToUtf8(pActData);
    m_actType = 1;
    return S_OK;
}

HRESULT CTlmLogBase::LogActCount(BSTR pActName, LONG lCount)
{
    m_actName = bstrToUtf8(pActName);
    // Until this is called the count stays at its initial 1, which records of the other kinds then
    // carry too.
    m_actCount = lCount;
    m_actType = 2;
    return S_OK;
}

HRESULT CTlmLogBase::LogTrace(BSTR pTraceData)
{
    m_traceData = bstrToUtf8(pTraceData);
    m_actType = 3;
    return S_OK;
}

void CTlmLogBase::SetActType(long actType)
{
    m_actType = int(actType);
}

std::string CTlmLogBase::toJson() const
{
    // The styled form of JsonCpp's StyledWriter, members in name order; written
    // here directly, since building and writing a JSON value costs more than the
    // rest of logging a record.
    std::string json;
    // The 160 bytes cover the fixed text (128), the ten quotes and two numbers of up to 11
    // characters. Escapes can exceed the reserve, as one control byte may take six characters; the
    // string then just grows.
    json.reserve(160 + m_appName.size() + m_appVersion.size() + m_actName.size() + m_actData.size()
                 + m_traceData.size());
    // Keys, spacing and line breaks are part of the styled form, so a new member has to go in at
    // its place in name order.
    json += "{\n   \"ActCount\" : ";
    json += std::to_string(m_actCount);
    json += ",\n   \"ActData\" : ";
    appendStyledString(json, m_actData);
    json += ",\n   \"ActName\" : ";
    appendStyledString(json, m_actName);
    json += ",\n   \"ActType\" : ";
    json += std::to_string(m_actType);
    json += ",\n   \"AppName\" : ";
    appendStyledString(json, m_appName);
    json += ",\n   \"AppVersion\" : ";
    appendStyledString(json, m_appVersion);
    json += ",\n   \"TraceData\" : ";
    appendStyledString(json, m_traceData);
    json += "\n}\n";
    return json;
}

// The caller owns the returned string and frees it with SysFreeString, as CTLMClient::Log does. A
// null bstrRet is answered with S_OK and nothing is written.
HRESULT CTlmLogBase::SaveToBSTR(BSTR* bstrRet)
{
    if (!bstrRet)
        return S_OK;
    *bstrRet = utf8ToBstr(toJson());
    return S_OK;
}
