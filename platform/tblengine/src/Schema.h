/*
 * Holds the description of a table: an ordered vector of field schemas plus table-level definition
 * lists, where a field may in turn own a nested table schema. Calls from outside come through the
 * interface overrides, whose inline getters pass shared objects through addRef, while the
 * engine-side accessors return the stored pointers as they are. Fields point back to their schema
 * and a schema to its table and owner field, and detach() exists to cut such links. Name lookups
 * and the derived-field list are cached against the schema's change stamp, so a change to the
 * fields has to move that stamp before the caches are used again.
 */
#ifndef TBLENGINE_SCHEMA_H
#define TBLENGINE_SCHEMA_H

#include <QHash>
#include <QJsonObject>
#include <QVector>

#include <mutex>

#include "ExtProps.h"
#include "RefCounted.h"

namespace tblengine {

class Table;
class TableSchema;

// Bumped by every schema change that can alter what an expression's names
// denote: field names, types, order, reference targets, formula texts. Parsed
// trees are used only while it is unchanged.
quint64 schemaStamp();

// Every stored property of a field schema except its lists.
struct FieldProps {
    QString name;
    QString displayName;
    QString description;
    int fieldType = 2;
    int dataType = 0;
    int flags = 0;
    bool reportFlag = false;
    int exprKind = 0;
    // Seven slots, so valid indexes into the array run from 0 to 6.
    QString exprText[7];
    bool required = false;
    bool readOnly = false;
    bool hidden = false;
    QString defaultValueText;
    QString displayFormat;
    QString validationExpr;
    QString validationMessage;
    QString derivedText;
    QJsonObject extra;

    // Written out rather than defaulted: a property added to the struct counts as a difference
    // only once the definition compares it too.
    bool operator==(const FieldProps& o) const;
};

// One object plays all five roles. events() and eventList() return this same object under another
// interface, so a reference taken through either keeps the whole field alive, and count() and
// item() speak of its handlers.
class FieldSchema : public RefCounted<ITBLFieldSchema, ITBLFieldEvaluator, ITBLTypedFieldSchema, ITBLEvents, ITBLList>
{
public:
    FieldSchema(TableSchema* owner, int fieldType);
    ~FieldSchema() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;

    // ITBLFieldSchema
    void assign(ITBLFieldSchema* source) override;
    QString fieldName() override { return m_p.name; }
    void setFieldName(const QString& name) override;
    QString displayName() override { return m_p.displayName; }
    // Stored without touch(), as a display name is not among the things schemaStamp() follows;
    // setFieldName() is kept out of line instead.
    void setDisplayName(const QString& name) override { m_p.displayName = name; }
    QString description() override { return m_p.description; }
    void setDescription(const QString& text) override { m_p.description = text; }
    int32_t fieldType() override { return m_p.fieldType; }
    int32_t dataType() override { return m_p.dataType; }
    void setDataType(int32_t dataType) override;
    int32_t fieldKind() override;
    int32_t flags() override { return m_p.flags; }
    void setFlags(int32_t flags) override { m_p.flags = flags; }
    bool reportFlag() override { return m_p.reportFlag; }
    void setReportFlag(bool on) override { m_p.reportFlag = on; }
    int32_t fieldPosition() override;
    int32_t expressionKind() override { return m_p.exprKind; }
    void setExpressionKind(int32_t kind) override;
    QString expressionText(int32_t n) override;
    void setExpressionText(int32_t n, const QString& text) override;
    ITBLExtPropDefs* extPropDefs() override { return addRef(m_ext); }
    // The cast picks one of several base interfaces, whose pointers into the object may differ.
    ITBLEvents* events() override { return addRef(static_cast<ITBLEvents*>(this)); }
    ITBLTableSchema* tableSchema() override;
    bool isRequired() override { return m_p.required; }
    void setRequired(bool on) override { m_p.required = on; }
    bool isReadOnly() override { return m_p.readOnly; }
    void setReadOnly(bool on) override { m_p.readOnly = on; }
    QString defaultValueText() override { return m_p.defaultValueText; }
    void setDefaultValueText(const QString& text) override { m_p.defaultValueText = text; }
    bool isHidden() override { return m_p.hidden; }
    void setHidden(bool on) override { m_p.hidden = on; }
    QString displayFormat() override { return m_p.displayFormat; }
    void setDisplayFormat(const QString& text) override { m_p.displayFormat = text; }
    QString validationExpr() override { return m_p.validationExpr; }
    void setValidationExpr(const QString& text) override { m_p.validationExpr = text; }
    QString validationMessage() override { return m_p.validationMessage; }
    void setValidationMessage(const QString& text) override { m_p.validationMessage = text; }
    // A single entry in this list is enough for isLookupField() to return true, whatever the
    // expression kind.
    ITBLExtPropDefs* valueList() override { return addRef(m_values); }
    ITBLTableSchema* nestedTableSchema() override;

    // ITBLFieldEvaluator
    bool isLookupField() override { return m_p.exprKind == tbl::ExprMasterLookup || m_values->count() > 0; }
    // Follows the required flag alone; read-only and hidden play no part.
    bool blocksClear() override { return m_p.required; }

    // ITBLTypedFieldSchema
    void assign(ITBLTypedFieldSchema* source) override;
    QString derivedText() override { return m_p.derivedText; }
    void setDerivedText(const QString& text) override;
    QString referencedTableName() override;

    // ITBLEvents
    ITBLList* eventList() override { return addRef(static_cast<ITBLList*>(this)); }
    void addNamedEvent(IUnknown* handler, const QString& name, IUnknown* extra) override;
    void removeEvent(IUnknown* handler) override;

    // ITBLList: the registered handlers
    int32_t count() override { return m_handlers.size(); }
    IUnknown* item(int32_t index) override;

    // Engine side
    TableSchema* owner() const { return m_owner; }
    // Callers may hold references to a field longer than its schema lives, so owner() can be null
    // from here on and needs a test before use.
    void detach() { m_owner = nullptr; }
    const FieldProps& props() const { return m_p; }
    // Writes through this reference bypass the setters: a name, type or formula changed this way
    // does not move the stamp by itself, so the caller has to see to it.
    FieldProps& props() { return m_p; }
    // No reference is added, unlike extPropDefs(): the result must not be released and is good
    // only while the field lives.
    ExtPropDefs* extProps() const { return m_ext; }
    ExtPropDefs* values() const { return m_values; }
    TableSchema* nested() const { return m_nested; }
    Table* table() const;
    // Copies every property and list except position, owner and handlers.
    void copyFrom(const FieldSchema& source);
    bool sameAs(const FieldSchema& other) const;
    QJsonObject toJson() const;
    void fromJson(const QJsonObject& o);
    void setFieldTypeRaw(int fieldType);

    bool beforeUpdate(ITBLField* field, const QVariant& newValue, bool isExprUpdate);
    void afterUpdate(ITBLField* field, bool isExprUpdate);

private:
    // The pointers are raw, so copying a Handler, as QVector does when it detaches or grows,
    // changes no reference count.
    struct Handler {
        IUnknown* handler;
        QString name;
        IUnknown* extra;
    };
    void ensureNested();
    bool isRegistered(IUnknown* handler) const;
    // A dispatch skips a handler unregistered since it started.
    bool stillRegistered(IUnknown* handler, quint64 removalsBefore) const;
    void touch();

    TableSchema* m_owner;
    FieldProps m_p;
    ExtPropDefs* m_ext;
    // Has no initializer here, so the constructor must set it: isLookupField() calls into it
    // without a null test.
    ExtPropDefs* m_values;
    TableSchema* m_nested = nullptr;
    QVector<Handler> m_handlers;
    quint64 m_removals = 0;
};

// Also its own field list: fieldSchemas() returns this object, so count() is the number of fields.
class TableSchema : public RefCounted<ITBLTableSchema, ITBLFieldSchemas>
{
public:
    // A schema with only the key field.
    TableSchema(Table* table, FieldSchema* ownerField);
    ~TableSchema() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;

    // ITBLTableSchema
    void assign(ITBLTableSchema* source) override;
    ITBLFieldSchema* insertFieldSchema(int32_t index, int32_t fieldType) override { return insert(index, fieldType); }
    ITBLFieldSchemas* fieldSchemas() override { return addRef(static_cast<ITBLFieldSchemas*>(this)); }
    ITBLFieldSchema* fieldByName(const QString& name) override { return fieldSchemaByName(name); }
    QString name() override;
    ITBLTable* table() override;
    QString keyFieldName() override;
    QVariant primaryKeyName() override { return QVariant(keyFieldName()); }
    ITBLFieldSchema* fieldReferringTo(const QString& tableName) override;
    ITBLList* referencingFields() override;
    IUnknown* itemByName(const QString& name) override;
    bool isSystemTable() override { return m_system; }
    void setSystemTable(bool on) override { m_system = on; }
    ITBLDefList* relations() override { return addRef(m_relations); }
    ITBLExtPropDef* displayFieldDef() override { return addRef(m_displayField); }
    ITBLExtPropDefs* extPropDefs() override { return addRef(m_ext); }
    ITBLDefList* indexDefs() override { return addRef(m_defs[0]); }
    ITBLDefList* checkDefs() override { return addRef(m_defs[1]); }
    ITBLDefList* defaultDefs() override { return addRef(m_defs[2]); }
    ITBLDefList* triggerDefs() override { return addRef(m_defs[3]); }
    ITBLDefList* lookupDefs() override { return addRef(m_defs[4]); }

    // ITBLFieldSchemas
    int32_t count() override { return m_fields.size(); }
    ITBLFieldSchema* fieldSchema(int32_t index) override;
    int32_t indexOf(const QString& name) override;
    ITBLFieldSchema* fieldSchemaByName(const QString& name) override;
    // Appending is an insert at the end: with 3 fields the index passed is 3, so insert() has to
    // accept an index equal to count().
    ITBLFieldSchema* add(int32_t fieldType) override { return insert(m_fields.size(), fieldType); }
    ITBLFieldSchema* insert(int32_t index, int32_t fieldType) override;
    void removeAt(int32_t index) override;
    void move(int32_t from, int32_t to) override;
    quint64 changeStamp() override { return m_stamp; }

    // Engine side
    Table* tableImpl() const { return m_table; }
    void setTable(Table* t) { m_table = t; }
    FieldSchema* ownerField() const { return m_ownerField; }
    // The table is going away: nothing parsed against it may be used again.
    void detach();
    int size() const { return m_fields.size(); }
    // QVector checks the index only in debug builds, so i must lie between 0 and size() - 1. The
    // pointer comes without a reference, unlike one meant for interface callers.
    FieldSchema* at(int i) const { return m_fields.at(i); }
    int find(const QString& name) const;
    // Positions of the calculated, summary and expression fields, in order:
    // the ones a write to another field may concern.
    QVector<int> derivedFields() const;
    // Compares pointers, not names, and gives -1 for a field of another schema. The const_cast
    // only matches the vector's element type; nothing is modified.
    int positionOf(const FieldSchema* f) const { return m_fields.indexOf(const_cast<FieldSchema*>(f)); }
    DefList* relationList() const { return m_relations; }
    // Replaces fields and table-level parts without touching records or views.
    void copyFrom(const TableSchema& source);
    bool sameAs(const TableSchema& other) const;
    QJsonObject toJson() const;
    // Raises TBLException with the reason when the object is not a valid schema.
    void fromJson(const QJsonObject& o);
    // Changes of this schema only (schemaStamp counts those of every schema).
    quint64 stamp() const { return m_stamp; }
    void touch();

private:
    FieldSchema* newField(int fieldType);
    void clearFields();

    Table* m_table;
    FieldSchema* m_ownerField;
    // The order here is the field position, which the cached indexes in m_found and m_derived
    // refer to.
    QVector<FieldSchema*> m_fields;
    bool m_system = false;
    DefList* m_relations;
    ExtPropDef* m_displayField;
    ExtPropDefs* m_ext;
    // The slot fixes the meaning: 0 indexes, 1 checks, 2 defaults, 3 triggers, 4 lookups. The
    // getters above use these numbers directly, so a reordering must change both.
    DefList* m_defs[5];
    QJsonObject m_extra;
    quint64 m_stamp = 0;
    // Names found before, as asked, with their field's position: records look
    // fields up by name on every read and write. Emptied when the stamp moves.
    mutable std::mutex m_foundLock;
    // A position holds only for the order it was found in: once field 2 is removed, the field at 3
    // sits at 2, and a stale entry would name its neighbour.
    mutable QHash<QString, int> m_found;
    mutable quint64 m_foundStamp = 0;
    mutable QVector<int> m_derived;
    mutable quint64 m_derivedStamp = 0;
    // Needed beside the stamp: both stamps start at 0 and an empty list is a valid answer, so
    // neither could tell a computed list from one never computed.
    mutable bool m_derivedKnown = false;
};

} // namespace tblengine

#endif
