/*
 * Checks the registry calls against hive files in a temporary configuration folder. The fixture's
 * helpers set and read single values and list subkeys; the tests build their keys with these and
 * use the raw calls where handles, sizes or status codes matter. Names are often written in one
 * letter case and looked up in another, because lookups ignore case while enumeration returns the
 * stored spelling. HKEY_CLASSES_ROOT is tested as a merged view of Software\Classes under the
 * user's and the machine's roots.
 */
#include <gtest/gtest.h>

#include "TempConfigHome.h"
#include "win/WinRegistry.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each test gets its own fixture and so its own hives, which lets tests reuse key names and count
// entries exactly.
class Registry : public ::testing::Test
{
protected:
    // The size is in bytes and takes in the terminator: L"two" is passed as 4 characters of
    // sizeof(wchar_t) bytes. A null name sets the key's default value.
    static LSTATUS setString(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& text)
    {
        return SHSetValueW(root, key, name, REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)));
    }
    static LSTATUS setDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD value)
    {
        return SHSetValueW(root, key, name, REG_DWORD, &value, sizeof value);
    }
    // The text of a string value, or "<error N>".
    static std::wstring readString(HKEY root, const wchar_t* key, const wchar_t* name)
    {
        // Holds 256 characters with the terminator; a longer text comes back as an error string.
        wchar_t buffer[256];
        DWORD size = sizeof buffer;
        DWORD type = 0;
        const LSTATUS status = SHGetValueW(root, key, name, &type, buffer, &size);
        // Failures turn into text so that one comparison covers both outcomes: a missing value
        // reads as "<error 2>", the number of ERROR_FILE_NOT_FOUND.
        if (status != ERROR_SUCCESS)
            return L"<error " + std::to_wstring(status) + L">";
        return type == REG_SZ ? std::wstring(buffer) : L"<type " + std::to_wstring(type) + L">";
    }
    static std::vector<std::wstring> subkeys(HKEY root, const wchar_t* path)
    {
        std::vector<std::wstring> names;
        HKEY key = nullptr;
        // A key that cannot be opened gives the same empty list as a key without subkeys.
        if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return names;
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            // The call replaces the capacity with the length of the name, so it is set again in
            // each round. Left at 3 after "Sub", it would make the next longer name fail and end
            // the list early.
            DWORD length = 256;
            if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(name, length);
        }
        RegCloseKey(key);
        return names;
    }

    TempConfigHome m_home;
};

}

TEST_F(Registry, CreatesKeysAndReadsBackDwordAndStringValues)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // The whole path is created in one call, missing parents included. The disposition tells a new
    // key from one that was already there.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Maker\\Prog\\Options", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // Too large for a signed 32-bit integer, so a value stored or read back as signed would show
    // up.
    const DWORD level = 0xFFFFFFFEu;
    ASSERT_EQ(RegSetValueExW(key, L"Level", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), sizeof level),
              ERROR_SUCCESS);
    // The comma, equals sign, semicolon and non-ASCII characters are ones that an INI file must
    // escape or quote to keep.
    const std::wstring text = L"proxy.example:8080, \x4E2D\x6587=1;";
    ASSERT_EQ(RegSetValueExW(key, L"Server", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             DWORD((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // A fresh handle, with the path in other letter case.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\maker\\PROG\\options", 0, nullptr, 0, KEY_READ, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    DWORD type = 0;
    DWORD read = 0;
    DWORD size = sizeof read;
    ASSERT_EQ(RegQueryValueExW(key, L"LEVEL", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(read, level);

    // Size only, then a buffer too small, then the whole text with its terminator.
    size = 0;
    // Without a buffer the call still succeeds and reports the bytes needed.
    ASSERT_EQ(RegQueryValueExW(key, L"server", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, (text.size() + 1) * sizeof(wchar_t));
    // Room for 4 characters, far less than the text. The call fails but reports the same full size
    // as the query without a buffer, so a caller can allocate and try again.
    wchar_t small[4];
    DWORD smallSize = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key, L"Server", nullptr, &type, reinterpret_cast<BYTE*>(small), &smallSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(smallSize, size);
    EXPECT_EQ(readString(HKEY_CURRENT_USER, L"software\\MAKER\\prog\\Options", L"SERVER"), text);
    EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Maker\\Absent", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // The variable still held the closed handle from before, so the null comes from the failed
    // open.
    EXPECT_EQ(key, nullptr);
    // Each root has its own file. This test writes under the user's root alone, so the machine's
    // file must not appear.
    EXPECT_TRUE(QFile::exists(m_home.path() + "/winreg/HKEY_CURRENT_USER.ini"));
    EXPECT_FALSE(QFile::exists(m_home.path() + "/winreg/HKEY_LOCAL_MACHINE.ini"));
}

TEST_F(Registry, OverwritingKeepsOneValueUnderItsFirstName)
{
    ASSERT_EQ(setDword(HKEY_CURRENT_USER, L"Software\\A", L"Count", 1), ERROR_SUCCESS);
    // Differs from the first write in the letter case of key and value and in type. It must
    // replace the number with text and leave the name as "Count".
    ASSERT_EQ(setString(HKEY_CURRENT_USER, L"SOFTWARE\\a", L"COUNT", L"two"), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\A", 0, KEY_READ, &key), ERROR_SUCCESS);
    wchar_t name[32];
    DWORD length = 32;
    ASSERT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(name), L"Count");
    // Reset because the call before stored the length of "Count" in it. Index 1 must then be past
    // the end, or the second spelling has become a value of its own.
    length = 32;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
    EXPECT_EQ(readString(HKEY_CURRENT_USER, L"Software\\A", L"count"), L"two");
    // The same path under the other root is a separate key, which was never written.
    EXPECT_EQ(readString(HKEY_LOCAL_MACHINE, L"Software\\A", L"Count"), L"<error 2>");
}

TEST_F(Registry, NamesOfEveryKindRoundTrip)
{
    // Names that a file format or a path parser could take for syntax, such as a section, a
    // comment, an escape or a separator. A backslash is an ordinary character in a value name.
    const std::vector<std::wstring> names = {L"", L"@", L".", L"a/b", L"100%", L"x\\y", L"General", L"\x5DE5\x7A0B",
                                             L"with blank", L"=;,\""};
    // Every value is written before the first is read, and each text contains its own name. Two
    // names that were stored as one would therefore make a read return the wrong text.
    for (const std::wstring& name : names)
        ASSERT_EQ(setString(HKEY_LOCAL_MACHINE, L"Software\\Names", name.c_str(), L"v" + name), ERROR_SUCCESS);
    for (const std::wstring& name : names)
        EXPECT_EQ(readString(HKEY_LOCAL_MACHINE, L"Software\\Names", name.c_str()), L"v" + name);
    // A null name is the default value too.
    EXPECT_EQ(readString(HKEY_LOCAL_MACHINE, L"Software\\Names", nullptr), L"v");

    // No backslash here, as in a key path it separates levels and would make two keys out of one.
    const std::vector<std::wstring> keys = {L"General", L"text/html", L"50%", L"@", L".", L"{89C4979B-595F}",
                                            L"\x5DE5\x7A0B"};
    for (const std::wstring& key : keys)
        ASSERT_EQ(setDword(HKEY_LOCAL_MACHINE, (L"Software\\Keys\\" + key).c_str(), L"n", 7), ERROR_SUCCESS);
    std::vector<std::wstring> found = subkeys(HKEY_LOCAL_MACHINE, L"Software\\Keys");
    // Both lists are sorted because the test does not rely on an order of enumeration.
    std::sort(found.begin(), found.end());
    std::vector<std::wstring> expected = keys;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST_F(Registry, DeletesValuesKeysAndTrees)
{
    // Writing one value creates the whole chain of T, Sub and Deeper.
    ASSERT_EQ(setDword(HKEY_CURRENT_USER, L"Software\\T\\Sub\\Deeper", L"v", 1), ERROR_SUCCESS);
    ASSERT_EQ(setDword(HKEY_CURRENT_USER, L"Software\\T", L"own", 2), ERROR_SUCCESS);
    HKEY sub = nullptr;
    // Stays open while the key is deleted below, to show what a stale handle does.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\T\\Sub", 0, KEY_ALL_ACCESS, &sub), ERROR_SUCCESS);

    // RegDeleteKeyW refuses a key that still has subkeys; Deeper has to go before Sub could.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\T\\Sub"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\t\\SUB\\deeper"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\T\\Sub\\Deeper"), ERROR_FILE_NOT_FOUND);
    // An empty key still exists.
    EXPECT_EQ(subkeys(HKEY_CURRENT_USER, L"Software\\T"), std::vector<std::wstring>{L"Sub"});

    ASSERT_EQ(setDword(HKEY_CURRENT_USER, L"Software\\T\\Sub\\Again", L"v", 1), ERROR_SUCCESS);
    // In contrast to RegDeleteKeyW, this removes the key together with the subkey just added.
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\T\\SUB"), ERROR_SUCCESS);
    EXPECT_TRUE(subkeys(HKEY_CURRENT_USER, L"Software\\T").empty());
    const DWORD one = 1;
    // The handle outlives its key, and a write through it must fail and not bring the key back.
    // The handle itself still has to be closed.
    EXPECT_EQ(RegSetValueExW(sub, L"late", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_KEY_DELETED);
    RegCloseKey(sub);

    HKEY t = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\T", 0, KEY_ALL_ACCESS, &t), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(t, L"OWN"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(t, L"own"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(t);
    EXPECT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, L"Software\\T"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\T", 0, KEY_READ, &t), ERROR_FILE_NOT_FOUND);
    // The address of an ordinary int was never handed out as a handle, so closing it must be
    // refused.
    int notAKey = 0;
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&notAKey)), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, ClassesRootIsTheUsersClassesOverTheMachines)
{
    // Both.Prog exists under both roots, in different letter case, and the other two under one
    // root each. The texts name their origin, so each read shows which root answered.
    ASSERT_EQ(setString(HKEY_LOCAL_MACHINE, L"Software\\Classes\\Both.Prog\\CLSID", nullptr, L"machine"),
              ERROR_SUCCESS);
    ASSERT_EQ(setString(HKEY_LOCAL_MACHINE, L"Software\\Classes\\Both.Prog", L"OnlyMachine", L"m"), ERROR_SUCCESS);
    ASSERT_EQ(setString(HKEY_CURRENT_USER, L"Software\\Classes\\both.prog\\clsid", nullptr, L"user"), ERROR_SUCCESS);
    ASSERT_EQ(setString(HKEY_LOCAL_MACHINE, L"Software\\Classes\\Machine.Prog", nullptr, L"m"), ERROR_SUCCESS);
    ASSERT_EQ(setString(HKEY_CURRENT_USER, L"Software\\Classes\\User.Prog", nullptr, L"u"), ERROR_SUCCESS);

    EXPECT_EQ(readString(HKEY_CLASSES_ROOT, L"Both.Prog\\CLSID", nullptr), L"user");
    // The merge works value by value: the user has a both.prog key without this value, and the
    // machine's value still shows through.
    EXPECT_EQ(readString(HKEY_CLASSES_ROOT, L"Both.Prog", L"OnlyMachine"), L"m");
    EXPECT_EQ(readString(HKEY_CLASSES_ROOT, L"Machine.Prog", nullptr), L"m");
    EXPECT_EQ(readString(HKEY_CLASSES_ROOT, L"User.Prog", nullptr), L"u");
    // A null path opens the classes root itself. The key that both roots have is listed once, in
    // the user's spelling.
    std::vector<std::wstring> roots = subkeys(HKEY_CLASSES_ROOT, nullptr);
    // By plain character codes the lower-case "both.prog" would sort after "User.Prog", so the
    // comparison ignores case.
    std::sort(roots.begin(), roots.end(), [](const std::wstring& a, const std::wstring& b) {
        return QString::fromStdWString(a).compare(QString::fromStdWString(b), Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(roots, (std::vector<std::wstring>{L"both.prog", L"Machine.Prog", L"User.Prog"}));

    // A new key goes to the machine's classes; a key the user has takes the write.
    ASSERT_EQ(setString(HKEY_CLASSES_ROOT, L"New.Prog", nullptr, L"n"), ERROR_SUCCESS);
    EXPECT_EQ(readString(HKEY_LOCAL_MACHINE, L"Software\\Classes\\New.Prog", nullptr), L"n");
    // The parent User.Prog exists for the user alone, which is why the new subkey lands there and
    // not in the machine's classes.
    ASSERT_EQ(setString(HKEY_CLASSES_ROOT, L"User.Prog\\Sub", nullptr, L"s"), ERROR_SUCCESS);
    EXPECT_EQ(readString(HKEY_CURRENT_USER, L"Software\\Classes\\User.Prog\\Sub", nullptr), L"s");

    // Deleting through the classes root removes the user's key, uncovering the machine's.
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Both.Prog"), ERROR_SUCCESS);
    EXPECT_EQ(readString(HKEY_CLASSES_ROOT, L"Both.Prog\\CLSID", nullptr), L"machine");
}

TEST_F(Registry, TypedReadsAndConcurrentWriters)
{
    ASSERT_EQ(setDword(HKEY_CURRENT_USER, L"Software\\G", L"d", 5), ERROR_SUCCESS);
    DWORD value = 0;
    DWORD size = sizeof value;
    // The stored type has to match the one asked for; a number is not converted to text.
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\G", L"d", RRF_RT_REG_SZ, nullptr, &value, &size),
              ERROR_UNSUPPORTED_TYPE);
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\G", L"d", RRF_RT_REG_DWORD, nullptr, &value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 5u);
    // Contains a zero and a byte above 0x7F, which would be lost or changed if binary data were
    // handled as text.
    const BYTE raw[3] = {0, 0xFF, 7};
    ASSERT_EQ(SHSetValueW(HKEY_CURRENT_USER, L"Software\\G", L"b", REG_BINARY, raw, 3), ERROR_SUCCESS);
    BYTE back[8] = {};
    DWORD type = 0;
    // Goes in as the buffer's 8 bytes and comes out as the 3 that were stored.
    size = sizeof back;
    ASSERT_EQ(SHGetValueW(HKEY_CURRENT_USER, L"Software\\G", L"b", &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(back, raw, 3), 0);

    std::vector<std::thread> writers;
    // Four threads write ten names each, from "0-0" to "3-9", so no two writes share a name. The
    // key must end up with 4 * 10 = 40 values; a write lost between threads lowers the count.
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < 10; ++i)
                setDword(HKEY_CURRENT_USER, L"Software\\Threads", (std::to_wstring(t) + L"-" + std::to_wstring(i)).c_str(),
                         DWORD(i));
        });
    }
    // All writers have to finish before the count, or it would miss values still to come.
    for (std::thread& writer : writers)
        writer.join();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Threads", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD count = 0;
    wchar_t name[32];
    // count is both the index to read and the number found so far. The length is restored after
    // each round, since the call overwrites it.
    for (DWORD length = 32; RegEnumValueW(key, count, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         length = 32)
        ++count;
    RegCloseKey(key);
    EXPECT_EQ(count, 40u);
}
