#include <gtest/gtest.h>

#include "CTLMClient.h"
#include "CTlmLogBase.h"
#include "FakeTracewell.h"
#include "com/ComObject.h"

#include <QString>

#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A COM string for the length of a test statement.
class Text
{
public:
    explicit Text(const char16_t* text) : m_text(SysAllocString(text)) {}
    ~Text() { SysFreeString(m_text); }
    operator BSTR() const { return m_text; }

private:
    BSTR m_text;
};

std::string saved(ITlmLogBase* record)
{
    BSTR text = nullptr;
    EXPECT_EQ(record->SaveToBSTR(&text), S_OK);
    std::string json = bstrToUtf8(text);
    SysFreeString(text);
    return json;
}

// A record object with nothing to save.
class EmptyRecord : public ComObject<ITlmLogBase>
{
public:
    EmptyRecord() : ComObject(IID_ITlmLogBase) {}
    HRESULT STDMETHODCALLTYPE InitLog(BSTR, BSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LogAction(BSTR, BSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LogActCount(BSTR, LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LogTrace(BSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SaveToBSTR(BSTR* text) override
    {
        *text = nullptr;
        return S_OK;
    }
};

class UsageClient : public ::testing::Test
{
protected:
    // A queue with short periods: tick, idle wake-up, failure pause.
    std::unique_ptr<CTLMClientImp> makeQueue(std::chrono::milliseconds tick = 60s,
                                             std::chrono::milliseconds idle = 20s,
                                             std::chrono::milliseconds pause = 20s)
    {
        return std::make_unique<CTLMClientImp>(tick, idle, pause);
    }
    static std::string startRecord(const char16_t* name = u"App", const char16_t* version = u"1.0")
    {
        CTlmLogBase record;
        record.InitLog(Text(name), Text(version));
        return record.toJson();
    }
    static std::string actionRecord(const std::string& name, const char16_t* data = u"d")
    {
        CTlmLogBase record;
        const std::u16string wide = QString::fromStdString(name).toStdU16String();
        record.LogAction(Text(wide.c_str()), Text(data));
        return record.toJson();
    }

    FakeTracewell m_service;
};

}

TEST(UsageRecord, SavesTheStyledJsonOfItsFields)
{
    ITlmLogBase* record = nullptr;
    ASSERT_EQ(CTlmLogBase::create(nullptr, IID_ITlmLogBase, reinterpret_cast<void**>(&record)), S_OK);
    EXPECT_EQ(saved(record), "{\n"
                             "   \"ActCount\" : 1,\n"
                             "   \"ActData\" : \"\",\n"
                             "   \"ActName\" : \"\",\n"
                             "   \"ActType\" : -1,\n"
                             "   \"AppName\" : \"\",\n"
                             "   \"AppVersion\" : \"\",\n"
                             "   \"TraceData\" : \"\"\n"
                             "}\n");
    EXPECT_EQ(record->InitLog(Text(u"Ferrotab"), Text(u"1.0.0.488")), S_OK);
    EXPECT_EQ(record->LogAction(Text(u"TWProjectName"), Text(u"a \"b\".stkt")), S_OK);
    EXPECT_EQ(record->LogActCount(Text(u"TWAddRow"), 7), S_OK);
    EXPECT_EQ(saved(record), "{\n"
                             "   \"ActCount\" : 7,\n"
                             "   \"ActData\" : \"a \\\"b\\\".stkt\",\n"
                             "   \"ActName\" : \"TWAddRow\",\n"
                             "   \"ActType\" : 2,\n"
                             "   \"AppName\" : \"Ferrotab\",\n"
                             "   \"AppVersion\" : \"1.0.0.488\",\n"
                             "   \"TraceData\" : \"\"\n"
                             "}\n");
    EXPECT_EQ(record->LogTrace(nullptr), S_OK);
    EXPECT_NE(saved(record).find("\"ActType\" : 3"), std::string::npos);
    record->Release();
}

TEST_F(UsageClient, AddRecordRefusesWhatIsNoRecord)
{
    auto queue = makeQueue();
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {"not json", false},
        {"{\"ActType\" : -1}", false},
        {"{\"ActType\" : 4}", false},
        {"[0]", false},
        {startRecord(), true},
        // Lenient: comments, and a member of the wrong type reads as empty.
        {"// a trace\n{\"ActType\" : 3, \"TraceData\" : 5}", true},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(queue->AddRecord(c.text.c_str()), c.accepted) << c.text;
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(output, c.accepted ? std::string() : "invalid JSON " + c.text + "\n");
    }
    ASSERT_TRUE(m_service.waitForCalls(3));
    EXPECT_EQ(m_service.calls()[2], "PostTrace 1 ");
}

TEST_F(UsageClient, RecordsBecomeServiceCallsInOrder)
{
    auto queue = makeQueue();
    CTlmLogBase record;
    record.InitLog(Text(u"\x5DE5\x7A0B App"), Text(u"1.0 \xD83D\xDE00"));
    ASSERT_TRUE(queue->AddRecord(record.toJson().c_str()));
    record.LogAction(Text(u"TWSelectDetails"), Text(u"H300+Q235;1|\x5DE5"));
    ASSERT_TRUE(queue->AddRecord(record.toJson().c_str()));
    record.LogActCount(Text(u"TWAddRow"), 1);
    ASSERT_TRUE(queue->AddRecord(record.toJson().c_str()));
    record.LogTrace(Text(u"trace"));
    ASSERT_TRUE(queue->AddRecord(record.toJson().c_str()));
    ASSERT_TRUE(m_service.waitForCalls(5));
    EXPECT_EQ(m_service.calls(), (std::vector<std::string>{
                                     "Register \xE5\xB7\xA5\xE7\xA8\x8B App 1.0 \xF0\x9F\x98\x80 -> 1",
                                     "ReportState 1 3",
                                     "PostAction 1 TWSelectDetails H300+Q235;1|\xE5\xB7\xA5",
                                     "PostActCount 1 TWAddRow 1",
                                     "PostTrace 1 trace",
                                 }));
}

TEST_F(UsageClient, LogHandsOverTheRecordAndIgnoresEmptyOnes)
{
    ITLMClient* log = nullptr;
    ASSERT_EQ(CTLMClient::create(nullptr, IID_ITLMClient, reinterpret_cast<void**>(&log)), S_OK);
    ITlmLogBase* record = nullptr;
    ASSERT_EQ(CTlmLogBase::create(nullptr, IID_ITlmLogBase, reinterpret_cast<void**>(&record)), S_OK);

    m_service.holdNextCallStartingWith("Register");
    record->InitLog(Text(u"App"), Text(u"1.0"));
    EXPECT_EQ(log->Log(record), S_OK);
    ASSERT_TRUE(m_service.waitUntilHeld());
    auto* empty = new EmptyRecord;
    empty->AddRef();
    EXPECT_EQ(log->Log(nullptr), S_OK);
    EXPECT_EQ(log->Log(empty), S_OK);
    empty->Release();
    // A fresh record has no kind and is refused.
    ITlmLogBase* fresh = nullptr;
    ASSERT_EQ(CTlmLogBase::create(nullptr, IID_ITlmLogBase, reinterpret_cast<void**>(&fresh)), S_OK);
    testing::internal::CaptureStdout();
    EXPECT_EQ(log->Log(fresh), S_OK);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("invalid JSON {", 0), 0u);
    fresh->Release();
    record->LogAction(Text(u"after"), Text(u""));
    EXPECT_EQ(log->Log(record), S_OK);
    m_service.release();

    ASSERT_TRUE(m_service.waitForCalls(3));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(m_service.calls(),
              (std::vector<std::string>{"Register App 1.0 -> 1", "ReportState 1 3", "PostAction 1 after "}));
    record->Release();
    log->Release();
}

TEST_F(UsageClient, AnActionBeforeTheStartIsLostAfterThePause)
{
    auto queue = makeQueue(60s, 20s, 300ms);
    const auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(queue->AddRecord(actionRecord("early").c_str()));
    ASSERT_TRUE(queue->AddRecord(startRecord().c_str()));
    ASSERT_TRUE(queue->AddRecord(actionRecord("late").c_str()));
    ASSERT_TRUE(m_service.waitForCalls(3));
    testing::internal::GetCapturedStdout();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(m_service.calls(),
              (std::vector<std::string>{"Register App 1.0 -> 1", "ReportState 1 3", "PostAction 1 late d"}));
}

TEST_F(UsageClient, TheQueueKeepsTheNewest1001RecordsWithoutWaitingForTheService)
{
    auto queue = makeQueue();
    m_service.holdNextCallStartingWith("Register");
    ASSERT_TRUE(queue->AddRecord(startRecord().c_str()));
    ASSERT_TRUE(m_service.waitUntilHeld());
    // Every record is taken while the service still holds the worker.
    for (int i = 1; i <= 1002; ++i)
        ASSERT_TRUE(queue->AddRecord(actionRecord(std::to_string(i)).c_str()));
    EXPECT_EQ(queue->queuedCount(), 1001u);
    EXPECT_EQ(m_service.calls().size(), 1u);
    m_service.release();

    ASSERT_TRUE(m_service.waitForCalls(2 + 1001));
    const std::vector<std::string> calls = m_service.calls();
    ASSERT_EQ(calls.size(), 1003u);
    EXPECT_EQ(calls[1], "ReportState 1 3");
    for (int i = 2; i <= 1002; ++i)
        ASSERT_EQ(calls[size_t(i)], "PostAction 1 " + std::to_string(i) + " d");
}

TEST_F(UsageClient, AFailingServiceIsRegisteredAnewAtTheNextTick)
{
    auto queue = makeQueue(400ms, 50ms, 10ms);
    ASSERT_TRUE(queue->AddRecord(startRecord().c_str()));
    ASSERT_TRUE(m_service.waitForCalls(2));
    m_service.failCallsStartingWith("PostAction");
    ASSERT_TRUE(queue->AddRecord(actionRecord("fails").c_str()));
    ASSERT_TRUE(m_service.waitForCalls(3));
    m_service.failCallsStartingWith("");
    // Dropped while the service is gone: no call at all.
    ASSERT_TRUE(queue->AddRecord(actionRecord("dropped").c_str()));

    ASSERT_TRUE(m_service.waitForCalls(6));
    std::vector<std::string> calls = m_service.calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 6),
              (std::vector<std::string>{"Register App 1.0 -> 1", "ReportState 1 3", "PostAction 1 fails d",
                                        "Register App 1.0 -> 2", "ReportState 2 3", "KeepAlive 2"}));
    // One keep-alive per tick afterwards.
    ASSERT_TRUE(m_service.waitForCalls(8, 5s));
    calls = m_service.calls();
    EXPECT_EQ(calls[6], "KeepAlive 2");
    EXPECT_EQ(calls[7], "KeepAlive 2");
}

TEST_F(UsageClient, StoppingEndsThePauseAndTheTimerAtOnce)
{
    auto queue = makeQueue();
    testing::internal::CaptureStdout();
    // No service yet: the worker pauses 20 s after this record; the timer waits 60 s.
    ASSERT_TRUE(queue->AddRecord(actionRecord("early").c_str()));
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    queue.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(m_service.calls().empty());
}
