/*
 * Applies the byte-wise cipher of encrypted zip entries and wraps it in two stream devices. An
 * engine seeds its keys from the password, runs the 12-byte header through them and carries on
 * into the data with the keys the header left, so header and data must pass once and in order. The
 * writing stream emits its header on construction; the reading stream needs a successful
 * verifyHeader before its first read. Neither stream owns the device it wraps.
 */
#include "TBXZipCrypt.h"

#include "TBXZipCodec.h"

#include <QRandomGenerator>

// ---- TBXZipKeys ----

void TBXZipKeys::init(const QString& password)
{
    m_keys[0] = 0x12345678u;
    m_keys[1] = 0x23456789u;
    m_keys[2] = 0x34567890u;
    headerAccepted = false;
    for (const QChar c : password)
        update(quint8(c.unicode() & 0xFF));
}

quint8 TBXZipKeys::mask() const
{
    const quint16 t = quint16(m_keys[2] | 2);
    return quint8((t * (t ^ 1)) >> 8);
}

void TBXZipKeys::update(quint8 plain)
{
    m_keys[0] = crc32Update(m_keys[0], plain);
    // Each key feeds the next: this line takes the low byte of the first key just updated, and the
    // third key takes the top byte of this one, so the order matters.
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
    m_keys[2] = crc32Update(m_keys[2], quint8(m_keys[1] >> 24));
}

quint8 TBXZipKeys::encrypt(quint8 plain)
{
    const quint8 c = plain ^ mask();
    update(plain);
    return c;
}

quint8 TBXZipKeys::decrypt(quint8 cipher)
{
    const quint8 p = cipher ^ mask();
    // The keys advance by the recovered plain byte, the same one encrypt used, which keeps both
    // sides in step.
    update(p);
    return p;
}

// ---- engines ----

QByteArray TBXZipEncryptEngine::makeHeader(quint32 checkValue, const QString& password)
{
    // Random bytes from the system source: a fixed sequence would repeat headers
    // across archives and weaken the cipher further.
    m_keys.init(password);
    quint8 kept[10];
    for (quint8& b : kept)
        b = m_keys.encrypt(quint8(QRandomGenerator::system()->generate() & 0xFF));
    // The random bytes go through the cipher twice; the keys start afresh here for the header
    // proper.
    m_keys.init(password);
    QByteArray header(12, '\0');
    for (int i = 0; i < 10; ++i)
        header[i] = char(m_keys.encrypt(kept[i]));
    // For a check value of 0xA1B2C3D4 these two lines carry 0xB2 and then 0xA1; checkHeader
    // compares the last.
    header[10] = char(m_keys.encrypt(quint8(checkValue >> 16)));
    header[11] = char(m_keys.encrypt(quint8(checkValue >> 24)));
    m_keys.headerAccepted = true;
    return header;
}

void TBXZipEncryptEngine::encrypt(char* data, qint64 n)
{
    for (qint64 i = 0; i < n; ++i)
        data[i] = char(m_keys.encrypt(quint8(data[i])));
}

bool TBXZipDecryptEngine::checkHeader(const QByteArray& header, quint32 checkValue, const QString& password)
{
    m_keys.init(password);
    quint8 last = 0;
    // All 12 bytes are decrypted though one is compared, because the keys for the data depend on
    // each of them.
    for (int i = 0; i < header.size() && i < 12; ++i)
        last = m_keys.decrypt(quint8(header[i]));
    m_keys.headerAccepted = header.size() == 12 && last == quint8(checkValue >> 24);
    return m_keys.headerAccepted;
}

void TBXZipDecryptEngine::decrypt(char* data, qint64 n)
{
    for (qint64 i = 0; i < n; ++i)
        data[i] = char(m_keys.decrypt(quint8(data[i])));
}

// ---- TBXZipEncryptStream ----

TBXZipEncryptStream::TBXZipEncryptStream(QIODevice* target, quint32 checkValue, const QString& password)
    : m_target(target)
{
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    m_target->write(m_engine.makeHeader(checkValue, password));
}

TBXZipEncryptStream::~TBXZipEncryptStream() = default;

qint64 TBXZipEncryptStream::size() const
{
    return m_target->size();
}

qint64 TBXZipEncryptStream::pos() const
{
    return m_target->pos();
}

bool TBXZipEncryptStream::seek(qint64 pos)
{
    QIODevice::seek(pos);
    return m_target->seek(pos);
}

qint64 TBXZipEncryptStream::readData(char*, qint64)
{
    return 0;
}

qint64 TBXZipEncryptStream::writeData(const char* data, qint64 size)
{
    if (size <= 0)
        return 0;
    // The caller's bytes are const, so they are encrypted in a buffer kept between calls.
    if (m_buffer.size() < size + 1)
        m_buffer.resize(int(size + 1));
    std::copy(data, data + size, m_buffer.data());
    m_engine.encrypt(m_buffer.data(), size);
    return m_target->write(m_buffer.constData(), size);
}

// ---- TBXZipDecryptStream ----

TBXZipDecryptStream::TBXZipDecryptStream(QIODevice* source, quint32 checkValue, const QString& password)
    : m_source(source)
    , m_checkValue(checkValue)
    , m_password(password)
{
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

TBXZipDecryptStream::~TBXZipDecryptStream() = default;

// On success the source stands at the first data byte; a second call would consume data as a
// header.
bool TBXZipDecryptStream::verifyHeader()
{
    const qint64 start = m_source->pos();
    const QByteArray header = m_source->read(12);
    m_accepted = m_engine.checkHeader(header, m_checkValue, m_password);
    if (!m_accepted)
        m_source->seek(start);
    return m_accepted;
}

qint64 TBXZipDecryptStream::size() const
{
    return m_source->size();
}

qint64 TBXZipDecryptStream::pos() const
{
    return m_source->pos();
}

bool TBXZipDecryptStream::seek(qint64 pos)
{
    QIODevice::seek(pos);
    return m_source->seek(pos);
}

qint64 TBXZipDecryptStream::readData(char* data, qint64 maxSize)
{
    // Limited to what the source has left, since size() counts the header bytes too.
    const qint64 n = qMin(maxSize, m_source->size() - m_source->pos());
    if (n <= 0)
        return 0;
    const qint64 got = m_source->read(data, n);
    if (got > 0)
        m_engine.decrypt(data, got);
    return got;
}

qint64 TBXZipDecryptStream::writeData(const char*, qint64)
{
    return 0;
}
