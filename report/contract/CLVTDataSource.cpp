/*
 * Holds a named table's records and field schemas and hands them out as interface pointers.
 * Lookups run over the schemas in list order and answer the first match or null; the interface
 * calls for reference counting and queries pass to the lower-case methods.
 */
#include "lvtengine/CLVTDataSource.h"

CLVTDataSource::CLVTDataSource()
    : m_records(true)
    , m_fieldSchemas(true)
{
}

CLVTDataSource::~CLVTDataSource()
{
    m_records.clear();
    m_fieldSchemas.clear();
}

HRESULT CLVTDataSource::QueryInterface(REFIID iid, void** out) { return queryInterface(iid, out); }
ULONG CLVTDataSource::AddRef() { return addRef(); }
ULONG CLVTDataSource::Release() { return release(); }

HRESULT CLVTDataSource::queryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_ILVTDataSource)) {
        // Counted before the pointer is handed out, as COM asks; the caller owes a matching
        // Release().
        AddRef();
        *out = static_cast<ILVTDataSource*>(this);
        return S_OK;
    }
    // Other interface ids, and a null out, are left to the base class.
    return GInterfaceObject::queryInterface(iid, out);
}

QString CLVTDataSource::name() { return m_name; }
void CLVTDataSource::setName(const QString& name) { m_name = name; }

ILVTRecord* CLVTDataSource::record(int index)
{
    CLVTRecord* r = m_records.at(index);
    return r ? static_cast<ILVTRecord*>(r) : nullptr;
}

int CLVTDataSource::recordCount() { return m_records.count(); }

ILVTFieldSchema* CLVTDataSource::fieldSchema(int index)
{
    CLVTFieldSchema* f = m_fieldSchemas.at(index);
    return f ? static_cast<ILVTFieldData*>(f) : nullptr;
}

CLVTFieldSchema* CLVTDataSource::findField(const QString& name) const
{
    const int n = m_fieldSchemas.count();
    for (int i = 0; i < n; ++i) {
        CLVTFieldSchema* f = m_fieldSchemas.at(i);
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    // Captions are tried only after every name has failed: "total" finds a field named "Total"
    // even when an earlier one has that caption.
    for (int i = 0; i < n; ++i) {
        CLVTFieldSchema* f = m_fieldSchemas.at(i);
        if (f->caption().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    return nullptr;
}

ILVTFieldSchema* CLVTDataSource::findFieldSchema(const QString& name)
{
    CLVTFieldSchema* f = findField(name);
    return f ? static_cast<ILVTFieldData*>(f) : nullptr;
}

int CLVTDataSource::fieldSchemaCount() { return m_fieldSchemas.count(); }

ILVTFieldSchema* CLVTDataSource::keyFieldSchema()
{
    for (int i = 0; i < m_fieldSchemas.count(); ++i) {
        // Kind 0 marks the key field; with several, the first in the list wins.
        if (m_fieldSchemas.at(i)->fieldKind() == 0)
            return static_cast<ILVTFieldData*>(m_fieldSchemas.at(i));
    }
    return nullptr;
}

ILVTFieldSchema* CLVTDataSource::parentFieldSchema()
{
    for (int i = 0; i < m_fieldSchemas.count(); ++i) {
        // A parent field is one whose reference table is this data source itself, compared without
        // case, so rows can refer to rows of the same table.
        if (m_fieldSchemas.at(i)->referenceTableName().compare(m_name, Qt::CaseInsensitive) == 0)
            return static_cast<ILVTFieldData*>(m_fieldSchemas.at(i));
    }
    return nullptr;
}

QString CLVTDataSource::caption() { return m_caption; }
void CLVTDataSource::setCaption(const QString& caption) { m_caption = caption; }
QString CLVTDataSource::description() { return m_description; }
void CLVTDataSource::setDescription(const QString& description) { m_description = description; }
