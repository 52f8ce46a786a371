// A COM stream over a Qt device (the reverse of GStreamImpl).
#ifndef BASE_GISTREAMIMPL_H
#define BASE_GISTREAMIMPL_H

#include "GInterfaceObject.h"
#include "com/ComStream.h"

class QIODevice;

// A COM stream over a Qt device. Without a device it keeps its bytes in its own
// block memory stream. Failures are reported by result code, never thrown,
// except by Stat, which lets device exceptions through.
class GIStreamImpl : public GInterfaceObject, public IStream
{
public:
    explicit GIStreamImpl(QIODevice* device = nullptr);
    ~GIStreamImpl() override;

    QIODevice* device() const { return m_device; }

    HRESULT queryInterface(REFIID iid, void** out) override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    // Discards the content of the device (a block stream empties itself).
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    // The clone holds a copy of the whole content and is positioned at its end.
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override;

private:
    QIODevice* m_device;
    bool m_ownsDevice;
};

#endif
