/*
 * Turns Qt device calls into IStream calls, with a 64-bit seek helper and a count clamp shared
 * between them. The device and the stream each keep a position, so seek moves the stream first and
 * then QIODevice. Measuring the size moves the stream to its end and back, so it must not run
 * alongside a read or write.
 */
#include "GStreamImpl.h"

#include "GIStreamImpl.h"

#include <limits>

namespace {

HRESULT seekStream(IStream* stream, qint64 move, DWORD origin, qint64* newPos = nullptr)
{
    LARGE_INTEGER m;
    m.QuadPart = move;
    ULARGE_INTEGER at;
    at.QuadPart = 0;
    const HRESULT hr = stream->Seek(m, origin, &at);
    if (newPos)
        *newPos = qint64(at.QuadPart);
    return hr;
}

// Counts past 32 bits are cut, not wrapped: 0x100000000 asks for 0xFFFFFFFF bytes, and the caller
// gets a short count.
ULONG clampCount(qint64 n)
{
    return ULONG(qMin<qint64>(n, std::numeric_limits<ULONG>::max()));
}

} // namespace

qint64 streamSize(IStream* stream)
{
    qint64 current = 0;
    if (FAILED(seekStream(stream, 0, STREAM_SEEK_CUR, &current)))
        return -1;
    qint64 end = 0;
    qint64 start = 0;
    HRESULT hr = S_OK;
    try {
        hr = seekStream(stream, 0, STREAM_SEEK_END, &end);
        if (SUCCEEDED(hr))
            hr = seekStream(stream, 0, STREAM_SEEK_SET, &start);
    } catch (...) {
        seekStream(stream, current, STREAM_SEEK_SET);
        throw;
    }
    seekStream(stream, current, STREAM_SEEK_SET);
    return FAILED(hr) ? -1 : end - start;
}

GStreamImpl::GStreamImpl(IStream* stream, QIODevice::OpenMode mode)
    : m_stream(stream)
    , m_ownsStream(stream == nullptr)
{
    if (!m_stream) {
        auto* own = new GIStreamImpl;
        // This reference keeps the own stream alive until the destructor's Release.
        own->AddRef();
        m_stream = own;
    }
    QIODevice::open(mode | QIODevice::Unbuffered);
}

GStreamImpl::~GStreamImpl()
{
    if (m_ownsStream)
        m_stream->Release();
}

qint64 GStreamImpl::size() const
{
    return qMax<qint64>(streamSize(m_stream), 0);
}

bool GStreamImpl::seek(qint64 pos)
{
    if (pos < 0 || FAILED(seekStream(m_stream, pos, STREAM_SEEK_SET)))
        return false;
    return QIODevice::seek(pos);
}

qint64 GStreamImpl::readData(char* data, qint64 maxSize)
{
    if (!data)
        return 0;
    ULONG read = 0;
    // S_FALSE is not a failure, so a short read returns its count.
    if (FAILED(m_stream->Read(data, clampCount(maxSize), &read)))
        return -1;
    return qint64(read);
}

qint64 GStreamImpl::writeData(const char* data, qint64 size)
{
    if (!data)
        return 0;
    ULONG written = 0;
    if (FAILED(m_stream->Write(data, clampCount(size), &written)))
        return -1;
    return qint64(written);
}
