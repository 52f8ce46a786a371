#include "CXPRBlobData.h"

#include "GBlockMemoryStream.h"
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
    m_stream->reset();
    if (stream) {
        try {
            char buffer[65536];
            for (;;) {
                ULONG read = 0;
                const HRESULT hr = stream->Read(buffer, sizeof buffer, &read);
                if (read > 0)
                    m_stream->write(buffer, read);
                if (FAILED(hr) || read == 0)
                    break;
            }
        } catch (...) {
        }
    }
    markValue();
}

void CXPRBlobData::saveToIStream(IStream* stream)
{
    checkReadable();
    if (isNull() || !stream)
        return;
    try {
        const QByteArray data = bytes();
        ULONG written = 0;
        stream->Write(data.constData(), ULONG(data.size()), &written);
    } catch (...) {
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
    d->SaveToStream(&theirs);
    theirs.seek(0);
    return bytesToText(theirs.readAll()).compare(bytesToText(bytes()), Qt::CaseInsensitive) == 0;
}
