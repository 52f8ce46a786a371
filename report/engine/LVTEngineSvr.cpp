/*
 * Creates the report library's objects on request, behind one shared engine object. The entry
 * point obtains that object from instance(), and callers then ask it for data stores, page
 * builders, exporters and the rest. Each create call makes a new object, and the engine keeps no
 * record of it.
 */
#include "LVTEngineSvr.h"

#include "CLVTDataStore.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTExprParser.h"
#include "LVTExtendTableViewImpl.h"
#include "LVTMetaData.h"
#include "LVTPageBuilder.h"
#include "LVTPageContainer.h"
#include "LVTPageExporter.h"
#include "LVTParameters.h"
#include "LVTPreviewImpl.h"
#include "LVTQueryFace.h"

HRESULT LVTEngineSvr::queryInterface(REFIID iid, void** out)
{
    // The class has two bases, so the cast picks the address of the ILVTEngine part, which can
    // differ from that of the object.
    if (lvtQueryFace(iid, IID_ILVTEngine, static_cast<ILVTEngine*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

ILVTEngine* LVTEngineSvr::instance()
{
    // The library's own reference, released when the library unloads.
    static LVTComPtr<LVTEngineSvr> engine;
    if (!engine)
        engine.reset(new LVTEngineSvr);
    // No reference is counted for the caller here; the entry point passes the pointer through
    // lvtShared for that.
    return engine.get();
}

ILVTDataStore* LVTEngineSvr::createDataStore() { return new CLVTDataStore; }
ILVTMetaData2* LVTEngineSvr::createMetaData(int32_t mode) { return new CLVTMetaData(mode); }
ILVTPageBuilder* LVTEngineSvr::createPageBuilder() { return new CLVTPageBuilder; }
ILVTPageContainer* LVTEngineSvr::createPageContainer() { return new CLVTPageContainer; }
ILVTPageExporter* LVTEngineSvr::createPageExporter() { return new CLVTPageExporter; }
ILVTParameters* LVTEngineSvr::createParameters() { return new CLVTParameters; }
ILVTPreview* LVTEngineSvr::createPreview(QWidget* parent) { return new CLVTPreviewImpl(parent); }
ILVTExprParser2* LVTEngineSvr::createExprParser() { return new CLVTExprParser; }
ILVTExtendView* LVTEngineSvr::createExtendView(QWidget* parent) { return new LVTExtendTableViewImpl(parent); }
