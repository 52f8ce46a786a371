/*
 * Exercises GUID text, per-thread initialisation, class lookup and string conversion in the COM
 * runtime. The class tests share a fixture whose registry starts empty, so each one sets up the
 * entries it looks for. FakeObject is served by a factory registered inside this process, while
 * the counter comes from a library that a separate regsvr process enters in the same registry.
 * Out-parameters are filled with a non-null value before calls that should fail, so a null
 * afterwards shows that the call itself cleared them.
 */
#include <gtest/gtest.h>

#include "TempConfigHome.h"
#include "TestServer.h"
#include "com/Bstr.h"
#include "com/ComObject.h"
#include "com/ComRuntime.h"
#include "com/ComServer.h"
#include "win/WinRegistry.h"

#include <QFileInfo>
#include <QProcess>

#include <thread>

#include "TestWait.h"

namespace {

// Not the id of the test library's class. It also serves as a non-null prefill, so that a
// CLSID_NULL after a failed conversion must come from the call.
constexpr CLSID CLSID_Fake = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// An in-process stand-in for a class, made through the server helpers' factory.
class FakeObject : public ComObject<ITestCounter>
{
public:
    // Counts live objects, so a test can see that the last Release destroyed one. next() gives -1,
    // which sets it apart from the library's counter, whose calls give 1, 2 and so on.
    static int alive;
    FakeObject() : ComObject(IID_ITestCounter) { ++alive; }
    ~FakeObject() override { --alive; }
    LONG STDMETHODCALLTYPE next() override { return -1; }
};
int FakeObject::alive = 0;

// Ignores the outer object, so the CLASS_E_NOAGGREGATION expected further down has to come from
// the factory before it calls this.
HRESULT createFake(IUnknown*, REFIID iid, void** out)
{
    return queryNewObject(new FakeObject, iid, out);
}

// Compared and overwritten but never dereferenced; it needs only to differ from null.
const void* const garbage = reinterpret_cast<void*>(0x1);

void* poisoned()
{
    return const_cast<void*>(garbage);
}

// wchar_t is wider than char16_t on this platform, so the text is converted through QString; a
// cast would read two units as one character.
std::wstring wideOf(const char16_t* text)
{
    return QString::fromUtf16(text).toStdWString();
}

// A null value name writes the key's default value, where COM keeps class ids and library paths.
// The size is in bytes and includes the terminator: "not a guid" has 10 characters, so 11 * 4 = 44
// bytes with a four-byte wchar_t.
LSTATUS setClassesText(HKEY root, const std::wstring& key, const std::wstring& text)
{
    const std::wstring path = L"Software\\Classes\\" + key;
    return SHSetValueW(root, path.c_str(), nullptr, REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)));
}

// Gives the tool's exit code, or -1 when it does not start, runs past the deadline or crashes, so
// a crash cannot pass for exit code 0.
int runRegsvr(const QStringList& arguments)
{
    QProcess process;
    // Its error output, a sanitizer's report too, goes to the test's.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child inherits the environment, XDG_CONFIG_HOME included, and so registers into the
    // fixture's temporary folder.
    process.start(QStringLiteral(STKT_REGSVR), arguments);
    if (!process.waitForFinished(testwait::deadlineMs()))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// GoogleTest builds a new fixture for each test, so registry entries made in one test are gone in
// the next.
class ComFactory : public ::testing::Test
{
protected:
    TempConfigHome m_home;
};

}

TEST(ComGuid, TextRoundTripsAndBadTextIsRefused)
{
    const std::u16string text = guidToString(CLSID_TestCounter);
    EXPECT_EQ(text, u"{1F0E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
    CLSID back = CLSID_Fake;
    EXPECT_EQ(CLSIDFromString(u"{1f0e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}", &back), S_OK);
    EXPECT_EQ(back, CLSID_TestCounter);
    // The text has 32 digits, 4 dashes and 2 braces, 38 characters in all. With the terminator it
    // needs 39 cells, which is also the count returned; 38 cells are one too few and give 0.
    OLECHAR buffer[39];
    EXPECT_EQ(StringFromGUID2(CLSID_TestCounter, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), text);
    EXPECT_EQ(StringFromGUID2(CLSID_TestCounter, buffer, 38), 0);
    // In turn: empty, no braces, a digit short, a digit too many, a wrong separator and a digit
    // that is not hexadecimal.
    for (const char16_t* bad : {u"", u"1F0E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", u"{1F0E2D3C-4B5A-6978-8796-A5B4C3D2E1F}",
                                u"{1F0E2D3C-4B5A-6978-8796-A5B4C3D2E1F00}", u"{1F0E2D3C-4B5A-6978-8796+A5B4C3D2E1F0}",
                                u"{1F0E2D3C-4B5A-6978-8796-A5B4C3D2E1FG}"}) {
        back = CLSID_Fake;
        EXPECT_EQ(CLSIDFromString(bad, &back), CO_E_CLASSSTRING) << QString::fromUtf16(bad).toStdString();
        EXPECT_EQ(back, CLSID_NULL);
    }
}

TEST(ComInit, CountsPerThreadAndRefusesAChangedModel)
{
    // The model and its count belong to a thread, so the test uses a new one and leaves the
    // runner's thread as it was.
    std::thread([] {
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
        // A refused call does not count. The two calls before it do, S_FALSE included, and the two
        // CoUninitialize calls below balance them.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
        // A second thread may pick the other model while this one is still multithreaded.
        std::thread([] { EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); CoUninitialize(); }).join();
        CoUninitialize();
        CoUninitialize();
        // With the count back at zero, the thread is free to choose a different model.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        CoUninitialize();
    }).join();
}

TEST_F(ComFactory, RegisteredClassObjectsAnswerTheirContextsUntilRevoked)
{
    IClassFactory* factory = nullptr;
    ASSERT_EQ(comserver::createClassFactory(createFake, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_Fake, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    // The registration holds its own reference, so the factory outlives this release until it is
    // revoked.
    factory->Release();

    void* out = poisoned();
    ASSERT_EQ(CoCreateInstance(CLSID_Fake, nullptr, CLSCTX_ALL, IID_ITestCounter, &out), S_OK);
    auto* object = static_cast<ITestCounter*>(out);
    EXPECT_EQ(object->next(), -1);
    EXPECT_EQ(FakeObject::alive, 1);
    object->Release();
    EXPECT_EQ(FakeObject::alive, 0);

    out = poisoned();
    // The class was registered for CLSCTX_LOCAL_SERVER alone. CLSCTX_ALL includes that bit and
    // found it above; an in-process request does not match.
    EXPECT_EQ(CoCreateInstance(CLSID_Fake, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &out), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    out = poisoned();
    // Here the class is found, but its object does not offer the requested interface, so the error
    // differs from that of an unknown class.
    EXPECT_EQ(CoCreateInstance(CLSID_Fake, nullptr, CLSCTX_ALL, IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    // An outer object may ask for IUnknown only.
    ASSERT_EQ(CoGetClassObject(CLSID_Fake, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory, &out), S_OK);
    factory = static_cast<IClassFactory*>(out);
    // Lives on the stack, so it must never receive a final Release, which destroys a FakeObject.
    FakeObject outer;
    out = poisoned();
    EXPECT_EQ(factory->CreateInstance(&outer, IID_ITestCounter, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    factory->Release();

    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // A cookie is good for one revocation. After it the class is unknown even to CLSCTX_ALL, as
    // the registry has no entry for it.
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
    out = poisoned();
    EXPECT_EQ(CoCreateInstance(CLSID_Fake, nullptr, CLSCTX_ALL, IID_ITestCounter, &out), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ComFactory, ProgIdsComeFromLocalEntriesThenTheClassesRoot)
{
    CLSID clsid = CLSID_Fake;
    EXPECT_EQ(CLSIDFromProgID(u"Stkt.Nothing.1", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, CLSID_NULL);

    // From here on each step adds a source that takes precedence over the one before: the
    // machine's entry, the user's entry, then a local one. Each source holds a different GUID, so
    // the result tells which of them answered.
    ASSERT_EQ(setClassesText(HKEY_LOCAL_MACHINE, L"Stkt.Both.1\\CLSID", wideOf(guidToString(CLSID_Fake).c_str())),
              ERROR_SUCCESS);
    ASSERT_EQ(CLSIDFromProgID(u"stkt.both.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Fake);
    ASSERT_EQ(setClassesText(HKEY_CURRENT_USER, L"Stkt.Both.1\\CLSID", wideOf(guidToString(CLSID_TestCounter).c_str())),
              ERROR_SUCCESS);
    ASSERT_EQ(CLSIDFromProgID(u"Stkt.Both.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestCounter);

    // IID_ITestCounter serves merely as a third distinct GUID. The name is registered, looked up
    // and revoked in different letter cases, which must all match; revoking uncovers the user's
    // entry again.
    registerLocalProgId(u"STKT.BOTH.1", IID_ITestCounter);
    ASSERT_EQ(CLSIDFromProgID(u"Stkt.Both.1", &clsid), S_OK);
    EXPECT_EQ(clsid, IID_ITestCounter);
    revokeLocalProgId(u"stkt.both.1");
    ASSERT_EQ(CLSIDFromProgID(u"Stkt.Both.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestCounter);

    // An entry that exists but holds no GUID gives the same error as a missing one, and clears the
    // id as well.
    ASSERT_EQ(setClassesText(HKEY_CURRENT_USER, L"Stkt.Bad.1\\CLSID", L"not a guid"), ERROR_SUCCESS);
    EXPECT_EQ(CLSIDFromProgID(u"Stkt.Bad.1", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, CLSID_NULL);
}

TEST_F(ComFactory, ServersAreLoadedFromTheirRegisteredLibraries)
{
    // Shows that the class is unknown at first, so the later success is due to the registration.
    void* out = poisoned();
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_ITestCounter, &out), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);

    // Registered by another process for the machine.
    ASSERT_EQ(runRegsvr({QStringLiteral(STKT_TEST_SERVER)}), 0);
    CLSID clsid = CLSID_NULL;
    ASSERT_EQ(CLSIDFromProgID(ProgID_TestCounter, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestCounter);
    // The name without a version leads to the same class, and its result is the id used from here
    // on.
    ASSERT_EQ(CLSIDFromProgID(u"Stkt.TestCounter", &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ITestCounter, &out), S_OK);
    auto* counter = static_cast<ITestCounter*>(out);
    EXPECT_EQ(counter->next(), 1);
    EXPECT_EQ(counter->next(), 2);

    // The same library instance answers the exports while the object lives.
    ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &out), S_OK);
    auto* factory = static_cast<IClassFactory*>(out);
    out = poisoned();
    // The counter acts as the outer object. Asking for anything but IUnknown is refused while
    // aggregating, and the out-parameter is cleared.
    EXPECT_EQ(factory->CreateInstance(counter, IID_ITestCounter, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    factory->Release();

    wchar_t path[512];
    DWORD size = sizeof path;
    const std::wstring key = L"Software\\Classes\\CLSID\\" + wideOf(guidToString(clsid).c_str()) + L"\\InprocServer32";
    ASSERT_EQ(SHGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, nullptr, path, &size), ERROR_SUCCESS);
    // The registered path is the canonical one, with symbolic links resolved, so the expected path
    // has to be resolved too.
    EXPECT_EQ(QString::fromWCharArray(path), QFileInfo(QStringLiteral(STKT_TEST_SERVER)).canonicalFilePath());
    // The previous call left the length of the path in size, so it is set back to the buffer's
    // full size.
    size = sizeof path;
    ASSERT_EQ(SHGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"ThreadingModel", nullptr, path, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(path), L"Both");
    counter->Release();

    ASSERT_EQ(runRegsvr({QStringLiteral("-u"), QStringLiteral(STKT_TEST_SERVER)}), 0);
    EXPECT_EQ(CLSIDFromProgID(ProgID_TestCounter, &clsid), CO_E_CLASSSTRING);
    out = poisoned();
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_ITestCounter, &out), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);

    // For the user alone, then gone again.
    ASSERT_EQ(runRegsvr({QStringLiteral("-user"), QStringLiteral(STKT_TEST_SERVER)}), 0);
    // A registration for the user must leave the machine's classes untouched. With null outputs
    // the call reports only whether the value exists.
    EXPECT_EQ(SHGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &out), S_OK);
    static_cast<ITestCounter*>(out)->Release();
    ASSERT_EQ(runRegsvr({QStringLiteral("-u"), QStringLiteral("-user"), QStringLiteral(STKT_TEST_SERVER)}), 0);
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_ITestCounter, &out), REGDB_E_CLASSNOTREG);
    EXPECT_NE(runRegsvr({QStringLiteral("/nowhere/libMissing.so")}), 0);
}

TEST_F(ComFactory, ServerKeysDecideContextAndLoadFailures)
{
    const std::wstring classKey = L"CLSID\\" + wideOf(guidToString(CLSID_Fake).c_str());
    // The library is entered under LocalServer32 for a class it does not implement. A local-server
    // request therefore gets as far as the library, while an in-process request finds no key to
    // follow.
    ASSERT_EQ(setClassesText(HKEY_CURRENT_USER, classKey + L"\\LocalServer32",
                             QFileInfo(QStringLiteral(STKT_TEST_SERVER)).absoluteFilePath().toStdWString()),
              ERROR_SUCCESS);
    void* out = poisoned();
    // The library answers only for its own class.
    EXPECT_EQ(CoGetClassObject(CLSID_Fake, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory, &out),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    out = poisoned();
    EXPECT_EQ(CoGetClassObject(CLSID_Fake, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);

    // A registered path that cannot be loaded gives an error of its own, distinct from an
    // unregistered class.
    ASSERT_EQ(setClassesText(HKEY_CURRENT_USER, classKey + L"\\InprocServer32", L"/nowhere/libMissing.so"),
              ERROR_SUCCESS);
    out = poisoned();
    EXPECT_EQ(CoCreateInstance(CLSID_Fake, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &out), CO_E_DLLNOTFOUND);
    EXPECT_EQ(out, nullptr);
    // The C math library loads but has no COM entry point, so the failure lies in the library and
    // not in finding it.
    ASSERT_EQ(setClassesText(HKEY_CURRENT_USER, classKey + L"\\InprocServer32", L"libm.so.6"), ERROR_SUCCESS);
    out = poisoned();
    EXPECT_EQ(CoCreateInstance(CLSID_Fake, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &out), CO_E_ERRORINDLL);
    EXPECT_EQ(out, nullptr);
}

TEST(ComText, Utf8AndComStringsConvertBothWays)
{
    // A byte that does not decode becomes one U+FFFD, so the cut sequence E5 B7 gives two and the
    // encoded surrogate ED A0 80 gives three. For such input the way back yields EF BF BD per
    // replacement and not the original bytes.
    const struct {
        std::string utf8;
        std::u16string wide;
        std::string back; // the UTF-8 of the string made from utf8
    } cases[] = {
        {"", u"", ""},
        {"plain", u"plain", "plain"},
        {"\xE5\xB7\xA5\xE7\xA8\x8B \xC3\xA9", u"\x5DE5\x7A0B \xE9", "\xE5\xB7\xA5\xE7\xA8\x8B \xC3\xA9"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        // Bytes that do not decode: a stray byte, a cut sequence, an overlong form, a surrogate.
        {"A\xFF" "B", u"A\xFFFD" u"B", "A\xEF\xBF\xBD" "B"},
        {"\xE5\xB7", u"\xFFFD\xFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF", u"\xFFFD\xFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        BSTR text = utf8ToBstr(c.utf8);
        ASSERT_NE(text, nullptr);
        // The length comes from the BSTR and not from a terminator; otherwise "a\0b" would be
        // compared as "a" alone.
        EXPECT_EQ(std::u16string(text, SysStringLen(text)), c.wide);
        EXPECT_EQ(bstrToUtf8(text), c.back);
        SysFreeString(text);
    }
    // A null pointer gives a null BSTR, whereas the empty text in the table gives an allocated
    // one. On the way back a null BSTR counts as empty text.
    EXPECT_EQ(utf8ToBstr(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(bstrToUtf8(nullptr), "");
    // A high surrogate followed by a letter and a low one at the end: neither has a partner, so
    // both are replaced.
    BSTR lone = SysAllocString(u"x\xD800y\xDC00");
    EXPECT_EQ(bstrToUtf8(lone), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
    SysFreeString(lone);
}
