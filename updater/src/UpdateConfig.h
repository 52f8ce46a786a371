#ifndef UPDATER_SRC_UPDATECONFIG_H
#define UPDATER_SRC_UPDATECONFIG_H

#include <optional>
#include <string>

class TiXmlElement;

namespace renova {

struct UpdateSettings;

struct PackFileInfo
{
    std::wstring version;
    std::wstring localName;
    std::wstring webName;
    std::wstring zipMd5;
    std::wstring fileMd5;
};

// config.xml as the updater reads it.
struct UpdateConfig
{
    int downloadType = 1;
    int compareStrategy = 2;
    std::wstring productVersion;
    std::wstring productMainFile;
    std::wstring uri;
    std::wstring downloadPath;
    PackFileInfo packFile;
};

// False for a document that is no update description, lacks a required element, or names
// a file or folder that would leave the download folder.
bool readConfigXml(const std::string& text, const UpdateSettings& settings, UpdateConfig& config);

// The text of the first child of that name; a missing required one logs two warnings.
std::optional<std::wstring> getChildElementText(const TiXmlElement& element, const char* name, bool required);

// True when the remote version is newer than the local one.
bool compareFileVersion(const std::wstring& localVersion, const std::wstring& remoteVersion);

// Names from the server: a plain file name; a relative path without ".." parts.
bool isPlainName(const std::wstring& name);
bool isSafeRelativePath(const std::wstring& path);
// The expanded download folder: absolute, without "..", inside the home or the temporary folder.
bool isSafeDownloadFolder(const std::wstring& folder);

}

#endif
