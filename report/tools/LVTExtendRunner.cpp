#include "LVTExtendRunner.h"

#include <QFileInfo>

#include "CLVTDataStore.h"
#include "LVTBand.h"
#include "LVTExtendDump.h"
#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTTranslator.h"
#include "TBXException.h"
#include "TestReportData.h"

class CLVTExtendRunnerPrivate
{
public:
    CLVTMetaData* meta = nullptr;
    CLVTDataStore* store = nullptr;
};

CLVTExtendRunner::CLVTExtendRunner()
    : d(new CLVTExtendRunnerPrivate)
{
}

CLVTExtendRunner::~CLVTExtendRunner()
{
    if (d->store)
        d->store->Release();
    if (d->meta)
        d->meta->Release();
    delete d;
}

bool CLVTExtendRunner::load(const QString& templatePath, const QString& dataPath, QString* error)
{
    auto* meta = new CLVTMetaData;
    meta->AddRef();
    auto* store = new CLVTDataStore;
    store->AddRef();
    QVector<TestDataSource*> sources;
    try {
        meta->loadFromFile(templatePath);
        QString reason;
        sources = TestDataSource::fromFile(dataPath, &reason);
        if (sources.isEmpty() && !reason.isEmpty())
            throw TBXException(dataPath + QStringLiteral(": ") + reason);
        for (TestDataSource* source : sources)
            store->addDataSource(source, source->name(), source->caption());
    } catch (const TBXException& e) {
        for (TestDataSource* source : sources)
            source->Release();
        store->Release();
        meta->Release();
        if (error)
            *error = e.message();
        return false;
    }
    for (TestDataSource* source : sources)
        source->Release();
    if (d->store)
        d->store->Release();
    if (d->meta)
        d->meta->Release();
    d->meta = meta;
    d->store = store;
    return true;
}

CLVTMetaData* CLVTExtendRunner::metaData() const { return d->meta; }
CLVTDataStore* CLVTExtendRunner::dataStore() const { return d->store; }

CLVTDesignMatrix* CLVTExtendRunner::designGrid() const
{
    return d->meta && d->meta->detailBand() ? d->meta->detailBand()->firstItemMatrix() : nullptr;
}

CLVTExtendMatrix* CLVTExtendRunner::run(ILVTProgressEvent* sink)
{
    CLVTDesignMatrix* grid = designGrid();
    if (!grid)
        return nullptr;
    CLVTTranslator translator(d->store, d->meta->parameters(), d->meta);
    translator.setProgressEvent(sink);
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
        CLVTExtendMatrix* grid = run(sink);
        if (!grid)
            return QStringLiteral("no grid\n");
        const QString text = dumpExtendMatrix(grid);
        grid->Release();
        return text;
    } catch (const TBXException& e) {
        return QStringLiteral("error: ") + e.message() + QLatin1Char('\n');
    }
}
