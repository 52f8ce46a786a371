#ifndef TBLENGINE_TABLE_H
#define TBLENGINE_TABLE_H

#include <QHash>
#include <limits>
#include <QSet>
#include <QVector>

#include "RecordIds.h"
#include "RefCounted.h"

namespace tblengine {

class Model;
class Database;
class Record;
class TableSchema;
class FieldSchema;
class View;
class ObserverList;
class KeyIndexList;
class ColumnStore;
class RecordValues;
struct SortKey;

class Table final : public RefCounted<ITBLTable, ITBLRecordList, ITBLList>
{
public:
    Table(Model* model, int kind);
    ~Table() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;

    // ITBLView
    int32_t recordCount() override { return m_records.size(); }
    ITBLRecord* record(int32_t index) override;
    IUnknown* rowObject(int32_t index) override;
    void sort(const QString& sortText) override;
    ITBLView* createSubView(const QString& filter, IUnknown* owner) override { return createView(filter, owner); }
    ITBLTable* table() override { return addRef(static_cast<ITBLTable*>(this)); }
    QString filterText() override { return QString(); }
    void setFilter(const QString& filter) override;
    ITBLViewObserverList* observerList() override;

    // ITBLRecordList
    void add(ITBLRecord* record) override { append(record); }
    int32_t indexOf(const QVariant& value, int32_t from) override;
    int32_t count() override { return m_records.size(); }

    // ITBLList
    IUnknown* item(int32_t index) override;

    // ITBLTable
    ITBLRecord* newRecord() override;
    ITBLRecord* newRecordWithValue(const QString& fieldName, const QVariant& value) override;
    void insertRecord(int32_t index, ITBLRecord* record) override;
    void append(ITBLRecord* record) override;
    void deleteRecord(ITBLRecord* record) override;
    void deleteRecords(const QVector<ITBLRecord*>& records) override;
    void insertRecords(int32_t index, const QVector<ITBLRecord*>& records) override;
    void moveRecord(int32_t from, int32_t to) override;
    void clear() override;
    ITBLRecord* locateValue(const QString& fieldName, const QVariant& value) override;
    ITBLRecord* locateValueAt(int32_t index, const QVariant& value) override;
    void sortByField(const QString& fieldName) override;
    ITBLRecord* recordByID(int32_t id) override;
    ITBLView* createView(const QString& filter, IUnknown* owner) override;
    void assign(ITBLTable* source) override;
    void copyRecords(ITBLTable* source) override;
    ITBLExprEvaluator* createEvaluator(const QString& expression) override;
    ITBLNamedItem* namedItem(const QString& name) override;
    ITBLTableSchema* tableSchema() override;
    int32_t tableKind() override { return m_kind; }
    IUnknown* ownerObject() override { return addRef(identity()); }
    int32_t state() override;
    ITBLModel* model() override;
    bool isOfModel(ITBLModel* model) override;
    ITBLDatabase* database() override;
    QString name() override { return m_name; }
    // The name without a copy, for look-ups by name.
    const QString& nameRef() const { return m_name; }
    QString alias() override { return m_alias.isEmpty() ? m_name : m_alias; }
    QString caption() override { return m_caption; }
    QVariant nextID() override { return QVariant(m_nextId); }
    ITBLKeyIndexList* keyIndexes() override;
    ITBLFieldPath* fieldPath(const QString& name) override;
    IXPREngine* expressionEngine() override;
    void setName(const QString& name) override;
    void setAlias(const QString& alias) override;
    void setCaption(const QString& caption) override { m_caption = caption; }
    void setNextID(int32_t nextID) override;

    // Engine side
    Model* modelImpl() const { return m_model; }
    void detachModel() { m_model = nullptr; }
    Database* databaseImpl() const { return m_database; }
    void setDatabase(Database* db) { m_database = db; }
    TableSchema* schema() const { return m_schema; }
    const QVector<Record*>& records() const { return m_records; }
    Record* recordAt(int index) const { return m_records.at(index); }
    Record* byId(int id) const { return m_byId.value(id); }
    // The record's table position, found by its order key; it must be in the table.
    int positionOf(const Record* r);
    // The same without noting it in the record; -1 for a record not in the table.
    int knownPosition(const Record* r) const;
    QString storedAlias() const { return m_alias; }
    quint64 version() const { return m_version; }
    // Counts the changes other than field writes: which records, their order, the fields.
    quint64 shapeVersion() const { return m_shapeVersion; }
    void setKind(int kind) { m_kind = kind; }
    // The table a reference text ("alias" or "database.alias") names, seen from here.
    Table* resolveTable(const QString& ref) const;
    // The records whose reference field holds the stored key, in table order,
    // through the field's key index; null when the field has none.
    const QVector<Record*>* indexedRecords(int field, const QVariant& key);
    // Puts the records (the table's own, each once) in this order.
    void applyOrder(const QVector<Record*>& order);
    // Removes the records of this table, each once, with one pass over the
    // records, columns and views (see ITBLTable::deleteRecords).
    void removeRecords(const QVector<Record*>& records);
    // Puts records made for this table (free ids, none attached) at positions
    // they hold afterwards, given ascending, with one pass: the undo of a removal.
    void restoreRecords(const QVector<QPair<int, Record*>>& placed);
    // Makes the single record of a kind-1 table when it has none.
    void ensureSingleRecord();

    // Change path of field values; the record belongs to this table.
    void writeValue(Record* r, int index, const QVariant& stored);
    void forgetRecord(Record* r) { m_loose.remove(r); }
    // A record's values were replaced past writeValue: the columns catch up on next use.
    void valuesReplaced(const Record* r);
    // The numeric columns of the records, for scans over the whole table.
    ColumnStore* columns() const { return m_columns; }
    void tagChanged(Record* r);

    // Views register here in creation order.
    void addView(View* v) { m_views.append(v); }
    void removeView(View* v) { m_views.removeOne(v); }
    void collectObservers(QVector<ObserverList*>& lists) const;

    // Schema edits: records follow the field list, views are told.
    void fieldInserted(int index);
    void fieldRemoved(int index);
    void fieldMoved(int from, int to);
    void fieldTypeChanged(int index, int oldDataType);
    void schemaReplaced(const QVector<int>& sourceOfField, const QVector<int>& oldTypes);
    void notifySchemaChanged();

    // Loading and copying: records made with their ids and values, no notifications.
    Record* appendLoaded(int id, RecordValues&& values);
    // Room for that many records in all before a load appends them.
    void reserveLoaded(int count) { if (count > m_records.capacity()) m_records.reserve(count); }
    void setNextIdRaw(int next) { m_nextId = next; }
    int nextIdRaw() const { return m_nextId; }
    // The next identifier comes after id (and stays at the largest one).
    void followId(int id)
    {
        if (id >= m_nextId)
            m_nextId = id < std::numeric_limits<int>::max() ? id + 1 : id;
    }
    void copyContentFrom(Table* source);
    void resetViews();

private:
    // Keys of appended records lie this far apart, so that many inserts between two
    // records find room before keys around them are spread again.
    static constexpr quint64 KeyGap = quint64(1) << 32;
    static constexpr quint64 KeyMax = ~quint64(0);

    Record* attachCheck(ITBLRecord* record);
    // The first record holding value in the field at index.
    ITBLRecord* locateAt(int index, const QVariant& value);
    void attach(Record* r, int pos);
    void detachRecord(Record* r);
    // Where views held the records a removal takes out, or hold those an
    // insertion put in, for their observers.
    struct ViewPositions {
        View* view;
        QVector<int> positions;
        // A removal's records, one for each position.
        QVector<Record*> records;
    };
    // The views' part of an insertion: one record alone, many in one pass per view.
    static QVector<ViewPositions> inViews(const HeldRefs<View>& views, const QVector<Record*>& records);
    // The views' part of a removal, before the table's arrays change.
    static QVector<ViewPositions> outOfViews(const HeldRefs<View>& views, const QVector<Record*>& records);
    // What a record removed from the arrays goes through, one or many alike:
    // its id, flags, key indexes, change record and every observer, told front
    // to back, each at the position it had then (positions: before the removal,
    // ascending).
    void forgetRemoved(const QVector<Record*>& gone, const QVector<int>& positions,
                       const QVector<ViewPositions>& views);
    // What a record put in the arrays goes through, one or many alike: its id,
    // flags, key indexes, change record, the views and every observer, told
    // front to back at the positions (ascending) they hold now.
    void adoptInserted(const QVector<Record*>& added, const QVector<int>& positions);
    void dropAllRecords();
    // Gives the record at pos an order key between its neighbours' keys.
    void placeKey(int pos);
    void renumberKeys();
    void bumpVersions() { ++m_version; ++m_shapeVersion; }
    void bumpVersionsFor(const QVector<Record*>& records, void (KeyIndexList::*note)(Record*, quint64));
    void reorder(const QVector<SortKey>& keys);

    Model* m_model;
    Database* m_database = nullptr;
    int m_kind;
    QString m_name;
    QString m_alias;
    QString m_caption;
    int m_nextId = 1;
    TableSchema* m_schema;
    QVector<Record*> m_records;
    RecordIds m_byId;
    QSet<Record*> m_loose;
    QVector<View*> m_views;
    ObserverList* m_observers;
    KeyIndexList* m_keyIndexes = nullptr;
    ColumnStore* m_columns;
    quint64 m_version = 0;
    quint64 m_shapeVersion = 0;
};

// Opens the model's update bracket for a compound change; closes it on every way out.
class UpdateBracket
{
public:
    explicit UpdateBracket(Model* model);
    ~UpdateBracket() noexcept(false);
private:
    Model* m_model;
    int m_uncaught;
};

} // namespace tblengine

#endif
