/*
 * Builds the addresses from which the update description is requested, and the identity text that
 * the full query carries. identityText works on GBK bytes and converts the finished object back to
 * wide text; buildQueryUrl expects that text ready in settings.identityJson and URL-encodes it.
 */
#include "UpdateQuery.h"

#include "CommandLine.h"
#include "GLog.h"
#include "RenovaUtil.h"
#include "Util.h"

#include <QFile>

#include <cstdio>
#include <utility>
#include <vector>

namespace renova {

namespace {

std::string jsonString(const std::string& bytes)
{
    std::string out = "\"";
    // Unsigned bytes matter: as negative values, those from 0x80 up would pass the test below 0x20
    // and be escaped.
    for (unsigned char c : bytes) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", c);
                out += escape;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

}

std::wstring getHardwareProfileGuid(const std::string& machineIdFile)
{
    QFile file(QFile::decodeName(machineIdFile.c_str()));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray id = file.readLine().trimmed();
        // The trimmed first line must be exactly 32 hexadecimal digits; anything else, or an
        // unreadable file, gives the zeros below.
        bool hex = id.size() == 32;
        for (char c : id)
            hex = hex && std::isxdigit(static_cast<unsigned char>(c));
        if (hex)
            return QString::fromLatin1(id).toStdWString();
    }
    return std::wstring(32, L'0');
}

std::wstring identityText(const Identity& identity, const std::string& machineIdFile)
{
    std::string globalId = toNarrow(identity.globalId);
    if (globalId.empty())
        globalId = toNarrow(getHardwareProfileGuid(machineIdFile));
    // Members are written in the order of this list and nothing sorts them, so a new one has to be
    // put in its alphabetical place.
    const std::vector<std::pair<const char*, std::string>> members = {
        {"global_id", globalId},
        {"ip", toNarrow(identity.ip)},
        {"login_name", toNarrow(identity.loginName)},
        {"mac_addr", toNarrow(identity.macAddr)},
        {"product_key", toNarrow(identity.productKey)},
        {"user_name", toNarrow(identity.userName)},
    };
    std::string text = "{";
    for (const auto& member : members) {
        // A length above 1 means that a member already follows the brace, so a comma is due.
        if (text.size() > 1)
            text += ",";
        text += jsonString(member.first) + ":" + jsonString(member.second);
    }
    text += "}";
    return toWide(text);
}

std::wstring buildQueryUrl(const UpdateSettings& settings)
{
    std::wstring version = settings.version;
    // Version 1.2.3 in area 7 gives "7/1-2-3?jsonstr=" and the encoded identity.
    replaceAll(version, L".", L"-");
    const std::wstring query =
        std::to_wstring(settings.areaId) + L"/" + version + L"?jsonstr=" + CUtil::URLEncode(settings.identityJson);
    // The limit of 2047 characters covers the query only, not the server address before it.
    const std::wstring url = withTrailingSlash(settings.serverUrl) + query.substr(0, 2047);
    GLog::instance().info(toNarrow(url));
    return url;
}

// Here the version keeps its dots, unlike in buildQueryUrl.
std::wstring plainConfigUrl(const UpdateSettings& settings)
{
    return withTrailingSlash(settings.serverUrl) + settings.version + L"/config.xml";
}

}
