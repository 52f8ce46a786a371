/*
 * Loads a template and a data file into a meta-data object and a data store, then translates the
 * template's first detail grid against that store. load has to succeed first: until then
 * designGrid is null and run returns null. run hands the expanded grid to its caller, while dump
 * keeps the grid in the private object and returns it as text.
 */
#include "LVTExtendRunner.h"

#include <new>

#include <QFileInfo>

#include "CLVTDataStore.h"
#include "CLVTTBLDataSource.h"
#include "LVTBand.h"
#include "LVTConsts.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTExtendDump.h"
#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTTranslator.h"
#include "TBXException.h"
#include "LVTMemoryData.h"
#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLModel.h"
#include "TBLTable.h"

namespace {

// Every table of the report database, through the adapter the program's report
// pages use, so the tool sees the columns a report sees.
void addReportDatabase(CLVTDataStore* store, const QString& path)
{
    const TBLModel model = tbl::getEngine().createModel(0);
    if (TBLModelStorage(model).loadFromFile(path, 0, 0) != 0)
        throw TBXException(path + QStringLiteral(": no such file"));
    for (int i = 0; i < model.databaseCount(); ++i) {
        const TBLTables tables = model.database(i).tables();
        for (int t = 0; t < tables.count(); ++t) {
            // Both names are passed empty here, whereas addMemoryData passes each source's own
            // name and caption.
            const LVTComPtr<CLVTTBLDataSource> source(new CLVTTBLDataSource(tables.table(t).createSubView(QString())));
            store->addDataSource(source.get(), QString(), QString());
        }
    }
}

void addMemoryData(CLVTDataStore* store, const QString& path)
{
    QString reason;
    QList<LVTComPtr<LVTMemoryDataSource>> sources;
    // adopt takes over the reference that comes with each pointer, so the list releases the
    // sources if a later step throws.
    for (LVTMemoryDataSource* source : LVTMemoryDataSource::fromFile(path, &reason))
        sources.append(LVTComPtr<LVTMemoryDataSource>::adopt(source));
    // No sources is an error only together with a reason; a file that gives neither loads as an
    // empty store.
    if (sources.isEmpty() && !reason.isEmpty())
        throw TBXException(path + QStringLiteral(": ") + reason);
    for (const auto& source : qAsConst(sources))
        store->addDataSource(source.get(), source->name(), source->caption());
}

} // namespace

class CLVTExtendRunnerPrivate
{
public:
    // Parsers below the template's cells may still name cells of a dumped grid
    // when the template goes, so the grids go after it.
    QList<LVTComPtr<CLVTExtendMatrix>> dumped;
    // Members are destroyed in reverse order: the store, then the template, then the dumped grids.
    // Reordering these declarations changes that.
    LVTComPtr<CLVTMetaData> meta;
    LVTComPtr<CLVTDataStore> store;
};

CLVTExtendRunner::CLVTExtendRunner()
    : d(new CLVTExtendRunnerPrivate)
{
}

CLVTExtendRunner::~CLVTExtendRunner()
{
    delete d;
}

// Both objects are built in locals and stored only after the last step that can throw, so a failed
// load leaves an earlier template and store in place. Only TBXException becomes a false result;
// other exceptions pass to the caller.
bool CLVTExtendRunner::load(const QString& templatePath, const QString& dataPath, QString* error)
{
    LVTComPtr<CLVTMetaData> meta(new CLVTMetaData);
    LVTComPtr<CLVTDataStore> store(new CLVTDataStore);
    try {
        meta->loadFromFile(templatePath);
        if (QFileInfo(dataPath).suffix().compare(QLatin1String("tbl"), Qt::CaseInsensitive) == 0)
            addReportDatabase(store.get(), dataPath);
        else
            addMemoryData(store.get(), dataPath);
    } catch (const TBXException& e) {
        if (error)
            *error = e.message();
        return false;
    }
    d->store = store;
    d->meta = meta;
    return true;
}

// Both pointers are borrowed from the runner and are replaced by the next successful load.
CLVTMetaData* CLVTExtendRunner::metaData() const { return d->meta.get(); }
CLVTDataStore* CLVTExtendRunner::dataStore() const { return d->store.get(); }

CLVTDesignMatrix* CLVTExtendRunner::designGrid() const
{
    return d->meta && d->meta->detailBand() ? d->meta->detailBand()->firstItemMatrix() : nullptr;
}

CLVTExtendMatrix* CLVTExtendRunner::run(ILVTProgressEvent* sink)
{
    CLVTDesignMatrix* grid = designGrid();
    if (!grid)
        return nullptr;
    CLVTTranslator translator(d->store.get(), d->meta->parameters(), d->meta.get());
    translator.setProgressEvent(sink);
    // current points at a local object, so it has to be reset on the normal and on the throwing
    // path before the translator leaves scope.
    CLVTTranslator::current = &translator;
    CLVTExtendMatrix* out = nullptr;
    try {
        translator.translate(grid, &out);
    } catch (...) {
        CLVTTranslator::current = nullptr;
        throw;
    }
    CLVTTranslator::current = nullptr;
    return out;
}

QString CLVTExtendRunner::dump(ILVTProgressEvent* sink)
{
    try {
        const auto grid = LVTComPtr<CLVTExtendMatrix>::adopt(run(sink));
        if (!grid)
            return QStringLiteral("no grid\n");
        // The grid is stored before its text is built, so it outlives this call even if dumping
        // throws.
        d->dumped.append(grid);
        return dumpExtendMatrix(grid.get());
    } catch (const TBXException& e) {
        return QStringLiteral("error: ") + e.message() + QLatin1Char('\n');
    } catch (const std::bad_alloc&) {
        // The grid that did not fit has gone with the stack; the message fits.
        return QStringLiteral("error: ") + lvt::txtExtOutOfMemory() + QLatin1Char('\n');
    }
}
