/*
 * Drives GIStreamImpl through its COM methods and checks result codes, byte counts and stream
 * positions. StreamRef holds the stream under test, which runs either on its own memory device or
 * on one the test passes in. Small helpers write, ask for the position and read the size, so the
 * tests can state what should change and what should stay. FaultyDevice stands under the stream
 * where a test needs a read, write or seek to fail, and shows how device errors and exceptions
 * come out as result codes.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include <stdexcept>

#include "GBlockMemoryStream.h"
#include "GIStreamImpl.h"

namespace {

// A device that can fail each operation on demand.
class FaultyDevice : public QIODevice
{
public:
    bool failRead = false;
    bool failWrite = false;
    bool refuseSeek = false;
    bool throwOnRead = false;

    // Unbuffered makes reads reach readData instead of being served from bytes QIODevice read
    // ahead, so a fault switched on later takes effect at once.
    FaultyDevice() { open(ReadWrite | Unbuffered); }
    qint64 size() const override { return m_data.size(); }
    // A refused seek stops before the base class, which leaves the position as it was.
    bool seek(qint64 pos) override { return !refuseSeek && QIODevice::seek(pos); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (throwOnRead)
            throw std::runtime_error("device gone");
        if (failRead)
            return -1;
        // The lower bound of 0 covers a position past the end, where the difference is negative.
        const qint64 n = qMax<qint64>(0, qMin<qint64>(maxSize, m_data.size() - pos()));
        memcpy(data, m_data.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char* data, qint64 len) override
    {
        if (failWrite)
            return -1;
        // Overwrites what lies under the range and grows the data at its end: 4 bytes at position
        // 8 of 10 replace 2 and leave 12.
        m_data.replace(int(pos()), int(len), data, int(len));
        return len;
    }

private:
    QByteArray m_data;
};

// Holds one reference to a new stream and drops it at scope end.
struct StreamRef
{
    // The reference taken here is paired with the Release in the destructor. A copy of this struct
    // would release it twice, so the helpers take it by reference.
    explicit StreamRef(QIODevice* device = nullptr) : s(new GIStreamImpl(device)) { s->AddRef(); }
    ~StreamRef() { s->Release(); }
    GIStreamImpl* operator->() const { return s; }
    GIStreamImpl* s;
};

const QByteArray tenBytes("0123456789");

void write(const StreamRef& stream, const QByteArray& bytes)
{
    // A failed ASSERT in this helper leaves only the helper; the calling test goes on.
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes.constData(), ULONG(bytes.size()), &written), S_OK);
    ASSERT_EQ(written, ULONG(bytes.size()));
}

LARGE_INTEGER large(qint64 v)
{
    LARGE_INTEGER l;
    l.QuadPart = v;
    return l;
}

ULARGE_INTEGER ularge(quint64 v)
{
    ULARGE_INTEGER l;
    l.QuadPart = v;
    return l;
}

quint64 position(const StreamRef& stream)
{
    // Starts from a value no test expects, so a Seek that leaves the result unset shows up. Moving
    // by 0 from the current position reads it without changing it.
    ULARGE_INTEGER pos = ularge(~0ull);
    stream->Seek(large(0), STREAM_SEEK_CUR, &pos);
    return pos.QuadPart;
}

// Takes the bare interface so that it also works on a clone, which is not held in a StreamRef.
quint64 statSize(IStream* stream)
{
    STATSTG stat;
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.type, DWORD(STGTY_STREAM));
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.grfLocksSupported, DWORD(LOCK_WRITE));
    return stat.cbSize.QuadPart;
}

}

TEST(ComStream, WriteSeekRead)
{
    StreamRef stream;
    EXPECT_EQ(statSize(stream.s), 0u);
    write(stream, tenBytes);
    EXPECT_EQ(statSize(stream.s), 10u);
    ASSERT_EQ(stream->Seek(large(0), STREAM_SEEK_SET, nullptr), S_OK);

    char buffer[100] = {};
    ULONG read = 0;
    // Asking for 100 bytes when 10 are left still succeeds; the count, not the result code, tells
    // how much came. At the end the same call gives S_OK with 0.
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(read, 10u);
    EXPECT_EQ(QByteArray(buffer, 10), tenBytes);
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(stream->Read(nullptr, 4, &read), STG_E_INVALIDPOINTER);
}

TEST(ComStream, SeekOrigins)
{
    // Each case starts at position 3 of 10 bytes. Moving -3 from the end gives 7, while -20 from
    // the current position would be -17, so it is refused and the position stays at 3. An origin
    // of 3 is outside the three defined ones and is refused too.
    struct Case { qint64 move; DWORD origin; HRESULT result; quint64 position; };
    const Case cases[] = {
        {4, STREAM_SEEK_SET, S_OK, 4},
        {2, STREAM_SEEK_CUR, S_OK, 5},      // from 3
        {-1, STREAM_SEEK_CUR, S_OK, 2},
        {-3, STREAM_SEEK_END, S_OK, 7},
        {0, STREAM_SEEK_END, S_OK, 10},
        {0, 3, STG_E_INVALIDFUNCTION, 3},
        {-20, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 3},
    };
    for (const Case& c : cases) {
        StreamRef stream;
        write(stream, tenBytes);
        stream->Seek(large(3), STREAM_SEEK_SET, nullptr);
        ULARGE_INTEGER newPos = ularge(0);
        EXPECT_EQ(stream->Seek(large(c.move), c.origin, &newPos), c.result) << c.move << "/" << c.origin;
        EXPECT_EQ(position(stream), c.position) << c.move << "/" << c.origin;
        // The returned position is compared only on success; after a refusal the stream itself is
        // asked instead.
        if (c.result == S_OK) {
            EXPECT_EQ(newPos.QuadPart, c.position);
        }
    }
}

TEST(ComStream, QueryInterface)
{
    StreamRef stream;
    void* out = nullptr;
    ASSERT_EQ(stream->QueryInterface(IID_IStream, &out), S_OK);
    EXPECT_EQ(out, static_cast<IStream*>(stream.s));
    // Asked through the stream part, IUnknown is still the object's primary one.
    IStream* part = static_cast<IStream*>(out);
    ASSERT_EQ(part->QueryInterface(IID_IUnknown, &out), S_OK);
    // The cast goes through GInterfaceObject to name one IUnknown base, since IStream brings in
    // another and a direct cast would be ambiguous.
    EXPECT_EQ(out, static_cast<IUnknown*>(static_cast<GInterfaceObject*>(stream.s)));
    EXPECT_EQ(part->Release(), 1u);
    EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), 1u);

    // A non-null start value makes it visible that a refused interface clears the result.
    out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(stream->QueryInterface(IID_ISequentialStream, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST(ComStream, CopyToLeavesPositionAlone)
{
    StreamRef source;
    StreamRef target;
    write(source, tenBytes);
    source->Seek(large(2), STREAM_SEEK_SET, nullptr);

    ULARGE_INTEGER read = ularge(0), written = ularge(0);
    // Copies from the current position 2, so four bytes are 2345, and the source is then back at
    // 2.
    EXPECT_EQ(source->CopyTo(target.s, ularge(4), &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 4u);
    EXPECT_EQ(written.QuadPart, 4u);
    EXPECT_EQ(position(source), 2u);
    EXPECT_EQ(static_cast<GBlockMemoryStream*>(target->device())->size(), 4);
    // The copy left the target at its end, so the device is rewound before it is read.
    target->device()->seek(0);
    EXPECT_EQ(target->device()->readAll(), QByteArray("2345"));

    // More than the source holds copies what is there; a count past 32 bits is
    // not cut to its low bits.
    StreamRef all;
    // The low 32 bits of this count are all zero, so a cut count would copy nothing. The 8 bytes
    // are those from position 2 to the end.
    EXPECT_EQ(source->CopyTo(all.s, ularge(1ull << 32), &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 8u);
    EXPECT_EQ(written.QuadPart, 8u);
}

TEST(ComStream, CloneCopiesEverythingAndEndsAtItsEnd)
{
    StreamRef source;
    write(source, tenBytes);
    source->Seek(large(3), STREAM_SEEK_SET, nullptr);

    IStream* clone = nullptr;
    // The source stands at 3, yet the clone must hold all 10 bytes and stand at 10, with the
    // source back at 3.
    ASSERT_EQ(source->Clone(&clone), S_OK);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(statSize(clone), 10u);
    ULARGE_INTEGER pos = ularge(0);
    clone->Seek(large(0), STREAM_SEEK_CUR, &pos);
    EXPECT_EQ(pos.QuadPart, 10u);
    EXPECT_EQ(position(source), 3u);

    clone->Seek(large(0), STREAM_SEEK_SET, nullptr);
    char buffer[10] = {};
    ULONG read = 0;
    clone->Read(buffer, 10, &read);
    EXPECT_EQ(QByteArray(buffer, int(read)), tenBytes);
    // The caller holds the clone's only reference, so this Release ends it.
    EXPECT_EQ(clone->Release(), 0u);
}

TEST(ComStream, RevertDiscardsAndReportsReverted)
{
    StreamRef stream;
    write(stream, tenBytes);
    // The result code is a failure code even though the content is dropped and the position
    // returns to 0.
    EXPECT_EQ(stream->Revert(), STG_E_REVERTED);
    EXPECT_EQ(statSize(stream.s), 0u);
    EXPECT_EQ(position(stream), 0u);
}

TEST(ComStream, FixedAnswers)
{
    StreamRef stream;
    // Only the answer is checked here, not a change of size.
    EXPECT_EQ(stream->SetSize(ularge(100)), S_OK);
    EXPECT_EQ(stream->Commit(0), S_OK);
    EXPECT_EQ(stream->LockRegion(ularge(0), ularge(1), LOCK_WRITE), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->UnlockRegion(ularge(0), ularge(1), LOCK_WRITE), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Stat(nullptr, 0), S_OK);
}

TEST(ComStream, GivenDeviceIsNotOwned)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        // The inner scope drops the stream's last reference before the buffer is examined.
        StreamRef stream(&buffer);
        write(stream, tenBytes);
    }
    EXPECT_TRUE(buffer.isOpen());
    EXPECT_EQ(buffer.data(), tenBytes);
}

TEST(ComStream, DeviceErrorsAreFailures)
{
    enum Fault { ReadFails, ReadThrows, WriteFails };
    struct Case { Fault fault; bool reading; HRESULT result; };
    const Case cases[] = {
        {ReadFails, true, STG_E_READFAULT},
        {ReadThrows, true, STG_E_READFAULT},
        {WriteFails, false, STG_E_WRITEFAULT},
    };
    for (const Case& c : cases) {
        FaultyDevice device;
        device.write(tenBytes);
        device.seek(0);
        // Faults are switched on after the data is in place; set earlier, the write fault would
        // spoil the setup.
        device.failRead = c.fault == ReadFails;
        device.throwOnRead = c.fault == ReadThrows;
        device.failWrite = c.fault == WriteFails;
        StreamRef stream(&device);

        char buffer[10] = {};
        // Starts at 77 so that the check for 0 proves the failed call reset the count.
        ULONG count = 77;
        const HRESULT hr = c.reading ? stream->Read(buffer, 10, &count) : stream->Write(buffer, 10, &count);
        EXPECT_EQ(hr, c.result) << int(c.fault);
        EXPECT_EQ(count, 0u) << int(c.fault);
    }
}

TEST(ComStream, RefusedSeekIsInvalidFunction)
{
    FaultyDevice device;
    device.refuseSeek = true;
    StreamRef stream(&device);
    EXPECT_EQ(stream->Seek(large(0), STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
}

TEST(ComStream, FailedCloneClearsItsResult)
{
    // A read that reports an error and one that throws must both end in a failure code, with no
    // exception reaching the caller.
    for (const bool throws : {false, true}) {
        FaultyDevice device;
        device.write(tenBytes);
        device.failRead = !throws;
        device.throwOnRead = throws;
        StreamRef stream(&device);

        // An invalid pointer as start value shows that a failed clone sets the result to null.
        IStream* clone = reinterpret_cast<IStream*>(0x1);
        EXPECT_TRUE(FAILED(stream->Clone(&clone))) << throws;
        EXPECT_EQ(clone, nullptr) << throws;
    }
}

TEST(ComStream, CopyToPassesOnFailures)
{
    StreamRef source;
    write(source, tenBytes);
    source->Seek(large(0), STREAM_SEEK_SET, nullptr);

    FaultyDevice broken;
    broken.failWrite = true;
    StreamRef target(&broken);
    ULARGE_INTEGER written = ularge(5);
    // The source has been read by the time the write fails, so its position has to be put back to
    // 0. The null read count is accepted.
    EXPECT_EQ(source->CopyTo(target.s, ularge(4), nullptr, &written), STG_E_WRITEFAULT);
    EXPECT_EQ(written.QuadPart, 0u);
    EXPECT_EQ(position(source), 0u);

    FaultyDevice unreadable;
    unreadable.write(tenBytes);
    unreadable.seek(0);
    unreadable.failRead = true;
    StreamRef failing(&unreadable);
    ULARGE_INTEGER read = ularge(5);
    // The first stream now serves as the target. The read fails first, and the preset count of 5
    // must become 0.
    EXPECT_EQ(failing->CopyTo(source.s, ularge(4), &read, nullptr), STG_E_READFAULT);
    EXPECT_EQ(read.QuadPart, 0u);
}
