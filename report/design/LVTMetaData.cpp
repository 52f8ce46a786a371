/*
 * Holds a whole report template and moves it between memory, an XML tree, text and files. Text,
 * files and devices are parsed into a tree, which is first loaded into a throwaway definition and
 * then into the real one through loadFromXML. That method upgrades the tree, checks the claimed
 * grid size and hands child elements to the parts. Saving runs the other way through saveToXML,
 * which rebuilds the expression format pool from the cells before writing it. The detail and page
 * bands are built on the same three pools, so the pools are created before them and deleted after
 * them.
 */
#include "LVTMetaData.h"

#include <QDomDocument>
#include <QFile>
#include <QTextCodec>
#include <QTextStream>
#include <climits>
#include <new>

#include "GBlockMemoryStream.h"
#include "TBXAtomicFile.h"
#include "LVTBand.h"
#include "LVTCellExprFormatPool.h"
#include "LVTCellFormatPool.h"
#include "LVTCellOptionPool.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTConsts.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTDocumentUpgraders.h"
#include "LVTException.h"
#include "LVTMetaDataOptions.h"
#include "LVTMetaDataStore.h"
#include "LVTOption.h"
#include "LVTPageBands.h"
#include "LVTPageSetting.h"
#include "LVTParameters.h"
#include "LVTQueryFace.h"
#include "LVTReportItem.h"
#include "LVTRimOption.h"
#include "LVTRimSetting.h"
#include "LVTWaterMark.h"
#include "LVTXmlUtils.h"
#include "TBXMemoryStreams.h"
#include "TBXXmlBounds.h"
#include "TBXZipContainer.h"

using namespace lvt;

namespace {

// The places all grids of one template may make together. A place made costs about
// 16 KB and a run over it as much again, so any template stays far below 2 GB and
// runs in seconds; the largest shipped one has about 300.
constexpr qint64 maxTemplatePlaces = 32768;

// The places the grids of the tree claim (every element with both counts), counted
// until they pass the limit.
qint64 claimedPlaces(const QDomElement& root, qint64 limit)
{
    const QString rows = QStringLiteral("RowCount");
    const QString cols = QStringLiteral("ColCount");
    qint64 total = 0;
    QDomElement e = root;
    // Stops as soon as the limit is passed, so the result is exact only up to the limit; beyond
    // it, it just tells that the limit was exceeded.
    while (!e.isNull() && total <= limit) {
        // The product is taken in 64 bits, since 100000 rows by 100000 columns would overflow an
        // int. Negative counts are raised to 0, so that they cannot offset the places of other
        // grids.
        if (e.hasAttribute(rows) && e.hasAttribute(cols))
            total += qint64(qMax(0, readIntAttribute(e, rows, 0))) * qMax(0, readIntAttribute(e, cols, 0));
        // Depth first without recursion: the tree's depth is the file's word.
        QDomElement next = e.firstChildElement();
        // Climbing back to the root leaves next null, which ends the outer loop without looking at
        // the root's siblings.
        while (next.isNull() && !e.isNull() && e != root) {
            next = e.nextSiblingElement();
            if (next.isNull())
                e = e.parentNode().toElement();
        }
        e = next;
    }
    return total;
}

// A definition is read into one of its own first: a malformed file raises the engine's
// error and leaves the definition it was meant for as it was.
void checkLoads(const QDomElement& root)
{
    // The counted pointer releases the trial definition on both paths, whether the load succeeds
    // or throws.
    const LVTComPtr<CLVTMetaData> trial(new CLVTMetaData(0));
    try {
        // Upgraders rewrite the tree they read, so the trial reads a copy.
        trial->loadFromXML(root.cloneNode(true).toElement());
    } catch (const TBXException&) {
        throw;
    } catch (...) {
        // Whatever is not a TBXException, std::bad_alloc included, is reported as a bad file
        // format.
        LVTException::raise(txtBadFileFormat(), -1);
    }
}

// A template too large for the memory left is refused as a malformed one, never an abort.
template <class Load>
void loadWithinMemory(Load load)
{
    // Only std::bad_alloc is translated here; the errors that the load raises itself pass through
    // unchanged. Loading a file nests two of these wrappers, and the inner one translates first.
    try {
        load();
    } catch (const std::bad_alloc&) {
        LVTException::raise(txtBadFileFormat(), -1);
    }
}

QDomDocument newReportDocument()
{
    QDomDocument doc = createXmlDocument();
    doc.appendChild(doc.createElement(txtReport()));
    return doc;
}

}

// The state behind CLVTMetaData. Members are initialized in the order they are declared, so the
// three pools must stay above the detail and page bands, whose constructors take them. The plain
// pointers are deleted by hand in ~CLVTMetaData, while the LVTComPtr members let go of their parts
// when this object is deleted.
class CLVTMetaDataPrivate
{
public:
    CLVTCellExprFormatPool* exprFormats = new CLVTCellExprFormatPool;
    CLVTCellFormatPool* formats = new CLVTCellFormatPool;
    CLVTCellOptionPool* cellOptions = new CLVTCellOptionPool;
    LVTComPtr<CLVTWaterMark> waterMark{new CLVTWaterMark};
    QString description;
    CLVTDetailBand* detail = new CLVTDetailBand(exprFormats, formats, cellOptions);
    QString name;
    CLVTPageBands* pages = new CLVTPageBands(exprFormats, formats, cellOptions);
    CLVTPageSetting* pageSetting = new CLVTPageSetting;
    CLVTMetaDataOptions* options = new CLVTMetaDataOptions;
    LVTComPtr<CLVTMetaDataStore> schema{new CLVTMetaDataStore};
    CLVTParameters* parameters = new CLVTParameters;
    LVTComPtr<CLVTRimSetting> rims{new CLVTRimSetting};
    QString version = txtVersion100();
    bool canSort = true;
    int32_t horzAlignment = 0;

    // Every band's first item first, then their further items, so every
    // cell's format is pooled and the first items keep the positions they had.
    QList<CLVTBand*> bands() const
    {
        // Gives 11 bands: the detail band, then kinds 0 to 4 of the page header, then kinds 0 to 4
        // of the page footer. This order decides where formats land in the rebuilt pool.
        QList<CLVTBand*> list{detail};
        for (CLVTPageBandGroup* group : {pages->header(), pages->footer()})
            for (int32_t kind = 0; kind < 5; ++kind)
                list.append(group->band(kind));
        return list;
    }
};

CLVTMetaData::CLVTMetaData(int32_t mode)
    : d(new CLVTMetaDataPrivate)
{
    // The item has to be added before its matrix can be fetched and sized. Both modes get 5
    // columns; mode 0 gets 5 rows and mode 1 a single one, while another mode keeps the row count
    // the matrix came with.
    d->detail->addItem(mode == 1 ? 1 : 0);
    CLVTDesignMatrix* grid = d->detail->firstItemMatrix();
    if (mode == 1)
        d->options->option(20)->setAsBoolean(true);
    grid->setColCount(5);
    if (mode == 0)
        grid->setRowCount(5);
    else if (mode == 1)
        grid->setRowCount(1);
    // A new template starts with one rim entry that is present but switched off.
    ILVTRimOption* rim = d->rims->newOption();
    rim->setRange(0, 0, INT_MAX, INT_MAX);
    rim->setEnabled(false);
    rim->setCaption(QStringLiteral("OuterRim"));
}

CLVTMetaData::~CLVTMetaData()
{
    // The bands go before the pools they were built on. Deleting d comes last, because the lines
    // above reach the parts through it, and it also releases the watermark, schema and rim
    // setting.
    delete d->options;
    delete d->pageSetting;
    delete d->pages;
    delete d->detail;
    delete d->exprFormats;
    delete d->formats;
    delete d->cellOptions;
    delete d->parameters;
    delete d;
}

HRESULT CLVTMetaData::queryInterface(REFIID iid, void** out)
{
    // Both metadata ids are answered with the same ILVTMetaData2 pointer. The casts matter
    // because, with several base classes, each interface sits at its own address within the
    // object.
    if (lvtQueryFace(iid, IID_ILVTMetaData, static_cast<ILVTMetaData2*>(this), out)
        || lvtQueryFace(iid, IID_ILVTMetaData2, static_cast<ILVTMetaData2*>(this), out)
        || lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

QString CLVTMetaData::getDescription() { return d->description; }
ILVTDetailBand* CLVTMetaData::getDetailBand() { return lvtShared<ILVTDetailBand>(d->detail); }
// This is a constant that loading does not change, unlike getVersion, which returns the text
// stored with the template.
QString CLVTMetaData::getEngineVersion() { return txtVersion410(); }
QString CLVTMetaData::getName() { return d->name; }
ILVTOptions* CLVTMetaData::getOptions() { return lvtShared<ILVTOptions>(d->options); }
ILVTPageBands* CLVTMetaData::getPageBands() { return lvtShared<ILVTPageBands>(d->pages); }
ILVTPageSetting* CLVTMetaData::getPageSetting() { return lvtShared<ILVTPageSetting>(d->pageSetting); }
QString CLVTMetaData::getVersion() { return d->version; }
int32_t CLVTMetaData::getHorzAlignment() { return d->horzAlignment; }
void CLVTMetaData::setHorzAlignment(int32_t value) { d->horzAlignment = value; }
void CLVTMetaData::setDescription(const QString& text) { d->description = text; }
void CLVTMetaData::setName(const QString& text) { d->name = text; }
void CLVTMetaData::setVersion(const QString& text) { d->version = text; }
ILVTDataStore* CLVTMetaData::getMetaDataStore() { return lvtShared<ILVTDataStore>(d->schema.get()); }
ILVTParameters* CLVTMetaData::getParameters() { return lvtShared<ILVTParameters>(d->parameters); }
bool CLVTMetaData::getCanSort() { return d->canSort; }
void CLVTMetaData::setCanSort(bool value) { d->canSort = value; }
ILVTWaterMark* CLVTMetaData::getWaterMark() { return lvtShared<ILVTWaterMark>(d->waterMark.get()); }
ILVTRimSetting* CLVTMetaData::getRimSetting() { return lvtShared<ILVTRimSetting>(d->rims.get()); }

void CLVTMetaData::setRimSetting(ILVTRimSetting* setting)
{
    // A null setting, or one of another class, leaves no rim setting at all, so rimSetting() can
    // return null afterwards. Saving then writes an empty element, and loading makes a new setting
    // if the file has an element for it.
    d->rims.reset(dynamic_cast<CLVTRimSetting*>(setting));
}

CLVTCellExprFormatPool* CLVTMetaData::exprFormatPool() const { return d->exprFormats; }
CLVTCellFormatPool* CLVTMetaData::cellFormatPool() const { return d->formats; }
CLVTCellOptionPool* CLVTMetaData::cellOptionPool() const { return d->cellOptions; }
CLVTDetailBand* CLVTMetaData::detailBand() const { return d->detail; }
CLVTPageBands* CLVTMetaData::pageBands() const { return d->pages; }
CLVTMetaDataOptions* CLVTMetaData::options() const { return d->options; }
CLVTPageSetting* CLVTMetaData::pageSetting() const { return d->pageSetting; }
CLVTWaterMark* CLVTMetaData::waterMark() const { return d->waterMark.get(); }
CLVTRimSetting* CLVTMetaData::rimSetting() const { return d->rims.get(); }
CLVTMetaDataStore* CLVTMetaData::metaDataStore() const { return d->schema.get(); }
CLVTParameters* CLVTMetaData::parameters() const { return d->parameters; }

void CLVTMetaData::rebuildFormatPool()
{
    // Starting from an empty pool drops the formats that no cell uses any more.
    d->exprFormats->clear();
    auto addGrid = [this](CLVTDesignMatrix* grid) {
        if (!grid)
            return;
        for (int32_t r = 0; r < grid->getRowCount(); ++r)
            for (int32_t c = 0; c < grid->getColCount(); ++c)
                if (CLVTDesignCell* cell = grid->designCell(c, r))
                    d->exprFormats->addFormat(cell->exprFormat());
    };
    // Two passes keep the first items together: for bands A and B, where A has two items, the
    // order is A0, B0, A1.
    const QList<CLVTBand*> bands = d->bands();
    for (CLVTBand* band : bands)
        if (band->itemCount() > 0)
            addGrid(band->item(0)->matrix());
    for (CLVTBand* band : bands)
        for (int i = 1; i < band->itemCount(); ++i)
            addGrid(band->item(i)->matrix());
}

void CLVTMetaData::saveToXML(QDomElement& element)
{
    element.setAttribute(txtVersion(), d->version);
    // Loading picks upgrade steps by this attribute and not by the template's own version. The
    // current engine version is written whatever the file said before, because the tree written
    // here has the current layout.
    element.setAttribute(txtEngineVersion(), txtVersion410());
    element.setAttribute(txtName(), d->name);
    if (!d->canSort)
        element.setAttribute(txtCanSort(), QStringLiteral("False"));
    writeIntAttribute(element, QStringLiteral("HorzAlignment"), d->horzAlignment, 0);
    element.setAttribute(txtDescription(), d->description);
    // Without tables or parameters no element is written for them, whereas the parts in the list
    // further down get an element in any case.
    if (d->schema->tableCount() > 0) {
        QDomElement e = addChildElement(element, txtDataSources());
        d->schema->saveToXML(e);
    }
    if (d->parameters->count() > 0) {
        QDomElement e = addChildElement(element, txtParameters());
        d->parameters->saveToXML(e);
    }
    // The watermark writes into the report element itself rather than a child, and loading reads
    // it from the same place.
    d->waterMark->saveToXML(element);
    // The pool is written as the first of the parts, so it must match the cells before the loop
    // starts.
    rebuildFormatPool();
    const QList<QPair<QString, IXMLPersistent*>> parts = {
        {QStringLiteral("CellFormats"), d->exprFormats}, {txtPages(), d->pages},
        {txtDetail(), d->detail},   {txtOption(), d->options},
        {txtPageSetting(), d->pageSetting}, {txtRimSetting(), d->rims.get()}};
    for (const auto& part : parts) {
        QDomElement e = addChildElement(element, part.first);
        // A rim setting that is not ours was dropped: its element stays empty.
        if (part.second)
            part.second->saveToXML(e);
    }
}

void CLVTMetaData::loadFromXML(const QDomElement& constElement)
{
    // The copy refers to the same node, so upgrading changes the caller's tree as well.
    QDomElement element = constElement;
    // A document that does not name its engine version is treated as version 4.0.0 and goes
    // through the steps from there.
    QString fileVersion = readStrAttribute(element, txtEngineVersion());
    if (fileVersion.isEmpty())
        fileVersion = txtVersion400();
    if (!runDocumentUpgraders(element, fileVersion, txtVersion410()))
        LVTException::raise(txtCannotUpgrade(), -1);
    // Checked before the first field is set or a grid is built, so a refusal here leaves this
    // definition as it was. A grid of 128 by 256 makes exactly 32768 places and passes, while 200
    // by 200 makes 40000 and is refused.
    if (claimedPlaces(element, maxTemplatePlaces) > maxTemplatePlaces)
        LVTException::raise(txtBadFileFormat(), -1);
    d->version = readStrAttribute(element, txtVersion());
    d->name = readStrAttribute(element, txtName());
    d->description = readStrAttribute(element, txtDescription());
    if (element.hasAttribute(txtCanSort()))
        d->canSort = element.attribute(txtCanSort()).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    d->horzAlignment = readIntAttribute(element, QStringLiteral("HorzAlignment"), 0);
    d->waterMark->loadFromXML(element);
    auto read = [&element](const QString& name, IXMLPersistent* part) {
        const QDomElement child = findChildElement(element, name);
        if (!child.isNull())
            part->loadFromXML(child);
    };
    read(txtDataSources(), d->schema.get());
    read(txtParameters(), d->parameters);
    // The format pool is filled before the pages and the detail, because their bands were built on
    // it.
    read(QStringLiteral("CellFormats"), d->exprFormats);
    read(txtPages(), d->pages);
    read(txtDetail(), d->detail);
    read(txtOption(), d->options);
    read(txtPageSetting(), d->pageSetting);
    // An earlier setRimSetting may have left none, so one is made when the file has something to
    // put in it.
    if (!findChildElement(element, txtRimSetting()).isNull() && !d->rims)
        d->rims.reset(new CLVTRimSetting);
    if (d->rims)
        read(txtRimSetting(), d->rims.get());
}

QString CLVTMetaData::toXMLString()
{
    QDomDocument doc = newReportDocument();
    QDomElement root = doc.documentElement();
    saveToXML(root);
    return doc.toString(1);
}

void CLVTMetaData::fromXMLString(const QString& text)
{
    // Empty text is no error: the definition just stays as it is.
    if (text.isEmpty())
        return;
    loadWithinMemory([&] {
        QDomDocument doc;
        // The bounds are checked on the raw text first, so text that breaks them does not get as
        // far as the XML parser.
        if (!tbx::xmlBoundsViolation(text).isEmpty() || !doc.setContent(text) || doc.documentElement().isNull())
            LVTException::raise(txtBadXml(), -1);
        // The trial must come before the real load, which writes straight into the fields and
        // could not be undone halfway.
        checkLoads(doc.documentElement());
        loadFromXML(doc.documentElement());
    });
}

void CLVTMetaData::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        raiseLVTException(txtFileMissing(), path);
    // The length is checked before any content is read, so an oversized file is refused without
    // taking up memory.
    const qint64 size = file.size();
    file.close();
    if (size > tbx::maxXmlBytes)
        LVTException::raise(txtBadFileFormat(), -1);
    loadWithinMemory([&] {
        // The file is loaded from a copy in memory. The copy is writable because unpacking may
        // rewrite the stream, and the file on disk stays as it was.
        GBlockMemoryStream stream(QIODevice::ReadWrite);
        if (!loadStreamFromFile(&stream, path))
            raiseLVTException(txtFileMissing(), path);
        loadFromDevice(&stream);
    });
}

void CLVTMetaData::loadFromDevice(QIODevice* stream)
{
    loadWithinMemory([&] {
        // The device is rewound before the zip test, the unpacking and the parsing, because each
        // may leave the position somewhere else.
        stream->seek(0);
        if (isZipPacked(stream)) {
            stream->seek(0);
            if (!unpackFromZip(stream, QString()))
                LVTException::raise(txtBadFileFormat(), -1);
        }
        stream->seek(0);
        const QDomDocument doc = parseXmlDocument(stream);
        if (doc.documentElement().isNull())
            LVTException::raise(txtBadXml(), -1);
        checkLoads(doc.documentElement());
        loadFromXML(doc.documentElement());
    });
}

void CLVTMetaData::saveToFile(const QString& path)
{
    QDomDocument doc = newReportDocument();
    QDomElement root = doc.documentElement();
    // The whole tree is built before the file is touched, so an error while collecting the parts
    // does not reach the disk.
    saveToXML(root);
    const bool written = writeFileAtomically(path, [&doc](QIODevice* file) {
        QTextStream out(file);
        // The codec must be set before saving, since EncodingFromTextStream takes the encoding
        // from the stream.
        out.setCodec(QTextCodec::codecForName("UTF-8"));
        doc.save(out, 4, QDomNode::EncodingFromTextStream);
        // Output is buffered, so a failed write may show in the status only after the flush.
        out.flush();
        return out.status() == QTextStream::Ok;
    });
    if (!written)
        raiseLVTException(txtDocReadOnly(), path);
}
