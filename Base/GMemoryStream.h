#ifndef BASE_GMEMORYSTREAM_H
#define BASE_GMEMORYSTREAM_H

#include <QBuffer>

// A buffer over its own array or over a given one, opened on construction.
class GMemoryStream : public QBuffer
{
    Q_OBJECT

public:
    explicit GMemoryStream(QIODevice::OpenMode mode);
    // Works on data; deletes it on destruction when ownsData is set.
    GMemoryStream(QByteArray* data, bool ownsData, QIODevice::OpenMode mode);
    ~GMemoryStream() override;

private:
    bool m_ownsData;
    QByteArray* m_data;
};

#endif
