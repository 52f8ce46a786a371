#ifndef TBLENGINE_TBLINTERFACES_H
#define TBLENGINE_TBLINTERFACES_H

// The table engine's abstract interfaces, shared by the engine library and its
// clients. Rules for every operation:
//  - an engine object returned by an operation carries one reference for the caller,
//    null stands for "none";
//  - an engine object passed as an argument is borrowed; the engine adds its own
//    reference when it keeps it;
//  - failures are thrown as TBXException subclasses (TBLException, TBLFieldException,
//    TBLFieldSchemaException); exceptions thrown by client handlers pass unchanged;
//  - date-times are day counts since 1899-12-30, the fraction being the time of day.
// The order of the operations is part of the binary interface: append only.

#include <QString>
#include <QVariant>
#include <QVector>
#include <cstdint>

#include "com/ComBase.h"
#include "com/ComStream.h"
#include "tblengine/TBLCodes.h"
#include "tblengine/guids.h"

struct ITBLModel;
struct ITBLDatabase;
struct ITBLTables;
struct ITBLTable;
struct ITBLView;
struct ITBLRecordList;
struct ITBLTableSchema;
struct ITBLFieldSchemas;
struct ITBLFieldSchema;
struct ITBLRecord;
struct ITBLField;
struct ITBLExtPropDefs;
struct ITBLExtPropDef;
struct ITBLDefList;
struct ITBLEvents;
struct ITBLViewObserverList;
struct ITBLViewObserver;
struct ITBLKeyIndexList;
struct ITBLKeyIndex;
struct ITBLFieldPath;
struct ITBLNamedItem;
struct ITBLExprEvaluator;
struct ITBLCommand;
struct ITBLFieldEvaluator;

// Expression objects; declared with the expression engine.
struct IXPRData;
struct IXPREngine;

// Every engine list answers this as well.
struct ITBLList : IUnknown {
    virtual int32_t count() = 0;
    virtual IUnknown* item(int32_t index) = 0;
protected:
    ~ITBLList() = default;
};

struct ITBLEngineRoot : IUnknown {
    // kind: tbl::ModelKind; owner must be null and is ignored.
    virtual ITBLModel* createModel(int32_t kind, IUnknown* owner) = 0;
    virtual ITBLRecordList* createRecordList() = 0;
    virtual IXPREngine* expressionEngine() = 0;
protected:
    ~ITBLEngineRoot() = default;
};

// A face of the model, reached by QueryInterface.
struct ITBLModelStorage : IUnknown {
    // tbl::Loaded, or tbl::FileMissing with the model unchanged; other failures throw.
    virtual int32_t loadFromFile(const QString& fileName, int32_t a, int32_t b) = 0;
    virtual int32_t saveToFile(const QString& fileName, int32_t a, int32_t b) = 0;
protected:
    ~ITBLModelStorage() = default;
};

// A face of the model, reached by QueryInterface: how far the load or save
// running on it (or its last one) has gone. The one call that may come from
// another thread while that load or save runs.
//
// Threads: a worker may load into a model, or save one, that no other thread
// touches meanwhile (a save's model only read by the GUI thread, as a repaint
// reads it); what the engine shares across the process (schema stamps, parsed
// expressions, evaluators' lists) is locked or atomic for that. Every other
// call on a model, and every handler and observer it calls, stays on the GUI
// thread; a model loaded on a worker is handed to it once the load returned.
struct ITBLStorageProgress : IUnknown {
    // Rows read or written so far, and the rows of the whole file.
    virtual void storageProgress(int64_t* done, int64_t* total) = 0;
protected:
    ~ITBLStorageProgress() = default;
};

struct ITBLModel : IUnknown {
    virtual ITBLDatabase* createDatabase(const QString& name, const QString& caption) = 0;
    virtual void addDatabase(ITBLDatabase* database) = 0;
    virtual ITBLDatabase* databaseByName(const QString& name) = 0;
    virtual int32_t databaseCount() = 0;
    virtual ITBLDatabase* database(int32_t index) = 0;
    virtual ITBLTable* findTable(const QString& tableName, const QString& databaseName) = 0;
    virtual ITBLTable* tableByDatabase(const QString& databaseName, const QString& tableName) = 0;
    // The pending change command; a new one begins. Null when nothing changed.
    virtual ITBLCommand* takeCommand() = 0;
    virtual ITBLCommand* createCommand(int32_t commandId) = 0;
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    virtual IXPREngine* expressionEngine() = 0;
    virtual int32_t mode() = 0;
    virtual void setMode(int32_t mode) = 0;
    virtual QString name() = 0;
    virtual int32_t kind() = 0;
    virtual void removeDatabase(int32_t index) = 0;
    // How many changes were recorded since the model was made, taken or not:
    // equal counts mean no recorded change in between.
    virtual int64_t changeCount() = 0;
protected:
    ~ITBLModel() = default;
};

struct ITBLDatabase : IUnknown {
    virtual QString name() = 0;
    virtual QString caption() = 0;
    virtual ITBLTable* tableByName(const QString& name) = 0;
    virtual ITBLTables* tables() = 0;
    virtual void assign(ITBLDatabase* source) = 0;
    virtual ITBLModel* model() = 0;
protected:
    ~ITBLDatabase() = default;
};

struct ITBLTables : IUnknown {
    virtual ITBLTable* createTable(int32_t kind) = 0;
    virtual void add(ITBLTable* table) = 0;
    virtual ITBLTable* tableByName(const QString& name) = 0;
    virtual int32_t count() = 0;
    virtual ITBLTable* table(int32_t index) = 0;
    virtual void remove(int32_t index) = 0;
protected:
    ~ITBLTables() = default;
};

// A live, ordered selection of one table's records. A table is a view of itself.
struct ITBLView : IUnknown {
    virtual int32_t recordCount() = 0;
    virtual ITBLRecord* record(int32_t index) = 0;
    virtual IUnknown* rowObject(int32_t index) = 0;
    virtual void sort(const QString& sortText) = 0;
    virtual ITBLView* createSubView(const QString& filter, IUnknown* owner) = 0;
    virtual ITBLTable* table() = 0;
    virtual QString filterText() = 0;
    virtual void setFilter(const QString& filter) = 0;
    virtual ITBLViewObserverList* observerList() = 0;
protected:
    ~ITBLView() = default;
};

struct ITBLRecordList : IUnknown {
    virtual void add(ITBLRecord* record) = 0;
    virtual int32_t indexOf(const QVariant& value, int32_t from) = 0;
    virtual int32_t count() = 0;
    virtual ITBLRecord* record(int32_t index) = 0;
protected:
    ~ITBLRecordList() = default;
};

struct ITBLTable : ITBLView {
    virtual ITBLRecord* newRecord() = 0;
    virtual ITBLRecord* newRecordWithValue(const QString& fieldName, const QVariant& value) = 0;
    virtual void insertRecord(int32_t index, ITBLRecord* record) = 0;
    virtual void append(ITBLRecord* record) = 0;
    virtual void deleteRecord(ITBLRecord* record) = 0;
    virtual void moveRecord(int32_t from, int32_t to) = 0;
    virtual void clear() = 0;
    virtual ITBLRecord* locateValue(const QString& fieldName, const QVariant& value) = 0;
    // As locateValue, the field given by position; out of range raises TBLException.
    virtual ITBLRecord* locateValueAt(int32_t index, const QVariant& value) = 0;
    virtual void sortByField(const QString& fieldName) = 0;
    virtual ITBLRecord* recordByID(int32_t id) = 0;
    virtual ITBLView* createView(const QString& filter, IUnknown* owner) = 0;
    virtual void assign(ITBLTable* source) = 0;
    virtual void copyRecords(ITBLTable* source) = 0;
    virtual ITBLExprEvaluator* createEvaluator(const QString& expression) = 0;
    virtual ITBLNamedItem* namedItem(const QString& name) = 0;
    virtual ITBLTableSchema* tableSchema() = 0;
    virtual int32_t tableKind() = 0;
    virtual IUnknown* ownerObject() = 0;
    virtual int32_t state() = 0;
    virtual ITBLModel* model() = 0;
    // Whether model is the one model() answers, without a reference: false for
    // a null model and once the table's model is gone.
    virtual bool isOfModel(ITBLModel* model) = 0;
    virtual ITBLDatabase* database() = 0;
    virtual QString name() = 0;
    virtual QString alias() = 0;
    virtual QString caption() = 0;
    virtual QVariant nextID() = 0;
    virtual ITBLKeyIndexList* keyIndexes() = 0;
    virtual ITBLFieldPath* fieldPath(const QString& name) = 0;
    virtual IXPREngine* expressionEngine() = 0;
    virtual void setName(const QString& name) = 0;
    virtual void setAlias(const QString& alias) = 0;
    virtual void setCaption(const QString& caption) = 0;
    // The counter only grows: a value below the current one is ignored.
    virtual void setNextID(int32_t nextID) = 0;
    // Deletes the records (each of this table; one given twice counts once) in
    // one pass: views, observers and the recorded change hear them as deleted
    // one after another, the first in table order first.
    virtual void deleteRecords(const QVector<ITBLRecord*>& records) = 0;
    // Inserts new records of this table (none twice) at index, in the order
    // given, in one pass: views, observers and the recorded change hear them as
    // inserted one after another, the first first.
    virtual void insertRecords(int32_t index, const QVector<ITBLRecord*>& records) = 0;
protected:
    ~ITBLTable() = default;
};

struct ITBLTableSchema : IUnknown {
    virtual void assign(ITBLTableSchema* source) = 0;
    virtual ITBLFieldSchema* insertFieldSchema(int32_t index, int32_t fieldType) = 0;
    virtual ITBLFieldSchemas* fieldSchemas() = 0;
    virtual ITBLFieldSchema* fieldByName(const QString& name) = 0;
    virtual QString name() = 0;
    virtual ITBLTable* table() = 0;
    virtual QString keyFieldName() = 0;
    virtual QVariant primaryKeyName() = 0;
    // tableName: "alias" or "database.alias".
    virtual ITBLFieldSchema* fieldReferringTo(const QString& tableName) = 0;
    // A list of field schemas (ITBLList items answer ITBLFieldSchema).
    virtual ITBLList* referencingFields() = 0;
    virtual IUnknown* itemByName(const QString& name) = 0;
    virtual bool isSystemTable() = 0;
    virtual void setSystemTable(bool on) = 0;
    virtual ITBLDefList* relations() = 0;
    virtual ITBLExtPropDef* displayFieldDef() = 0;
    virtual ITBLExtPropDefs* extPropDefs() = 0;
    virtual ITBLDefList* indexDefs() = 0;
    virtual ITBLDefList* checkDefs() = 0;
    virtual ITBLDefList* defaultDefs() = 0;
    virtual ITBLDefList* triggerDefs() = 0;
    virtual ITBLDefList* lookupDefs() = 0;
protected:
    ~ITBLTableSchema() = default;
};

struct ITBLFieldSchemas : IUnknown {
    virtual int32_t count() = 0;
    virtual ITBLFieldSchema* fieldSchema(int32_t index) = 0;
    virtual int32_t indexOf(const QString& name) = 0;
    virtual ITBLFieldSchema* fieldSchemaByName(const QString& name) = 0;
    virtual ITBLFieldSchema* add(int32_t fieldType) = 0;
    virtual ITBLFieldSchema* insert(int32_t index, int32_t fieldType) = 0;
    virtual void removeAt(int32_t index) = 0;
    virtual void move(int32_t from, int32_t to) = 0;
    // Moves on every change of the list, of a field's name, type, formula or
    // reference target, and when a definition is copied over or loaded: a
    // position found by name holds while it stands still. A field's captions,
    // flags and value list leave it.
    virtual quint64 changeStamp() = 0;
protected:
    ~ITBLFieldSchemas() = default;
};

struct ITBLFieldSchema : IUnknown {
    virtual void assign(ITBLFieldSchema* source) = 0;
    virtual QString fieldName() = 0;
    virtual void setFieldName(const QString& name) = 0;
    virtual QString displayName() = 0;
    virtual void setDisplayName(const QString& name) = 0;
    virtual QString description() = 0;
    virtual void setDescription(const QString& text) = 0;
    virtual int32_t fieldType() = 0;
    virtual int32_t dataType() = 0;
    virtual void setDataType(int32_t dataType) = 0;
    virtual int32_t fieldKind() = 0;
    virtual int32_t flags() = 0;
    virtual void setFlags(int32_t flags) = 0;
    virtual bool reportFlag() = 0;
    virtual void setReportFlag(bool on) = 0;
    virtual int32_t fieldPosition() = 0;
    virtual int32_t expressionKind() = 0;
    virtual void setExpressionKind(int32_t kind) = 0;
    // n: 1 to 7.
    virtual QString expressionText(int32_t n) = 0;
    virtual void setExpressionText(int32_t n, const QString& text) = 0;
    virtual ITBLExtPropDefs* extPropDefs() = 0;
    virtual ITBLEvents* events() = 0;
    virtual ITBLTableSchema* tableSchema() = 0;
    virtual bool isRequired() = 0;
    virtual void setRequired(bool on) = 0;
    virtual bool isReadOnly() = 0;
    virtual void setReadOnly(bool on) = 0;
    virtual QString defaultValueText() = 0;
    virtual void setDefaultValueText(const QString& text) = 0;
    virtual bool isHidden() = 0;
    virtual void setHidden(bool on) = 0;
    virtual QString displayFormat() = 0;
    virtual void setDisplayFormat(const QString& text) = 0;
    virtual QString validationExpr() = 0;
    virtual void setValidationExpr(const QString& text) = 0;
    virtual QString validationMessage() = 0;
    virtual void setValidationMessage(const QString& text) = 0;
    // The value list: code shown, value stored. Empty when the field has none.
    virtual ITBLExtPropDefs* valueList() = 0;
    // The child schema of a nested-table field; null for other types.
    virtual ITBLTableSchema* nestedTableSchema() = 0;
protected:
    ~ITBLFieldSchema() = default;
};

// A face of the field schema.
struct ITBLFieldEvaluator : IUnknown {
    virtual bool isLookupField() = 0;
    virtual bool blocksClear() = 0;
protected:
    ~ITBLFieldEvaluator() = default;
};

// The per-type face of a field schema, answered under IID_ITBLTypedFieldSchema12
// (types 1 and 2), 3, 5, 6 and 7.
struct ITBLTypedFieldSchema : IUnknown {
    virtual void assign(ITBLTypedFieldSchema* source) = 0;
    virtual QString derivedText() = 0;
    virtual void setDerivedText(const QString& text) = 0;
    // For reference fields: "alias" or "database.alias"; "" otherwise.
    virtual QString referencedTableName() = 0;
protected:
    ~ITBLTypedFieldSchema() = default;
};

struct ITBLRecord : IUnknown {
    virtual ITBLTable* table() = 0;
    virtual int32_t index() = 0;
    virtual int32_t id() = 0;
    virtual bool isDeleted() = 0;
    virtual int32_t fieldCount() = 0;
    virtual ITBLField* field(int32_t index) = 0;
    virtual ITBLField* fieldByName(const QString& name) = 0;

    // By name; an unknown name raises TBLFieldException.
    virtual QString asString(const QString& name) = 0;
    virtual int32_t asInteger(const QString& name) = 0;
    virtual qint64 asInt64(const QString& name) = 0;
    virtual quint64 asUInt64(const QString& name) = 0;
    virtual double asFloat(const QString& name) = 0;
    virtual double asDateTime(const QString& name) = 0;
    virtual GUID asGUID(const QString& name) = 0;
    virtual bool asBoolean(const QString& name) = 0;
    virtual QVariant asVariant(const QString& name) = 0;
    virtual bool isNull(const QString& name) = 0;
    virtual void setAsString(const QString& name, const QString& value) = 0;
    virtual void setAsInteger(const QString& name, int32_t value) = 0;
    virtual void setAsInt64(const QString& name, qint64 value) = 0;
    virtual void setAsUInt64(const QString& name, quint64 value) = 0;
    virtual void setAsFloat(const QString& name, double value) = 0;
    virtual void setAsDateTime(const QString& name, double value) = 0;
    virtual void setAsGUID(const QString& name, GUID value) = 0;
    virtual void setAsBoolean(const QString& name, bool value) = 0;
    virtual void setAsVariant(const QString& name, const QVariant& value) = 0;
    virtual void setNull(const QString& name, bool on) = 0;

    // By position; out of range raises TBLException.
    virtual QString asStringAt(int32_t index) = 0;
    virtual int32_t asIntegerAt(int32_t index) = 0;
    virtual qint64 asInt64At(int32_t index) = 0;
    virtual quint64 asUInt64At(int32_t index) = 0;
    virtual double asFloatAt(int32_t index) = 0;
    virtual double asDateTimeAt(int32_t index) = 0;
    virtual GUID asGUIDAt(int32_t index) = 0;
    virtual bool asBooleanAt(int32_t index) = 0;
    virtual QVariant asVariantAt(int32_t index) = 0;
    virtual bool isNullAt(int32_t index) = 0;
    virtual bool isTableFieldAt(int32_t index) = 0;
    // As a write or flag by name takes it: the same field object, checks,
    // events and recorded change.
    virtual void setAsFloatAt(int32_t index, double value) = 0;
    virtual void setFieldFlagAt(int32_t index, int32_t flag) = 0;
    // Whether table is the one table() answers, without a reference: false for
    // a null table and for a record whose table is gone.
    virtual bool isOfTable(ITBLTable* table) = 0;

    virtual void setFieldFlag(const QString& name, int32_t flag) = 0;
    virtual int32_t tag() = 0;
    virtual void setTag(int32_t tag) = 0;
    virtual ITBLField* referenceField(const QString& name) = 0;
    virtual ITBLRecord* referencedRecord(int32_t fieldIndex) = 0;
    virtual IXPRData* evaluate(const QString& expression) = 0;
    virtual ITBLExprEvaluator* createEvaluator(const QString& expression) = 0;
    virtual ITBLView* createDetailView(const QString& relation, const QString& filter, int32_t flags) = 0;
    virtual IUnknown* linkObject() = 0;
    virtual void assign(ITBLRecord* source) = 0;
protected:
    ~ITBLRecord() = default;
};

struct ITBLField : IUnknown {
    virtual QString fieldName() = 0;
    virtual QString aliasName() = 0;
    virtual ITBLFieldSchema* fieldSchema() = 0;
    virtual ITBLRecord* record() = 0;
    virtual int32_t kind() = 0;
    virtual int32_t dataType() = 0;
    virtual int32_t storageKind() = 0;
    virtual bool isTableField() = 0;
    virtual bool isNull() = 0;
    virtual bool dataIsNull() = 0;
    virtual bool isInvalid() = 0;
    virtual bool isReadonly() = 0;
    virtual int32_t extStatus() = 0;

    virtual QString asString() = 0;
    virtual double asFloat() = 0;
    virtual int32_t asInteger() = 0;
    virtual qint64 asInt64() = 0;
    virtual quint64 asUInt64() = 0;
    virtual bool asBoolean() = 0;
    virtual double asDateTime() = 0;
    virtual GUID asGUID() = 0;
    virtual QVariant asVariant() = 0;
    virtual void setAsString(const QString& value) = 0;
    virtual void setAsFloat(double value) = 0;
    virtual void setAsInteger(int32_t value) = 0;
    virtual void setAsInt64(qint64 value) = 0;
    virtual void setAsUInt64(quint64 value) = 0;
    virtual void setAsBoolean(bool value) = 0;
    virtual void setAsDateTime(double value) = 0;
    virtual void setAsGUID(GUID value) = 0;
    virtual void setAsVariant(const QVariant& value) = 0;
    virtual void setNull(bool on) = 0;

    virtual QString displayText() = 0;
    virtual void setDisplayText(const QString& text) = 0;
    virtual ITBLExprEvaluator* evaluator() = 0;
    virtual ITBLFieldEvaluator* evaluatorInfo() = 0;
    // Null when the field has no value list.
    virtual ITBLExtPropDefs* valueList() = 0;
    virtual void setFlag(int32_t flag) = 0;
    virtual ITBLTable* nestedTable() = 0;
    virtual int32_t fieldIndex() = 0;
protected:
    ~ITBLField() = default;
};

struct ITBLExtPropDefs : IUnknown {
    virtual ITBLExtPropDef* add() = 0;
    virtual ITBLExtPropDef* insert(int32_t index) = 0;
    virtual void remove(int32_t index) = 0;
    virtual void removeByCode(const QString& code) = 0;
    virtual void move(int32_t from, int32_t to) = 0;
    virtual void clear() = 0;
    virtual ITBLExtPropDef* itemByCode(const QString& code) = 0;
    virtual int32_t indexOf(const QString& code) = 0;
    virtual int32_t count() = 0;
    virtual ITBLExtPropDef* item(int32_t index) = 0;
    virtual QString text() = 0;
    virtual void setText(const QString& text) = 0;
    virtual ITBLExtPropDef* findByCode(const QString& code) = 0;
    virtual int32_t data() = 0;
    virtual void setData(int32_t data) = 0;
protected:
    ~ITBLExtPropDefs() = default;
};

struct ITBLExtPropDef : IUnknown {
    virtual QString code() = 0;
    // A code over 255 characters after trimming raises TBLException code 27.
    virtual void setCode(const QString& code) = 0;
    virtual QString value() = 0;
    virtual void setValue(const QString& value) = 0;
    virtual QString text() = 0;
    virtual void setText(const QString& text) = 0;
    virtual int32_t data() = 0;
    virtual void setData(int32_t data) = 0;
protected:
    ~ITBLExtPropDef() = default;
};

// One item of a def list: a fixed number of texts (six for relations, three or
// four for the def-entry lists).
struct ITBLDefItem : IUnknown {
    virtual int32_t textCount() = 0;
    // n: 1 to textCount().
    virtual QString text(int32_t n) = 0;
    virtual void setText(int32_t n, const QString& text) = 0;
protected:
    ~ITBLDefItem() = default;
};

struct ITBLDefList : IUnknown {
    virtual void clear() = 0;
    virtual int32_t count() = 0;
    virtual ITBLDefItem* item(int32_t index) = 0;
    // Appends when index is out of range.
    virtual ITBLDefItem* insert(int32_t index) = 0;
    virtual void remove(int32_t index) = 0;
    virtual int32_t textCount() = 0;
protected:
    ~ITBLDefList() = default;
};

struct ITBLEvents : IUnknown {
    virtual ITBLList* eventList() = 0;
    virtual void addNamedEvent(IUnknown* handler, const QString& name, IUnknown* extra) = 0;
    virtual void removeEvent(IUnknown* handler) = 0;
protected:
    ~ITBLEvents() = default;
};

// Implemented by clients.
struct ITBLViewObserver : IUnknown {
    virtual void recordInserted(ITBLView* view, int32_t index) = 0;
    virtual void recordDeleted(ITBLView* view, int32_t index) = 0;
    virtual void recordMoved(ITBLView* view, int32_t from, int32_t to) = 0;
    virtual void fieldUpdated(ITBLView* view, ITBLField* field) = 0;
    virtual void reset(ITBLView* view) = 0;
    virtual void schemaChanged(ITBLView* view) = 0;
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
protected:
    ~ITBLViewObserver() = default;
};

// Implemented by view observers that would know which record left a view; the
// engine asks an observer for it by QueryInterface when the observer is added
// and then calls it in place of ITBLViewObserver::recordDeleted, at the same
// place among the notices. The record is borrowed: its values stay readable
// during the call, and when it was deleted from its table isDeleted is true.
struct ITBLRecordLeftViewEvent : IUnknown {
    virtual void recordLeftView(ITBLView* view, int32_t index, ITBLRecord* record) = 0;
protected:
    ~ITBLRecordLeftViewEvent() = default;
};

struct ITBLViewObserverList : IUnknown {
    virtual bool contains(ITBLViewObserver* observer) = 0;
    virtual void add(ITBLViewObserver* observer) = 0;
    virtual void remove(ITBLViewObserver* observer) = 0;
protected:
    ~ITBLViewObserverList() = default;
};

// Implemented by clients.
struct ITBLAfterUpdateFieldEvent : IUnknown {
    virtual void afterUpdateField(ITBLField* field, bool isExprUpdate) = 0;
protected:
    ~ITBLAfterUpdateFieldEvent() = default;
};

// Implemented by clients; setting canChange to false refuses the change.
struct ITBLBeforeUpdateFieldEvent : IUnknown {
    virtual void beforeUpdateField(ITBLField* field, const QVariant& newValue, bool isExprUpdate,
                                   bool& canChange) = 0;
protected:
    ~ITBLBeforeUpdateFieldEvent() = default;
};

// Implemented by clients.
struct ITBLEvaluatorRefreshValueEvent : IUnknown {
    virtual void evaluatorRefreshValue(ITBLExprEvaluator* evaluator) = 0;
protected:
    ~ITBLEvaluatorRefreshValueEvent() = default;
};

struct ITBLKeyIndex : IUnknown {
    // Never null: an empty list when no record matches.
    virtual ITBLRecordList* recordsWithKey(const QVariant& value) = 0;
    virtual ITBLRecord* referencedRecord(const QVariant& value) = 0;
    virtual ITBLFieldSchema* fieldSchema() = 0;
protected:
    ~ITBLKeyIndex() = default;
};

struct ITBLKeyIndexList : IUnknown {
    virtual int32_t indexOf(const QString& fieldName) = 0;
    virtual ITBLKeyIndex* at(int32_t index) = 0;
    virtual int32_t count() = 0;
protected:
    ~ITBLKeyIndexList() = default;
};

struct ITBLFieldPath : IUnknown {
    virtual int32_t stepCount() = 0;
    // The reference field followed by that step.
    virtual ITBLFieldSchema* step(int32_t index) = 0;
    virtual int32_t finalFieldIndex() = 0;
    virtual ITBLTableSchema* finalTableSchema() = 0;
protected:
    ~ITBLFieldPath() = default;
};

// What a variable name denotes from a table.
struct ITBLNamedItem : IUnknown {
    virtual ITBLTableSchema* tableSchema() = 0;
    virtual int32_t fieldIndex() = 0;
    virtual uint8_t dataType() = 0;
    virtual int32_t dependencyCount() = 0;
    virtual IUnknown* dependency(int32_t index) = 0;
    virtual QString name() = 0;
protected:
    ~ITBLNamedItem() = default;
};

struct ITBLExprEvaluator : IUnknown {
    // handler answers ITBLEvaluatorRefreshValueEvent; it ends with the evaluator.
    virtual void addEvent(IUnknown* handler, IUnknown* extra) = 0;
    virtual IXPRData* evaluate(const QString& expression) = 0;
    virtual IXPRData* value() = 0;
    // Unregisters a handler given to addEvent; safe during a refresh. For an
    // owner that goes away while others still hold the evaluator.
    virtual void removeEvent(IUnknown* handler) = 0;
protected:
    ~ITBLExprEvaluator() = default;
};

struct ITBLCommand : IUnknown {
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual int32_t commandId() = 0;
    virtual QString undoCaption() = 0;
    virtual QString redoCaption() = 0;
    virtual void setText(const QString& text) = 0;
    virtual QString text() = 0;
protected:
    ~ITBLCommand() = default;
};

// A face of a command.
struct ITBLPersistStream : IUnknown {
    virtual void save(IStream* stream) = 0;
    virtual void load(IStream* stream) = 0;
protected:
    ~ITBLPersistStream() = default;
};

extern "C" {
// The library's only export: a new root with one reference for the caller.
typedef HRESULT (*TBLGetEngineFunction)(ITBLEngineRoot** root);
}
constexpr const char* TBLGetEngineSymbol = "_GetTBLEngine";

#endif
