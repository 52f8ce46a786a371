/*
 * Exercises a whole definition: its document-level XML, loading from text and from plain or packed
 * files, saving, the pooling of cell formats, and the lifetime of its counted parts. Its table
 * schema is tested on its own at the end. Most checks compare toXMLString texts, since equal texts
 * stand for equal content. A load or save that fails must give the engine's message and leave the
 * definition, or the file on disk, as it was.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "GBlockMemoryStream.h"
#include "LVTBand.h"
#include "LVTCellExprFormat.h"
#include "LVTCellExprFormatPool.h"
#include "LVTDefinitionTestUtils.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTMetaData.h"
#include "LVTMetaDataStore.h"
#include "LVTReportItem.h"
#include "LVTRimOption.h"
#include "LVTRimSetting.h"
#include "TBXMemoryStreams.h"
#include "TBXZipContainer.h"

namespace {

using Definition = Held<CLVTMetaData>;

// The element belongs to the caller's document, which must therefore live as long as the element
// is used.
QDomElement rootOf(QDomDocument& doc, CLVTMetaData* definition)
{
    doc.setContent(definition->toXMLString());
    return doc.documentElement();
}

// A failed ASSERT returns from this helper only and marks the test as failed; it also requires the
// helper to return void. The file is closed on return, before a test reads it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty one, so callers check for
// content they expect.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Definition, NewDefinitionDocumentLevel)
{
    Definition definition;
    QDomDocument doc;
    const QDomElement root = rootOf(doc, definition.get());
    EXPECT_EQ(root.tagName(), QStringLiteral("Report"));
    EXPECT_EQ(root.attribute(QStringLiteral("Version")), QStringLiteral("1.0.0"));
    EXPECT_EQ(root.attribute(QStringLiteral("EngineVersion")), QStringLiteral("4.1.0"));
    // Both have their default values here, and defaults are left out of the file.
    for (const char* name : {"CanSort", "HorzAlignment"})
        EXPECT_FALSE(root.hasAttribute(QLatin1String(name))) << name;
    QStringList children;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children << e.tagName();
    // The order is part of the check. Parts that are empty in a new definition get no element.
    EXPECT_EQ(children, (QStringList{"CellFormats", "Pages", "Detail", "Option", "PageSetting", "RimSetting"}));
    EXPECT_EQ(definition->detailBand()->firstItemMatrix()->getRowCount(), 5);

    Definition copy;
    copy->fromXMLString(definition->toXMLString());
    // Equal texts mean that each value left out as a default was read back as that same default.
    EXPECT_EQ(copy->toXMLString(), definition->toXMLString());
    EXPECT_TRUE(copy->getName().isEmpty());
    EXPECT_EQ(copy->getVersion(), QStringLiteral("1.0.0"));
}

TEST(Definition, CanSortEngineVersionAndChildNamesInAnyCase)
{
    Definition definition;
    definition->setCanSort(false);
    QDomDocument doc;
    EXPECT_EQ(rootOf(doc, definition.get()).attribute(QStringLiteral("CanSort")), QStringLiteral("False"));
    Definition copy;
    copy->fromXMLString(definition->toXMLString());
    EXPECT_FALSE(copy->getCanSort());

    // An older file without "EngineVersion" and "CanSort": its rim comes from its options.
    Definition old;
    // Small letters in "detail" must still find the band. With no RimSetting element, the left
    // line width 4 from the options has to turn up as the left width of a single rim.
    old->fromXMLString(QStringLiteral(
        "<Report Name=\"Old\"><detail><Grid RowCount=\"3\" ColCount=\"2\"/></detail>"
        "<Option BodyLeftLineWidth=\"4\"/></Report>"));
    EXPECT_TRUE(old->getCanSort());
    EXPECT_EQ(old->getName(), QStringLiteral("Old"));
    EXPECT_EQ(old->detailBand()->firstItemMatrix()->getRowCount(), 3);
    ASSERT_EQ(old->rimSetting()->getCount(), 1);
    ILVTRimOption* rim = old->rimSetting()->getOption(0);
    EXPECT_EQ(rim->getLeft(), 4);
    // getOption on the rim setting hands out a counted reference, which is given back here.
    rim->Release();

    const QString before = definition->toXMLString();
    // Empty text is passed over without an error and without clearing anything, whereas text that
    // is not XML is refused with a message.
    definition->fromXMLString(QString());
    EXPECT_EQ(definition->toXMLString(), before);
    EXPECT_EQ(lvtMessageOf([&] { definition->fromXMLString(QStringLiteral("no xml")); }), QStringLiteral("XML 格式非法"));
    EXPECT_EQ(definition->toXMLString(), before);
}

TEST(Definition, PackedFilesLoadLikePlainOnesAndRefusedFilesChangeNothing)
{
    QTemporaryDir dir;
    Definition definition;
    definition->setName(QStringLiteral("Packed"));
    const QString plain = dir.filePath(QStringLiteral("plain.lvt"));
    definition->saveToFile(plain);
    const QByteArray xml = readFile(plain);
    ASSERT_TRUE(xml.startsWith("<?xml"));

    GBlockMemoryStream stream(QIODevice::ReadWrite);
    stream.write(xml);
    // Packing works in place: the stream is rewound so that the XML is read from its start, and
    // again afterwards so that readAll gets the whole archive.
    stream.seek(0);
    ASSERT_TRUE(packToZip(&stream, QString()));
    stream.seek(0);
    const QByteArray zipped = stream.readAll();
    QByteArray tbx("TBX ");
    // The length tells the reader to pass over the eight 'x' bytes, so the archive starts at 4 + 4
    // + 8 = 16.
    const quint32 skip = 8;
    tbx.append(reinterpret_cast<const char*>(&skip), 4).append(8, 'x').append(zipped);
    writeFile(dir.filePath(QStringLiteral("zipped.lvt")), zipped);
    writeFile(dir.filePath(QStringLiteral("tbx.lvt")), tbx);
    for (const char* name : {"plain.lvt", "zipped.lvt", "tbx.lvt"}) {
        Definition copy;
        copy->loadFromFile(dir.filePath(QLatin1String(name)));
        EXPECT_EQ(copy->toXMLString(), definition->toXMLString()) << name;
    }

    QByteArray broken = zipped;
    // Zeroes bytes 40 to 99 and leaves the start alone, so the file is still taken for an archive
    // and fails while being unpacked. That is why its message speaks of the file and not of the
    // XML.
    broken.replace(40, 60, QByteArray(60, '\0'));
    writeFile(dir.filePath(QStringLiteral("broken.lvt")), broken);
    writeFile(dir.filePath(QStringLiteral("text.lvt")), "just some text");
    const QString missing = dir.filePath(QStringLiteral("missing.lvt"));
    // Three stages of loading, each with its own message: finding the file, unpacking it and
    // parsing its text.
    const struct {
        QString path;
        QString message;
    } refused[] = {{missing, QStringLiteral("选择文件[%1]不存在！").arg(missing)},
                   {dir.filePath(QStringLiteral("broken.lvt")), QStringLiteral("文件格式非法")},
                   {dir.filePath(QStringLiteral("text.lvt")), QStringLiteral("XML 格式非法")}};
    for (const auto& k : refused) {
        EXPECT_EQ(lvtMessageOf([&] { definition->loadFromFile(k.path); }), k.message);
        // The name was set before any load, so finding it again shows that the failed load did not
        // reset the definition.
        EXPECT_EQ(definition->getName(), QStringLiteral("Packed"));
    }

    // A save that cannot finish keeps what was there.
    const QString folder = dir.filePath(QStringLiteral("folder.lvt"));
    // A folder under the target's name makes the save fail for any user, root included, as a file
    // cannot take its place.
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_EQ(lvtMessageOf([&] { definition->saveToFile(folder); }),
              QStringLiteral("选择文档[%1]为只读，无法导出数据！").arg(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(Definition, ASaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    QTemporaryDir dir;
    Definition definition;
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString target = locked + QStringLiteral("/old.lvt");
    writeFile(target, "old content");
    // The folder can be read and entered but takes no new entries. The old file itself stays
    // writable, so writing straight into it would succeed; the expected refusal holds the save to
    // building a new file in the folder first.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root may write regardless of the permissions, so the test tries it out and is skipped if the
    // folder still accepts a file.
    if (QFile(target + QStringLiteral(".probe")).open(QIODevice::WriteOnly))
        GTEST_SKIP() << "the folder stays writable (running as root)";
    EXPECT_EQ(lvtMessageOf([&] { definition->saveToFile(target); }),
              QStringLiteral("选择文档[%1]为只读，无法导出数据！").arg(target));
    EXPECT_EQ(readFile(target), QByteArray("old content"));
    // The folder has to be writable again, or the temporary directory could not delete what is in
    // it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(Definition, FormatsOfEveryItemArePooledBeforeSaving)
{
    Definition definition;
    // Indexes are looked up by name, so the test holds whatever the order of the properties.
    const int fontSize = CLVTCellExprFormat::propertyNames().indexOf(QStringLiteral("FontSize"));
    const int bold = CLVTCellExprFormat::propertyNames().indexOf(QStringLiteral("FontIsBold"));
    definition->detailBand()->firstItemMatrix()->designCell(1, 1)->exprFormat()->setExpr(fontSize, QStringLiteral("12"));
    // The interface that addItem returns does not lead to the concrete matrix used here, hence the
    // cast to the item class.
    auto* second = static_cast<CLVTReportItem*>(definition->detailBand()->addItem(0));
    second->matrix()->designCell(2, 2)->exprFormat()->setExpr(bold, QStringLiteral("True"));
    Definition copy;
    // Writing the text gathers the formats of all items into the pool first. If just the first
    // item were gathered, the bold format set on the second would be missing in the copy.
    copy->fromXMLString(definition->toXMLString());
    // The first item's format, the page bands' one without lines, the second item's.
    EXPECT_EQ(copy->exprFormatPool()->count(), 3);
    EXPECT_EQ(copy->detailBand()->item(0)->matrix()->designCell(1, 1)->exprFormat()->getExpr(fontSize),
              QStringLiteral("12"));
    EXPECT_EQ(copy->detailBand()->item(1)->matrix()->designCell(2, 2)->exprFormat()->getExpr(bold),
              QStringLiteral("True"));
    // The definition is written a second time here, so pooling the same formats again must not
    // change the text.
    EXPECT_EQ(copy->toXMLString(), definition->toXMLString());
}

TEST(Definition, CountedPartsOutliveTheDefinition)
{
    ILVTRimSetting* rims = nullptr;
    ILVTDataStore* schema = nullptr;
    {
        Definition definition;
        // Both getters add a reference for the caller, so the two parts stay alive when the
        // definition goes at the end of the block, until the Release calls below.
        rims = definition->getRimSetting();
        schema = definition->getMetaDataStore();
    }
    EXPECT_EQ(rims->getCount(), 1);
    EXPECT_EQ(schema->tableCount(), 0);
    rims->Release();
    schema->Release();

    // A foreign setting is not kept: the rims are written empty and read into a new setting.
    Definition definition;
    definition->setRimSetting(nullptr);
    EXPECT_EQ(definition->getRimSetting(), nullptr);
    QDomDocument doc;
    const QDomElement rim = rootOf(doc, definition.get()).firstChildElement(QStringLiteral("RimSetting"));
    EXPECT_FALSE(rim.isNull());
    // The element is written even without a setting, but has no children.
    EXPECT_FALSE(rim.hasChildNodes());
    Definition source;
    // The definition has no rim setting at this point, so reading has to create one; merely
    // filling an existing one would leave the pointer null.
    definition->fromXMLString(source->toXMLString());
    ASSERT_NE(definition->rimSetting(), nullptr);
    EXPECT_EQ(definition->rimSetting()->getCount(), 1);
}

TEST(Schema, TablesFieldsAndTheirXml)
{
    Held<CLVTMetaDataStore> store;
    auto* source = new CLVTMetaDataSource;
    // The test holds a reference of its own, because it uses the source again after handing it to
    // the store. Once released, the source lives on through the store.
    source->AddRef();
    source->setName(QStringLiteral("Orders"));
    source->fieldSchemas().append(new CLVTMetaFieldSchema(QStringLiteral("Id"), 2));
    // Type 0 is the default for a field and is left out on writing, as the missing DataType of the
    // last field shows below.
    source->fieldSchemas().append(new CLVTMetaFieldSchema(QStringLiteral("Any"), 0));
    store->addDataSource(source, QString(), QString());
    // The check goes by table name, and the refused call must not add anything: the count is still
    // 1 further down.
    EXPECT_EQ(lvtMessageOf([&] { store->addDataSource(source, QString(), QString()); }),
              QStringLiteral("已经存在表Orders,报表定义中表名不能重复"));
    source->Release();
    // A source of another class is refused even under a new name, since the store keeps schema
    // sources only.
    Held<CLVTDataSource> foreign;
    EXPECT_EQ(lvtMessageOf([&] { store->addDataSource(foreign.get(), QStringLiteral("X"), QString()); }),
              QStringLiteral("TLVTMetaDataStore添加的DataSource类型必须是TLVTMetaDataSource"));
    ASSERT_EQ(store->tableCount(), 1);

    QDomDocument doc;
    const QDomElement saved = savedElement(doc, store.get(), QStringLiteral("DataSources"));
    const QDomElement table = saved.firstChildElement(QStringLiteral("DataSource"));
    EXPECT_EQ(table.attribute(QStringLiteral("Name")), QStringLiteral("Orders"));
    EXPECT_EQ(table.firstChildElement().attribute(QStringLiteral("DataType")), QStringLiteral("2"));
    EXPECT_FALSE(table.lastChildElement().hasAttribute(QStringLiteral("DataType")));

    // Reading replaces the tables; a "field" in small letters is no field; names may repeat.
    QDomDocument in;
    // The children of DataSources are taken as tables whatever their tag, so Other counts and the
    // total is 3. Inside a table the tag does matter, in exact case: "field" is passed over,
    // leaving y as the single field.
    store->loadFromXML(parsedElement(in, QStringLiteral(
        "<DataSources><DataSource Name=\"A\"><field Name=\"x\"/><Field Name=\"y\" DataType=\"4\"/></DataSource>"
        "<DataSource Name=\"A\"/><Other/></DataSources>")));
    ASSERT_EQ(store->tableCount(), 3);
    EXPECT_EQ(store->tableAt(0)->dataSourceObject()->fieldSchemaCount(), 1);
    EXPECT_EQ(store->tableAt(0)->dataSourceObject()->fieldSchemas().at(0)->dataType(), 4);
    // Index 1 is the second table named A. It came without fields and must be written without any,
    // not with those of the first A.
    EXPECT_FALSE(savedElement(doc, store.get(), QStringLiteral("DataSources")).childNodes().at(1).hasChildNodes());
}

}
