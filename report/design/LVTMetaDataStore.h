/*
 * Models a data store that carries structure without content: the field schema keeps a name and a
 * type number and answers record reads with fixed empty values. The table and the store add XML
 * persistence to their base classes, so a design's structure can be written to an element and
 * rebuilt from it. Both also join a counted base with a second interface, which is why they
 * restate the three COM methods.
 */
#ifndef LVT_LVTMETADATASTORE_H
#define LVT_LVTMETADATASTORE_H

#include "CLVTDataStore.h"
#include "CLVTTable.h"
#include "lvtengine/CLVTDataSource.h"
#include "lvtengine/CLVTFieldSchema.h"
#include "lvtengine/LVTXMLIntf.h"

// The data sources a template was designed against: tables with their fields'
// names and data types, never any records. Written under "DataSources".

class CLVTMetaFieldSchema : public CLVTFieldSchema
{
public:
    CLVTMetaFieldSchema(const QString& name = QString(), int dataType = 0);

    bool engineFlag() override { return false; }
    int dataType() override { return m_dataType; }
    void setDataType(int type) { m_dataType = type; }
    // The caption is the name itself, so renaming a field changes both.
    QString caption() override { return m_name; }
    int fieldKind() override { return 2; }
    QString name() override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    bool engineInt() override { return false; }
    QString referenceTableName() override { return QString(); }

    // The record is not looked at by these readers, so a null pointer does no harm. Numbers come
    // back as 0 and text as a null string, while isNull still answers false.
    QString asString(CLVTRecord*) override { return QString(); }
    double asFloat(CLVTRecord*) override { return 0; }
    int asInteger(CLVTRecord*) override { return 0; }
    bool asBoolean(CLVTRecord*) override { return false; }
    QVariant asVariant(CLVTRecord*) override { return QVariant(); }
    bool isNull(CLVTRecord*) override { return false; }

private:
    QString m_name;
    int m_dataType;
};

class CLVTMetaDataSource : public CLVTDataSource
{
};

class CLVTMetaTable : public CLVTTable, public IXMLPersistent
{
public:
    // Forwarding to CLVTTable keeps one reference count, whichever of the two faces a caller
    // holds.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CLVTTable::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CLVTTable::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;
};

class CLVTMetaDataStore : public CLVTDataStore, public IXMLPersistent
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CLVTDataStore::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CLVTDataStore::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // Only design-time data sources.
    void addDataSource(ILVTDataSource* source, const QString& name, const QString& caption) override;

    // Reading replaces every table; relations stay.
    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;
};

#endif
