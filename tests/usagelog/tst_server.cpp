/*
 * Runs the built libraries and programs as an installation would use them: classes are registered
 * in a temporary registry, created through COM, and their effect is read back from the service's
 * spool, a file with one JSON object per line. The fixture points XDG_DATA_HOME at a temporary
 * folder, and child processes inherit it, so this process and its children share one spool.
 * Registration has to come before creation, and since the client works in the background, tests
 * wait for the spool lines before reading them. Other tests go straight to the spool class or
 * start helper programs to cover concurrent writers and a full disk.
 */
#include <gtest/gtest.h>

#include "ITLMClient.h"
#include "ITracewellService.h"
#include "TempConfigHome.h"
#include "TracewellSpool.h"
#include "com/ComObject.h"
#include "com/ComRuntime.h"
#include "com/ComServer.h"
#include "win/WinRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <map>
#include <set>
#include <csignal>
#include <sys/resource.h>
#include <thread>

#include "TestWait.h"

using namespace std::chrono_literals;

namespace {

// A pointer stays null when the library or the symbol is not found, so a test can check for that
// before it calls.
struct Exports {
    DllCanUnloadNowFunction canUnloadNow = nullptr;
    DllRegisterServerFunction registerServer = nullptr;
    DllUnregisterServerFunction unregisterServer = nullptr;
    DllInstallFunction install = nullptr;
};

Exports tlmClientExports()
{
    // The handle is not closed, which keeps the function pointers valid for the rest of the
    // process. Loading the same file again yields the same library, so its DllCanUnloadNow also
    // sees the objects that COM creates from it.
    void* library = dlopen(STKT_TLMCLIENT_LIB, RTLD_NOW | RTLD_LOCAL);
    Exports exports;
    if (!library)
        return exports;
    exports.canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(library, "DllCanUnloadNow"));
    exports.registerServer = reinterpret_cast<DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"));
    exports.unregisterServer = reinterpret_cast<DllUnregisterServerFunction>(dlsym(library, "DllUnregisterServer"));
    exports.install = reinterpret_cast<DllInstallFunction>(dlsym(library, "DllInstall"));
    return exports;
}

// The exit code stays -1 when the child times out or crashes, so a comparison with an expected
// code fails in both cases.
struct ProcessResult {
    int exitCode = -1;
    std::string output;
};


// An outer object for aggregation that counts its references.
class Outer : public ComObject<IUnknown>
{
public:
    // The count kept here runs beside the one in ComObject and starts at 0. It makes visible which
    // references an aggregated object passes on to its outer object.
    Outer() : ComObject(IID_IUnknown) {}
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        ++m_count;
        return ComObject::AddRef();
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        --m_count;
        return ComObject::Release();
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// Temporary config and data folders for the registry and the service's spool.
class UsageServer : public ::testing::Test
{
protected:
    // The old value is read in the initializer list, before the body overwrites the variable.
    UsageServer() : m_savedData(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
    }
    ~UsageServer() override { qputenv("XDG_DATA_HOME", m_savedData); }

    ProcessResult run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A fixed UTF-8 locale makes the decoding of arguments independent of the machine. LC_ALL
        // has to go because it takes precedence over LANG.
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.remove(QStringLiteral("LC_ALL"));
        process.setProcessEnvironment(environment);
        // What the child says on its error output, a sanitizer's report too, goes to the test's.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        ProcessResult result;
        // After a time-out the result keeps its defaults, and the QProcess destructor kills the
        // child.
        if (!process.waitForFinished(testwait::deadlineMs()))
            return result;
        result.output = process.readAllStandardOutput().toStdString();
        if (process.exitStatus() == QProcess::NormalExit)
            result.exitCode = process.exitCode();
        return result;
    }
    // A failed ASSERT leaves just this helper, not the test that called it; the test runs on
    // without the class registered.
    void registerForUser(const char* library) { ASSERT_EQ(run(QStringLiteral(STKT_REGSVR), {"-user", library}).exitCode, 0); }

    QString spoolPath() const { return m_data.path() + "/GTracewell/spool.jsonl"; }

    // The spool's lines as JSON objects.
    static std::vector<QJsonObject> linesOf(const QString& path)
    {
        // A file that does not exist yet gives an empty list, so callers can poll before the
        // service has created it.
        std::vector<QJsonObject> lines;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        // Each line ends in a newline, so the split leaves an empty last piece, which is skipped.
        // A line that does not parse fails the test but still counts as a line.
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
            lines.push_back(document.object());
        }
        return lines;
    }
    std::vector<QJsonObject> spool() const { return linesOf(spoolPath()); }

    bool waitForSpool(size_t lines, std::chrono::milliseconds timeout = testwait::deadline()) const
    {
        // Each round parses the whole file again, so a half-written line seen while polling would
        // fail the test too.
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (spool().size() < lines) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    TempConfigHome m_home;
    QTemporaryDir m_data;
    QByteArray m_savedData;
};

// What the main program does: both objects by ProgID, in all contexts.
HRESULT createLikeTheProgram(ITLMClient** client, ITlmLogBase** record)
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The class identifiers start as null. If a ProgID is not registered, creation is still tried
    // and reports the class as missing.
    CLSID clientClass = CLSID_NULL;
    CLSID recordClass = CLSID_NULL;
    CLSIDFromProgID(ProgID_TLMClient, &clientClass);
    CLSIDFromProgID(ProgID_TlmLogBase, &recordClass);
    const HRESULT hr = CoCreateInstance(clientClass, nullptr, CLSCTX_ALL, IID_ITLMClient,
                                        reinterpret_cast<void**>(client));
    // Tried even when the first creation failed, so that both output pointers are written; the
    // first error is the one returned.
    const HRESULT hr2 = CoCreateInstance(recordClass, nullptr, CLSCTX_ALL, IID_ITlmLogBase,
                                         reinterpret_cast<void**>(record));
    return FAILED(hr) ? hr : hr2;
}

// Accepts null, so it also works after a creation that half failed. The objects have to go before
// CoUninitialize.
void releaseLikeTheProgram(ITLMClient* client, ITlmLogBase* record)
{
    if (record)
        record->Release();
    if (client)
        client->Release();
    CoUninitialize();
}

}

TEST_F(UsageServer, RegistrationMakesTheClassesCreatableAndUnregistrationUndoesIt)
{
    const Exports exports = tlmClientExports();
    ASSERT_TRUE(exports.registerServer && exports.install && exports.canUnloadNow);
    // The same checks run for both hives: the machine through the plain entry points, the user
    // through DllInstall. Its argument is given once in lower and once in upper case, so case must
    // not matter.
    const struct {
        const char* name;
        std::function<HRESULT()> install;
        std::function<HRESULT()> uninstall;
        HKEY hive;
    } cases[] = {
        {"machine", exports.registerServer, exports.unregisterServer, HKEY_LOCAL_MACHINE},
        {"user", [&] { return exports.install(1, u"user"); }, [&] { return exports.install(0, u"USER"); },
         HKEY_CURRENT_USER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The odd start value shows that a failed creation really writes null instead of leaving
        // the pointer alone.
        ITLMClient* client = reinterpret_cast<ITLMClient*>(0x1);
        ITlmLogBase* record = reinterpret_cast<ITlmLogBase*>(0x1);
        EXPECT_EQ(createLikeTheProgram(&client, &record), REGDB_E_CLASSNOTREG);
        EXPECT_EQ(client, nullptr);
        EXPECT_EQ(record, nullptr);

        ASSERT_EQ(c.install(), S_OK);
        wchar_t text[512];
        DWORD size = sizeof text;
        ASSERT_EQ(SHGetValueW(c.hive, L"Software\\Classes\\TLM.TLMClient\\CurVer", nullptr, nullptr, text, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(std::wstring(text), L"TLM.TLMClient.1");
        // The size is in bytes and works both ways: the call replaces the buffer size with the
        // length of the value, so it is set again before each query.
        size = sizeof text;
        ASSERT_EQ(SHGetValueW(c.hive, L"Software\\Classes\\CLSID\\{9B2D58E9-4C1F-47CB-975E-2FAABEBDD5C1}\\InprocServer32",
                              L"ThreadingModel", nullptr, text, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(std::wstring(text), L"Apartment");
        size = sizeof text;
        ASSERT_EQ(SHGetValueW(c.hive, L"Software\\Classes\\CLSID\\{CC09A1C3-1DF7-41B6-9D89-58D1F2AEFFDD}\\TypeLib",
                              nullptr, nullptr, text, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(std::wstring(text), L"{64FF58CF-8C81-41B6-96DC-199719FA97C5}");

        testing::internal::CaptureStdout(); // the client reports the missing service
        ASSERT_EQ(createLikeTheProgram(&client, &record), S_OK);
        // Live objects must keep the library loaded; the same question gets S_OK after their
        // release.
        EXPECT_EQ(exports.canUnloadNow(), S_FALSE);
        EXPECT_EQ(record->InitLog(ScopedBstr(u"Ferrotab"), ScopedBstr(u"1.0.0.1")), S_OK);
        EXPECT_EQ(client->Log(record), S_OK);
        BSTR json = nullptr;
        ASSERT_EQ(record->SaveToBSTR(&json), S_OK);
        EXPECT_NE(bstrToUtf8(json).find("\"AppName\" : \"Ferrotab\""), std::string::npos);
        SysFreeString(json);

        // Each object answers its own interfaces only.
        void* out = nullptr;
        // A successful query adds a reference. Without the Release that follows, the object would
        // outlive the test's own references and the library would still count as in use at the
        // end.
        EXPECT_EQ(client->QueryInterface(IID_IUnknown, &out), S_OK);
        static_cast<IUnknown*>(out)->Release();
        for (const IID& other : {IID_ITlmLogBase, IID_IDispatch, IID_IClassFactory}) {
            // Set to a non-null value in each round, since a refused query has to clear it.
            out = reinterpret_cast<void*>(0x1);
            EXPECT_EQ(client->QueryInterface(other, &out), E_NOINTERFACE);
            EXPECT_EQ(out, nullptr);
        }
        EXPECT_EQ(record->QueryInterface(IID_ITlmLogBase, &out), S_OK);
        static_cast<ITlmLogBase*>(out)->Release();
        EXPECT_EQ(record->QueryInterface(IID_ITLMClient, &out), E_NOINTERFACE);

        releaseLikeTheProgram(client, record);
        testing::internal::GetCapturedStdout();
        // S_OK here means that no object of the library is left, although a record was logged with
        // no service to take it.
        EXPECT_EQ(exports.canUnloadNow(), S_OK);

        ASSERT_EQ(c.uninstall(), S_OK);
        // With all output pointers null the call just tests whether the key exists. Checking the
        // removal also gives the second case an unregistered start.
        EXPECT_EQ(SHGetValueW(c.hive, L"Software\\Classes\\CLSID\\{89C4979B-595F-4A08-ABA4-DA687EDD2953}", nullptr,
                              nullptr, nullptr, nullptr),
                  ERROR_FILE_NOT_FOUND);
        client = reinterpret_cast<ITLMClient*>(0x1);
        record = reinterpret_cast<ITlmLogBase*>(0x1);
        EXPECT_EQ(createLikeTheProgram(&client, &record), REGDB_E_CLASSNOTREG);
        EXPECT_EQ(client, nullptr);
        EXPECT_EQ(record, nullptr);
    }
}

TEST_F(UsageServer, AnAggregatedClientDelegatesToItsOuterObject)
{
    const Exports exports = tlmClientExports();
    ASSERT_EQ(exports.install(1, u"user"), S_OK);
    void* out = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_TLMClient, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &out), S_OK);
    auto* factory = static_cast<IClassFactory*>(out);
    Outer outer;
    // The outer object lives on the stack. This reference keeps its count from reaching zero when
    // the inner object gives its references back.
    outer.AddRef();
    out = reinterpret_cast<void*>(0x1);
    // Under aggregation the first interface asked for must be IUnknown, because the outer object
    // needs the inner one's own IUnknown to control its lifetime.
    EXPECT_EQ(factory->CreateInstance(&outer, IID_ITLMClient, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, &out), S_OK);
    factory->Release();
    auto* inner = static_cast<IUnknown*>(out);

    void* again = nullptr;
    // The inner IUnknown answers for itself: it returns the same pointer and counts on the inner
    // object, so the outer count does not move.
    ASSERT_EQ(inner->QueryInterface(IID_IUnknown, &again), S_OK);
    EXPECT_EQ(again, inner);
    inner->Release();
    ASSERT_EQ(inner->QueryInterface(IID_ITLMClient, &out), S_OK);
    auto* client = static_cast<ITLMClient*>(out);
    // One reference is the test's own, the other comes from the query for the client interface,
    // which is counted on the outer object.
    EXPECT_EQ(outer.count(), 2);
    EXPECT_EQ(client->Log(nullptr), S_OK);
    // The interface's own IUnknown slots are the outer object's.
    ASSERT_EQ(client->QueryInterface(IID_IUnknown, &again), S_OK);
    EXPECT_EQ(again, static_cast<IUnknown*>(&outer));
    EXPECT_EQ(outer.count(), 3);
    static_cast<IUnknown*>(again)->Release();
    client->Release();
    // The two releases went to the outer object as well, taking it from 3 back to 1. The inner
    // object still lives through its own IUnknown, hence S_FALSE until that is released.
    EXPECT_EQ(outer.count(), 1);
    EXPECT_EQ(exports.canUnloadNow(), S_FALSE);
    inner->Release();
    EXPECT_EQ(exports.canUnloadNow(), S_OK);
    ASSERT_EQ(exports.install(0, u"user"), S_OK);
}

TEST_F(UsageServer, RecordsReachTheSpoolOfTheRealService)
{
    // Client and service are separate libraries, and the client finds the service through the
    // registry, so both have to be registered first.
    registerForUser(STKT_TLMCLIENT_LIB);
    registerForUser(STKT_GTRACEWELL_LIB);
    ITLMClient* client = nullptr;
    ITlmLogBase* record = nullptr;
    ASSERT_EQ(createLikeTheProgram(&client, &record), S_OK);
    record->InitLog(ScopedBstr(u"Ferrotab"), ScopedBstr(u"1.0.0.488"));
    client->Log(record);
    record->LogAction(ScopedBstr(u"TWProjectName"), ScopedBstr(u"\x5DE5\x7A0B.stkt"));
    client->Log(record);
    record->LogAction(ScopedBstr(u"TWStructType"), ScopedBstr(u""));
    client->Log(record);
    // Three records make four lines, since a start gives Register and ReportState. Waiting comes
    // first because Log returns before the service has written.
    ASSERT_TRUE(waitForSpool(4));
    releaseLikeTheProgram(client, record);

    const std::vector<QJsonObject> lines = spool();
    ASSERT_EQ(lines.size(), 4u);
    const int id = lines[0]["id"].toInt();
    EXPECT_GT(id, 0);
    // Each row holds the operation, the name of one argument and its text. The empty text in the
    // ReportState row skips the comparison, as its code is a number and is checked separately
    // below.
    const QString expected[4][3] = {{"Register", "appName", "Ferrotab"},
                                    {"ReportState", "code", ""},
                                    {"PostAction", "actName", "TWProjectName"},
                                    {"PostAction", "actName", "TWStructType"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[size_t(i)]["op"].toString(), expected[i][0]);
        EXPECT_EQ(lines[size_t(i)]["id"].toInt(), id);
        // The service is loaded into this process, so the lines carry the test's own process
        // number.
        EXPECT_EQ(lines[size_t(i)]["pid"].toInt(), QCoreApplication::applicationPid());
        if (!expected[i][2].isEmpty())
            EXPECT_EQ(lines[size_t(i)]["args"].toObject()[expected[i][1]].toString(), expected[i][2]);
    }
    EXPECT_EQ(lines[0]["args"].toObject()["appVersion"].toString(), "1.0.0.488");
    EXPECT_EQ(lines[1]["args"].toObject()["code"].toInt(), 3);
    EXPECT_EQ(lines[2]["args"].toObject()["actData"].toString(), QString::fromUtf16(u"\x5DE5\x7A0B.stkt"));
    EXPECT_EQ(lines[3]["args"].toObject()["actData"].toString(), "");
    // In Qt's flags 0x7000 is read, write and execute for the owner and 0x0700 the same for the
    // current user. The zeros for group and others make this a folder of mode 0700.
    EXPECT_EQ(QFile::permissions(m_data.path() + "/GTracewell") & 0x7777, QFileDevice::Permissions(0x7700));
}

TEST_F(UsageServer, ShippingWhileTwoProcessesWriteLosesAndTearsNoLine)
{
    registerForUser(STKT_GTRACEWELL_LIB);
    constexpr int perWriter = 2000;
    QProcess writers[2];
    for (QProcess& writer : writers) {
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(STKT_TRACEWELL_WRITER), {QString::number(perWriter)});
    }
    TracewellSpool shipper;
    int shipped = 0;
    const auto running = [&] {
        return writers[0].state() != QProcess::NotRunning || writers[1].state() != QProcess::NotRunning;
    };
    while (running()) {
        // Each round takes the spool under a new number, so an earlier shipment is not overwritten
        // and all can be added up afterwards.
        shipper.takeSpool(m_data.path() + QStringLiteral("/shipped-%1.jsonl").arg(shipped++));
        // The short wait slows the loop and also lets QProcess notice that the child has ended; no
        // event loop runs here to update its state.
        writers[0].waitForFinished(5);
        writers[1].waitForFinished(5);
    }
    for (QProcess& writer : writers) {
        writer.waitForFinished(testwait::deadlineMs());
        ASSERT_EQ(writer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(writer.exitCode(), 0);
    }
    // Takes what was written after the last round. More than two shipments in total means that at
    // least two were taken in the loop, alongside the writers.
    shipper.takeSpool(m_data.path() + QStringLiteral("/shipped-%1.jsonl").arg(shipped++));
    EXPECT_GT(shipped, 2);

    std::map<int, std::set<int>> seen;
    size_t lines = 0;
    for (int i = 0; i < shipped; ++i) {
        for (const QJsonObject& line : linesOf(m_data.path() + QStringLiteral("/shipped-%1.jsonl").arg(i))) {
            ++lines;
            const QString data = line["args"].toObject()["actData"].toString();
            // A payload is the line's number, a colon and 300 characters. For number 12 that is 2
            // + 301 = 303, so a cut or merged line shows by its length.
            ASSERT_EQ(data.size(), data.section(':', 0, 0).size() + 301) << data.toStdString();
            seen[line["pid"].toInt()].insert(data.section(':', 0, 0).toInt());
        }
    }
    // The total of 4000 and 2000 different numbers per process together exclude both lost and
    // doubled lines.
    EXPECT_EQ(lines, size_t(2 * perWriter));
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& writer : seen)
        EXPECT_EQ(writer.second.size(), size_t(perWriter));
    EXPECT_FALSE(QFile::exists(spoolPath()));
}

TEST_F(UsageServer, AnUnwritableDataFolderGivesFailuresNotSuccesses)
{
    // The registry lies in the config folder, so spoiling the data folder below leaves the classes
    // creatable and hits just the spool.
    registerForUser(STKT_TLMCLIENT_LIB);
    registerForUser(STKT_GTRACEWELL_LIB);
    // Below a file of /proc: no spool folder can be made there, not even by root.
    qputenv("XDG_DATA_HOME", "/proc/version");
    ITLMClient* client = nullptr;
    ITlmLogBase* record = nullptr;
    ASSERT_EQ(createLikeTheProgram(&client, &record), S_OK);
    record->InitLog(ScopedBstr(u"Ferrotab"), ScopedBstr(u"1.0.0.488"));
    EXPECT_EQ(client->Log(record), S_OK);  // taken; its registration is what fails
    record->LogAction(ScopedBstr(u"TWAddRow"), ScopedBstr(u"1"));
    int accepted = 0;
    // Some records may be taken before the failed registration shows. The loop stops at the first
    // refusal, or after 500 waits of 10 ms.
    for (int i = 0; i < 500 && client->Log(record) == S_OK; ++i) {
        ++accepted;
        std::this_thread::sleep_for(10ms);
    }
    int refused = 0;
    // Once refusing has begun it must last: 100 calls in a row have to give E_FAIL and not some
    // other code.
    for (int i = 0; i < 100; ++i)
        refused += client->Log(record) == E_FAIL;
    EXPECT_EQ(refused, 100);
    EXPECT_LT(accepted, 5);
    const auto start = std::chrono::steady_clock::now();
    releaseLikeTheProgram(client, record);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST_F(UsageServer, AFullDiskLeavesNoTornLine)
{
    TracewellSpool spool(m_data.path() + "/full");
    ASSERT_TRUE(spool.append("{\"n\":1}"));
    const qint64 before = QFileInfo(spool.spoolPath()).size();
    // The file may grow by 100 bytes more: a longer line gets a short write.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // Only the soft limit is lowered; a process may raise it again up to the hard limit without
    // special rights.
    limit.rlim_cur = rlim_t(before + 100);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool longLine = spool.append("{\"n\":\"" + std::string(300, 'x') + "\"}");
    // Ten lines of 28 characters and a newline make 290 bytes. Three of them would fit into the
    // 100, yet the batch must fail as a whole and leave none behind.
    const bool batch = spool.appendLines(std::vector<std::string>(10, "{\"n\":\"" + std::string(20, 'y') + "\"}"));
    // This line fits only if the failed writes before it gave their space back.
    const bool shortLine = spool.append("{\"n\":2}");
    // Limit and signal handler are restored before the first check, because an ASSERT that fails
    // returns at once and would leave the process restricted.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(longLine);
    EXPECT_FALSE(batch);
    EXPECT_TRUE(shortLine);
    const std::vector<QJsonObject> lines = linesOf(spool.spoolPath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["n"].toInt(), 2);
    QFile file(spool.spoolPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("}\n"));
}

TEST_F(UsageServer, RecordsAnsweredAsTakenReachTheSpoolOrTheirLossIsCountedThereAtTheEnd)
{
    registerForUser(STKT_TLMCLIENT_LIB);
    registerForUser(STKT_GTRACEWELL_LIB);
    // 1,000 actions on a file system of 64 KiB with 24 KB left, and the end right after.
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(STKT_USAGE_FULLSPOOL), {"64", "24576", "1000"});
    ASSERT_TRUE(helper.waitForFinished(testwait::deadlineMs()));
    ASSERT_EQ(helper.exitStatus(), QProcess::NormalExit);
    // The helper reports with exit code 77 that it could not set up its file system, which is a
    // reason to skip and not a failure.
    if (helper.exitCode() == 77)
        GTEST_SKIP() << "no file system of its own can be made here";
    ASSERT_EQ(helper.exitCode(), 0);
    QList<QByteArray> output = helper.readAllStandardOutput().split('\n');
    ASSERT_TRUE(output.first().startsWith("answered ")) << output.first().toStdString();
    // The nine characters of "answered " are cut off. takeFirst also removes the line, so the loop
    // below sees just the spool's JSON lines.
    const int answered = output.takeFirst().mid(9).toInt();
    int actions = 0;
    int counted = 0;
    for (const QByteArray& line : output) {
        if (line.isEmpty())
            continue;
        // A line that is torn does not parse and gives an empty object, which the next check
        // catches.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        ASSERT_FALSE(object.isEmpty()) << line.toStdString();
        const QJsonObject args = object["args"].toObject();
        if (object["op"].toString() == "PostAction")
            ++actions;
        else if (object["op"].toString() == "PostActCount" && args["actName"].toString() == "TlmDroppedRecords")
            counted += args["count"].toInt();
    }
    // The disk did run full, and what did not reach the spool is counted there: refused
    // records and those answered as taken alike.
    EXPECT_LT(actions, 1000);
    // An action in the spool must have been answered as taken, while one answered as taken may
    // still be lost. With 700 actions in the spool, the counts there have to add up to 300.
    EXPECT_GE(answered, actions);
    EXPECT_EQ(actions + counted, 1000) << answered << " answered, " << actions << " in the spool";
}

TEST_F(UsageServer, FeedbackReportsAnInstallFromItsArguments)
{
    const struct {
        const char* name;
        QStringList arguments;
        bool registered;
        bool spoolBlocked;
        int exitCode;
        std::string output; // "<n>" stands for the identifier
        int state;          // -1: no spool line
    } cases[] = {
        {"four arguments", {"-i", "x", "App", "y"}, true, false, 1, "Failed to feedback product. too few arguments.", -1},
        {"install", {"-i", "x", "App", "y", "1.0"}, true, false, 0, "Create Service COM succeed.\nAppId=<n>\n", 0},
        {"uninstall", {"-I", "x", "App", "y", "1.0", "extra"}, true, false, 0,
         "Create Service COM succeed.\nAppId=<n>\n", 1},
        {"unregistered", {"-i", "x", "App", "y", "1.0"}, false, false, 1,
         "Failed to create server instance GTracewell. HR = 80040154\n", -1},
        {"unwritable spool", {"-i", "x", "App", "y", "1.0"}, true, true, 1,
         "Create Service COM succeed.\nFailed to register with GTracewell. HR = 80004005\n", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty data folder, since lines of the case before would upset
        // the count of two.
        QDir(m_data.path()).removeRecursively();
        QDir().mkpath(m_data.path());
        // A plain file where the service needs its folder makes the registration fail, though the
        // service object itself can be created.
        if (c.spoolBlocked) {
            QFile blocker(m_data.path() + "/GTracewell");
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        if (c.registered)
            registerForUser(STKT_GTRACEWELL_LIB);
        const ProcessResult result = run(QStringLiteral(STKT_KSN_FEEDBACK), c.arguments);
        // Undone after each case, so that the "unregistered" case really finds no service.
        if (c.registered)
            ASSERT_EQ(run(QStringLiteral(STKT_REGSVR), {"-u", "-user", STKT_GTRACEWELL_LIB}).exitCode, 0);
        EXPECT_EQ(result.exitCode, c.exitCode);
        const std::vector<QJsonObject> lines = spool();
        std::string expected = c.output;
        if (c.state >= 0) {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0]["op"].toString(), "Register");
            EXPECT_EQ(lines[0]["args"].toObject()["appName"].toString(), "App");
            EXPECT_EQ(lines[0]["args"].toObject()["appVersion"].toString(), "1.0");
            EXPECT_EQ(lines[1]["op"].toString(), "ReportState");
            EXPECT_EQ(lines[1]["args"].toObject()["code"].toInt(), c.state);
            // The identifier is not known in advance, so it is taken from the spool. The program
            // must print the same number that the service wrote.
            expected.replace(expected.find("<n>"), 3, std::to_string(lines[0]["id"].toInt()));
        } else {
            EXPECT_TRUE(lines.empty());
        }
        EXPECT_EQ(result.output, expected);
    }
}

TEST_F(UsageServer, FeedbackDecodesItsArgumentsWithTheLocale)
{
    registerForUser(STKT_GTRACEWELL_LIB);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    // Arguments as raw bytes: valid UTF-8, then a byte that does not decode.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setProgram(QStringLiteral(STKT_KSN_FEEDBACK));
    process.setArguments({"-i", "x", QString::fromUtf16(u"\x5DE5\x7A0B"), "y", QString::fromLatin1("1.0")});
    process.start();
    ASSERT_TRUE(process.waitForFinished(testwait::deadlineMs()));
    EXPECT_EQ(process.exitCode(), 0);
    // QProcess encodes its arguments from QString and cannot pass an invalid byte, so the shell's
    // printf makes one: octal 377 is 0xFF, which does not occur in UTF-8. The program's path
    // arrives as $0, and exec hands its exit code through.
    ProcessResult raw = run(QStringLiteral("/bin/sh"),
                  {"-c", QStringLiteral("exec \"$0\" -i x \"$(printf 'A\\377B')\" y 1.0"), STKT_KSN_FEEDBACK});
    EXPECT_EQ(raw.exitCode, 0);
    const std::vector<QJsonObject> lines = spool();
    // Two runs write two lines each, so the registrations stand at 0 and 2.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["args"].toObject()["appName"].toString(), QString::fromUtf16(u"\x5DE5\x7A0B"));
    // The byte that cannot be decoded becomes U+FFFD and its neighbours survive. The literal is
    // split because B is a hexadecimal digit and would be read as part of the escape.
    EXPECT_EQ(lines[2]["args"].toObject()["appName"].toString(), QString::fromUtf16(u"A\xFFFD" u"B"));
}
