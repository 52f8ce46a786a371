#ifndef LVT_LVTPAGEBUILDER_H
#define LVT_LVTPAGEBUILDER_H

#include "GInterfaceObject.h"
#include "LVTQueryFace.h"
#include "lvtengine/LVTPageBuilderIntf.h"

// Builds the pages of a report run. Only its identity and empty answers exist so far.
class CLVTPageBuilder : public GInterfaceObject, public ILVTPageBuilder
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override
    {
        if (lvtQueryFace(iid, IID_ILVTPageBuilder, static_cast<ILVTPageBuilder*>(this), out))
            return S_OK;
        return GInterfaceObject::queryInterface(iid, out);
    }

    ILVTAttribs* attribs() override { return nullptr; }
    ILVTDataStore* dataStore() override { return nullptr; }
    ILVTMetaData2* metaData() override { return nullptr; }
    ILVTProgressEvent* progressEvent() override { return nullptr; }
    ILVTPageContainer* pageContainer() override { return nullptr; }
    ILVTParameters* parameters() override { return nullptr; }
    ILVTExtendMatrix2* extendMatrix() override { return nullptr; }
    bool isAborted() override { return false; }
    void setDataStore(ILVTDataStore*) override {}
    void setMetaData(ILVTMetaData2*) override {}
    void setProgressEvent(ILVTProgressEvent*) override {}
    void setPageContainer(ILVTPageContainer*) override {}
    void setParameters(ILVTParameters*) override {}
    void setAborted(bool) override {}
    bool buildPages(ILVTExtendMatrix2*) override { return false; }
    void extend(ILVTExtendMatrix2** out) override
    {
        if (out)
            *out = nullptr;
    }
};

#endif
