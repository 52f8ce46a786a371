#ifndef PLATFORM_COM_BSTR_H
#define PLATFORM_COM_BSTR_H

// Length-prefixed UTF-16 strings: a 32-bit byte count precedes the characters,
// and the characters end with a zero. A BSTR points at the first character.

#include "ComBase.h"

#include <string>

typedef OLECHAR* BSTR;

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, unsigned int length);
void SysFreeString(BSTR text);
unsigned int SysStringLen(BSTR text);
unsigned int SysStringByteLen(BSTR text);

// The UTF-8 form of the string's full length; a null string gives "".
std::string bstrToUtf8(BSTR text);
void appendBstrAsUtf8(std::string& out, BSTR text);
// A new string from UTF-8 text, bytes that do not decode becoming U+FFFD; the
// caller frees it. A null text gives a null string.
BSTR utf8ToBstr(const char* text);
BSTR utf8ToBstr(const std::string& text);

// Owns a COM string and frees it when it goes.
class ScopedBstr
{
public:
    explicit ScopedBstr(BSTR text = nullptr) : m_text(text) {}
    explicit ScopedBstr(const char16_t* text) : m_text(SysAllocString(text)) {}
    explicit ScopedBstr(const std::string& utf8) : m_text(utf8ToBstr(utf8)) {}
    ~ScopedBstr() { SysFreeString(m_text); }
    ScopedBstr(const ScopedBstr&) = delete;
    ScopedBstr& operator=(const ScopedBstr&) = delete;

    operator BSTR() const { return m_text; }
    // For an out-parameter; frees what was held.
    BSTR* out()
    {
        SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }

private:
    BSTR m_text;
};

#endif
