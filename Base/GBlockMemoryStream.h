#ifndef BASE_GBLOCKMEMORYSTREAM_H
#define BASE_GBLOCKMEMORYSTREAM_H

#include <QIODevice>

#include <memory>

class GBlockMemoryStreamPrivate;

// A random-access memory device that keeps its bytes in fixed-size blocks, so a
// growing stream never moves what it already holds. Closing keeps the data;
// reset() discards it.
class GBlockMemoryStream : public QIODevice
{
    Q_OBJECT

public:
    explicit GBlockMemoryStream(QIODevice::OpenMode mode);
    ~GBlockMemoryStream() override;

    // Append or Truncate imply WriteOnly; Truncate keeps the data.
    bool open(OpenMode mode) override;
    qint64 size() const override;
    bool seek(qint64 pos) override;
    // Discards all data and rewinds, unlike QIODevice::reset.
    bool reset() override;
    // The same as reset: empties the stream, which stays open.
    void clear();
    bool canReadLine() const override;

    qint64 blockSize() const;
    qint64 blockCount() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    Q_DISABLE_COPY(GBlockMemoryStream)
    std::unique_ptr<GBlockMemoryStreamPrivate> d;
};

#endif
