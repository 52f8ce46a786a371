/*
 * Turns a provider string into a finished export of the held pages. The string is parsed into a
 * context, its provider value selects an exporter class, and that class runs either on the held
 * container or, for option "single", on a page laid out anew from the held metadata, data store
 * and parameters. The setters replace these inputs, so they have to be called before exportPages.
 */
#include "LVTPageExporter.h"

#include <memory>

#include "CLVTDataStore.h"
#include "LVTExportClasses.h"
#include "LVTExportContext.h"
#include "LVTMetaData.h"
#include "LVTPageContainer.h"
#include "LVTParameters.h"
#include "LVTQueryFace.h"
#include "LVTSinglePage.h"
#include "lvtengine/LVTComPtr.h"

class CLVTPageExporterPrivate
{
public:
    LVTComPtr<CLVTMetaData> metaData;
    LVTComPtr<CLVTDataStore> dataStore;
    // The list is not counted: the one made here is owned, one set from outside is borrowed.
    std::unique_ptr<CLVTParameters> ownParameters;
    // Points to ownParameters or to a list from outside; the latter must stay alive while the
    // exporter uses it.
    CLVTParameters* parameters = nullptr;
    LVTComPtr<CLVTPageContainer> container;
    void* eventSink = nullptr;
};

namespace {

// The interface's own object when it is one of ours, else null.
template <class Impl, class Face>
LVTComPtr<Impl> implementation(Face* face)
{
    // The cast gives null for a null or foreign interface, so a setter passed one empties its
    // slot.
    return LVTComPtr<Impl>(dynamic_cast<Impl*>(face));
}

} // namespace

CLVTPageExporter::CLVTPageExporter()
    : d(new CLVTPageExporterPrivate)
{
    d->metaData = LVTComPtr<CLVTMetaData>(new CLVTMetaData(0));
    d->dataStore = LVTComPtr<CLVTDataStore>(new CLVTDataStore);
    d->ownParameters.reset(new CLVTParameters);
    d->parameters = d->ownParameters.get();
    d->container = LVTComPtr<CLVTPageContainer>(new CLVTPageContainer);
}

CLVTPageExporter::~CLVTPageExporter() = default;

HRESULT CLVTPageExporter::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTPageExporter, static_cast<ILVTPageExporter*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

bool CLVTPageExporter::exportPages(const QString& provider)
{
    // Must come before the lookup, which finds only what is registered.
    LVTExportClasses::registerExportClasses();
    const std::unique_ptr<CLVTExportContext> context(new CLVTExportContext(provider));
    // The lookup creates trial exporters on the held container, even when a single page is
    // exported afterwards.
    ILVTExportClass* cls
        = LVTExportClasses::findExportClass(context->provider(), d->container.get(), context.get());
    if (!cls)
        return false;
    if (context->option().compare(QLatin1String("single"), Qt::CaseInsensitive) == 0) {
        // This object owns the pages and the grid behind them, so it has to stay in scope until
        // runExport returns.
        CLVTSinglePage single(d->metaData.get(), d->dataStore.get(), d->parameters);
        CLVTPageContainer* pages = single.build();
        // A page that could not be built is no export, never an empty success.
        if (!pages)
            return false;
        return LVTExportClasses::runExport(cls, pages, context.get());
    }
    return LVTExportClasses::runExport(cls, d->container.get(), context.get());
}

ILVTPageContainer* CLVTPageExporter::pageContainer()
{
    return lvtShared<ILVTPageContainer>(d->container.get());
}

void CLVTPageExporter::setPageContainer(ILVTPageContainer* container)
{
    d->container = implementation<CLVTPageContainer>(container);
}

ILVTDataStore* CLVTPageExporter::dataStore()
{
    return lvtShared<ILVTDataStore>(d->dataStore.get());
}

ILVTMetaData2* CLVTPageExporter::metaData()
{
    return lvtShared<ILVTMetaData2>(d->metaData.get());
}

void* CLVTPageExporter::eventSink()
{
    return d->eventSink;
}

ILVTParameters* CLVTPageExporter::parameters()
{
    // Returned without lvtShared because the list is not counted; the caller gets no reference to
    // release.
    return d->parameters;
}

void CLVTPageExporter::setDataStore(ILVTDataStore* store)
{
    d->dataStore = implementation<CLVTDataStore>(store);
}

void CLVTPageExporter::setMetaData(ILVTMetaData2* metaData)
{
    d->metaData = implementation<CLVTMetaData>(metaData);
}

void CLVTPageExporter::setEventSink(void* sink)
{
    d->eventSink = sink;
}

void CLVTPageExporter::setParameters(ILVTParameters* parameters)
{
    // The exporter's own list is not freed here, so pointers to it handed out earlier stay valid
    // while the exporter lives.
    d->parameters = dynamic_cast<CLVTParameters*>(parameters);
}
