#ifndef UPDATER_SRC_UPDATEQUERY_H
#define UPDATER_SRC_UPDATEQUERY_H

#include <string>

namespace renova {

struct UpdateSettings;

// Who asks for the update, as the options give it.
struct Identity
{
    std::wstring globalId;
    std::wstring ip;
    std::wstring loginName;
    std::wstring macAddr;
    std::wstring productKey;
    std::wstring userName;
};

// The compact JSON object of the identity, members in key order, values as GBK bytes;
// an empty global id takes the hardware profile's.
std::wstring identityText(const Identity& identity, const std::string& machineIdFile = "/etc/machine-id");

// 32 hexadecimal digits naming this machine; zeros when it cannot be read.
std::wstring getHardwareProfileGuid(const std::string& machineIdFile = "/etc/machine-id");

// The full query (appId 5) and the plain address of config.xml (any other appId).
std::wstring buildQueryUrl(const UpdateSettings& settings);
std::wstring plainConfigUrl(const UpdateSettings& settings);

}

#endif
