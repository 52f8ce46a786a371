#ifndef LVT_CLVTDATAWITHRECORD_H
#define LVT_CLVTDATAWITHRECORD_H

#include "CLVTValueForwarder.h"
#include "GInterfaceObject.h"
#include "lvtengine/LVTStoreIntf.h"

class CLVTRecord;
class CLVTTable;

// One record of one table bound to one named column: a snapshot of that
// column's value, live access to the record's other columns, and the record's
// place in the last tree order (sequence, level, parent).
class CLVTDataWithRecord : public GInterfaceObject,
                           public CLVTValueForwarder,
                           public ILVTDataWithRecord,
                           public ILVTFunGetDataType
{
public:
    // A column the data source does not know gives data type 1 and a null value.
    CLVTDataWithRecord(CLVTTable* table, CLVTRecord* record, const QString& fieldName);
    ~CLVTDataWithRecord() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    // ILVTDataWithRecord
    QString asString(ILVTFieldSchema* field) override;
    double asFloat(ILVTFieldSchema* field) override;
    int asInteger(ILVTFieldSchema* field) override;
    bool asBoolean(ILVTFieldSchema* field) override;
    QVariant asVariant(ILVTFieldSchema* field) override;
    bool isNull(ILVTFieldSchema* field) override;
    int level() override;
    void setLevel(int level) override;
    int dataType() override;
    ILVTRecord* record() override;
    ILVTTable* table() override;
    ILVTValueObject* value() override;
    void setDataType(int dataType) override;
    void setNull(ILVTFieldSchema* field, bool value) override;
    void writeToIStream(ILVTFieldSchema* field, IStream* stream) override;

    // ILVTFunGetDataType and the value face
    int getDataType() override;
    CLVTValueObject* valueObject() const override { return m_value; }
    int valueDataType() override { return m_dataType; }

    using CLVTValueForwarder::asBoolean;
    using CLVTValueForwarder::asFloat;
    using CLVTValueForwarder::asInteger;
    using CLVTValueForwarder::asString;
    using CLVTValueForwarder::asVariant;
    using CLVTValueForwarder::isNull;
    using CLVTValueForwarder::setNull;

    // The same record in the same tree place, over a value of its own: a
    // calculation on an item writes there and leaves the item as others read it.
    // fieldName binds another column; empty keeps this one's type with a null
    // value (a setter leaves it null until setNull(false)). Made with one
    // reference for the caller.
    CLVTDataWithRecord* twin(const QString& fieldName = QString()) const;

    CLVTRecord* recordObject() const { return m_record; }
    CLVTTable* tableObject() const { return m_table; }
    int sequence() const { return m_sequence; }
    void setSequence(int sequence) { m_sequence = sequence; }
    // The parent record's object in the last tree order; not counted.
    CLVTDataWithRecord* parent() const { return m_parent; }
    void setParent(CLVTDataWithRecord* parent) { m_parent = parent; }

protected:
    CLVTDataWithRecord(CLVTTable* table, int dataType);

private:
    int m_sequence = -1;
    int m_level = -1;
    int m_dataType = 1;
    CLVTRecord* m_record = nullptr;
    CLVTTable* m_table;
    CLVTValueObject* m_value;
    CLVTDataWithRecord* m_parent = nullptr;
};

// Stands in when no record matches: no record, a null value.
class CLVTNullDataWithRecord : public CLVTDataWithRecord
{
public:
    CLVTNullDataWithRecord(CLVTTable* table, int dataType);

    QString asString(ILVTFieldSchema* field) override;
    double asFloat(ILVTFieldSchema* field) override;
    int asInteger(ILVTFieldSchema* field) override;
    bool asBoolean(ILVTFieldSchema* field) override;
    QVariant asVariant(ILVTFieldSchema* field) override;

    using CLVTDataWithRecord::asBoolean;
    using CLVTDataWithRecord::asFloat;
    using CLVTDataWithRecord::asInteger;
    using CLVTDataWithRecord::asString;
    using CLVTDataWithRecord::asVariant;
};

#endif
