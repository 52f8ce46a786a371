/*
 * Reads the server's update description into an UpdateConfig and judges the versions, names and
 * folders in it. readConfigXml admits the text through XmlGuard before parsing, then collects the
 * fields and stops at the first required one that is missing or name that is refused. Names are
 * tested because they become parts of local paths. The version comparison and the folder test are
 * separate calls that readConfigXml does not make itself.
 */
#include "UpdateConfig.h"

#include "CommandLine.h"
#include "GLog.h"
#include "RenovaUtil.h"
#include "XmlGuard.h"

#include <QDir>
#include <QString>

#include <tinyxml.h>

#include <vector>

namespace renova {

namespace {

std::wstring lowered(std::wstring text)
{
    toLower(text);
    return text;
}

// Reads the leading digits only: "12b" gives 12, and "b" or an empty part gives 0. The mask keeps
// the value within 32 bits, so 4294967296 wraps to 0.
unsigned long versionPart(const std::wstring& part)
{
    unsigned long value = 0;
    for (wchar_t c : part) {
        if (c < L'0' || c > L'9')
            break;
        value = (value * 10 + unsigned(c - L'0')) & 0xffffffffu;
    }
    return value;
}

bool hasDotDotPart(const std::wstring& path)
{
    std::vector<std::wstring> parts;
    std::wstring unified = path;
    // Backslashes count as separators too, so "a\..\b" is caught while "a..b" passes.
    for (wchar_t& c : unified)
        if (c == L'\\')
            c = L'/';
    split(unified, L"/", parts);
    for (const std::wstring& part : parts)
        if (part == L"..")
            return true;
    return false;
}

// Always answers false, so that a caller can log and fail in one return statement.
bool refuse(const char* what, const std::wstring& name)
{
    RENOVA_WARNING(std::string("refused ") + what + " from the server: " + toNarrow(name));
    return false;
}

std::wstring fromUtf8(const char* text)
{
    return QString::fromUtf8(text).toStdWString();
}

}

// An element that is present but has no text counts as missing when it is required; when it is
// optional it gives an empty string, and only an absent one gives nullopt.
std::optional<std::wstring> getChildElementText(const TiXmlElement& element, const char* name, bool required)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    if (text)
        return fromUtf8(text);
    if (required) {
        TiXmlPrinter printer;
        element.Accept(&printer);
        RENOVA_WARNING(toNarrow(fromUtf8(printer.CStr())));
        RENOVA_WARNING(name);
        return std::nullopt;
    }
    return child ? std::optional<std::wstring>(std::wstring()) : std::nullopt;
}

// On false, config may already be partly filled, so its content must not be used then.
bool readConfigXml(const std::string& text, const UpdateSettings& settings, UpdateConfig& config)
{
    std::string utf8, reason;
    if (!XmlGuard::admit(text, utf8, reason)) {
        RENOVA_WARNING("refused the update description: " + reason);
        return false;
    }
    TiXmlDocument document;
    document.Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.RootElement();
    if (!root || lowered(fromUtf8(root->Value())) != L"autoupdate")
        return false;
    const std::wstring type = lowered(getChildElementText(*root, "DownloadType", false).value_or(L""));
    // Only "pack", in any letter case, selects 0; another value or a missing element gives 1.
    config.downloadType = type == L"pack" ? 0 : 1;
    const std::wstring strategy = lowered(getChildElementText(*root, "CompareStrategy", false).value_or(L""));
    config.compareStrategy = strategy == L"normal" ? 0 : strategy == L"all" ? 1 : 2;

    // Leaves the field untouched when the element is missing, and the caller has to stop on false.
    auto required = [&](const TiXmlElement& parent, const char* name, std::wstring& field) {
        const std::optional<std::wstring> value = getChildElementText(parent, name, true);
        if (value)
            field = *value;
        return bool(value);
    };
    if (!required(*root, "ProductVersion", config.productVersion) || !required(*root, "ProductMainFile", config.productMainFile))
        return false;
    // The full query takes the address from the document; otherwise it is built from the server
    // address and the version given in the options.
    if (settings.usesFullQuery()) {
        if (!required(*root, "URI", config.uri))
            return false;
    } else {
        config.uri = withTrailingSlash(settings.serverUrl) + settings.version + L"/";
    }
    // A folder from the options wins, and DownloadPath is then neither read nor required.
    std::wstring base = settings.saveDir;
    if (base.empty() && !required(*root, "DownloadPath", base))
        return false;
    if (!endsWith(base, L"\\", false) && !endsWith(base, L"/", false))
        base += L"/";
    const std::wstring folder = settings.usesFullQuery() ? config.productVersion : settings.version;
    // The version becomes a folder of the download path.
    if (!isPlainName(folder))
        return refuse("version", folder);
    // With base "/tmp/u/" and version "1.2.0" the result is "/tmp/u/1.2.0", without a slash at the
    // end.
    config.downloadPath = base + folder;

    const TiXmlElement* pack = root->FirstChildElement("PackFile");
    if (!pack) {
        RENOVA_WARNING("PackFile");
        return false;
    }
    PackFileInfo& info = config.packFile;
    if (!required(*pack, "Version", info.version) || !required(*pack, "WebName", info.webName))
        return false;
    info.localName = getChildElementText(*pack, "LocalName", false).value_or(L"");
    if (!required(*pack, "filemd5", info.fileMd5))
        return false;
    info.zipMd5 = getChildElementText(*pack, "zipmd5", false).value_or(L"");
    if (!isPlainName(info.webName))
        return refuse("WebName", info.webName);
    // An empty LocalName is allowed because the element is optional. It may contain subfolders,
    // unlike WebName, which must be a single name.
    if (!info.localName.empty() && !isSafeRelativePath(info.localName))
        return refuse("LocalName", info.localName);
    return true;
}

// Parts are compared as numbers from the left, so 1.10 is newer than 1.9. When all shared parts
// are equal the longer version wins: remote 1.2.0 is newer than local 1.2, but not the other way
// round.
bool compareFileVersion(const std::wstring& localVersion, const std::wstring& remoteVersion)
{
    GLog::instance().info("LocalFileVersion: " + toNarrow(localVersion));
    GLog::instance().info("RemoteFileVersion: " + toNarrow(remoteVersion));
    std::vector<std::wstring> local, remote;
    split(localVersion, L".", local);
    split(remoteVersion, L".", remote);
    for (size_t i = 0; i < local.size(); ++i) {
        if (i >= remote.size())
            return false;
        const unsigned long l = versionPart(local[i]), r = versionPart(remote[i]);
        if (r < l)
            return false;
        if (r > l)
            return true;
    }
    return remote.size() > local.size();
}

bool isPlainName(const std::wstring& name)
{
    // The explicit length 4 puts the null character into the set; without it the literal would end
    // before that character.
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(std::wstring(L"/\\:\0", 4)) == std::wstring::npos;
}

bool isSafeRelativePath(const std::wstring& path)
{
    // A colon is refused anywhere, which also rules out drive letters.
    if (path.empty() || path[0] == L'/' || path[0] == L'\\' || path.find(L':') != std::wstring::npos
        || path.find(L'\0') != std::wstring::npos)
        return false;
    return !hasDotDotPart(path);
}

bool isSafeDownloadFolder(const std::wstring& folder)
{
    const QString path = QString::fromStdWString(folder);
    if (!QDir::isAbsolutePath(path) || hasDotDotPart(folder))
        return false;
    // Cleaning first turns "/tmp//u" into "/tmp/u", so that the prefix test compares like with
    // like.
    const QString clean = QDir::cleanPath(path);
    for (const QString& root : {QDir::homePath(), QDir::tempPath()}) {
        const QString base = QDir::cleanPath(root);
        // The added slash keeps a sibling such as "/tmpx" from passing as a folder inside "/tmp".
        if (clean == base || clean.startsWith(base + QLatin1Char('/')))
            return true;
    }
    return false;
}

}
