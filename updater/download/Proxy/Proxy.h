#ifndef UPDATER_DOWNLOAD_PROXY_PROXY_H
#define UPDATER_DOWNLOAD_PROXY_PROXY_H

#include <string>
#include <vector>

class CHttp;

// The proxy of the current user: 0 none, 1 HTTP (CONNECT tunnel), 2 SOCKS5.
struct ProxyData
{
    int type = 0;
    std::wstring username;
    std::wstring password;
    std::wstring ip;
    std::wstring port;
};

// Read anew for every connection, so changes take effect at once.
ProxyData ReadProxySettings();
ProxyData ReadIEProxySettings();

// Empty when the stored value does not fit the key.
std::string DecryptProxyPassword(const std::string& stored, const std::string& key);

// Connects http's socket to the proxy and opens the passage to host:port.
bool ConnectProxyServer(const ProxyData& proxy, CHttp& http, const std::string& host, int port);
bool ConnectThroughProxy(const ProxyData& proxy, CHttp& http, const std::string& host, int port);

bool ConnectHttpProxy(CHttp& http, const ProxyData& proxy, const std::string& host, int port);
bool ConnectSocksProxy(CHttp& http, const ProxyData& proxy);
bool SendSocksConnect(CHttp& http, const std::string& host, int port);

bool HasLetters(const std::string& text);
// Splits at the first colon; both parts empty without one.
void SplitHostPort(const std::wstring& text, std::wstring& host, std::wstring& port);
std::wstring ExtractBetween(const std::wstring& text, const std::wstring& begin, const std::wstring& end);

std::string Base64Encode(const std::string& bytes);
// False when the output would pass maxOutput bytes.
bool Base64Decode(const std::string& text, std::string& bytes, size_t maxOutput = 1024);

#endif
