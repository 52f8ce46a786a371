#ifndef LVT_LVTPAGECONTAINER_H
#define LVT_LVTPAGECONTAINER_H

#include "GInterfaceObject.h"
#include "LVTQueryFace.h"
#include "lvtengine/LVTPageContainerIntf.h"

// Holds the result pages of a report run. Only its identity and empty answers exist so far.
class CLVTPageContainer : public GInterfaceObject, public ILVTPageContainer
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override
    {
        if (lvtQueryFace(iid, IID_ILVTPageContainer, static_cast<ILVTPageContainer*>(this), out))
            return S_OK;
        return GInterfaceObject::queryInterface(iid, out);
    }

    ILVTPage* addPage() override { return nullptr; }
    ILVTAttribs* attribs() override { return nullptr; }
    ILVTCellFormats* cellFormats() override { return nullptr; }
    QString name() override { return QString(); }
    int32_t pageCount() override { return 0; }
    ILVTPage* page(int32_t) override { return nullptr; }
    ILVTWaterMark* waterMark() override { return nullptr; }
    ILVTMetaData2* metaData() override { return nullptr; }
    void clear() override {}
    void deletePage(int32_t) override {}
    void loadFromFile(const QString&) override {}
    void loadFromStream(IStream*) override {}
    void saveToFile(const QString&, int32_t) override {}
    void saveToStream(IStream*, int32_t) override {}
    void setName(const QString&) override {}
    void setWaterMark(ILVTWaterMark*) override {}
};

#endif
