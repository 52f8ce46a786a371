#include "GMemoryStream.h"

GMemoryStream::GMemoryStream(QIODevice::OpenMode mode)
    : m_ownsData(false)
    , m_data(nullptr)
{
    open(mode);
}

GMemoryStream::GMemoryStream(QByteArray* data, bool ownsData, QIODevice::OpenMode mode)
    : QBuffer(data)
    , m_ownsData(ownsData)
    , m_data(data)
{
    open(mode);
}

GMemoryStream::~GMemoryStream()
{
    if (m_ownsData && m_data) {
        // Let go of the array before deleting it so the buffer never sees it dangling.
        close();
        setBuffer(nullptr);
        delete m_data;
    }
}
