#ifndef UPDATER_SRC_COMMANDLINE_H
#define UPDATER_SRC_COMMANDLINE_H

#include <map>
#include <string>

namespace renova {

// The -key=value options of the updater's command line.
class CommandLine
{
public:
    // Tokens are blank-separated; quotes keep blanks inside a token. The first of a key wins.
    void parse(const std::wstring& commandLine);
    bool has(const std::wstring& key) const;
    std::wstring value(const std::wstring& key) const;
    int tokenCount() const { return m_tokenCount; }

private:
    int m_tokenCount = 0;
    std::map<std::wstring, std::wstring> m_options;
};

// What the updater was told to do, filled once at start-up.
struct UpdateSettings
{
    bool hide = false;
    int appId = 0;
    int areaId = 0;
    std::wstring version;
    std::wstring serverUrl;
    std::wstring saveDir;
    std::wstring identityJson;

    // The one product that sends the full update query and is told its own version.
    bool usesFullQuery() const { return appId == 5; }
};

UpdateSettings& settings();
void parseSettings(const CommandLine& commandLine, UpdateSettings& settings);

// A decimal integer as the C library reads one: blanks, a sign, digits up to the first other character.
int readInteger(const std::wstring& text);

}

#endif
