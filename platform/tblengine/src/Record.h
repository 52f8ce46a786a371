#ifndef TBLENGINE_RECORD_H
#define TBLENGINE_RECORD_H

#include <QHash>
#include <QVector>

#include "RecordValues.h"
#include "RefCounted.h"

namespace tblengine {

class Table;
class Record;
class FieldSchema;

// One field of one record. Made once and kept by its record; its references
// count on the record.
class Field final : public ITBLField
{
public:
    Field(Record* record, int index) : m_rec(record), m_index(index) {}

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    QString fieldName() override;
    QString aliasName() override;
    ITBLFieldSchema* fieldSchema() override;
    ITBLRecord* record() override;
    int32_t kind() override;
    int32_t dataType() override;
    int32_t storageKind() override;
    bool isTableField() override;
    bool isNull() override;
    bool dataIsNull() override;
    bool isInvalid() override;
    bool isReadonly() override;
    int32_t extStatus() override;

    QString asString() override;
    double asFloat() override;
    int32_t asInteger() override;
    qint64 asInt64() override;
    quint64 asUInt64() override;
    bool asBoolean() override;
    double asDateTime() override;
    GUID asGUID() override;
    QVariant asVariant() override;
    void setAsString(const QString& value) override;
    void setAsFloat(double value) override;
    void setAsInteger(int32_t value) override;
    void setAsInt64(qint64 value) override;
    void setAsUInt64(quint64 value) override;
    void setAsBoolean(bool value) override;
    void setAsDateTime(double value) override;
    void setAsGUID(GUID value) override;
    void setAsVariant(const QVariant& value) override;
    void setNull(bool on) override;

    QString displayText() override;
    void setDisplayText(const QString& text) override;
    ITBLExprEvaluator* evaluator() override;
    ITBLFieldEvaluator* evaluatorInfo() override;
    ITBLExtPropDefs* valueList() override;
    void setFlag(int32_t flag) override;
    ITBLTable* nestedTable() override;
    int32_t fieldIndex() override { return m_index; }

    void setIndex(int index) { m_index = index; }

private:
    Record* m_rec;
    int m_index;
};

// Status bit kept by the engine: the last conversion of the field failed.
constexpr int32_t StatusInvalid = 0x40000000;

class Record final : public RefCounted<ITBLRecord>
{
public:
    Record(Table* table, int id, int fieldCount);
    ~Record() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;

    ITBLTable* table() override;
    int32_t index() override;
    int32_t id() override { return m_id; }
    bool isDeleted() override { return m_deleted; }
    int32_t fieldCount() override { return m_values.size(); }
    ITBLField* field(int32_t index) override;
    ITBLField* fieldByName(const QString& name) override;

    QString asString(const QString& name) override { return asStringAt(fieldIndex(name)); }
    int32_t asInteger(const QString& name) override { return asIntegerAt(fieldIndex(name)); }
    qint64 asInt64(const QString& name) override { return asInt64At(fieldIndex(name)); }
    quint64 asUInt64(const QString& name) override { return asUInt64At(fieldIndex(name)); }
    double asFloat(const QString& name) override { return asFloatAt(fieldIndex(name)); }
    double asDateTime(const QString& name) override { return asDateTimeAt(fieldIndex(name)); }
    GUID asGUID(const QString& name) override { return asGUIDAt(fieldIndex(name)); }
    bool asBoolean(const QString& name) override { return asBooleanAt(fieldIndex(name)); }
    QVariant asVariant(const QString& name) override { return asVariantAt(fieldIndex(name)); }
    bool isNull(const QString& name) override { return isNullAt(fieldIndex(name)); }
    void setAsString(const QString& name, const QString& value) override;
    void setAsInteger(const QString& name, int32_t value) override;
    void setAsInt64(const QString& name, qint64 value) override;
    void setAsUInt64(const QString& name, quint64 value) override;
    void setAsFloat(const QString& name, double value) override;
    void setAsDateTime(const QString& name, double value) override;
    void setAsGUID(const QString& name, GUID value) override;
    void setAsBoolean(const QString& name, bool value) override;
    void setAsVariant(const QString& name, const QVariant& value) override;
    void setNull(const QString& name, bool on) override;

    QString asStringAt(int32_t index) override;
    int32_t asIntegerAt(int32_t index) override;
    qint64 asInt64At(int32_t index) override;
    quint64 asUInt64At(int32_t index) override;
    double asFloatAt(int32_t index) override;
    double asDateTimeAt(int32_t index) override;
    GUID asGUIDAt(int32_t index) override;
    bool asBooleanAt(int32_t index) override;
    QVariant asVariantAt(int32_t index) override;
    bool isNullAt(int32_t index) override;
    bool isTableFieldAt(int32_t index) override;
    void setAsFloatAt(int32_t index, double value) override;
    void setFieldFlagAt(int32_t index, int32_t flag) override;
    bool isOfTable(ITBLTable* table) override;

    void setFieldFlag(const QString& name, int32_t flag) override;
    int32_t tag() override { return m_tag; }
    void setTag(int32_t tag) override;
    ITBLField* referenceField(const QString& name) override;
    ITBLRecord* referencedRecord(int32_t fieldIndex) override;
    IXPRData* evaluate(const QString& expression) override;
    ITBLExprEvaluator* createEvaluator(const QString& expression) override;
    ITBLView* createDetailView(const QString& relation, const QString& filter, int32_t flags) override;
    IUnknown* linkObject() override { return addRef(identity()); }
    void assign(ITBLRecord* source) override;

    // Engine side
    Table* tableImpl() const;
    int fieldIndex(const QString& name) const;
    FieldSchema* schemaAt(int index) const;
    int dataTypeAt(int index) const;
    void checkIndex(int index) const;
    const QVariant& value(int index) const { return m_values.at(index); }
    // Every field's value, nulls included.
    QVector<QVariant> values() const { return m_values.toVector(); }
    const RecordValues& storedValues() const { return m_values; }
    // Orders the records of a table as the table does.
    quint64 orderKey() const { return m_order; }
    int32_t status(int index) const { return index < m_status.size() ? m_status.at(index) : 0; }
    void setStatusBits(int index, int32_t bits);
    void clearStatusBits(int index, int32_t bits);
    Field* fieldObject(int index);
    Table* nestedTableAt(int index);
    Table* nestedIfMade(int index) const { return m_nested.value(index); }
    // Schema edits keep values and field objects in step with the field list.
    void insertSlot(int index);
    void removeSlot(int index);
    void moveSlot(int from, int to);
    // Writes a value already in stored form through the table's change path.
    void write(int index, const QVariant& stored);
    // Raw writes past the change path; the table hears of them so its columns stay true.
    void setRawValue(int index, const QVariant& stored);
    void setValues(QVector<QVariant> values);
    void setValues(RecordValues&& values);

private:
    friend class Table;
    friend class ColumnStore;
    void valuesReplaced();
    Table* m_table;
    RecordValues m_values;
    QVector<int32_t> m_status;
    // The field objects made, each knowing its field; removed fields' ones
    // (index -1) stay answerable until the record goes.
    QVector<Field*> m_fields;
    QHash<int, Table*> m_nested;
    int m_id;
    int m_tag = 0;
    // Increases along the table's records: positions are found by halving, and
    // an insert, delete or move renumbers nothing.
    quint64 m_order = 0;
    // The last position found, tried first.
    int m_pos = -1;
    // Where the table's column store keeps this record's numbers; -1 outside it.
    int m_slot = -1;
    bool m_attached = false;
    bool m_deleted = false;
};

// The record at index of an ordered list, with a reference for the caller, and
// its row object; null outside the list. Tables and views answer through these.
ITBLRecord* listedRecord(const QVector<Record*>& records, int index);
IUnknown* listedRowObject(const QVector<Record*>& records, int index);

} // namespace tblengine

#endif
