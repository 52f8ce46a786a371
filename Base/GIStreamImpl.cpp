/*
 * Presents a QIODevice as a COM IStream by passing each read, write and seek on to the device,
 * whose position is the stream's position. Read, Write and Seek turn device failures and
 * exceptions into result codes. CopyTo and Clone read through the same device, so they note its
 * position first and put it back afterwards. Reference counting comes from GInterfaceObject, and
 * the device is deleted with the stream only if the constructor created it.
 */
#include "GIStreamImpl.h"

#include <QByteArray>

#include <cstring>
#include <limits>
#include <new>

#include "GBlockMemoryStream.h"

namespace {

// Callers may pass null when they do not want the count.
void storeCount(ULONG* out, qint64 n)
{
    if (out)
        *out = ULONG(n);
}

// Puts the device back after a step that failed half-way; never throws.
void restorePosition(QIODevice* device, qint64 pos)
{
    // A device that has just thrown may throw again; swallowing that lets the caller still return
    // its result code.
    try {
        if (device->pos() != pos)
            device->seek(pos);
    } catch (...) {
    }
}

}

GIStreamImpl::GIStreamImpl(QIODevice* device)
    : m_device(device)
    , m_ownsDevice(device == nullptr)
{
    // The block stream opens itself on construction, so it is ready for use; a device passed in is
    // used in the state it has.
    if (!m_device)
        m_device = new GBlockMemoryStream(QIODevice::ReadWrite);
}

GIStreamImpl::~GIStreamImpl()
{
    if (m_ownsDevice) {
        m_device->close();
        delete m_device;
    }
}

HRESULT GIStreamImpl::queryInterface(REFIID iid, void** out)
{
    // IStream is answered here because the cast must select that base. Other ids, and a null out,
    // go to the base class, which answers IID_IUnknown with its own IUnknown pointer.
    if (out && IsEqualGUID(iid, IID_IStream)) {
        AddRef();
        *out = static_cast<IStream*>(this);
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

// Both base classes bring in the IUnknown methods. Overriding them here sends calls through either
// pointer to the same counter and the same queryInterface.
HRESULT GIStreamImpl::QueryInterface(REFIID iid, void** out)
{
    return GInterfaceObject::QueryInterface(iid, out);
}

ULONG GIStreamImpl::AddRef()
{
    return GInterfaceObject::AddRef();
}

ULONG GIStreamImpl::Release()
{
    return GInterfaceObject::Release();
}

HRESULT GIStreamImpl::Read(void* buffer, ULONG count, ULONG* read)
{
    // Cleared first, so each failure path reports 0 bytes. Reading fewer bytes than asked, or none
    // at the end, is still S_OK, and the caller has to look at this count.
    storeCount(read, 0);
    if (!buffer)
        return STG_E_INVALIDPOINTER;
    qint64 n = -1;
    try {
        n = m_device->read(static_cast<char*>(buffer), count);
    } catch (...) {
        n = -1;
    }
    if (n < 0)
        return STG_E_READFAULT;
    storeCount(read, n);
    return S_OK;
}

HRESULT GIStreamImpl::Write(const void* buffer, ULONG count, ULONG* written)
{
    storeCount(written, 0);
    if (!buffer)
        return STG_E_INVALIDPOINTER;
    qint64 n = -1;
    try {
        n = m_device->write(static_cast<const char*>(buffer), count);
    } catch (...) {
        n = -1;
    }
    if (n < 0)
        return STG_E_WRITEFAULT;
    storeCount(written, n);
    return S_OK;
}

HRESULT GIStreamImpl::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    try {
        qint64 target = 0;
        switch (origin) {
        case STREAM_SEEK_SET:
            target = move.QuadPart;
            break;
        case STREAM_SEEK_CUR:
            target = m_device->pos() + move.QuadPart;
            break;
        case STREAM_SEEK_END:
            // The offset is added, so a move of -10 from the end of 100 bytes goes to 90.
            target = m_device->size() + move.QuadPart;
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        // The block stream refuses a negative target, which ends here as an error with the
        // position unchanged.
        if (!m_device->seek(target))
            return STG_E_INVALIDFUNCTION;
        if (newPosition)
            newPosition->QuadPart = quint64(m_device->pos());
    } catch (...) {
        return STG_E_INVALIDPOINTER;
    }
    return S_OK;
}

HRESULT GIStreamImpl::SetSize(ULARGE_INTEGER)
{
    return S_OK;
}

HRESULT GIStreamImpl::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                             ULARGE_INTEGER* written)
{
    if (read)
        read->QuadPart = 0;
    if (written)
        written->QuadPart = 0;
    if (!target)
        return STG_E_INVALIDPOINTER;
    const qint64 start = m_device->pos();
    try {
        // A count beyond 32 bits copies as much as one call can, not its low bits.
        const quint64 wanted = qMin<quint64>(count.QuadPart, std::numeric_limits<ULONG>::max());
        // Limited to what the device still holds, so a huge count does not allocate a huge buffer;
        // the next line also keeps the length within the int that QByteArray takes.
        const qint64 cap = qMin<qint64>(qint64(wanted), qMax<qint64>(m_device->bytesAvailable(), 0));
        QByteArray bytes(int(qMin<qint64>(cap, std::numeric_limits<int>::max())), Qt::Uninitialized);
        const qint64 n = m_device->read(bytes.data(), bytes.size());
        // The copy leaves the source position where it was. Going back before the target writes
        // keeps that true even when the write fails.
        m_device->seek(start);
        if (n < 0)
            return STG_E_READFAULT;
        // Stored before the write, so a caller whose target fails still learns how much was read.
        if (read)
            read->QuadPart = quint64(n);
        ULONG done = 0;
        const HRESULT hr = target->Write(bytes.constData(), ULONG(n), &done);
        if (written)
            written->QuadPart = done;
        if (FAILED(hr))
            return hr;
    } catch (...) {
        restorePosition(m_device, start);
        return E_UNEXPECTED;
    }
    return S_OK;
}

HRESULT GIStreamImpl::Commit(DWORD)
{
    return S_OK;
}

HRESULT GIStreamImpl::Revert()
{
    m_device->reset();
    return STG_E_REVERTED;
}

HRESULT GIStreamImpl::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return STG_E_INVALIDFUNCTION;
}

HRESULT GIStreamImpl::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return STG_E_INVALIDFUNCTION;
}

HRESULT GIStreamImpl::Stat(STATSTG* stat, DWORD)
{
    if (!stat)
        return S_OK;
    // Zeroing also leaves the name pointer null, so the caller has no name to free.
    std::memset(stat, 0, sizeof(STATSTG));
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = quint64(m_device->size());
    stat->grfLocksSupported = LOCK_WRITE;
    return S_OK;
}

HRESULT GIStreamImpl::Clone(IStream** out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    GIStreamImpl* clone = nullptr;
    HRESULT hr = S_OK;
    const qint64 start = m_device->pos();
    try {
        clone = new GIStreamImpl;
        // This is the reference the caller receives; on failure, the Release below drops it and so
        // deletes the clone.
        clone->AddRef();

        QByteArray bytes;
        bool readOk = m_device->seek(0);
        if (readOk) {
            bytes = m_device->readAll();
            // A short read must not pass for the whole content, so the length is checked against
            // the device size.
            readOk = bytes.size() == m_device->size();
        }
        m_device->seek(start);

        if (!readOk) {
            hr = STG_E_READFAULT;
        } else {
            ULONG done = 0;
            // An empty device works too: constData is not null for an empty array, so Write
            // accepts it with a count of 0. The clone has its own block stream, so later writes to
            // one do not show in the other.
            hr = clone->Write(bytes.constData(), ULONG(bytes.size()), &done);
            if (SUCCEEDED(hr) && done != ULONG(bytes.size()))
                hr = STG_E_WRITEFAULT;
        }
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    if (FAILED(hr)) {
        // Needed when an exception skipped the seek back above.
        restorePosition(m_device, start);
        if (clone)
            clone->Release();
        return hr;
    }
    *out = static_cast<IStream*>(clone);
    return S_OK;
}
