#ifndef LVT_CLVTTABLE_H
#define LVT_CLVTTABLE_H

#include <QStringList>

#include "GInterfaceObjectList.h"
#include "lvtengine/LVTComPtr.h"
#include "lvtengine/LVTStoreIntf.h"

class CLVTDataSource;
class CLVTDataWithRecord;
class CLVTGroup;

// One data source in a data store, with the groups and the current record that
// a report run hangs on it.
class CLVTTable : public GInterfaceObject, public ILVTTable, public ILVTQueryIndexLevelEvent
{
public:
    CLVTTable();
    ~CLVTTable() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    ILVTGroup* group() override;
    ILVTGroup* currentGroup() override;
    ILVTDataWithRecord* dataWithRecord() override;
    ILVTDataSource* dataSource() override;
    QString name() override;
    int recordCount() override;
    ILVTRecord* record(int index) override;
    ILVTGroup* rootGroup() override;
    // The setters keep the implementing object, null for another implementation.
    void setGroup(ILVTGroup* group) override;
    void setDataWithRecord(ILVTDataWithRecord* data) override;
    void setDataSource(ILVTDataSource* source) override;
    void setName(const QString& name) override;
    void setRootGroup(ILVTGroup* group) override;
    QString caption() override;
    void setCaption(const QString& caption) override;

    int queryIndexLevel(const QString& fieldName) override;

    void setGroup(CLVTGroup* group);
    void setDataWithRecord(CLVTDataWithRecord* data);
    // No reference added; created on first use.
    CLVTGroup* rootGroupObject();
    CLVTGroup* currentOrRootGroup();
    CLVTGroup* groupObject() const { return m_group.get(); }
    CLVTDataWithRecord* dataWithRecordObject() const { return m_dataWithRecord.get(); }
    CLVTDataSource* dataSourceObject() const { return m_dataSource.get(); }

    // The groups made over this table; the list holds their references.
    GInterfaceObjectList& groups() { return m_groups; }
    // Empties the groups and drops the current group and record.
    void reset();

    const QStringList& indexFields() const { return m_indexFields; }
    void addIndexField(const QString& name) { m_indexFields.append(name); }

private:
    QString m_name;
    QString m_caption;
    // Declared in the reverse of the order they go: the current record first,
    // then the groups, the source last.
    LVTComPtr<CLVTDataSource> m_dataSource;
    GInterfaceObjectList m_groups;
    LVTComPtr<CLVTGroup> m_group;
    LVTComPtr<CLVTGroup> m_rootGroup;
    LVTComPtr<CLVTDataWithRecord> m_dataWithRecord;
    QStringList m_indexFields;
};

#endif
