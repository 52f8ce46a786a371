/*
 * Holds a blob's content in one memory stream owned by the object, while the null and undefined
 * flags live in the base class. Loading fills the stream and then marks the value as set; saving
 * and reading as text check the flags before they touch the bytes. Clearing only sets the null
 * flag, so the stream alone does not tell whether there is a value.
 */
#include "CXPRBlobData.h"

#include "GBlockMemoryStream.h"
#include "GStreamImpl.h"
#include "XPRException.h"

using namespace xpr;

namespace {

QString bytesToText(const QByteArray& bytes)
{
    // constData is zero-terminated, so the text ends at the first zero byte.
    return QString::fromUtf8(bytes.constData());
}

} // namespace

CXPRBlobData::CXPRBlobData()
    : m_stream(new GBlockMemoryStream(QIODevice::ReadWrite))
{
}

CXPRBlobData::~CXPRBlobData()
{
    delete m_stream;
}

// Moves the position of the shared stream to its end even though the method is const, so callers
// must not rely on the position afterwards.
QByteArray CXPRBlobData::bytes() const
{
    m_stream->seek(0);
    return m_stream->readAll();
}

void CXPRBlobData::clear()
{
    setNull(true);
}

uint8_t CXPRBlobData::dataType()
{
    return TypeBlob;
}

QString CXPRBlobData::asString()
{
    checkReadable();
    return isNull() ? QString() : bytesToText(bytes());
}

void CXPRBlobData::setAsString(const QString&)
{
    throw XPRException(QStringLiteral("Please use LoadFromStream method(Recommended)."), -1);
}

void CXPRBlobData::loadFromIStream(IStream* stream)
{
    // Read in full before anything changes, so a failing stream leaves the blob as it was.
    QByteArray data;
    // A null stream loads zero bytes and still marks the value as set.
    if (stream) {
        GStreamImpl source(stream, QIODevice::ReadWrite);
        char buffer[65536];
        for (;;) {
            const qint64 n = source.read(buffer, sizeof buffer);
            if (n < 0)
                raise("Stream read error");
            if (n == 0)
                break;
            data.append(buffer, int(n));
        }
    }
    m_stream->reset();
    m_stream->write(data);
    markValue();
}

void CXPRBlobData::saveToIStream(IStream* stream)
{
    checkReadable();
    if (isNull() || !stream)
        return;
    const QByteArray data = bytes();
    GStreamImpl target(stream, QIODevice::ReadWrite);
    qint64 done = 0;
    // The target may take less than offered: if it accepts 65536 of 100000 bytes, the next turn
    // offers the remaining 34464. A write without progress raises, as the loop would otherwise
    // never end.
    while (done < data.size()) {
        const qint64 n = target.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            raise("Stream write error");
        done += n;
    }
}

void CXPRBlobData::LoadFromStream(QIODevice* source)
{
    m_stream->reset();
    m_stream->write(source->readAll());
    markValue();
}

void CXPRBlobData::SaveToStream(QIODevice* target)
{
    checkReadable();
    if (isNull())
        return;
    target->write(bytes());
}

void CXPRBlobData::copyFrom(CXPRCustomData* other)
{
    // Copying onto itself would reset the very stream it is about to read.
    if (other == this)
        return;
    CXPRCustomData::copyFrom(other);
    if (other->isUndefined() || other->isNull())
        return;
    m_stream->reset();
    other->SaveToStream(m_stream);
}

bool CXPRBlobData::isEqualTo(IXPRData* other)
{
    CXPRCustomData* d = dynamic_cast<CXPRCustomData*>(other);
    if (!d)
        return false;
    GBlockMemoryStream theirs(QIODevice::ReadWrite);
    // The other side is compared through its own stream output, so it need not be a blob.
    d->SaveToStream(&theirs);
    theirs.seek(0);
    return bytesToText(theirs.readAll()).compare(bytesToText(bytes()), Qt::CaseInsensitive) == 0;
}
