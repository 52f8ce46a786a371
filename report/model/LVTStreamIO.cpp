/*
 * Moves whole byte arrays in and out of COM streams, turning failed calls into exceptions; a null
 * stream reads as empty and is skipped on writing.
 */
#include "LVTStreamIO.h"

#include "LVTException.h"

QByteArray lvt::readWholeStream(IStream* stream)
{
    QByteArray result;
    if (!stream)
        return result;
    LARGE_INTEGER start;
    start.QuadPart = 0;
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    char buffer[65536];
    for (;;) {
        ULONG got = 0;
        const HRESULT hr = stream->Read(buffer, sizeof buffer, &got);
        if (FAILED(hr))
            LVTException::raise(QStringLiteral("Stream read error"), hr);
        // A successful read of zero bytes marks the end.
        if (got == 0)
            break;
        result.append(buffer, int(got));
    }
    return result;
}

void lvt::writeToStream(IStream* stream, const QByteArray& bytes)
{
    if (!stream || bytes.isEmpty())
        return;
    ULONG written = 0;
    const HRESULT hr = stream->Write(bytes.constData(), ULONG(bytes.size()), &written);
    // A short write can come with a success code, so -1 then serves as the error.
    if (FAILED(hr) || written != ULONG(bytes.size()))
        LVTException::raise(QStringLiteral("Stream write error"), FAILED(hr) ? hr : -1);
}
