#include "LVTPageBuilder.h"

#include "LVTBand.h"
#include "CLVTDataStore.h"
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

// Keeps the object behind the interface when it is of the expected class,
// with a reference of its own, and lets the one held before go.
template <class Object, class Interface>
void hold(Object*& held, Interface* intf)
{
    Object* object = dynamic_cast<Object*>(intf);
    if (object)
        object->AddRef();
    if (held)
        held->Release();
    held = object;
}

template <class Interface, class Object>
Interface* handOut(Object* object)
{
    if (!object)
        return nullptr;
    object->AddRef();
    return static_cast<Interface*>(object);
}

}

class CLVTPageBuilderPrivate
{
public:
    ~CLVTPageBuilderPrivate()
    {
        dropGrid();
        release(meta);
        release(store);
        release(params);
        release(container);
    }

    template <class Object>
    static void release(Object* object)
    {
        if (object)
            object->Release();
    }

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
        CLVTTranslatorSession session(store, params, meta, progress);
        CLVTDesignMatrix* design = meta->detailBand() ? meta->detailBand()->firstItemMatrix() : nullptr;
        return design ? session.translate(design) : nullptr;
    }

    void dropGrid()
    {
        if (ownGrid && grid)
            grid->Release();
        grid = nullptr;
        ownGrid = false;
    }

    bool paginate()
    {
        CLVTPageSplitter splitter(meta, store, params, grid, container, &attribs);
        splitter.setProgressEvent(progress);
        splitter.expandHeaderFooter();
        splitter.splitPages();
        if (reportAborted)
            return false;
        splitter.releasePageCells();
        splitter.calcHeaderFooter();
        return true;
    }

    bool ownGrid = false;
    CLVTMetaData* meta = nullptr;
    CLVTDataStore* store = nullptr;
    CLVTParameters* params = nullptr;
    CLVTExtendMatrix* grid = nullptr;
    CLVTPageContainer* container = nullptr;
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
    d->attribs.AddRef();
    return &d->attribs;
}

ILVTDataStore* CLVTPageBuilder::dataStore() { return handOut<ILVTDataStore>(d->store); }
ILVTMetaData2* CLVTPageBuilder::metaData() { return handOut<ILVTMetaData2>(d->meta); }
ILVTProgressEvent* CLVTPageBuilder::progressEvent() { return d->progress; }
ILVTPageContainer* CLVTPageBuilder::pageContainer() { return handOut<ILVTPageContainer>(d->container); }
ILVTParameters* CLVTPageBuilder::parameters() { return handOut<ILVTParameters>(d->params); }
ILVTExtendMatrix2* CLVTPageBuilder::extendMatrix() { return handOut<ILVTExtendMatrix2>(d->grid); }
bool CLVTPageBuilder::isAborted() { return reportAborted; }
bool CLVTPageBuilder::isReportAborted() { return reportAborted; }

void CLVTPageBuilder::setDataStore(ILVTDataStore* store) { hold(d->store, store); }
void CLVTPageBuilder::setMetaData(ILVTMetaData2* metaData) { hold(d->meta, metaData); }
void CLVTPageBuilder::setProgressEvent(ILVTProgressEvent* sink) { d->progress = sink; }
void CLVTPageBuilder::setPageContainer(ILVTPageContainer* container) { hold(d->container, container); }
void CLVTPageBuilder::setParameters(ILVTParameters* parameters) { hold(d->params, parameters); }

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
        d->dropGrid();
        // The caller's grid is used as it is, without a reference.
        d->grid = dynamic_cast<CLVTExtendMatrix*>(grid);
    } else {
        CLVTExtendMatrix* own = d->translateAndExtend();
        d->dropGrid();
        d->grid = own;
        d->ownGrid = own != nullptr;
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
    CLVTExtendMatrix* grid = d->translateAndExtend();
    if (grid && d->progress)
        d->progress->notify(QStringLiteral("报表扩展完成..."), grid->getRowCount(), 0, 1);
    if (out)
        *out = grid;
    else if (grid)
        grid->Release();
}
