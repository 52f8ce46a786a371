// A Qt device over a COM stream (the reverse of GIStreamImpl).
#ifndef BASE_GSTREAMIMPL_H
#define BASE_GSTREAMIMPL_H

#include <QIODevice>

struct IStream;

// Reads, writes and seeks go straight to the stream, so the device is
// unbuffered. A failed result code of the stream makes readData and writeData
// return -1 and seek return false.
class GStreamImpl : public QIODevice
{
public:
    // Without a stream it makes and owns one over a new block memory stream;
    // a given stream is neither referenced nor owned.
    explicit GStreamImpl(IStream* stream = nullptr, QIODevice::OpenMode mode = QIODevice::ReadWrite);
    ~GStreamImpl() override;

    IStream* stream() const { return m_stream; }

    // The stream's size; its position stays where it was.
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    Q_DISABLE_COPY(GStreamImpl)
    IStream* m_stream;
    bool m_ownsStream;
};

// Size of a COM stream from start to end; restores the position even when the
// stream throws. -1 when the stream reports a failure.
qint64 streamSize(IStream* stream);

#endif
