/*
 * Drives the record object and the queue client inside the test process, with a fake service
 * standing at the far end. A record is filled through its Log methods, turned into JSON text and
 * given to the queue, whose worker makes service calls from it; the fake keeps those calls as text
 * and the tests compare the lists. Timing is steered from the fake: a hold is set before the
 * record that triggers the call, and everything queued until the release is then known exactly.
 * The last test works without the fake, against an empty registry.
 */
#include <gtest/gtest.h>

#include "CTLMClient.h"
#include "CTlmLogBase.h"
#include "FakeTracewell.h"
#include "TempConfigHome.h"
#include "TlmRecordReader.h"
#include "com/ComObject.h"

#include <json/json.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A COM string for the length of a test statement.

std::string saved(ITlmLogBase* record)
{
    // EXPECT_EQ does not end the function, so the pointer starts as null for the case that the
    // save fails; SysFreeString takes null. The text is copied to UTF-8 before the BSTR, which
    // belongs to the caller, is freed.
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
    // Success together with a null string is a different case from an error: the client has to
    // answer S_OK and still queue nothing.
    HRESULT STDMETHODCALLTYPE SaveToBSTR(BSTR* text) override
    {
        *text = nullptr;
        return S_OK;
    }
};

// The service is a member while each test's queue is a local variable, so the queue and its worker
// end before the fake they call.
class UsageClient : public ::testing::Test
{
protected:
    // A queue with short periods: tick, idle wake-up, failure pause.
    std::unique_ptr<CTLMClientImp> makeQueue(std::chrono::milliseconds tick = 60s,
                                             std::chrono::milliseconds idle = 20s,
                                             std::chrono::milliseconds pause = 20s)
    {
        // The defaults are long next to the steps of a test, which keeps keep-alives and retries
        // out of the lists that are compared exactly. A test about one of these periods passes its
        // own value.
        return std::make_unique<CTLMClientImp>(tick, idle, pause);
    }
    static std::string startRecord(const char16_t* name = u"App", const char16_t* version = u"1.0")
    {
        CTlmLogBase record;
        record.InitLog(ScopedBstr(name), ScopedBstr(version));
        return record.toJson();
    }
    // No InitLog here, so the record carries an empty application name and version; the service
    // can be registered only from a start record.
    static std::string actionRecord(const std::string& name, const char16_t* data = u"d")
    {
        CTlmLogBase record;
        // BSTRs are built from UTF-16. The converted string has a name of its own so that the
        // pointer from c_str() stays valid during LogAction.
        const std::u16string wide = QString::fromStdString(name).toStdU16String();
        record.LogAction(ScopedBstr(wide.c_str()), ScopedBstr(data));
        return record.toJson();
    }

    FakeTracewell m_service;
};

}

TEST(UsageRecord, SavesTheStyledJsonOfItsFields)
{
    // A fresh record is saved before any Log call to pin its defaults: kind -1, count 1 and empty
    // strings.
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
    EXPECT_EQ(record->InitLog(ScopedBstr(u"Ferrotab"), ScopedBstr(u"1.0.0.488")), S_OK);
    EXPECT_EQ(record->LogAction(ScopedBstr(u"TWProjectName"), ScopedBstr(u"a \"b\".stkt")), S_OK);
    EXPECT_EQ(record->LogActCount(ScopedBstr(u"TWAddRow"), 7), S_OK);
    // The object keeps what later calls do not set. LogActCount replaces the name, the count and
    // the kind, while ActData still comes from LogAction and the application fields from InitLog.
    EXPECT_EQ(saved(record), "{\n"
                             "   \"ActCount\" : 7,\n"
                             "   \"ActData\" : \"a \\\"b\\\".stkt\",\n"
                             "   \"ActName\" : \"TWAddRow\",\n"
                             "   \"ActType\" : 2,\n"
                             "   \"AppName\" : \"Ferrotab\",\n"
                             "   \"AppVersion\" : \"1.0.0.488\",\n"
                             "   \"TraceData\" : \"\"\n"
                             "}\n");
    // A null BSTR is a valid trace text, and the kind still changes to 3.
    EXPECT_EQ(record->LogTrace(nullptr), S_OK);
    EXPECT_NE(saved(record).find("\"ActType\" : 3"), std::string::npos);
    record->Release();
}

TEST(UsageRecord, WritesWhatStyledWriterWrites)
{
    // The texts cover short escapes, control characters, non-ASCII characters, a surrogate pair,
    // an embedded null and a lone surrogate. The embedded null needs the explicit length 3, since
    // the constructor would otherwise stop at it.
    const std::u16string texts[] = {u"", u"plain / text", u"q\"b\\s", u"\b\f\n\r\t", u"\x01\x1f\x7f",
                                    u"\x5DE5\x7A0B \xE9", u"\xD83D\xDE00", std::u16string(u"a\0b", 3), u"\xD800 lone"};
    for (const std::u16string& text : texts) {
        // The length is passed on, because a search for the terminator would cut the text with the
        // null inside.
        BSTR value = SysAllocStringLen(text.data(), unsigned(text.size()));
        CTlmLogBase record;
        record.InitLog(value, value);
        record.LogAction(value, value);
        record.LogTrace(value);
        // LogActCount comes last, so the record ends with kind 2 and count -5 while the trace text
        // set just before must survive.
        record.LogActCount(value, -5);
        // The expected text gets its strings through the same UTF-8 conversion, so a difference
        // can only come from the writing. JsonCpp keeps members sorted by name, so the order of
        // assignment does not matter.
        Json::Value expected(Json::objectValue);
        const std::string utf8 = bstrToUtf8(value);
        for (const char* name : {"ActData", "ActName", "AppName", "AppVersion", "TraceData"})
            expected[name] = utf8;
        expected["ActCount"] = -5;
        expected["ActType"] = 2;
        EXPECT_EQ(record.toJson(), Json::StyledWriter().write(expected)) << utf8;
        SysFreeString(value);
    }
}

TEST(UsageRecord, TheShortReadingAgreesWithJsonCpp)
{
    const auto same = [](const TlmQueuedRecord& a, const TlmQueuedRecord& b) {
        return a.actType == b.actType && a.actCount == b.actCount && a.actName == b.actName
            && a.actData == b.actData && a.traceData == b.traceData && a.appName == b.appName
            && a.appVersion == b.appVersion;
    };
    std::vector<std::string> texts;
    const std::u16string values[] = {u"", u"plain / text", u"q\"b\\s", u"\b\f\n\r\t\x01\x7f", u"\x5DE5\x7A0B \xE9",
                                     u"\xD83D\xDE00", std::u16string(u"a\0b", 3)};
    // Each of the seven values adds four texts in the order start, action, count, trace, which
    // makes 28. The action text of "plain / text" is therefore texts[4 * 1 + 1], the base of the
    // variants below.
    for (const std::u16string& value : values) {
        BSTR text = SysAllocStringLen(value.data(), unsigned(value.size()));
        CTlmLogBase record;
        record.InitLog(text, text);
        texts.push_back(record.toJson());
        record.LogAction(text, text);
        texts.push_back(record.toJson());
        record.LogActCount(text, -123456789);
        texts.push_back(record.toJson());
        record.LogTrace(text);
        texts.push_back(record.toJson());
        SysFreeString(text);
    }
    size_t shortReadings = 0;
    for (const std::string& text : texts) {
        TlmQueuedRecord quick;
        TlmQueuedRecord full;
        ASSERT_TRUE(readTlmRecordWithJsonCpp(text.c_str(), &full)) << text;
        // The bool adds 0 or 1, so the sum tells how many texts the short reading took itself.
        shortReadings += readStyledTlmRecord(text, &quick);
        // Declining a text is allowed, but a text that is taken must give the same seven fields as
        // JsonCpp.
        EXPECT_TRUE(!readStyledTlmRecord(text, &quick) || same(quick, full)) << text;
    }
    // Only texts with characters beyond the basic plane take the long way.
    EXPECT_EQ(shortReadings, texts.size() - 4);

    // Near misses: the short reading either agrees or leaves the text to JsonCpp.
    const std::string base = texts[5];
    // The variants change one thing each: a leading zero, escapes no record writes this way, a
    // ten-digit count, text after the end, a missing last newline and a comment in front.
    const std::string variants[] = {
        "{\n   \"ActCount\" : 01,\n   \"ActData\" : \"\\/\\u00E9\",\n   \"ActName\" : \"n\",\n   \"ActType\" : 1,\n"
        "   \"AppName\" : \"\",\n   \"AppVersion\" : \"\",\n   \"TraceData\" : \"\"\n}\n",
        "{\n   \"ActCount\" : 1,\n   \"ActData\" : \"\\/\\u00E9\",\n   \"ActName\" : \"n\",\n   \"ActType\" : 1,\n"
        "   \"AppName\" : \"\",\n   \"AppVersion\" : \"\",\n   \"TraceData\" : \"\"\n}\n",
        "{\n   \"ActCount\" : 1234567890,\n   \"ActData\" : \"\",\n   \"ActName\" : \"n\",\n   \"ActType\" : 2,\n"
        "   \"AppName\" : \"\",\n   \"AppVersion\" : \"\",\n   \"TraceData\" : \"\"\n}\n",
        base + "garbage", base.substr(0, base.size() - 1), "/* c */" + base,
    };
    for (const std::string& text : variants) {
        TlmQueuedRecord quick;
        TlmQueuedRecord full;
        const bool fullRead = readTlmRecordWithJsonCpp(text.c_str(), &full);
        if (readStyledTlmRecord(text, &quick)) {
            EXPECT_TRUE(fullRead && same(quick, full)) << text;
        }
        TlmQueuedRecord either;
        // The combined reader must accept exactly what JsonCpp accepts, whichever way it takes.
        EXPECT_EQ(readTlmRecord(text.c_str(), &either), fullRead) << text;
    }
}

TEST_F(UsageClient, AddRecordRefusesWhatIsNoRecord)
{
    auto queue = makeQueue();
    // The kinds -1 and 4 lie just outside the accepted range, and the array is valid JSON without
    // being an object.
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
        // Output is captured per case, which ties each message to its own text; an accepted record
        // must print nothing.
        testing::internal::CaptureStdout();
        EXPECT_EQ(queue->AddRecord(c.text.c_str()), c.accepted) << c.text;
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(output, c.accepted ? std::string() : "invalid JSON " + c.text + "\n");
    }
    // Two accepted records give three calls: Register and ReportState for the start, then the
    // trace. The number 5 was read as an empty text, so the trace call ends after the identifier
    // and a blank.
    ASSERT_TRUE(m_service.waitForCalls(3));
    EXPECT_EQ(m_service.calls()[2], "PostTrace 1 ");
}

TEST_F(UsageClient, RecordsBecomeServiceCallsInOrder)
{
    auto queue = makeQueue();
    // One object serves for all four records. Each JSON text also carries the fields set earlier,
    // and the kind alone decides which call it becomes.
    CTlmLogBase record;
    record.InitLog(ScopedBstr(u"\x5DE5\x7A0B App"), ScopedBstr(u"1.0 \xD83D\xDE00"));
    ASSERT_TRUE(queue->AddRecord(record.toJson().c_str()));
    record.LogAction(ScopedBstr(u"TWSelectDetails"), ScopedBstr(u"H300+Q235;1|\x5DE5"));
    ASSERT_TRUE(queue->AddRecord(record.toJson().c_str()));
    record.LogActCount(ScopedBstr(u"TWAddRow"), 1);
    ASSERT_TRUE(queue->AddRecord(record.toJson().c_str()));
    record.LogTrace(ScopedBstr(u"trace"));
    ASSERT_TRUE(queue->AddRecord(record.toJson().c_str()));
    ASSERT_TRUE(m_service.waitForCalls(5));
    // The fake's text is UTF-8: \x5DE5 appears as E5 B7 A5, and the pair \xD83D\xDE00 as the four
    // bytes F0 9F 98 80. Four records make five calls because a start also reports state 3.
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

    // Set before the start record is logged, as the worker may call Register at once. While it is
    // held, later records can only wait in the queue.
    m_service.holdNextCallStartingWith("Register");
    record->InitLog(ScopedBstr(u"App"), ScopedBstr(u"1.0"));
    EXPECT_EQ(log->Log(record), S_OK);
    ASSERT_TRUE(m_service.waitUntilHeld());
    auto* empty = new EmptyRecord;
    // The test holds a reference of its own until the Release below, so a balanced AddRef and
    // Release inside Log cannot end the object.
    empty->AddRef();
    EXPECT_EQ(log->Log(nullptr), S_OK);
    EXPECT_EQ(log->Log(empty), S_OK);
    empty->Release();
    // A fresh record has no kind and is refused.
    ITlmLogBase* fresh = nullptr;
    ASSERT_EQ(CTlmLogBase::create(nullptr, IID_ITlmLogBase, reinterpret_cast<void**>(&fresh)), S_OK);
    testing::internal::CaptureStdout();
    EXPECT_EQ(log->Log(fresh), E_FAIL);
    // rfind with position 0 matches at the very start only, so nothing may be printed ahead of the
    // message.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("invalid JSON {", 0), 0u);
    fresh->Release();
    record->LogAction(ScopedBstr(u"after"), ScopedBstr(u""));
    EXPECT_EQ(log->Log(record), S_OK);
    m_service.release();

    ASSERT_TRUE(m_service.waitForCalls(3));
    // waitForCalls is satisfied by at least three calls. The sleep gives a wrong fourth one, from
    // the null or the empty record, time to show up.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(m_service.calls(),
              (std::vector<std::string>{"Register App 1.0 -> 1", "ReportState 1 3", "PostAction 1 after "}));
    record->Release();
    log->Release();
}

TEST_F(UsageClient, AnActionBeforeTheStartIsLostAfterThePause)
{
    // Just the pause is shortened: the 300 ms have to be long enough to measure and short enough
    // to wait for.
    auto queue = makeQueue(60s, 20s, 300ms);
    const auto start = std::chrono::steady_clock::now();
    // Both records are accepted at once; the loss shows later, when the worker finds no
    // application to register for the action.
    ASSERT_TRUE(queue->AddRecord(actionRecord("early").c_str()));
    ASSERT_TRUE(queue->AddRecord(startRecord().c_str()));
    ASSERT_TRUE(m_service.waitForCalls(2));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    // Until the worker has taken the reconnection in, a record may still be refused
    // as during the failure; each refusal is counted too.
    int refused = 0;
    // The record is tried before the counter is tested, and at most 200 waits of 10 ms follow,
    // about two seconds.
    while (!queue->AddRecord(actionRecord("late").c_str()) && refused < 200) {
        ++refused;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_LT(refused, 200);
    // The lost records are counted, and the count reported once the service takes
    // records; it and the late record may arrive in either order.
    ASSERT_TRUE(m_service.waitForCalls(4));
    std::vector<std::string> calls = m_service.calls();
    ASSERT_EQ(calls.size(), 4u);
    // Sorting the last two makes the comparison independent of their order: "PostActCount" comes
    // before "PostAction" because 'C' sorts before 'i'. The size check above must precede it,
    // since begin() + 2 needs two elements.
    std::sort(calls.begin() + 2, calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"Register App 1.0 -> 1", "ReportState 1 3",
                                               "PostActCount 1 TlmDroppedRecords " + std::to_string(1 + refused),
                                               "PostAction 1 late d"}));
}

TEST_F(UsageClient, ABurstBeyondTheQueueIsRefusedAndCounted)
{
    auto queue = makeQueue();
    // With the worker stuck in Register nothing leaves the queue, so the number kept is the
    // queue's limit and not a matter of speed.
    m_service.holdNextCallStartingWith("Register");
    ASSERT_TRUE(queue->AddRecord(startRecord().c_str()));
    ASSERT_TRUE(m_service.waitUntilHeld());
    // A burst of 10,000 while the service holds the worker: 1001 are kept, the rest refused.
    int kept = 0;
    for (int i = 1; i <= 10000; ++i)
        kept += queue->AddRecord(actionRecord(std::to_string(i)).c_str());
    EXPECT_EQ(kept, 1001);
    EXPECT_EQ(queue->queuedCount(), 1001u);
    // A held call is already recorded, so the one entry here is Register.
    EXPECT_EQ(m_service.calls().size(), 1u);
    m_service.release();

    // Register, ReportState, the count and 1001 actions make 1004 calls. The count is 10000 - 1001
    // = 8999, and action i stands at index i + 2, the last one at 1003.
    ASSERT_TRUE(m_service.waitForCalls(2 + 1001 + 1));
    const std::vector<std::string> calls = m_service.calls();
    ASSERT_EQ(calls.size(), 1004u);
    EXPECT_EQ(calls[1], "ReportState 1 3");
    // The count goes first, as soon as the service takes records; then the kept ones in order.
    EXPECT_EQ(calls[2], "PostActCount 1 TlmDroppedRecords 8999");
    for (int i = 1; i <= 1001; ++i)
        ASSERT_EQ(calls[size_t(i + 2)], "PostAction 1 " + std::to_string(i) + " d");
}

TEST_F(UsageClient, WhatIsQueuedAtExitIsSentBeforeTheClientEnds)
{
    auto queue = makeQueue();
    m_service.holdNextCallStartingWith("Register");
    ASSERT_TRUE(queue->AddRecord(startRecord().c_str()));
    ASSERT_TRUE(m_service.waitUntilHeld());
    for (int i = 1; i <= 500; ++i)
        ASSERT_TRUE(queue->AddRecord(actionRecord(std::to_string(i)).c_str()));
    // Destroying the queue blocks this thread until the worker is done, so another thread has to
    // release the held call. The delay lets the destruction begin while all 500 actions are still
    // waiting.
    std::thread release([&] {
        std::this_thread::sleep_for(50ms);
        m_service.release();
    });
    queue.reset();
    release.join();
    // Read without waiting: once reset() has returned, everything must have been sent. 500 actions
    // and the two start calls make 502.
    const std::vector<std::string> calls = m_service.calls();
    ASSERT_EQ(calls.size(), 502u);
    EXPECT_EQ(calls.back(), "PostAction 1 500 d");
}

TEST_F(UsageClient, AFailingServiceIsRegisteredAnewAtTheNextTick)
{
    auto queue = makeQueue(400ms, 50ms, 10ms);
    ASSERT_TRUE(queue->AddRecord(startRecord().c_str()));
    ASSERT_TRUE(m_service.waitForCalls(2));
    // Set after both start calls have arrived, so the first registration succeeds and just the
    // action fails.
    m_service.failCallsStartingWith("PostAction");
    ASSERT_TRUE(queue->AddRecord(actionRecord("fails").c_str()));
    ASSERT_TRUE(m_service.waitForCalls(3));
    m_service.failCallsStartingWith("");
    // Refused while the service is gone: no call at all, and no success either.
    // Every record from here on is lost: refused, or (in the moment before the failure shows) failed.
    int attempts = 1;
    // The starting 1 stands for the refusal that ends the loop without being counted in it. If the
    // first try is refused, attempts is 1, then 2 after the next refusal, and with the failed
    // action 3 records are reported as lost.
    while (attempts < 200 && queue->AddRecord(actionRecord("dropped").c_str())) {
        ++attempts;
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(queue->AddRecord(actionRecord("dropped").c_str()));
    ++attempts;

    ASSERT_TRUE(m_service.waitForCalls(7));
    std::vector<std::string> calls = m_service.calls();
    // Just the first seven are compared, since keep-alives continue. The new registration gets
    // identifier 2, and the later calls have to use it.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 7),
              (std::vector<std::string>{"Register App 1.0 -> 1", "ReportState 1 3", "PostAction 1 fails d",
                                        "Register App 1.0 -> 2", "ReportState 2 3", "KeepAlive 2",
                                        "PostActCount 2 TlmDroppedRecords " + std::to_string(1 + attempts)}));
    // One keep-alive per tick afterwards.
    ASSERT_TRUE(m_service.waitForCalls(9));
    calls = m_service.calls();
    EXPECT_EQ(calls[7], "KeepAlive 2");
    EXPECT_EQ(calls[8], "KeepAlive 2");
}

TEST_F(UsageClient, StoppingEndsThePauseAndTheTimerAtOnce)
{
    auto queue = makeQueue();
    testing::internal::CaptureStdout();
    // No service yet: the worker pauses 20 s after this record; the timer waits 60 s.
    ASSERT_TRUE(queue->AddRecord(actionRecord("early").c_str()));
    // Gives the worker time to take the record and enter its pause; otherwise the test might stop
    // it before there is anything to interrupt.
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    queue.reset();
    // Far below the 20 s pause, far above what a busy machine adds to an end at once.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    testing::internal::GetCapturedStdout();
    // With no start record there was never an application to register, so the service saw no call,
    // not even while stopping.
    EXPECT_TRUE(m_service.calls().empty());
}

TEST(UsageTransport, AServiceThatCannotBeCreatedIsReportedOnStandardOutput)
{
    // No fake and an empty registry: the service is not registered.
    TempConfigHome home;
    auto queue = std::make_unique<CTLMClientImp>();
    testing::internal::CaptureStdout();
    // A fresh record is refused before any connection is tried, so this refusal says nothing about
    // the service.
    EXPECT_FALSE(queue->AddRecord(CTlmLogBase().toJson().c_str()));
    CTlmLogBase start;
    start.InitLog(ScopedBstr(u"App"), ScopedBstr(u"1.0"));
    ASSERT_TRUE(queue->AddRecord(start.toJson().c_str()));
    // An empty queue shows that the worker has the start record in hand and will try to connect.
    EXPECT_TRUE(testwait::pollFor("the queue taken by the worker", [&] { return queue->queuedCount() == 0; }));
    // Stopping waits for the worker's attempt to connect, then ends its pause.
    queue.reset();
    // Fetched after the queue is gone, because the worker writes the message from its own thread.
    const std::string output = testing::internal::GetCapturedStdout();
    const size_t wrong = output.find("Wrong :");
    ASSERT_NE(wrong, std::string::npos) << output;
    // The search begins at the "Wrong :" found before, so the code has to follow it. 80040154 is
    // REGDB_E_CLASSNOTREG in hexadecimal.
    EXPECT_NE(output.find("\nHr:80040154\n", wrong), std::string::npos) << output;
}
