/*
 * Stores the schema of a template's data sources as tables with named, typed fields, and converts
 * it to and from XML. The store makes one table per child element, gives it an empty data source
 * and lets the table fill that source with its fields. Saving walks the same tables and fields in
 * list order.
 */
#include "LVTMetaDataStore.h"

#include <QDomElement>

#include "lvtengine/LVTComPtr.h"
#include "LVTConsts.h"
#include "LVTException.h"
#include "LVTQueryFace.h"
#include "LVTXmlUtils.h"

CLVTMetaFieldSchema::CLVTMetaFieldSchema(const QString& name, int dataType)
    : m_name(name)
    , m_dataType(dataType)
{
}

HRESULT CLVTMetaTable::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return CLVTTable::queryInterface(iid, out);
}

void CLVTMetaTable::loadFromXML(const QDomElement& element)
{
    setName(readStrAttribute(element, QStringLiteral("Name")));
    // The fields belong to the data source, so a table without one takes just its name from the
    // XML.
    CLVTDataSource* source = dataSourceObject();
    if (!source)
        return;
    // Fields are appended to those already there, so reading expects a source that is still empty,
    // as the store provides. Children with other tags are skipped.
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("Field"))
            source->fieldSchemas().append(new CLVTMetaFieldSchema(readStrAttribute(e, QStringLiteral("Name")),
                                                                  readIntAttribute(e, QStringLiteral("DataType"), 0)));
    }
}

void CLVTMetaTable::saveToXML(QDomElement& element)
{
    element.setAttribute(QStringLiteral("Name"), name());
    CLVTDataSource* source = dataSourceObject();
    if (!source)
        return;
    for (CLVTFieldSchema* field : source->fieldSchemas()) {
        QDomElement e = addChildElement(element, QStringLiteral("Field"));
        e.setAttribute(QStringLiteral("Name"), field->name());
        writeIntAttribute(e, QStringLiteral("DataType"), field->dataType(), 0);
    }
}

HRESULT CLVTMetaDataStore::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return CLVTDataStore::queryInterface(iid, out);
}

void CLVTMetaDataStore::addDataSource(ILVTDataSource* source, const QString& name, const QString& caption)
{
    // The cast also turns a null source into the error below.
    auto* meta = dynamic_cast<CLVTMetaDataSource*>(source);
    if (!meta)
        LVTException::raise(lvt::txtMetaSourceType(), -1);
    const LVTComPtr<CLVTMetaTable> table(new CLVTMetaTable);
    table->setDataSource(meta);
    // An empty name or caption falls back to the source's own.
    table->setName(name.isEmpty() ? meta->name() : name);
    table->setCaption(caption.isEmpty() ? meta->caption() : caption);
    appendTable(table.get());
}

void CLVTMetaDataStore::loadFromXML(const QDomElement& element)
{
    // Earlier tables go first, so loading replaces the schema instead of adding to it.
    while (tableCount() > 0)
        removeTable(tableCount() - 1);
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const LVTComPtr<CLVTMetaTable> table(new CLVTMetaTable);
        // The source must be set before loadFromXML, which would otherwise skip the fields. The
        // temporary pointer gives up its reference at the end of the statement, leaving the table
        // to hold the source.
        table->setDataSource(LVTComPtr<CLVTMetaDataSource>(new CLVTMetaDataSource).get());
        table->loadFromXML(e);
        // Duplicate names are kept as read.
        tableList().append(table.get());
    }
}

void CLVTMetaDataStore::saveToXML(QDomElement& element)
{
    for (int i = 0; i < tableCount(); ++i) {
        // The element is added before the class is checked, so a table of another class leaves an
        // empty one.
        QDomElement e = addChildElement(element, QStringLiteral("DataSource"));
        if (auto* table = dynamic_cast<CLVTMetaTable*>(tableAt(i)))
            table->saveToXML(e);
    }
}
