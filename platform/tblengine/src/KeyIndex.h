#ifndef TBLENGINE_KEYINDEX_H
#define TBLENGINE_KEYINDEX_H

#include <QHash>
#include <QVector>

#include "RefCounted.h"

namespace tblengine {

class Table;
class Record;
class FieldSchema;

// Records by the value of one reference field, in table order. Follows
// inserts, deletes, moves and writes of its field in place where that is cheap;
// rebuilt on first use after anything else (sorts, loading, field edits).
class KeyIndex final : public RefCounted<ITBLKeyIndex>
{
public:
    KeyIndex(Table* table, int field);
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ITBLRecordList* recordsWithKey(const QVariant& value) override;
    ITBLRecord* referencedRecord(const QVariant& value) override;
    ITBLFieldSchema* fieldSchema() override;

    void detach() { m_table = nullptr; }
    int field() const { return m_field; }
    // The records holding a value already in the field's stored form, in table order.
    const QVector<Record*>* find(const QVariant& stored);
    void setField(int f) { m_field = f; m_builtFor = Stale; }
    // Each follows a change when the index was current just before it (at shape
    // version before); otherwise it waits for the rebuild.
    void followInserted(Record* r, quint64 before);
    void followRemoved(Record* r, quint64 before);
    void followMoved(Record* r, quint64 before);
    void followWritten(Record* r, const QVariant& old);

private:
    void refresh();
    bool textKeyed() const;
    QVector<Record*>* listFor(const QVariant& stored, bool make);
    bool place(Record* r);
    bool take(Record* r, const QVariant& stored);
    static constexpr quint64 Stale = ~quint64(0);
    Table* m_table;
    int m_field;
    quint64 m_builtFor = Stale;
    QHash<qint64, QVector<Record*>> m_byKey;
    QHash<QString, QVector<Record*>> m_byText;
    QVector<Record*> m_null;
};

class KeyIndexList final : public RefCounted<ITBLKeyIndexList>
{
public:
    explicit KeyIndexList(Table* table) : m_table(table) {}
    ~KeyIndexList() override;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    int32_t indexOf(const QString& fieldName) override;
    ITBLKeyIndex* at(int32_t index) override;
    int32_t count() override;
    void detach();
    KeyIndex* forField(int field);
    // Changes of the table, passed on to the indexes (see KeyIndex::follow*).
    void recordInserted(Record* r, quint64 before);
    void recordRemoved(Record* r, quint64 before);
    void recordMoved(Record* r, quint64 before);
    void fieldWritten(Record* r, int field, const QVariant& old);

private:
    void sync();
    Table* m_table;
    QVector<KeyIndex*> m_indexes;
};

class FieldPath final : public RefCounted<ITBLFieldPath>
{
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ~FieldPath() override;
    int32_t stepCount() override { return m_steps.size(); }
    ITBLFieldSchema* step(int32_t index) override;
    int32_t finalFieldIndex() override { return m_final; }
    ITBLTableSchema* finalTableSchema() override;

    QVector<FieldSchema*> m_steps;
    int m_final = -1;
    Table* m_finalTable = nullptr;
};

class NamedItem final : public RefCounted<ITBLNamedItem>
{
public:
    ~NamedItem() override;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ITBLTableSchema* tableSchema() override;
    int32_t fieldIndex() override { return m_field; }
    uint8_t dataType() override { return m_type; }
    int32_t dependencyCount() override { return m_deps.size(); }
    IUnknown* dependency(int32_t index) override;
    QString name() override { return m_name; }

    Table* m_table = nullptr;
    int m_field = -1;
    uint8_t m_type = 0;
    QString m_name;
    QVector<IUnknown*> m_deps;
};

// A dotted name followed from a table; null when the name is no path.
FieldPath* makeFieldPath(Table* table, const QString& name);
// What a variable name denotes from the table; null when it denotes nothing.
NamedItem* makeNamedItem(Table* table, const QString& name);

} // namespace tblengine

#endif
