#include "LVTPageBuilder.h"

#include "LVTBand.h"
#include "CLVTDataStore.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTException.h"
#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTPageBuilderAttribs.h"
#include "LVTPageBuilderTranslate.h"
#include "LVTPageContainer.h"
#include "LVTPageSplitter.h"
#include "LVTParameters.h"
#include "LVTQueryFace.h"

namespace {

bool reportAborted = false;

}

class CLVTPageBuilderPrivate
{
public:
    void checkInputs() const
    {
        if (!store)
            LVTException::raise(QStringLiteral("DataStore不能为空"), -1);
        if (!params)
            LVTException::raise(QStringLiteral("Parameters不能为空"), -1);
        if (!meta)
            LVTException::raise(QStringLiteral("MetaData不能为空"), -1);
    }

    CLVTExtendMatrix* translateAndExtend() const
    {
        CLVTTranslatorSession session(store.get(), params.get(), meta.get(), progress);
        CLVTDesignMatrix* design = meta->detailBand() ? meta->detailBand()->firstItemMatrix() : nullptr;
        return design ? session.translate(design) : nullptr;
    }

    bool paginate()
    {
        CLVTPageSplitter splitter(meta.get(), store.get(), params.get(), grid, container.get(), &attribs);
        splitter.setProgressEvent(progress);
        splitter.expandHeaderFooter();
        splitter.splitPages();
        if (reportAborted)
            return false;
        splitter.releasePageCells();
        splitter.calcHeaderFooter();
        return true;
    }

    LVTComPtr<CLVTMetaData> meta;
    LVTComPtr<CLVTDataStore> store;
    LVTComPtr<CLVTParameters> params;
    LVTComPtr<CLVTPageContainer> container;
    // The grids of the builder's own runs, released before the inputs. They stay
    // alive with the builder: the pages those runs appended to the container
    // still refer to their cells.
    QList<LVTComPtr<CLVTExtendMatrix>> ownGrids;
    // The one in use: the last own grid or the caller's.
    CLVTExtendMatrix* grid = nullptr;
    CLVTPageBuilderAttribs attribs;
    ILVTProgressEvent* progress = nullptr;
};

CLVTPageBuilder::CLVTPageBuilder()
    : d(new CLVTPageBuilderPrivate)
{
    setAborted(false);
}

CLVTPageBuilder::~CLVTPageBuilder()
{
    delete d;
}

HRESULT CLVTPageBuilder::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTPageBuilder, static_cast<ILVTPageBuilder*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

ILVTAttribs* CLVTPageBuilder::attribs()
{
    return lvtShared<ILVTAttribs>(&d->attribs);
}

ILVTDataStore* CLVTPageBuilder::dataStore() { return lvtShared<ILVTDataStore>(d->store.get()); }
ILVTMetaData2* CLVTPageBuilder::metaData() { return lvtShared<ILVTMetaData2>(d->meta.get()); }
ILVTProgressEvent* CLVTPageBuilder::progressEvent() { return d->progress; }
ILVTPageContainer* CLVTPageBuilder::pageContainer() { return lvtShared<ILVTPageContainer>(d->container.get()); }
ILVTParameters* CLVTPageBuilder::parameters() { return lvtShared<ILVTParameters>(d->params.get()); }
ILVTExtendMatrix2* CLVTPageBuilder::extendMatrix() { return lvtShared<ILVTExtendMatrix2>(d->grid); }
bool CLVTPageBuilder::isAborted() { return reportAborted; }
bool CLVTPageBuilder::isReportAborted() { return reportAborted; }

void CLVTPageBuilder::setDataStore(ILVTDataStore* store) { d->store.reset(dynamic_cast<CLVTDataStore*>(store)); }
void CLVTPageBuilder::setMetaData(ILVTMetaData2* metaData) { d->meta.reset(dynamic_cast<CLVTMetaData*>(metaData)); }
void CLVTPageBuilder::setProgressEvent(ILVTProgressEvent* sink) { d->progress = sink; }
void CLVTPageBuilder::setPageContainer(ILVTPageContainer* container) { d->container.reset(dynamic_cast<CLVTPageContainer*>(container)); }
void CLVTPageBuilder::setParameters(ILVTParameters* parameters) { d->params.reset(dynamic_cast<CLVTParameters*>(parameters)); }

void CLVTPageBuilder::setAborted(bool aborted)
{
    reportAborted = aborted;
    CLVTTranslatorSession::setCurrentAborted(aborted);
}

bool CLVTPageBuilder::buildPages(ILVTExtendMatrix2* grid)
{
    if (!grid)
        d->checkInputs();
    // Without a container the pages would have nowhere to go: refuse before expanding.
    if (!d->container)
        LVTException::raise(QStringLiteral("PageContainer不能为空"), -1);
    if (grid) {
        // The caller's grid is used as it is, without a reference.
        d->grid = dynamic_cast<CLVTExtendMatrix*>(grid);
    } else {
        auto own = LVTComPtr<CLVTExtendMatrix>::adopt(d->translateAndExtend());
        d->grid = own.get();
        if (own)
            d->ownGrids.append(own);
    }
    const bool done = d->grid ? d->paginate() : false;
    if (d->progress) {
        d->progress->notify(QStringLiteral("报表完成..."), d->grid ? d->grid->getRowCount() : 0,
                            d->container->pageCount(), 1);
    }
    return done;
}

void CLVTPageBuilder::extend(ILVTExtendMatrix2** out)
{
    d->checkInputs();
    auto grid = LVTComPtr<CLVTExtendMatrix>::adopt(d->translateAndExtend());
    if (grid && d->progress)
        d->progress->notify(QStringLiteral("报表扩展完成..."), grid->getRowCount(), 0, 1);
    if (out)
        *out = grid.take();
}
