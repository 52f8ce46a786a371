// Fills a template through libLVTEngine.so, writes it plain, zip-packed, behind
// the "TBX " header and packed by zip(1), reads every file back and exits 0 only
// when each reads back to the original's text.

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "GBlockMemoryStream.h"
#include "TBXZipContainer.h"
#include "lvtengine/LVTBandIntf.h"
#include "lvtengine/LVTEngineIntf.h"
#include "lvtengine/LVTFormatIntf.h"
#include "lvtengine/LVTMetaDataIntf.h"
#include "lvtengine/LVTOptionIntf.h"
#include "lvtengine/LVTPageIntf.h"
#include "lvtengine/LVTParamIntf.h"
#include "lvtengine/LVTStoreIntf.h"
#include "lvtengine/LVTXMLIntf.h"

namespace {

// Does not return: callers go straight on to use a pointer or file they have just checked, with no
// else branch, so a version that came back would let loadPart call through a null pointer.
void fail(const QString& text)
{
    std::fprintf(stderr, "lvt_roundtrip: %s\n", qPrintable(text));
    std::exit(1);
}

// Reads XML into a part through its persistence face.
void loadPart(IUnknown* part, const QString& xml)
{
    // QueryInterface hands out a counted reference of its own. The Release after loading balances
    // it, and the caller's reference to the part stays as it was.
    IXMLPersistent* persistent = nullptr;
    if (part->QueryInterface(IID_IXMLPersistent, reinterpret_cast<void**>(&persistent)) != S_OK)
        fail(QStringLiteral("a part without XML face"));
    QDomDocument doc;
    doc.setContent(xml);
    persistent->loadFromXML(doc.documentElement());
    persistent->Release();
}

// Gives the definition's parts values that a reader or writer could lose. The parts, grids and
// bands that are released here come from getters that hand out a counted reference; cells, items,
// parameters and single options are borrowed from their owner and must not be released.
void fill(ILVTMetaData2* definition)
{
    definition->setName(QStringLiteral("Bill of quantities"));
    definition->setDescription(QStringLiteral("Steel per floor"));
    definition->setVersion(QStringLiteral("2.3.1"));
    // True is the default and is left out of the XML, so false is the value that puts the
    // attribute into the file.
    definition->setCanSort(false);

    ILVTParameters* parameters = definition->getParameters();
    parameters->addParameter(QStringLiteral("Floor"), 4)->setAsString(QStringLiteral("F1"));
    parameters->Release();

    ILVTDataStore* schema = definition->getMetaDataStore();
    // The name Detail ties three places together: this table, the cell expressions Detail.Size
    // below and the list region's DataSourceName.
    loadPart(schema, QStringLiteral("<DataSources><DataSource Name=\"Detail\"><Field Name=\"Size\" DataType=\"4\"/>"
                                    "<Field Name=\"Weight\" DataType=\"3\"/></DataSource></DataSources>"));
    schema->Release();

    ILVTDetailBand* detail = definition->getDetailBand();
    ILVTDesignMatrix2* grid = detail->getFirstItemGrid();
    // The merged block covers columns and rows 1 to 2. The cell filled next has a 3 among its
    // coordinates and so lies outside it, which keeps its values apart from the merge.
    grid->mergeCells(1, 1, 2, 2);
    ILVTDesignCell2* cell = grid->getCell(3, 2);
    cell->setValueExpr(QStringLiteral("Detail.Size"));
    cell->setLeftMasterName(QStringLiteral("A1"));
    cell->setExtendType(2);
    cell->getCellExprFormat()->setExpr(15, QStringLiteral("'Arial'"));
    // Letters outside ASCII and a '>' have to survive both the XML escaping and the encoding of
    // the file.
    cell->getCellExprOption()->setExpr(2, QStringLiteral("@行号 > 1"));
    cell->setEditStyle(3);
    cell->setListValueExpr(QStringLiteral("Detail.Size"));
    cell->setPictureText(QStringLiteral("png;images/logo.png=iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="));
    grid->Release();

    // Type 1 makes a list item, whose design has regions. The XML loaded into its grid replaces
    // the starting size of 1 row by 5 columns with 6 by 5 and adds one region.
    ILVTReportItem* list = detail->addItem(1);
    list->setName(QStringLiteral("List"));
    ILVTDesignMatrix2* listGrid = list->designMatrix();
    loadPart(listGrid, QStringLiteral("<Grid RowCount=\"6\" ColCount=\"5\"><Regions><TableRegion Name=\"Rows\" "
                                      "RowCount=\"2\" DataSourceName=\"Detail\"><TableHeader RowCount=\"1\"/>"
                                      "</TableRegion></Regions></Grid>"));
    listGrid->Release();
    detail->Release();

    ILVTWaterMark* mark = definition->getWaterMark();
    mark->setText(QStringLiteral("DRAFT"));
    mark->Release();

    ILVTPageBands* pages = definition->getPageBands();
    ILVTPageBand* footer = pages->getPageFooter()->bandByType(0);
    ILVTDesignMatrix2* footerGrid = footer->getFirstItemGrid();
    footerGrid->getCell(1, 1)->setValueExpr(QStringLiteral("@页码"));
    footerGrid->Release();
    pages->Release();

    ILVTOptions* options = definition->getOptions();
    // Flipped rather than set to a fixed value, so the option differs from its default whatever
    // that is, and a copy that lost it would show a different text.
    options->getOption(3)->setAsBoolean(!options->getOption(3)->asBoolean());
    options->Release();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + path);
    return file.readAll();
}

// A short write counts as a failure too. The file is closed when the function returns, so the
// bytes are on disk before the engine opens the path.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write ") + path);
}

// packToZip replaces the stream's content with the archive. Both seeks matter: writing leaves the
// position at the end, and readAll starts from the current position.
QByteArray packed(const QByteArray& bytes)
{
    GBlockMemoryStream stream(QIODevice::ReadWrite);
    stream.write(bytes);
    stream.seek(0);
    if (!packToZip(&stream, QString()))
        fail(QStringLiteral("packToZip failed"));
    stream.seek(0);
    return stream.readAll();
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString bin = QDir(app.applicationDirPath() + QStringLiteral("/../bin")).absolutePath();
    // Set before the engine library is loaded, so the value is in place from the engine's first
    // look. A value from the caller's environment takes precedence.
    if (qEnvironmentVariableIsEmpty("TBLEngine"))
        qputenv("TBLEngine", (bin + QStringLiteral("/libTBLEngine.so")).toLocal8Bit());
    QLibrary library(bin + QStringLiteral("/libLVTEngine.so"));
    if (!library.load())
        fail(library.errorString());
    auto entry = reinterpret_cast<LVTGetEngineFunction>(library.resolve(LVTGetEngineSymbol));
    if (!entry)
        fail(QStringLiteral("no _GetLVTEngine"));
    ILVTEngine* engine = nullptr;
    ILVTEngine* again = nullptr;
    // Both calls must give the same pointer, and each hands out its own reference: one is released
    // right below, the other at the end of main.
    if (entry(&engine) != S_OK || entry(&again) != S_OK || !engine || engine != again)
        fail(QStringLiteral("the entry did not give one engine twice"));
    again->Release();

    QTemporaryDir dir;
    int failures = 0;
    try {
        ILVTMetaData2* original = engine->createMetaData(0);
        original->AddRef();
        fill(original);
        const QString expected = original->toXMLString();
        const QString plain = dir.filePath(QStringLiteral("plain.lvt"));
        original->saveToFile(plain);
        const QByteArray zipped = packed(readAll(plain));
        writeAll(dir.filePath(QStringLiteral("zipped.lvt")), zipped);
        // Four bytes of mark, four bytes of length (8, lowest byte first) and eight filler bytes
        // put the archive at offset 4 + 4 + 8 = 16. A reader that ignored the length would look
        // for it at offset 8.
        QByteArray tbx("TBX ");
        const char length[4] = {8, 0, 0, 0};
        tbx.append(length, 4).append("12345678").append(zipped);
        writeAll(dir.filePath(QStringLiteral("tbx.lvt")), tbx);
        const QString byZip = dir.filePath(QStringLiteral("byzip.lvt"));
        // A zip program that cannot be started gives a negative result, so it fails here as well.
        // With -j the entry is stored without its folder, and -q keeps zip's own messages out of
        // the printed texts.
        if (QProcess::execute(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-j"), byZip, plain}) != 0)
            fail(QStringLiteral("zip -j failed"));
        std::printf("== original\n%s\n", qPrintable(expected));
        // Each file is read into a new definition, so nothing left from an earlier one can hide a
        // loss. A difference is counted instead of ending the run, so all four texts get printed
        // for comparison.
        for (const char* name : {"plain.lvt", "zipped.lvt", "tbx.lvt", "byzip.lvt"}) {
            ILVTMetaData2* copy = engine->createMetaData(0);
            copy->AddRef();
            copy->loadFromFile(dir.filePath(QLatin1String(name)));
            const QString text = copy->toXMLString();
            copy->Release();
            const bool same = text == expected;
            std::printf("== %s: %s\n%s\n", name, same ? "equal" : "DIFFERENT", qPrintable(text));
            failures += same ? 0 : 1;
        }
        original->Release();
    } catch (const std::exception& e) {
        // A load or save that throws ends the run with status 1, and the remaining files are not
        // tried.
        fail(QString::fromLocal8Bit(e.what()));
    }
    engine->Release();
    std::printf("lvt_roundtrip: %s\n", failures == 0 ? "all equal" : "texts differ");
    return failures == 0 ? 0 : 1;
}
