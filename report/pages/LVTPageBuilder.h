#ifndef LVT_LVTPAGEBUILDER_H
#define LVT_LVTPAGEBUILDER_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTPageBuilderIntf.h"

class CLVTPageBuilderPrivate;

// Runs one report: has the translator expand the definition's detail design by
// the data, then the page splitter cut the expanded grid into the pages of the
// page container. Every new builder clears a standing abort request.
class CLVTPageBuilder : public GInterfaceObject, public ILVTPageBuilder, public ILVTSteppedPageBuilder
{
public:
    CLVTPageBuilder();
    ~CLVTPageBuilder() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    ILVTAttribs* attribs() override;
    ILVTDataStore* dataStore() override;
    ILVTMetaData2* metaData() override;
    ILVTProgressEvent* progressEvent() override;
    ILVTPageContainer* pageContainer() override;
    ILVTParameters* parameters() override;
    ILVTExtendMatrix2* extendMatrix() override;
    bool isAborted() override;
    void setDataStore(ILVTDataStore* store) override;
    void setMetaData(ILVTMetaData2* metaData) override;
    void setProgressEvent(ILVTProgressEvent* sink) override;
    void setPageContainer(ILVTPageContainer* container) override;
    void setParameters(ILVTParameters* parameters) override;
    void setAborted(bool aborted) override;
    bool buildPages(ILVTExtendMatrix2* grid) override;
    void extend(ILVTExtendMatrix2** out) override;

    void beginPages() override;
    bool stepPages(int32_t budgetMs) override;
    bool isBuilding() override;
    int32_t readyPageCount() override;
    bool isCompleted() override;
    bool isStepping() override;

    // The process-wide abort request that the splitter tests before each row.
    static bool isReportAborted();

private:
    // Runs the rest of a run begun by another builder, so that two never interleave.
    static void finishRunning(CLVTPageBuilder* except);
    void refuseInsideStep() const;
    Q_DISABLE_COPY(CLVTPageBuilder)
    CLVTPageBuilderPrivate* d;
};

#endif
