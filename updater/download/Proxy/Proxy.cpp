/*
 * Finds the current user's proxy in the registry and opens a passage through it on a CHttp socket.
 * ReadProxySettings fills a ProxyData from the options key or from the Internet Settings, and
 * ConnectProxyServer picks the HTTP CONNECT or the SOCKS5 handshake by its type. Each handshake
 * connects to the proxy first, then sends its request and reads the full answer, because the bytes
 * after it belong to the target host. A false result at any step means the passage is not open.
 */
#include "Proxy.h"

#include "../Http.h"
#include "../RegisterKey.h"
#include "../TraceLog.h"
#include "../Util.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

namespace {

const wchar_t* const kOptionsKey = L"SOFTWARE\\Corvane\\KWS\\Options";
const wchar_t* const kInternetSettingsKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
const char* const kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The key the stored passwords were enciphered with: a setting of the machine.
std::string proxyKey()
{
    GRegisterKey key;
    std::wstring value;
    if (key.Open(HKEY_LOCAL_MACHINE, kOptionsKey, KEY_READ) == 0)
        key.ReadString(L"ProxyKey", value);
    return CUtil::TToANSI(value);
}

bool isLeadByte(unsigned char c)
{
    // GBK lead bytes.
    return c >= 0x81 && c <= 0xFE;
}

// Text with a letter in it is resolved as a host name; anything else is parsed as a dotted IPv4
// address.
uint32_t proxyAddress(const ProxyData& proxy)
{
    const std::string ip = CUtil::TToANSI(proxy.ip);
    return HasLetters(ip) ? ResolveHost(ip) : ::inet_addr(ip.c_str());
}

bool reachProxy(CHttp& http, const ProxyData& proxy)
{
    return http.ConnectAddress(proxyAddress(proxy), std::atoi(CUtil::TToANSI(proxy.port).c_str()));
}

bool sendBytes(CHttp& http, const std::string& bytes)
{
    return http.Send(bytes.data(), int64_t(bytes.size()));
}

}

// UseProxy chooses the source: 0 or a missing value gives no proxy, 1 takes the Internet Settings,
// and any other number takes the proxy stored under this same key.
ProxyData ReadProxySettings()
{
    ProxyData proxy;
    GRegisterKey key;
    if (key.Open(HKEY_CURRENT_USER, kOptionsKey, KEY_READ) != 0)
        return proxy;
    int32_t useProxy = 0;
    key.ReadDword(L"UseProxy", useProxy);
    if (useProxy == 0)
        return proxy;
    if (useProxy == 1)
        return ReadIEProxySettings();
    // A failed read leaves the preset in place, so -1 here means that ProxyType is missing and no
    // proxy is used.
    int32_t proxyType = -1;
    key.ReadDword(L"ProxyType", proxyType);
    if (proxyType == -1)
        return proxy;
    // The stored numbering differs from ProxyData's: 0 becomes 1 (HTTP), any other number becomes
    // 2 (SOCKS5).
    proxy.type = proxyType == 0 ? 1 : 2;
    key.ReadString(L"ProxyUser", proxy.username);
    std::wstring stored;
    key.ReadString(L"ProxyPass", stored);
    key.ReadString(L"ProxyServer", proxy.ip);
    key.ReadString(L"ProxyPort", proxy.port);
    // A stored password that does not fit the key decrypts to an empty text; the proxy is still
    // returned with its address and user name.
    proxy.password = CUtil::ANSIToT(DecryptProxyPassword(CUtil::TToANSI(stored), proxyKey()));
    key.Close();
    return proxy;
}

// The type stays 0 unless both a host and a port are found. In a list of entries the http one
// wins, and socks is looked at only when http is missing or incomplete.
ProxyData ReadIEProxySettings()
{
    ProxyData proxy;
    DWORD enabled = 0;
    DWORD size = sizeof enabled;
    if (SHGetValueW(HKEY_CURRENT_USER, kInternetSettingsKey, L"ProxyEnable", nullptr, &enabled, &size) != ERROR_SUCCESS
        || enabled == 0)
        return proxy;
    wchar_t text[1024] = {};
    size = sizeof text;
    if (SHGetValueW(HKEY_CURRENT_USER, kInternetSettingsKey, L"ProxyServer", nullptr, text, &size) != ERROR_SUCCESS)
        return proxy;
    text[1023] = 0;
    std::wstring server = text;
    if (server.empty())
        return proxy;
    std::wstring host, port;
    // A plain "host:port" is an HTTP proxy; otherwise the text lists "kind=host:port" entries.
    if (server.find(L'=') == std::wstring::npos) {
        SplitHostPort(server, host, port);
        if (!host.empty() && !port.empty()) {
            proxy.type = 1;
            proxy.ip = host;
            proxy.port = port;
        }
        return proxy;
    }
    // ExtractBetween needs a closing delimiter. Without this, the last entry of
    // "http=a:80;socks=b:1080" would not be found.
    if (server.back() != L';')
        server += L';';
    // A missing entry comes back as empty text, which SplitHostPort turns into an empty host and
    // port, so the test below also covers absence.
    SplitHostPort(ExtractBetween(server, L"http=", L";"), host, port);
    if (!host.empty() && !port.empty()) {
        proxy.type = 1;
    } else {
        SplitHostPort(ExtractBetween(server, L"socks=", L";"), host, port);
        if (!host.empty() && !port.empty())
            proxy.type = 2;
    }
    if (proxy.type) {
        proxy.ip = host;
        proxy.port = port;
    }
    return proxy;
}

// The stored value is 100 bytes: the enciphered text from byte 0, its length n at byte 60 as 'A' +
// n, the key length at byte 61 ('N' for 13), and from byte 62 a shifted copy of the key. For
// example, 'I' at byte 60 means n = 8. Lengths and key copy are checked before anything is
// deciphered, so a different key gives an empty result instead of garbage.
std::string DecryptProxyPassword(const std::string& stored, const std::string& key)
{
    if (stored.size() != 100 || key.size() != 13)
        return std::string();
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(stored[i]); };
    const int n = int(byte(60)) - 'A';
    if (n < 0 || n > 60 || byte(61) != 'A' + key.size())
        return std::string();
    size_t pos = 62;
    // Each key byte is stored one higher, so '5' must appear as '6'. The byte after a GBK lead
    // byte is stored unchanged, which is why both indexes step over it together.
    for (size_t j = 0; j < key.size(); ++j, ++pos) {
        const unsigned char k = static_cast<unsigned char>(key[j]);
        if (pos >= stored.size() || byte(pos) != ((k + 1) & 0xFF))
            return std::string();
        if (isLeadByte(k) && j + 1 < key.size()) {
            ++pos;
            ++j;
            if (pos >= stored.size() || stored[pos] != key[j])
                return std::string();
        }
    }
    std::string output;
    // Undoes the cipher: each byte drops by one, and by one more when bit i % 8 of the matching
    // key byte is set. With i = 1 and key byte 'C' (0x43, bit 1 set), a stored 'F' becomes 'D'.
    // The key repeats every 13 bytes.
    for (int i = 0; i < n; ++i) {
        const unsigned char k = static_cast<unsigned char>(key[size_t(i) % 13 % key.size()]);
        unsigned char c = byte(size_t(i)) - 1;
        if (k & (1u << (i % 8)))
            c -= 1;
        output += char(c);
        // The test uses the deciphered byte: after a lead byte the trail byte was stored as it is.
        // It is copied here, and the extra step of i keeps the key and bit positions in line.
        if (isLeadByte(c) && i + 1 < n) {
            ++i;
            output += stored[size_t(i)];
        }
    }
    // The deciphered text is itself Base64; the password is what it decodes to.
    std::string password;
    if (!Base64Decode(output, password, 1024))
        return std::string();
    return password;
}

bool ConnectThroughProxy(const ProxyData& proxy, CHttp& http, const std::string& host, int port)
{
    return ConnectProxyServer(proxy, http, host, port);
}

// Any type other than 1 or 2, including 0 for no proxy, fails without touching the socket. For
// SOCKS5 the sign-in has to succeed before the connect request is sent.
bool ConnectProxyServer(const ProxyData& proxy, CHttp& http, const std::string& host, int port)
{
    DL_TRACE("ConnectProxyServer,ProxyData:type=%d,username=%s,ip=%s,port=%s\r\n", proxy.type,
             CUtil::TToANSI(proxy.username).c_str(), CUtil::TToANSI(proxy.ip).c_str(),
             CUtil::TToANSI(proxy.port).c_str());
    if (proxy.type == 1)
        return ConnectHttpProxy(http, proxy, host, port);
    if (proxy.type == 2)
        return ConnectSocksProxy(http, proxy) && SendSocksConnect(http, host, port);
    return false;
}

bool ConnectHttpProxy(CHttp& http, const ProxyData& proxy, const std::string& host, int port)
{
    if (!reachProxy(http, proxy))
        return false;
    std::string request = "CONNECT " + host + ":" + std::to_string(port) + " HTTP/1.1\r\n";
    if (!proxy.username.empty()) {
        const std::string credentials = CUtil::TToANSI(proxy.username) + ":" + CUtil::TToANSI(proxy.password);
        request += "Proxy-authorization: Basic " + Base64Encode(credentials) + "\r\n";
    }
    request += "\r\n";
    if (!sendBytes(http, request))
        return false;
    // The whole answer, through its blank line: none of it may reach the tunnelled exchange.
    std::string reply;
    if (!http.ReceiveHead(reply, 8192))
        return false;
    // "HTTP/1.1 200" is exactly 12 characters, so the version and status decide and the reason
    // phrase after them is ignored.
    return reply.size() >= 12
        && (strncasecmp(reply.c_str(), "HTTP/1.1 200", 12) == 0 || strncasecmp(reply.c_str(), "HTTP/1.0 200", 12) == 0);
}

// Connects and settles the SOCKS5 sign-in only; the target host is named later by SendSocksConnect
// on the same socket.
bool ConnectSocksProxy(CHttp& http, const ProxyData& proxy)
{
    if (!reachProxy(http, proxy))
        return false;
    const bool withUser = !proxy.username.empty();
    // Version, number of methods, then the methods: 0 is no sign-in, 2 is user name and password,
    // offered only when there is a user name. The explicit lengths keep the zero bytes, at which a
    // plain literal would end.
    const std::string greeting = withUser ? std::string("\x05\x02\x00\x02", 4) : std::string("\x05\x01\x00", 3);
    if (!sendBytes(http, greeting))
        return false;
    unsigned char reply[2];
    if (!http.ReceiveExact(reply, 2) || reply[0] != 0x05)
        return false;
    if (reply[1] == 0x00)
        return true;
    // The proxy may choose only a method that was offered; any other answer ends the attempt.
    if (reply[1] != 0x02 || !withUser)
        return false;
    const std::string user = CUtil::TToANSI(proxy.username);
    const std::string password = CUtil::TToANSI(proxy.password);
    // Each length travels in a single byte, so a longer value cannot be expressed in the request.
    if (user.size() > 255 || password.size() > 255)
        return false;
    std::string request(1, '\x01');
    request += char(user.size());
    request += user;
    request += char(password.size());
    request += password;
    if (!sendBytes(http, request))
        return false;
    unsigned char status[2];
    // Only 01 00 authenticates.
    return http.ReceiveExact(status, 2) && status[0] == 0x01 && status[1] == 0x00;
}

// A host with letters is passed on as a name for the proxy to resolve, at most 255 bytes because
// its length is one byte. Any other host is sent as a four-byte IPv4 address.
bool SendSocksConnect(CHttp& http, const std::string& host, int port)
{
    std::string request("\x05\x01\x00", 3);
    if (HasLetters(host)) {
        if (host.size() > 255)
            return false;
        request += '\x03';
        request += char(host.size());
        request += host;
    } else {
        // inet_addr already answers in network byte order, so the bytes are copied as they lie in
        // memory. The port needs htons first: 443 goes out as 01 BB.
        const uint32_t address = ::inet_addr(host.c_str());
        request += '\x01';
        request.append(reinterpret_cast<const char*>(&address), 4);
    }
    const uint16_t networkPort = htons(uint16_t(port));
    request.append(reinterpret_cast<const char*>(&networkPort), 2);
    if (!sendBytes(http, request))
        return false;
    // The reply to its full length: version, status, reserved, the bound address, the port.
    unsigned char head[4];
    if (!http.ReceiveExact(head, 4) || head[0] != 0x05 || head[1] != 0x00)
        return false;
    // The bound address is not used, but it must be read off the socket, or it would be taken for
    // the start of the target's data. Its size depends on the address type: 6 bytes with the port
    // for IPv4, 18 for IPv6, and length + 2 for a name, at most 257, which fits skip.
    size_t rest = 0;
    if (head[3] == 0x01) {
        rest = 4 + 2;
    } else if (head[3] == 0x04) {
        rest = 16 + 2;
    } else if (head[3] == 0x03) {
        unsigned char length;
        if (!http.ReceiveExact(&length, 1))
            return false;
        rest = size_t(length) + 2;
    } else {
        return false;
    }
    char skip[300];
    return http.ReceiveExact(skip, rest);
}

// Only ASCII letters count; this is how a host name is told from a dotted address.
bool HasLetters(const std::string& text)
{
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return true;
    }
    return false;
}

void SplitHostPort(const std::wstring& text, std::wstring& host, std::wstring& port)
{
    const size_t colon = text.find(L':');
    if (colon == std::wstring::npos) {
        host.clear();
        port.clear();
        return;
    }
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
}

// Empty text stands for a missing begin, a missing end and nothing between them alike.
std::wstring ExtractBetween(const std::wstring& text, const std::wstring& begin, const std::wstring& end)
{
    const size_t b = text.find(begin);
    if (b == std::wstring::npos)
        return std::wstring();
    const size_t from = b + begin.size();
    const size_t e = text.find(end, from);
    if (e == std::wstring::npos)
        return std::wstring();
    return text.substr(from, e - from);
}

std::string Base64Encode(const std::string& bytes)
{
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    // One or two bytes left over are padded with zero bits and '=': "A" gives "QQ==", "AB" gives
    // "QUI=".
    if (i + 1 == bytes.size()) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Decoding stops at the first '=' and skips characters outside the alphabet, such as line breaks.
// Fewer than eight bits left at the end are dropped. When it returns false, bytes still holds the
// first maxOutput bytes.
bool Base64Decode(const std::string& text, std::string& bytes, size_t maxOutput)
{
    bytes.clear();
    uint32_t value = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        // strchr also finds the terminator of kBase64 when c is zero, hence the separate test of
        // c.
        const char* at = std::strchr(kBase64, c);
        if (!c || !at)
            continue;
        // Bits shifted out at the top were already written. For "QUI=", 'Q' (16) and 'U' (20) give
        // 1044 with 12 bits; shifted right by 4 that is 65, 'A', and 4 bits remain for the next
        // byte.
        value = value << 6 | uint32_t(at - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            if (bytes.size() >= maxOutput)
                return false;
            bytes += char((value >> bits) & 0xFF);
        }
    }
    return true;
}
