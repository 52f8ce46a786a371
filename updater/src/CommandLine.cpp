/*
 * Splits the updater's command line into keys and values and fills the settings from them. parse
 * must run before parseSettings, which looks the options up by their fixed names, dash included.
 * An absent option reads as empty text, and so as 0 where a number is expected.
 */
#include "CommandLine.h"

#include "GLog.h"
#include "RenovaUtil.h"
#include "UpdateQuery.h"

#include <vector>

namespace renova {

void CommandLine::parse(const std::wstring& commandLine)
{
    m_tokenCount = 0;
    m_options.clear();
    if (commandLine.empty())
        return;
    std::wstring copy;
    bool quoted = false;
    // Blanks inside quotes become "%20" to survive the split, and the quotes are dropped. For
    // example, -save="My Files" becomes the token -save=My%20Files, and the blank returns when the
    // value is stored. A "%20" typed in a value turns into a blank as well.
    for (wchar_t c : commandLine) {
        if (c == L'"')
            quoted = !quoted;
        else if (c == L' ' && quoted)
            copy += L"%20";
        else
            copy += c;
    }
    std::vector<std::wstring> tokens;
    m_tokenCount = split(copy, L" ", tokens);
    for (const std::wstring& token : tokens) {
        GLog::note(toNarrow(token));
        GLog::instance().info(toNarrow(token));
        const size_t equals = token.find(L'=');
        // Only the first "=" divides, so a value may contain more of them. Without one, equals is
        // npos and the whole token becomes the key.
        const std::wstring key = token.substr(0, equals);
        std::wstring value = equals == std::wstring::npos ? std::wstring() : token.substr(equals + 1);
        replaceAll(value, L"%20", L" ");
        // emplace leaves an existing entry alone, which makes the first of a repeated key win.
        m_options.emplace(key, value);
    }
}

bool CommandLine::has(const std::wstring& key) const
{
    return m_options.count(key) != 0;
}

std::wstring CommandLine::value(const std::wstring& key) const
{
    const auto it = m_options.find(key);
    return it == m_options.end() ? std::wstring() : it->second;
}

int readInteger(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Pinned just above the int range so that more digits cannot overflow the long long; each
        // further digit exceeds the limit and is pinned again.
        if (value > 0x7fffffffLL)
            value = 0x80000000LL;
    }
    // A pinned value ends as 2147483647, or as -2147483648 with a minus sign. Text without digits
    // gives 0.
    return int(negative ? -value : std::min<long long>(value, 0x7fffffff));
}

UpdateSettings& settings()
{
    static UpdateSettings instance;
    return instance;
}

void parseSettings(const CommandLine& commandLine, UpdateSettings& settings)
{
    // A flag with a value counts as present too.
    settings.hide = commandLine.has(L"-hide");
    settings.appId = readInteger(commandLine.value(L"-appid"));
    settings.areaId = readInteger(commandLine.value(L"-areaid"));
    settings.version = commandLine.value(L"-version");
    settings.serverUrl = commandLine.value(L"-serverurl");
    settings.saveDir = commandLine.value(L"-save");
    Identity identity;
    identity.globalId = commandLine.value(L"-global_id");
    identity.ip = commandLine.value(L"-ip");
    identity.loginName = commandLine.value(L"-login_name");
    identity.macAddr = commandLine.value(L"-macid");
    identity.productKey = commandLine.value(L"-productid");
    identity.userName = commandLine.value(L"-user_name");
    settings.identityJson = identityText(identity);
}

}
