/*
 * Covers the shared helpers: text and number conversion, day-count and DOS dates, file and COM
 * streams, blobs and the owning list. Most cases compare a call with a literal result; failures
 * are turned into text by errorOf or expected as exceptions. For the stream cases, FailingStream
 * breaks off after a set number of bytes, which shows what an interrupted transfer leaves behind.
 * COM streams are created with new and counted by hand, so each AddRef here needs its Release.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "CXPRBlobData.h"
#include "GBlockMemoryStream.h"
#include "GIStreamImpl.h"
#include "GObjectList.h"
#include "GStreamImpl.h"
#include "TBXConvert.h"
#include "TBXException.h"
#include "TBXMemoryStreams.h"
#include "TBXUtils.h"
#include "XPRConvert.h"
#include "XPRException.h"

namespace {

// Joins message and code into one string, as in "Invalid integer [12a] /-1", so a single
// comparison checks both. Exceptions of unrelated types pass through.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TBXException& e) {
        return e.message() + QStringLiteral(" /") + QString::number(e.code());
    }
    return QStringLiteral("<no error>");
}

// A COM stream over a memory stream that fails every call once `failAfter`
// bytes have passed through Read or Write.
class FailingStream : public GIStreamImpl
{
public:
    explicit FailingStream(qint64 failAfter) : m_left(failAfter) {}
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override
    {
        return pass(count, read, [&](ULONG n, ULONG* done) { return GIStreamImpl::Read(buffer, n, done); });
    }
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG count, ULONG* written) override
    {
        return pass(count, written, [&](ULONG n, ULONG* done) { return GIStreamImpl::Write(buffer, n, done); });
    }
    // Tests switch this on halfway, so a stream can work first and then refuse to seek.
    bool failSeek = false;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* pos) override
    {
        return failSeek ? E_FAIL : GIStreamImpl::Seek(move, origin, pos);
    }

private:
    // Shared by Read and Write. A call that crosses the limit is shortened, not refused: with 4
    // bytes left, a request for 8 passes 4, and the next call gets E_FAIL with a count of 0.
    template <typename Op>
    HRESULT pass(ULONG count, ULONG* done, Op op)
    {
        if (done)
            *done = 0;
        if (m_left <= 0)
            return E_FAIL;
        const ULONG n = ULONG(qMin<qint64>(count, m_left));
        m_left -= n;
        return op(n, done);
    }
    qint64 m_left;
};

// Adds one to an outside counter on destruction, so the list test can tell who deleted an object
// and when.
struct Counted {
    explicit Counted(int* deaths) : deaths(deaths) {}
    virtual ~Counted() { ++*deaths; }
    int* deaths;
};

} // namespace

TEST(Utils, StringsAndNumbers)
{
    EXPECT_TRUE(strToBool("t"));
    EXPECT_TRUE(strToBool("Tx"));
    EXPECT_FALSE(strToBool("1"));
    EXPECT_FALSE(strToBool(""));
    // The second argument chooses between words and digits: "False" with true, "1" with false.
    EXPECT_EQ(boolToStr(true, false), "1");
    EXPECT_EQ(boolToStr(false, true), "False");
    EXPECT_EQ(xpr::boolToStr(true), "True");
    EXPECT_EQ(strToInt(" 42 "), 42);
    EXPECT_EQ(errorOf([] { strToInt("12a"); }), "Invalid integer [12a] /-1");
    // A minus sign is refused for unsigned numbers instead of wrapping to a huge value.
    EXPECT_EQ(errorOf([] { strToUInt64("-1"); }), "Invalid integer [-1] /-1");
    EXPECT_EQ(errorOf([] { strToFloat("x1"); }), "Illegal floating number [x1] /-1");
    // The smallest value has no positive counterpart, so converting the digits first and negating
    // afterwards would overflow.
    EXPECT_EQ(strToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(int64ToStr(std::numeric_limits<qint64>::min()), "-9223372036854775808");
    EXPECT_EQ(uint64ToStr(std::numeric_limits<quint64>::max()), "18446744073709551615");
    EXPECT_EQ(strToFloatDef("2.5e1", 0), 25.0);
    EXPECT_EQ(strToFloatDef("2,5", -1), -1.0);
    EXPECT_TRUE(isIntStr(" -7"));
    EXPECT_FALSE(isIntStr("7.0"));
    EXPECT_EQ(rightStr("abcdef", 2), "ef");
    // A negative count, like one beyond the length, returns the whole string.
    EXPECT_EQ(rightStr("abc", -1), "abc");
    EXPECT_EQ(rightStr("abc", 9), "abc");
    EXPECT_EQ(upperCase("aBc"), "ABC");
    EXPECT_EQ(countChar('a', "banana"), 3);
    EXPECT_EQ(quotedStr("it's", '\''), "'it''s'");
    EXPECT_EQ(dequotedStr("'it''s'", '\''), "it's");
    EXPECT_EQ(dequotedStr("", '\''), "");
    // A lone quote is opening and closing mark at once and must not be cut off twice.
    EXPECT_EQ(dequotedStr("'", '\''), "");
    EXPECT_EQ(encodeBase64("ab"), "YWI=");
    EXPECT_EQ(decodeBase64("Y W\nI="), "ab");
    // The length is given because the bytes start with a zero, where a plain C string would end.
    EXPECT_EQ(decodeBase64(encodeBase64(QByteArray("\0\xff\x10xyz", 6))), QByteArray("\0\xff\x10xyz", 6));
}

TEST(Utils, SearchesAndFields)
{
    // Positions count from 0 and matches do not overlap: the second "aa" in "aaaa" is at 2, not 1.
    // Too few matches, a count of 0 or an empty search text give -1.
    struct {
        const char* sub;
        const char* s;
        int n;
        int pos;
    } const finds[] = {
        {"ab", "abxabyab", 3, 6}, {"aa", "aaaa", 2, 2}, {"ab", "abab", 3, -1},
        {"b", "abcb", 2, 3},      {"ab", "abab", 0, -1}, {"", "abc", 1, -1},
    };
    for (const auto& f : finds)
        EXPECT_EQ(posNthStr(f.sub, f.s, f.n), f.pos) << f.sub << " in " << f.s;

    // Fields count from 1 and lose the blanks around them. Without the delimiter in the text,
    // field 1 is the whole string; an empty delimiter, field 0 or a field past the end gives an
    // empty string.
    struct {
        const char* s;
        const char* delim;
        int n;
        const char* field;
    } const fields[] = {
        {"a :: b :: c", "::", 2, "b"}, {"a :: b :: c", "::", 4, ""},  {"abc", "::", 1, "abc"},
        {"a :: b :: c", "::", 3, "c"}, {"x; y ;z", ";", 2, "y"},     {"abc", "", 1, ""},
        {"abc", "::", 0, ""},
    };
    for (const auto& f : fields)
        EXPECT_EQ(extractDelimitedStr(f.s, f.delim, f.n), f.field) << f.s << " #" << f.n;

    // A backslash at the end already counts as a delimiter, while a lone "/" still gets a second
    // one.
    struct {
        const char* in;
        const char* out;
    } const paths[] = {
        {"", "/"}, {"dir", "dir/"}, {"dir/", "dir/"}, {"dir\\", "dir\\"}, {"/", "//"}, {"/tmp/a", "/tmp/a/"},
    };
    for (const auto& p : paths)
        EXPECT_EQ(includeTrailingPathDelimiter(p.in), p.out) << p.in;
}

TEST(Utils, DayCountDates)
{
    // Day 0 is 1899-12-30 and the fraction is the time of day, so 1.5 is noon on the next day. At
    // midnight the time part is left out.
    EXPECT_EQ(dateTimeToStr(0.0), "1899-12-30");
    EXPECT_EQ(dateTimeToStr(1.5), "1899-12-31 12:00:00");
    EXPECT_DOUBLE_EQ(strToDateTime("1899-12-31 12:00:00"), 1.5);
    EXPECT_DOUBLE_EQ(strToDateTime("2024-2-29"), 45351.0);
    // Unreadable text gives 0.0, which a caller cannot tell from the epoch itself.
    EXPECT_EQ(strToDateTime("no date"), 0.0);
    EXPECT_EQ(yearOf(45351.5), 2024);
    EXPECT_DOUBLE_EQ(timeToFloat(QTime(6, 0)), 0.25);
    // Before the epoch the time still counts forward, as floatToDateTime reads it.
    const QDateTime early(QDate(1899, 12, 29), QTime(6, 0));
    EXPECT_EQ(floatToDateTime(dateTimeToFloat(early)), early);
    // The gaps are about 0.09 and 1.7 milliseconds, so the tolerance lies between them.
    EXPECT_TRUE(sameDateTime(1.0, 1.0 + 1e-9));
    EXPECT_FALSE(sameDateTime(1.0, 1.0 + 2e-8));

    // A DOS date holds the years 1980 to 2107; one minute before and one day after that range both
    // give 0.
    EXPECT_EQ(floatToDosDateTime(dateTimeToFloat(QDateTime(QDate(1979, 12, 31), QTime(23, 59)))), 0u);
    EXPECT_EQ(floatToDosDateTime(dateTimeToFloat(QDateTime(QDate(2108, 1, 1), QTime(0, 0)))), 0u);
    const QDateTime samples[] = {
        {QDate(1980, 1, 1), QTime(0, 0, 0)},
        {QDate(2024, 2, 29), QTime(13, 45, 59)},
        {QDate(2107, 12, 31), QTime(23, 59, 58)},
    };
    for (const QDateTime& dt : samples) {
        const quint32 dos = floatToDosDateTime(dateTimeToFloat(dt));
        const QDateTime back = floatToDateTime(dosDateTimeToFloat(dos));
        // DOS time counts in steps of two seconds, so 13:45:59 comes back as 13:45:58 and even
        // seconds come back unchanged.
        EXPECT_EQ(back, dt.addSecs(-(dt.time().second() % 2))) << dt.toString().toStdString();
    }
    // From the top: years since 1980, month, day, hour, minute and half the seconds, where 59 / 2
    // gives 29.
    EXPECT_EQ(floatToDosDateTime(dateTimeToFloat(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 59)))),
              (44u << 25) | (2u << 21) | (29u << 16) | (13u << 11) | (45u << 5) | 29u);
    // A value of 0 has month 0 and day 0 and must not pass for the first valid date.
    EXPECT_FALSE(floatToDateTime(dosDateTimeToFloat(0)).date() == QDate(1980, 1, 1));

    const GUID g = stringToGUID("{0c5d3108-b7b9-4ffe-a233-aa19e6a5fcd0}");
    EXPECT_EQ(guidToString(g), "{0c5d3108-b7b9-4ffe-a233-aa19e6a5fcd0}");
    EXPECT_EQ(guidToVariant(g).value<QUuid>(), QUuid("{0c5d3108-b7b9-4ffe-a233-aa19e6a5fcd0}"));
}

TEST(Utils, MemoryStreamHelpers)
{
    QTemporaryDir dir;
    // Neither subfolder exists yet, so saving has to create the path first.
    const QString file = dir.path() + "/deep/er/s.bin";
    GBlockMemoryStream s(QIODevice::ReadWrite);
    s.write("hello world");
    EXPECT_TRUE(saveStreamToFile(&s, file));
    GBlockMemoryStream t(QIODevice::ReadWrite);
    t.write("<<");
    // Loading adds at the current position, which is why the two characters written before it stay
    // in front.
    EXPECT_TRUE(loadStreamFromFile(&t, file));
    t.seek(0);
    EXPECT_EQ(t.readAll(), "<<hello world");

    // A shorter save replaces the whole file.
    t.clear();
    EXPECT_EQ(t.size(), 0);
    EXPECT_TRUE(t.isOpen());
    t.write("abc");
    EXPECT_TRUE(saveStreamToFile(&t, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "abc");

    // A failed load must leave the content as it was.
    EXPECT_FALSE(loadStreamFromFile(&t, dir.path() + "/missing"));
    t.seek(0);
    EXPECT_EQ(t.readAll(), "abc");
}

TEST(Utils, StreamImplOverComStream)
{
    GIStreamImpl* com = new GIStreamImpl;
    com->AddRef();
    {
        GStreamImpl dev(com);
        EXPECT_EQ(dev.write("0123456789"), 10);
        ASSERT_TRUE(dev.seek(3));
        // Asking for the size must not disturb the position, which the next check and the read
        // after it rely on.
        EXPECT_EQ(dev.size(), 10);
        EXPECT_EQ(dev.pos(), 3);
        EXPECT_EQ(dev.read(4), "3456");
        EXPECT_EQ(dev.size(), 10);
        EXPECT_EQ(dev.read(100), "789");
        EXPECT_TRUE(dev.atEnd());
    }
    // The device neither referenced nor released the stream.
    EXPECT_EQ(com->Release(), 0u);

    // Without a stream passed in, the device works on one of its own.
    GStreamImpl own;
    own.write("xy");
    own.seek(0);
    EXPECT_EQ(own.readAll(), "xy");

    FailingStream* bad = new FailingStream(4);
    bad->AddRef();
    {
        GStreamImpl dev(bad);
        char buf[8] = {};
        EXPECT_EQ(dev.write("abcd"), 4);
        // The first write used up the 4 bytes, so from here on the COM errors must surface as -1
        // in QIODevice terms.
        EXPECT_EQ(dev.write("e"), -1);
        dev.seek(0);
        EXPECT_EQ(dev.read(buf, 8), -1);
        bad->failSeek = true;
        EXPECT_FALSE(dev.seek(1));
    }
    bad->Release();
}

TEST(Utils, BlobThroughComStreams)
{
    CXPRBlobData blob;
    GIStreamImpl* com = new GIStreamImpl;
    com->AddRef();
    static_cast<GBlockMemoryStream*>(com->device())->write(QByteArray(100000, 'q'));
    com->device()->seek(0);
    blob.loadFromIStream(com);
    EXPECT_FALSE(blob.isNull());
    EXPECT_EQ(blob.bytes(), QByteArray(100000, 'q'));

    // A failure half-way leaves the earlier content and flags.
    FailingStream* bad = new FailingStream(70000);
    bad->AddRef();
    // Filling the device directly goes around the counted Write and leaves the 70000 bytes for the
    // load, which then fails with 20000 still to come.
    static_cast<GBlockMemoryStream*>(bad->device())->write(QByteArray(90000, 'z'));
    bad->device()->seek(0);
    EXPECT_NE(errorOf([&] { blob.loadFromIStream(bad); }), "<no error>");
    EXPECT_EQ(blob.bytes(), QByteArray(100000, 'q'));

    CXPRBlobData fresh;
    // The flags are taken from the new object itself, so the check needs no assumption about what
    // they start as.
    const bool flags[] = {fresh.isUndefined(), fresh.isAssigned(), fresh.isNull()};
    bad->device()->seek(0);
    // The allowance of this stream is already spent, so the load fails at its first read.
    EXPECT_THROW(fresh.loadFromIStream(bad), XPRException);
    EXPECT_EQ(fresh.isUndefined(), flags[0]);
    EXPECT_EQ(fresh.isAssigned(), flags[1]);
    EXPECT_EQ(fresh.isNull(), flags[2]);

    FailingStream* full = new FailingStream(10);
    full->AddRef();
    EXPECT_THROW(blob.saveToIStream(full), XPRException);

    com->device()->seek(0);
    // The old content must go first, or the comparison could pass on bytes the save never wrote.
    static_cast<GBlockMemoryStream*>(com->device())->clear();
    blob.saveToIStream(com);
    com->device()->seek(0);
    EXPECT_EQ(com->device()->readAll(), QByteArray(100000, 'q'));

    full->Release();
    bad->Release();
    com->Release();
}

TEST(Utils, ObjectList)
{
    int deaths = 0;
    {
        GObjectList<Counted> owned;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(owned.append(new Counted(&deaths)), i);
        Counted* second = owned.at(1);
        // With objects A, B, C, D this gives A, C, D, B, and the next move gives B, A, C, D. The
        // index is thus the place after the move.
        owned.move(1, 3);
        EXPECT_EQ(owned.at(3), second);
        owned.move(3, 0);
        EXPECT_EQ(owned.at(0), second);
        owned.move(2, 2);
        owned.removeAt(0);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(owned.count(), 3);
        // The object is gone by now, so the search may compare the address but must not follow it.
        EXPECT_EQ(owned.indexOf(second), -1);
        EXPECT_EQ(errorOf([&] { owned.at(3); }), "List index out of bounds (3) /-1");
        // takeAt gives up ownership, so the delete belongs to the test; the two objects left die
        // with the list.
        delete owned.takeAt(0);
        EXPECT_EQ(deaths, 2);
    }
    EXPECT_EQ(deaths, 4);

    Counted kept(&deaths);
    {
        // A list created with false does not own its items, which lets it hold an object from the
        // stack.
        GObjectList<Counted> borrowed(false);
        borrowed.append(&kept);
        borrowed.clear();
        EXPECT_TRUE(borrowed.isEmpty());
    }
    EXPECT_EQ(deaths, 4);
}
