#ifndef LVT_CLVTGROUP_H
#define LVT_CLVTGROUP_H

#include <QVector>

#include "CLVTValueForwarder.h"
#include "GInterfaceObject.h"
#include "lvtengine/LVTStoreIntf.h"

class CLVTGroupIndexFiles;
class CLVTRecord;
class CLVTTable;

// An ordered set of records of one table with its key value. It never owns
// its records; the table is not counted.
class CLVTGroup : public GInterfaceObject, public CLVTValueForwarder, public ILVTGroup, public ILVTFunGetDataType
{
public:
    CLVTGroup(CLVTTable* table, int dataType);
    ~CLVTGroup() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    // ILVTGroup
    ILVTGroup* intersect(ILVTGroup* other) override;
    int dataType() override;
    int recordCount() override;
    ILVTRecord* record(int index) override;
    ILVTTable* table() override;
    ILVTValueObject* value() override;
    int indexOf(ILVTRecord* record) override;
    void addRecord(ILVTRecord* record) override;
    void setDataType(int dataType) override;
    void buildIndexes() override;
    int level() override;
    void setLevel(int level) override;

    // ILVTFunGetDataType and the value face
    int getDataType() override;
    CLVTValueObject* valueObject() const override { return m_value; }
    int valueDataType() override { return m_dataType; }

    // The object's own access.
    virtual int indexOfRecord(CLVTRecord* record) const;
    void appendRecord(CLVTRecord* record) { m_records.append(record); }
    const QVector<CLVTRecord*>& records() const { return m_records; }
    CLVTRecord* recordAt(int index) const;
    CLVTTable* tableObject() const { return m_table; }
    CLVTGroupIndexFiles* indexFiles() const { return m_indexFiles; }

protected:
    QVector<CLVTRecord*> m_records;

private:
    CLVTTable* m_table;
    int m_dataType;
    CLVTValueObject* m_value;
    CLVTGroupIndexFiles* m_indexFiles;
    int m_level = -1;
};

// Every record of its table in data-source order.
class CLVTRootGroup : public CLVTGroup
{
public:
    explicit CLVTRootGroup(CLVTTable* table);
};

// The empty group of a table: no records whatever is added, a null value.
class CLVTNullGroup : public CLVTGroup
{
public:
    CLVTNullGroup(CLVTTable* table, int dataType);

    int recordCount() override;
    int indexOfRecord(CLVTRecord* record) const override;
};

#endif
