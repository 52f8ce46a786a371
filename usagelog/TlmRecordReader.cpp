/*
 * Turns the JSON text of one usage record into a TlmQueuedRecord. A strict scanner first tries the
 * exact styled layout, and whatever it refuses, valid or not, goes to JsonCpp, which has the final
 * say. Both ways hand fillRecord a pair of lookups, one for texts and one for numbers, so the
 * choice of members per kind stands in one place. The scanner works on locals and touches the
 * record after the whole text has matched, so the second attempt starts from an unchanged record.
 * The JsonCpp parser is kept per thread and reused between calls.
 */
#include "TlmRecordReader.h"

#include "CTLMClientImp.h"

#include <json/json.h>

#include <cstring>
#include <memory>

#include "com/Utf8.h"

namespace {

// Fills the members the kind uses from a lookup of texts and numbers.
template <class Text, class Number>
bool fillRecord(int actType, Text text, Number number, TlmQueuedRecord* record)
{
    // Stored before the kind is judged, so a refused kind, such as 7 read through JsonCpp, is
    // still left in the record. Members that the kind does not use keep what they held before the
    // call.
    record->actType = actType;
    switch (actType) {
    case 0:
        record->appName = text("AppName");
        record->appVersion = text("AppVersion");
        return true;
    case 1:
        record->actName = text("ActName");
        record->actData = text("ActData");
        return true;
    case 2:
        record->actName = text("ActName");
        record->actCount = number("ActCount");
        return true;
    case 3:
        record->traceData = text("TraceData");
        return true;
    default:
        return false;
    }
}

// A reader per thread: readers keep state while they parse, and making one is
// costly next to reading a small record.
Json::CharReader& threadReader()
{
    // Built on a thread's first call and freed when that thread ends. The returned reference must
    // stay on the calling thread.
    thread_local std::unique_ptr<Json::CharReader> reader([] {
        Json::CharReaderBuilder builder;
        builder["allowComments"] = true;
        return builder.newCharReader();
    }());
    return *reader;
}

// The styled form: "{\n", then each member as three blanks, the quoted name,
// " : ", the value and ",\n" ("\n" after the last), then "}\n".
class StyledScanner
{
public:
    // Keeps pointers into the text instead of a copy, so the string must outlive the scanner and
    // stay unmodified.
    explicit StyledScanner(const std::string& text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    bool literal(const char* expected)
    {
        const size_t n = std::strlen(expected);
        // The length is compared first so that memcmp stays inside the text. A mismatch leaves the
        // position where it was.
        if (size_t(m_end - m_p) < n || std::memcmp(m_p, expected, n) != 0)
            return false;
        m_p += n;
        return true;
    }
    bool atEnd() const { return m_p == m_end; }

    // A number as the writer writes an int: optional minus, no leading zero, at most 9 digits.
    bool number(int* value)
    {
        const bool negative = m_p != m_end && *m_p == '-';
        const char* digits = m_p + (negative ? 1 : 0);
        const char* q = digits;
        long v = 0;
        while (q != m_end && *q >= '0' && *q <= '9' && q - digits < 10)
            v = v * 10 + (*q++ - '0');
        const size_t count = size_t(q - digits);
        // Nine digits, at most 999999999, fit an int. "0" passes, while "007" and the ten-digit
        // 2147483647 are refused here and left to JsonCpp.
        if (count == 0 || count > 9 || (count > 1 && *digits == '0') || (q != m_end && *q >= '0' && *q <= '9'))
            return false;
        *value = int(negative ? -v : v);
        m_p = q;
        return true;
    }

    // A string of printable ASCII and escapes; surrogates and raw bytes outside
    // printable ASCII are left to JsonCpp.
    bool string(std::string* value)
    {
        // A refusal further down leaves the position inside the string and the value half filled,
        // so the caller has to give up the scan.
        if (!literal("\""))
            return false;
        value->clear();
        while (m_p != m_end) {
            const unsigned char c = static_cast<unsigned char>(*m_p++);
            if (c == '"')
                return true;
            if (c < 0x20 || c >= 0x80)
                return false;
            if (c != '\\') {
                *value += char(c);
                continue;
            }
            if (m_p == m_end)
                return false;
            const char e = *m_p++;
            switch (e) {
            case '"': *value += '"'; break;
            case '\\': *value += '\\'; break;
            case '/': *value += '/'; break;
            case 'b': *value += '\b'; break;
            case 'f': *value += '\f'; break;
            case 'n': *value += '\n'; break;
            case 'r': *value += '\r'; break;
            case 't': *value += '\t'; break;
            case 'u': {
                unsigned int unit = 0;
                // Either half of a surrogate pair is refused, because one unit alone is not a
                // character.
                if (!hex4(&unit) || (unit >= 0xD800 && unit <= 0xDFFF))
                    return false;
                utf8::append(*value, unit);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

private:
    bool hex4(unsigned int* unit)
    {
        if (m_end - m_p < 4)
            return false;
        // Each digit shifts the earlier ones up by four bits: "00e9" gives 0, 0, 0xE, then 0xE9.
        for (int i = 0; i < 4; ++i) {
            const char h = *m_p++;
            const int digit = h >= '0' && h <= '9' ? h - '0'
                : h >= 'a' && h <= 'f'             ? h - 'a' + 10
                : h >= 'A' && h <= 'F'             ? h - 'A' + 10
                                                   : -1;
            if (digit < 0)
                return false;
            *unit = (*unit << 4) | unsigned(digit);
        }
        return true;
    }

    const char* m_p;
    const char* m_end;
};

}

bool readStyledTlmRecord(const std::string& jsonText, TlmQueuedRecord* record)
{
    StyledScanner scan(jsonText);
    int actCount = 0;
    int actType = 0;
    std::string actData, actName, appName, appVersion, traceData;
    // The && chain fixes the member order and stops at the first mismatch. ActType comes fourth,
    // after members that depend on it, so everything is collected before the kind is known. The
    // atEnd check refuses text that goes on after the closing brace.
    const bool styled = scan.literal("{\n   \"ActCount\" : ") && scan.number(&actCount)
        && scan.literal(",\n   \"ActData\" : ") && scan.string(&actData) && scan.literal(",\n   \"ActName\" : ")
        && scan.string(&actName) && scan.literal(",\n   \"ActType\" : ") && scan.number(&actType)
        && scan.literal(",\n   \"AppName\" : ") && scan.string(&appName) && scan.literal(",\n   \"AppVersion\" : ")
        && scan.string(&appVersion) && scan.literal(",\n   \"TraceData\" : ") && scan.string(&traceData)
        && scan.literal("\n}\n") && scan.atEnd();
    // The scanner accepts numbers such as -1 or 4, so the kind is checked here, before fillRecord
    // can write to the record.
    if (!styled || actType < 0 || actType > 3)
        return false;
    const auto text = [&](const char* name) -> std::string {
        const std::string* members[] = {&actData, &actName, &appName, &appVersion, &traceData};
        const char* names[] = {"ActData", "ActName", "AppName", "AppVersion", "TraceData"};
        for (int i = 0; i < 5; ++i) {
            if (std::strcmp(name, names[i]) == 0)
                return *members[i];
        }
        return std::string();
    };
    // The number lookup ignores the name because ActCount is the one number fillRecord asks for.
    return fillRecord(actType, text, [&](const char*) { return actCount; }, record);
}

bool readTlmRecordWithJsonCpp(const char* jsonText, TlmQueuedRecord* record)
{
    try {
        Json::Value root;
        std::string errors;
        // Arrays and plain values parse without error too, but members can be looked up by name
        // only in an object.
        if (!threadReader().parse(jsonText, jsonText + std::strlen(jsonText), &root, &errors) || !root.isObject())
            return false;
        const auto text = [&](const char* name) {
            const Json::Value& member = root[name];
            // The type test matters because asString would also convert a number: 5 reads as
            // empty, not as "5".
            return member.isString() ? member.asString() : std::string();
        };
        const auto number = [&](const char* name) {
            const Json::Value& member = root[name];
            // A value beyond int, such as 3000000000, fails isInt and reads as 0, where asInt
            // would throw.
            return member.isInt() ? member.asInt() : 0;
        };
        // A missing ActType reads as 0, so "{}" is accepted as kind 0 with empty texts.
        return fillRecord(number("ActType"), text, number, record);
    } catch (const std::exception&) {
        // JsonCpp throws on some input, for example nesting beyond its depth limit; that counts as
        // a refusal like any other.
        return false;
    }
}

bool readTlmRecord(const char* jsonText, TlmQueuedRecord* record)
{
    // The record object's own texts take the short way; anything else is read in full.
    return readStyledTlmRecord(jsonText, record) || readTlmRecordWithJsonCpp(jsonText, record);
}
