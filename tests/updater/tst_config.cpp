/*
 * Checks how the updater builds its server addresses and how it reads the XML description that
 * comes back. The tests call the functions directly: settings and XML text go into readConfigXml,
 * and the filled UpdateConfig or a refusal comes out. What a refusal says is seen only in the log
 * file, so those tests note the log's length first and look at the bytes added after it. No server
 * is needed.
 */
#include "CommandLine.h"
#include "UpdateConfig.h"
#include "UpdateQuery.h"
#include "RenovaUtil.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// extra lands between the product elements and PackFile, which is where the tests put a URI or
// DownloadPath. A later test looks for the declared GBK and another cuts the text at 200
// characters, so a change to this text must keep both working.
std::string configXml(const std::string& extra, const std::string& pack)
{
    return "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<autoupdate>\n<DownloadType>Pack</DownloadType>\n"
           "<CompareStrategy>ALL</CompareStrategy>\n<ProductVersion>1.0.0.19</ProductVersion>\n"
           "<ProductMainFile>STKT.exe</ProductMainFile>\n" + extra + "<PackFile type=\"client\">" + pack + "</PackFile>\n</autoupdate>\n";
}

const std::string kPack = "<Version>1.0.0.19</Version><WebName>update.zip</WebName><LocalName>setup.exe</LocalName>"
                          "<filemd5>ABCDEF0123456789abcdef0123456789</filemd5><zipmd5>00112233445566778899aabbccddeeff</zipmd5>";

// The log grows from test to test, so callers compare it with its earlier length. A log that does
// not exist yet reads as empty.
QByteArray logText()
{
    QFile file(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Renova.log");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

TEST(UpdaterQuery, IdentityAndAddresses)
{
    renova::Identity identity;
    // A quote and a backslash must each gain a backslash, or the value would end early or swallow
    // the quote that closes it.
    identity.globalId = L"g\"1\\";
    identity.ip = L"10.0.0.1";
    identity.loginName = L"张三";
    identity.macAddr = L"\t\x01";
    identity.productKey = L"";
    identity.userName = L"u\n";
    const std::string bytes = renova::toNarrow(renova::identityText(identity));
    // The login name comes out as two GBK bytes for each character.
    EXPECT_EQ(bytes, "{\"global_id\":\"g\\\"1\\\\\",\"ip\":\"10.0.0.1\",\"login_name\":\"\xD5\xC5\xC8\xFD\","
                     "\"mac_addr\":\"\\t\\u0001\",\"product_key\":\"\",\"user_name\":\"u\\n\"}");

    QTemporaryDir dir;
    const QString machineId = dir.path() + "/machine-id";
    {
        // The inner block closes the file, so its bytes are on disk before they are read. The line
        // break at the end must not become part of the id.
        QFile file(machineId);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0123456789abcdef0123456789abcdef\n");
    }
    EXPECT_EQ(renova::getHardwareProfileGuid(machineId.toStdString()), L"0123456789abcdef0123456789abcdef");
    EXPECT_EQ(renova::getHardwareProfileGuid((dir.path() + "/none").toStdString()), std::wstring(32, L'0'));
    // With no global id set, identityText falls back to the machine id, and to 32 zeros when that
    // file cannot be read.
    renova::Identity anonymous;
    EXPECT_EQ(renova::identityText(anonymous, (dir.path() + "/none").toStdString()),
              L"{\"global_id\":\"00000000000000000000000000000000\",\"ip\":\"\",\"login_name\":\"\",\"mac_addr\":\"\","
              L"\"product_key\":\"\",\"user_name\":\"\"}");

    renova::UpdateSettings s;
    s.appId = 5;
    s.areaId = 28;
    s.version = L"1.0.0.18";
    s.serverUrl = L"http://127.0.0.1:8080/autoUpdate";
    s.identityJson = L"{\"ip\":\"1 2\"}";
    // The version's dots become dashes in the query path but stay in the plain config path.
    // Braces, quotes and blanks are escaped in the JSON, with lower-case hex digits, and the colon
    // is left alone.
    EXPECT_EQ(renova::buildQueryUrl(s), L"http://127.0.0.1:8080/autoUpdate/28/1-0-0-18?jsonstr=%7b%22ip%22:%221%202%22%7d");
    EXPECT_EQ(renova::plainConfigUrl(s), L"http://127.0.0.1:8080/autoUpdate/1.0.0.18/config.xml");
    // An empty server address must not leave a slash in front.
    s.serverUrl = L"";
    EXPECT_EQ(renova::buildQueryUrl(s).substr(0, 14), L"28/1-0-0-18?js");
    EXPECT_EQ(renova::plainConfigUrl(s), L"1.0.0.18/config.xml");
}

TEST(UpdaterConfig, ReadsTheDescription)
{
    renova::UpdateSettings five;
    five.appId = 5;
    five.version = L"1.0.0.18";
    five.serverUrl = L"http://h/autoUpdate";
    renova::UpdateConfig config;
    ASSERT_TRUE(renova::readConfigXml(configXml("<URI>http://h/files/</URI><DownloadPath>%TEMP%\\Upd</DownloadPath>", kPack), five, config));
    EXPECT_EQ(config.downloadType, 0);
    EXPECT_EQ(config.compareStrategy, 1);
    EXPECT_EQ(config.productVersion, L"1.0.0.19");
    EXPECT_EQ(config.productMainFile, L"STKT.exe");
    EXPECT_EQ(config.uri, L"http://h/files/");
    // The variable is kept unexpanded at this point; just the product version is joined on as a
    // folder.
    EXPECT_EQ(config.downloadPath, L"%TEMP%\\Upd/1.0.0.19");
    EXPECT_EQ(config.packFile.webName, L"update.zip");
    EXPECT_EQ(config.packFile.localName, L"setup.exe");
    EXPECT_EQ(config.packFile.fileMd5, L"ABCDEF0123456789abcdef0123456789");
    EXPECT_EQ(config.packFile.zipMd5, L"00112233445566778899aabbccddeeff");

    // The slash at the end of saveDir is not doubled when the version is added.
    five.saveDir = L"D:/x/";
    ASSERT_TRUE(renova::readConfigXml(configXml("<URI>http://h/files/</URI>", kPack), five, config));
    EXPECT_EQ(config.downloadPath, L"D:/x/1.0.0.19");

    // appId 7 reads no URI and keeps the installed version as the folder.
    renova::UpdateSettings seven = five;
    seven.appId = 7;
    renova::UpdateConfig plain;
    ASSERT_TRUE(renova::readConfigXml(configXml("", kPack), seven, plain));
    EXPECT_EQ(plain.uri, L"http://h/autoUpdate/1.0.0.18/");
    EXPECT_EQ(plain.downloadPath, L"D:/x/1.0.0.18");
    EXPECT_EQ(plain.downloadType, 0);

    const QByteArray before = logText();
    renova::UpdateConfig missing;
    // appId 5 needs a URI. Without one the result is a refusal and two warnings, with the
    // description's text and the missing element's name among them.
    EXPECT_FALSE(renova::readConfigXml(configXml("", kPack), five, missing));
    const QByteArray added = logText().mid(before.size());
    EXPECT_EQ(added.count("GLOG_WARNING"), 2);
    EXPECT_TRUE(added.contains("<autoupdate>"));
    EXPECT_TRUE(added.contains("\r\nURI\r\n"));

    EXPECT_FALSE(renova::readConfigXml("<Other/>", seven, missing));
    EXPECT_FALSE(renova::readConfigXml("not xml", seven, missing));
    // The first 200 characters end inside the closing tag of ProductMainFile, so the text is not
    // well formed although autoupdate is closed.
    EXPECT_FALSE(renova::readConfigXml(configXml("", "").substr(0, 200) + "</autoupdate>", seven, missing));
}

TEST(UpdaterConfig, VersionTable)
{
    // The result is true when remote is newer. Parts compare as numbers, so 1.10 is above 1.9.
    // When the shared parts are equal the longer version is newer: 1.2.0 beats 1.2. The last row
    // holds the largest unsigned 32-bit value, which would count as -1, and so as older than 0, if
    // it were read as signed.
    const struct
    {
        const wchar_t* local;
        const wchar_t* remote;
        bool newer;
    } cases[] = {
        {L"1.0.0.5", L"1.0.0.6", true}, {L"1.2", L"1.2.0", true}, {L"1.2.0", L"1.2", false},
        {L"1.10", L"1.9", false},       {L"1.0.0.18", L"1.0.0.18", false}, {L"1.0.0.18", L"1.0.0.19", true},
        {L"2.0", L"10.0", true},        {L"4294967295", L"0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(renova::compareFileVersion(c.local, c.remote), c.newer)
            << renova::toNarrow(c.local) << " " << renova::toNarrow(c.remote);
}

TEST(UpdaterConfig, NamesFromTheServerStayInside)
{
    renova::UpdateSettings s;
    s.appId = 5;
    s.saveDir = L"/tmp/x";
    // The product version becomes a folder name, so neither .. nor a separator may stand in it.
    // WebName must be a bare file name. LocalName may name a subfolder, as bin/setup.exe does, but
    // may not climb out, start at a root or carry a drive letter.
    const struct
    {
        std::string product;
        std::string web;
        std::string local;
        bool ok;
    } cases[] = {
        {"2.0", "update.zip", "setup.exe", true},
        {"2.0", "update.zip", "bin/setup.exe", true},
        {"..", "update.zip", "setup.exe", false},
        {"a/b", "update.zip", "setup.exe", false},
        {"2.0", "../update.zip", "setup.exe", false},
        {"2.0", "a\\update.zip", "setup.exe", false},
        {"2.0", "/etc/update.zip", "setup.exe", false},
        {"2.0", "update.zip", "../setup.exe", false},
        {"2.0", "update.zip", "bin\\..\\..\\setup.exe", false},
        {"2.0", "update.zip", "/usr/bin/setup.exe", false},
        {"2.0", "update.zip", "\\setup.exe", false},
        {"2.0", "update.zip", "C:setup.exe", false},
    };
    for (const auto& c : cases) {
        const std::string xml = "<AutoUpdate><ProductVersion>" + c.product + "</ProductVersion><ProductMainFile>m</ProductMainFile>"
                                "<URI>http://h/</URI><PackFile><Version>1</Version><WebName>" + c.web + "</WebName><LocalName>"
                                + c.local + "</LocalName><filemd5>00</filemd5></PackFile></AutoUpdate>";
        renova::UpdateConfig config;
        EXPECT_EQ(renova::readConfigXml(xml, s, config), c.ok) << c.product << " " << c.web << " " << c.local;
    }
    const QString home = QDir::homePath();
    // Folders below the home and temp folders are accepted. A path that starts with the home
    // folder but leaves it through .. is refused, so comparing the beginning of the text is not
    // enough.
    EXPECT_TRUE(renova::isSafeDownloadFolder((home + "/Downloads/2.0").toStdWString()));
    EXPECT_TRUE(renova::isSafeDownloadFolder((QDir::tempPath() + "/Upd/2.0").toStdWString()));
    EXPECT_FALSE(renova::isSafeDownloadFolder(L"relative/2.0"));
    EXPECT_FALSE(renova::isSafeDownloadFolder((home + "/../other/2.0").toStdWString()));
    EXPECT_FALSE(renova::isSafeDownloadFolder(L"/etc/2.0"));
    EXPECT_FALSE(renova::isSafeDownloadFolder(L"/var/lib/2.0"));
}

TEST(UpdaterConfig, HostileAnswersAreRefusedBeforeParsing)
{
    renova::UpdateSettings seven;
    seven.appId = 7;
    seven.version = L"1.0.0.18";
    seven.saveDir = L"/tmp/x";
    const std::string good = configXml("", kPack);
    std::string deep;
    // 40,000 tags of three characters make 120,000 bytes, far below the size limit, so it is the
    // depth that refuses them.
    for (int i = 0; i < 40000; ++i)
        deep += "<a>";
    // Each row breaks one limit, and reason is the text the log must then hold. The byte F0 opens
    // a longer character in UTF-8 and in GBK alike, and nothing follows it. In the last row the
    // blanks alone fill 1 MiB, so the rest of the text goes over.
    const struct
    {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"40,000 levels", "<autoupdate>" + deep, "deeper than 32 levels"},
        {"10,000 levels, no ProductVersion", "<autoupdate>" + deep.substr(0, 30000) + std::string(5, 'x'), "deeper than 32 levels"},
        {"a lead byte before the end", good.substr(0, good.size() - 2) + "\xF0", "neither UTF-8 nor text of the ANSI code page"},
        {"over 1 MiB", good + "<!--" + std::string(1 << 20, ' ') + "-->", "more than the 1 MiB"},
    };
    for (const auto& c : cases) {
        const QByteArray before = logText();
        renova::UpdateConfig config;
        EXPECT_FALSE(renova::readConfigXml(c.text, seven, config)) << c.name;
        const QByteArray added = logText().mid(before.size());
        EXPECT_TRUE(added.contains(c.reason)) << c.name << ": " << added.left(300).toStdString();
        // The refused answer must not be copied whole into the log.
        EXPECT_LT(added.size(), 1000) << c.name;
    }
    // 32 levels still parse; so does a description in the ANSI code page that claims UTF-8,
    // which is what the engine hands over after it converted a UTF-8 answer.
    std::string levels;
    // Thirty levels here, plus X and autoupdate around them, make exactly 32.
    for (int i = 0; i < 30; ++i)
        levels += "<b>";
    for (int i = 0; i < 30; ++i)
        levels += "</b>";
    renova::UpdateConfig config;
    EXPECT_TRUE(renova::readConfigXml(configXml("<X>" + levels + "</X>", kPack), seven, config));
    renova::UpdateSettings noSave = seven;
    // With saveDir empty the folder comes from DownloadPath.
    noSave.saveDir.clear();
    const std::string gbk = renova::toNarrow(L"<DownloadPath>/tmp/更新</DownloadPath>");
    std::string claimed = configXml(gbk, kPack);
    claimed.replace(claimed.find("GBK"), 3, "UTF-8");
    ASSERT_TRUE(renova::readConfigXml(claimed, noSave, config));
    EXPECT_EQ(config.downloadPath, L"/tmp/更新/1.0.0.18");
    // This one has no XML declaration and is real UTF-8. It also leaves out LocalName and zipmd5,
    // which may be missing.
    ASSERT_TRUE(renova::readConfigXml(QString::fromStdWString(L"<autoupdate><ProductVersion>2</ProductVersion>"
                                                              L"<ProductMainFile>主</ProductMainFile><PackFile><Version>2"
                                                              L"</Version><WebName>u.zip</WebName><filemd5>0</filemd5>"
                                                              L"</PackFile></autoupdate>").toUtf8().toStdString(),
                                      seven, config));
    EXPECT_EQ(config.productMainFile, L"主");
}
