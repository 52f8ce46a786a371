#ifndef LVT_LVTENGINESVR_H
#define LVT_LVTENGINESVR_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTEngineIntf.h"

// The engine object: the factory of every report object of the library.
class LVTEngineSvr : public GInterfaceObject, public ILVTEngine
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    ILVTDataStore* createDataStore() override;
    IUnknown* reserved4() override { return nullptr; }
    ILVTMetaData2* createMetaData(int32_t mode) override;
    ILVTPageBuilder* createPageBuilder() override;
    ILVTPageContainer* createPageContainer() override;
    ILVTPageExporter* createPageExporter() override;
    ILVTParameters* createParameters() override;
    ILVTPreview* createPreview(QWidget* parent) override;
    ILVTExprParser2* createExprParser() override;
    IUnknown* reserved12() override { return nullptr; }
    ILVTExtendView* createExtendView(QWidget* parent) override;
    IUnknown* reserved14() override { return nullptr; }
    void reserved15(void*) override {}

    // The library's one engine object, made on first use. The library keeps a
    // reference of its own until it unloads, so the object answers even after
    // every caller released theirs.
    static ILVTEngine* instance();
};

#endif
