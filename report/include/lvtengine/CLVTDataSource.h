/*
 * Base for a table given to the report engine: it keeps the rows, the columns and the descriptive
 * texts, and offers them through the ILVTDataSource interface. The program fills the lists through
 * the concrete accessors, and the engine reads through the interface.
 */
#ifndef LVT_CLVTDATASOURCE_H
#define LVT_CLVTDATASOURCE_H

#include "lvtengine/CLVTFieldSchema.h"
#include "lvtengine/CLVTRecord.h"

// One table handed to the engine. The subclass fills both owning lists; the
// engine only reads them.
class LVT_EXPORT CLVTDataSource : public GInterfaceObject, public ILVTDataSource
{
public:
    CLVTDataSource();
    ~CLVTDataSource() override;

    // Declared again because the implementation in GInterfaceObject does not fill the IUnknown
    // slots of the second base.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    QString name() override;
    void setName(const QString& name) override;
    // The index is not checked.
    ILVTRecord* record(int index) override;
    int recordCount() override;
    ILVTFieldSchema* fieldSchema(int index) override;
    // By name, else by caption, ignoring case.
    ILVTFieldSchema* findFieldSchema(const QString& name) override;
    int fieldSchemaCount() override;
    ILVTFieldSchema* keyFieldSchema() override;
    ILVTFieldSchema* parentFieldSchema() override;
    QString caption() override;
    void setCaption(const QString& caption) override;
    QString description() override;
    void setDescription(const QString& description) override;

    // These return the live lists, so a change made through them changes the table itself.
    GObjectList<CLVTRecord>& records() { return m_records; }
    GObjectList<CLVTFieldSchema>& fieldSchemas() { return m_fieldSchemas; }
    CLVTFieldSchema* findField(const QString& name) const;

private:
    // Members are destroyed in reverse order: unless the lists are emptied earlier, the columns go
    // before the records, so a record's destructor must not use its columns.
    GObjectList<CLVTRecord> m_records;
    GObjectList<CLVTFieldSchema> m_fieldSchemas;
    QString m_name;
    QString m_caption;
    QString m_description;
};

#endif
