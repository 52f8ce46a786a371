/*
 * Checks how proxy settings are read from the registry, how the stored password is deciphered, and
 * what is sent to HTTP CONNECT and SOCKS5 proxies. The download calls take no proxy argument: they
 * find it in the registry, so useProxy has to run before the call it should affect. Local proxies
 * record what they receive, and the tests compare those records with the expected handshake.
 */
#include "DownloadTestSupport.h"
#include "TaskRecorder.h"
#include "TestServers.h"

#include "Download.h"
#include "DownloadSettings.h"
#include "Proxy/Proxy.h"
#include "Util.h"

#include <QTemporaryDir>

#include <win/WinRegistry.h>

#include <gtest/gtest.h>

namespace {

const std::wstring kOptions = L"SOFTWARE\\Corvane\\KWS\\Options";
const std::wstring kInternet = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
// Must be 13 characters long, because encipher steps through it modulo 13.
const std::string kKey = "K3y-0f-13chrs";

// The stored form of a password: what the engine's deciphering undoes.
std::string encipher(const std::string& password, const std::string& key)
{
    const std::string text = Base64Encode(password);
    // The layout is 100 characters: the shifted Base64 text from 0, its length at 60, the key
    // length at 61 and the key from 62. The text has to fit in 60 characters, so a password may
    // have at most 45 bytes.
    std::string stored(100, '#');
    for (size_t i = 0; i < text.size(); ++i) {
        // Each character is raised by 1 plus one bit of the key. For password "a" the text is
        // "YQ=="; at i = 0 the key character 'K' (0x4B) has bit 0 set, so 'Y' goes up by 2 and
        // becomes '['.
        const unsigned char k = static_cast<unsigned char>(key[i % 13]);
        stored[i] = char(text[i] + 1 + ((k >> (i % 8)) & 1));
    }
    // Lengths are stored as letters counted from 'A': "secret" gives 8 Base64 characters, hence
    // 'I', and the 13 of the key give 'N'.
    stored[60] = char('A' + text.size());
    stored[61] = char('A' + key.size());
    for (size_t j = 0; j < key.size(); ++j)
        stored[62 + j] = char(key[j] + 1);
    return stored;
}

class DownloadProxy : public ::testing::Test
{
protected:
    // The registry outlives the test, so keys left behind would send the next test to a proxy that
    // is gone.
    void TearDown() override
    {
        deleteRegistryKey(false, kOptions);
        deleteRegistryKey(true, kOptions);
        deleteRegistryKey(false, kInternet);
    }
    // Here type is the raw ProxyType value, 0 for HTTP and 1 for SOCKS5, whereas ReadProxySettings
    // reports these as 1 and 2.
    void useProxy(int type, int port, const std::wstring& user = L"", const std::string& password = "")
    {
        setRegistryDword(false, kOptions, L"UseProxy", 2);
        setRegistryDword(false, kOptions, L"ProxyType", uint32_t(type));
        setRegistryString(false, kOptions, L"ProxyServer", L"127.0.0.1");
        setRegistryString(false, kOptions, L"ProxyPort", std::to_wstring(port));
        setRegistryString(false, kOptions, L"ProxyUser", user);
        setRegistryString(false, kOptions, L"ProxyPass", CUtil::ANSIToT(encipher(password, kKey)));
        // The key goes to the machine's side of the registry and everything else to the user's;
        // the password can be read only with both.
        setRegistryString(true, kOptions, L"ProxyKey", CUtil::ANSIToT(kKey));
    }
    FastSettings m_settings;
};

}

TEST_F(DownloadProxy, Settings)
{
    EXPECT_EQ(ReadProxySettings().type, 0);
    setRegistryDword(false, kOptions, L"UseProxy", 0);
    EXPECT_EQ(ReadProxySettings().type, 0);

    // UseProxy 1 takes the system's Internet Settings, while 2, as set by useProxy, takes the
    // program's own options.
    setRegistryDword(false, kOptions, L"UseProxy", 1);
    setRegistryDword(false, kInternet, L"ProxyEnable", 1);
    const struct
    {
        // An "http=" entry wins over "socks=" in either order, and a bare host:port counts as
        // HTTP. An entry for another protocol, or one without a port, gives no proxy.
        const wchar_t* server;
        int type;
        const wchar_t* ip;
        const wchar_t* port;
    } system[] = {
        {L"proxy.example:8080", 1, L"proxy.example", L"8080"},
        {L"http=h1:81;socks=h2:1081", 1, L"h1", L"81"},
        {L"socks=h2:1081;http=h1:81", 1, L"h1", L"81"},
        {L"socks=h2:1081", 2, L"h2", L"1081"},
        {L"ftp=h3:21", 0, L"", L""},
        {L"noport", 0, L"", L""},
        {L"", 0, L"", L""},
    };
    for (const auto& c : system) {
        setRegistryString(false, kInternet, L"ProxyServer", c.server);
        const ProxyData proxy = ReadProxySettings();
        EXPECT_EQ(proxy.type, c.type) << CUtil::TToUTF8(c.server);
        EXPECT_EQ(proxy.ip, c.ip) << CUtil::TToUTF8(c.server);
        EXPECT_EQ(proxy.port, c.port) << CUtil::TToUTF8(c.server);
        EXPECT_EQ(proxy.username, L"");
    }
    setRegistryDword(false, kInternet, L"ProxyEnable", 0);
    EXPECT_EQ(ReadProxySettings().type, 0);

    // The own options: ProxyType 0 is HTTP, anything else SOCKS5, missing none.
    useProxy(0, 3128, L"user", "secret");
    ProxyData own = ReadProxySettings();
    EXPECT_EQ(own.type, 1);
    EXPECT_EQ(own.username, L"user");
    EXPECT_EQ(own.password, L"secret");
    EXPECT_EQ(own.ip, L"127.0.0.1");
    EXPECT_EQ(own.port, L"3128");
    setRegistryDword(false, kOptions, L"ProxyType", 7);
    EXPECT_EQ(ReadProxySettings().type, 2);
    HKEY options = nullptr;
    // Only this one value may go: deleting the whole key would also remove UseProxy and prove
    // nothing about a missing ProxyType.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kOptions.c_str(), 0, KEY_ALL_ACCESS, &options), ERROR_SUCCESS);
    RegDeleteValueW(options, L"ProxyType");
    RegCloseKey(options);
    EXPECT_EQ(ReadProxySettings().type, 0);
    // Without the machine's key the password deciphers to nothing.
    setRegistryDword(false, kOptions, L"ProxyType", 0);
    deleteRegistryKey(true, kOptions);
    EXPECT_EQ(ReadProxySettings().password, L"");
}

TEST_F(DownloadProxy, Deciphering)
{
    // Covers the empty password, a non-ASCII one, and 40 characters, whose 56 Base64 characters
    // come close to the 60 available.
    for (const std::string& password : std::vector<std::string>{"", "a", "secret", "pässword with blanks", std::string(40, 'x')}) {
        const std::string stored = encipher(password, kKey);
        EXPECT_EQ(DecryptProxyPassword(stored, kKey), password);
    }
    const std::string stored = encipher("secret", kKey);
    EXPECT_EQ(DecryptProxyPassword(stored.substr(0, 99), kKey), "");
    EXPECT_EQ(DecryptProxyPassword(stored + "#", kKey), "");
    // This key also has 13 characters, so its length passes and only the comparison with the
    // stored copy can reject it.
    EXPECT_EQ(DecryptProxyPassword(stored, "another-key13"), "");
    EXPECT_EQ(DecryptProxyPassword(stored, "short"), "");
    EXPECT_EQ(Base64Encode("user:secret"), "dXNlcjpzZWNyZXQ=");
    std::string decoded;
    EXPECT_TRUE(Base64Decode("dXNl\ncjpz ZWNyZXQ=", decoded));
    EXPECT_EQ(decoded, "user:secret");
    // 2000 characters would decode to 1500 bytes, more than the limit of 1024.
    EXPECT_FALSE(Base64Decode(std::string(2000, 'A'), decoded, 1024));
}

TEST_F(DownloadProxy, ConnectTunnel)
{
    REQUIRE_NGINX(nginx);
    ASSERT_TRUE(nginx->writeFile("files/proxied.txt", "through the tunnel"));
    const std::wstring url = wide(nginx->url("/files/proxied.txt"));
    std::string text;

    ConnectProxy open;
    useProxy(0, open.port());
    ASSERT_TRUE(XF_DownloadTextFile(url, text));
    EXPECT_EQ(text, "through the tunnel");
    ASSERT_FALSE(open.requests().empty());
    EXPECT_EQ(open.requests().front(), "CONNECT 127.0.0.1:" + std::to_string(nginx->port()) + " HTTP/1.1\r\n\r\n");

    ConnectProxy authorised;
    useProxy(0, authorised.port(), L"user", "secret");
    ASSERT_TRUE(XF_DownloadTextFile(url, text));
    EXPECT_EQ(text, "through the tunnel");
    // The Base64 text is "user:secret", so the password made the whole way from its enciphered
    // registry form to the header.
    EXPECT_EQ(authorised.requests().front(), "CONNECT 127.0.0.1:" + std::to_string(nginx->port())
                                                 + " HTTP/1.1\r\nProxy-authorization: Basic dXNlcjpzZWNyZXQ=\r\n\r\n");

    // A task goes through it too, parts and all.
    ASSERT_TRUE(nginx->writeFile("files/proxied.bin", pattern(12 << 20, 9)));
    QTemporaryDir dir;
    TaskRecorder recorder;
    ASSERT_EQ(XF_CreateTask(recorder.param(wide(nginx->url("/files/proxied.bin")), wide(dir.path() + "/p.bin"))).status,
              DOWNLOAD_CREATED);
    ASSERT_TRUE(recorder.waitFinal());
    EXPECT_EQ(recorder.finalStatuses(), std::vector<int32_t>{8});
    EXPECT_EQ(readAll(dir.path() + "/p.bin"), pattern(12 << 20, 9));
    // The text download's CONNECT is in this list too; the rest come from the task's separate
    // connections.
    EXPECT_GE(authorised.requests().size(), 4u);

    ConnectProxy refusing("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n");
    useProxy(0, refusing.port(), L"user", "wrong");
    EXPECT_FALSE(XF_DownloadTextFile(url, text));
    // A refusal is final: the tunnel is not asked for a second time.
    EXPECT_EQ(refusing.requests().size(), 1u);
}

TEST_F(DownloadProxy, Socks5)
{
    REQUIRE_NGINX(nginx);
    ASSERT_TRUE(nginx->writeFile("files/socks.txt", "through socks"));
    const std::string port = std::to_string(nginx->port());
    std::string text;

    // The argument is the method the proxy selects. Without a user the greeting offers only method
    // 00 (no authentication); with a user, below, it offers 00 and 02 (user name and password).
    SocksProxy plain(0x00);
    useProxy(1, plain.port());
    ASSERT_TRUE(XF_DownloadTextFile(wide(nginx->url("/files/socks.txt")), text));
    EXPECT_EQ(text, "through socks");
    EXPECT_EQ(plain.records(), (std::vector<std::string>{"greeting:050100", "connect:1:127.0.0.1:" + port}));

    SocksProxy login(0x02);
    useProxy(1, login.port(), L"user", "secret");
    // A host name is passed on as address type 3, for the proxy to resolve, while the literal
    // address above goes as type 1.
    ASSERT_TRUE(XF_DownloadTextFile(QString("http://localhost:%1/files/socks.txt").arg(nginx->port()).toStdWString(), text));
    EXPECT_EQ(text, "through socks");
    EXPECT_EQ(login.records(),
              (std::vector<std::string>{"greeting:05020002", "auth:user:secret", "connect:3:localhost:" + port}));

    // 0xFF is the SOCKS5 answer for no acceptable method.
    SocksProxy refusing(0xFF);
    useProxy(1, refusing.port());
    EXPECT_FALSE(XF_DownloadTextFile(wide(nginx->url("/files/socks.txt")), text));

    // Only 01 00 authenticates.
    for (const std::string& reply : std::vector<std::string>{std::string("\x01\x01", 2), std::string("\x02\x00", 2), std::string("\x00\x00", 2)}) {
        SocksProxy denied(0x02, reply);
        useProxy(1, denied.port(), L"user", "secret");
        EXPECT_FALSE(XF_DownloadTextFile(wide(nginx->url("/files/socks.txt")), text));
        // The greeting and the login are recorded, but no connect request follows the rejected
        // login.
        EXPECT_EQ(denied.records().size(), 2u);
    }
}
