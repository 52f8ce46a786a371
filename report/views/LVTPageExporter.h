/*
 * Gives the exporter a COM identity: a query is tried against the exporter interface first and
 * then passed to the base class, which also counts the references.
 */
#ifndef LVT_LVTPAGEEXPORTER_H
#define LVT_LVTPAGEEXPORTER_H

#include "GInterfaceObject.h"
#include "LVTQueryFace.h"

inline constexpr IID IID_ILVTPageExporter = {0x6242ECAA, 0x692C, 0x4CA6, {0x96, 0x06, 0xCF, 0x17, 0xA9, 0xE0, 0x85, 0xEA}};

// Writes result pages to files. Only its identity exists so far.
struct ILVTPageExporter : IUnknown {
protected:
    // Protected, so nobody can delete the object through this interface; its users let go with
    // Release().
    ~ILVTPageExporter() = default;
};

class CLVTPageExporter : public GInterfaceObject, public ILVTPageExporter
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override
    {
        // The cast selects the interface's own base part, whose address can differ from that of
        // the object.
        if (lvtQueryFace(iid, IID_ILVTPageExporter, static_cast<ILVTPageExporter*>(this), out))
            return S_OK;
        return GInterfaceObject::queryInterface(iid, out);
    }
};

#endif
