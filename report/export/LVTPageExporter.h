#ifndef LVT_LVTPAGEEXPORTER_H
#define LVT_LVTPAGEEXPORTER_H

#include <memory>

#include "GInterfaceObject.h"
#include "lvtengine/LVTExportIntf.h"

class CLVTDataStore;
class CLVTMetaData;
class CLVTPageContainer;
class CLVTParameters;
class CLVTPageExporterPrivate;

// Writes the held page container through the exporter kind that a provider
// string names ("excelwriter", "htmlwriter" or "pdfwriter").
class CLVTPageExporter : public GInterfaceObject, public ILVTPageExporter
{
public:
    CLVTPageExporter();
    ~CLVTPageExporter() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // False when no kind matches, when option "single" cannot build its page
    // or when the writer reports failure; messages are raised as LVTException.
    bool exportPages(const QString& provider) override;
    ILVTPageContainer* pageContainer() override;
    void setPageContainer(ILVTPageContainer* container) override;
    ILVTDataStore* dataStore() override;
    ILVTMetaData2* metaData() override;
    void* eventSink() override;
    ILVTParameters* parameters() override;
    void setDataStore(ILVTDataStore* store) override;
    void setMetaData(ILVTMetaData2* metaData) override;
    void setEventSink(void* sink) override;
    void setParameters(ILVTParameters* parameters) override;

private:
    Q_DISABLE_COPY(CLVTPageExporter)
    std::unique_ptr<CLVTPageExporterPrivate> d;
};

#endif
