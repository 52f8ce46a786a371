/*
 * Holds the definition of a table and its fields, and carries edits of it to the table that uses
 * it. A table schema owns its field schemas by reference, the key field first, and a nested-table
 * field owns a further table schema. An edit changes the definition, moves the schema stamps
 * through touch so that remembered name lookups go stale, and then tells the table, if there is
 * one, to adjust its records and notify. Field schemas also keep the event handlers that are asked
 * before a value changes and told afterwards. Definitions are copied, compared and turned to and
 * from JSON recursively, with unknown JSON keys carried along.
 */
#include "Schema.h"

#include <QJsonArray>
#include <QVarLengthArray>
#include <atomic>

#include "Errors.h"
#include "ExprBridge.h"
#include "ExprCache.h"
#include "Model.h"
#include "Table.h"
#include "Values.h"
#include "View.h"

namespace tblengine {

namespace {

// The order is that of m_defs: toJson and fromJson pair the two by index, and the fifth entry is
// the one built with a different text count.
const char* const defListKeys[5] = {"indexDefs", "checkDefs", "defaultDefs", "triggerDefs", "lookupDefs"};

// The keys fromJson handles itself. A key left out here would also land in the extra object, which
// takes part in comparisons.
const QStringList& fieldKeys()
{
    static const QStringList keys = {
        "name", "displayName", "description", "fieldType", "dataType", "flags", "reportFlag",
        "expressionKind", "expressionTexts", "isRequired", "isReadOnly", "defaultValueText", "isHidden",
        "displayFormat", "validationExpr", "validationMessage", "derivedText", "valueList", "extPropDefs",
        "nestedSchema"};
    return keys;
}

// Serves the table level as fieldKeys does the field level.
const QStringList& tableKeys()
{
    static const QStringList keys = {"isSystemTable", "relations", "displayFieldDef", "extPropDefs", "indexDefs",
                                     "checkDefs", "defaultDefs", "triggerDefs", "lookupDefs", "fields"};
    return keys;
}

// A key starts as Int32, the one type setDataType accepts for it.
int defaultDataType(int fieldType)
{
    return fieldType == tbl::FieldKey || fieldType == tbl::FieldReference ? tbl::DataInt32 : tbl::DataText;
}

// Moved by every schema of the process, loads on other threads included.
std::atomic<quint64> g_schemaStamp{0};

// The cast gives null for a null pointer as well as for a foreign object, so both end in the same
// error.
FieldSchema* fieldImpl(ITBLFieldSchema* f)
{
    auto* impl = dynamic_cast<FieldSchema*>(f);
    if (!impl)
        fail(msg("Not an object of this table engine"));
    return impl;
}

} // namespace

quint64 schemaStamp()
{
    // Relaxed order is enough to see that a number moved, but it publishes no other data: a thread
    // reading a schema changed elsewhere needs its own synchronisation.
    return g_schemaStamp.load(std::memory_order_relaxed);
}

bool FieldProps::operator==(const FieldProps& o) const
{
    // Names and texts compare exactly here, case included, unlike the lookup in TableSchema::find.
    // A property added to FieldProps must join this test, or sameAs will overlook it.
    for (int i = 0; i < 7; ++i)
        if (exprText[i] != o.exprText[i])
            return false;
    return name == o.name && displayName == o.displayName && description == o.description
        && fieldType == o.fieldType && dataType == o.dataType && flags == o.flags && reportFlag == o.reportFlag
        && exprKind == o.exprKind && required == o.required && readOnly == o.readOnly && hidden == o.hidden
        && defaultValueText == o.defaultValueText && displayFormat == o.displayFormat
        && validationExpr == o.validationExpr && validationMessage == o.validationMessage
        && derivedText == o.derivedText && extra == o.extra;
}

// ---------------------------------------------------------------- FieldSchema

FieldSchema::FieldSchema(TableSchema* owner, int fieldType)
    : m_owner(owner), m_ext(new ExtPropDefs), m_values(new ExtPropDefs)
{
    m_p.fieldType = fieldType;
    m_p.dataType = defaultDataType(fieldType);
    if (fieldType == tbl::FieldNestedTable)
        ensureNested();
}

FieldSchema::~FieldSchema()
{
    // The list holds a reference on the handler and on its extra object, both taken in
    // addNamedEvent.
    for (const Handler& h : m_handlers) {
        h.handler->Release();
        if (h.extra)
            h.extra->Release();
    }
    m_ext->Release();
    m_values->Release();
    // Someone may still hold the nested schema, so it is detached first and does not keep a
    // pointer to this field.
    if (m_nested) {
        m_nested->detach();
        m_nested->Release();
    }
}

HRESULT FieldSchema::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLFieldSchema)
        return answer(static_cast<ITBLFieldSchema*>(this), out);
    if (iid == IID_ITBLFieldEvaluator)
        return answer(static_cast<ITBLFieldEvaluator*>(this), out);
    if (iid == IID_ITBLEvents)
        return answer(static_cast<ITBLEvents*>(this), out);
    if (iid == IID_ITBLList)
        return answer(static_cast<ITBLList*>(this), out);
    // The typed interface follows the current field type: types 1 and 2 share one, 3, 5, 6 and 7
    // have their own, and other types get E_NOINTERFACE.
    const int t = m_p.fieldType;
    if ((iid == IID_ITBLTypedFieldSchema12 && (t == 1 || t == 2)) || (iid == IID_ITBLTypedFieldSchema3 && t == 3)
        || (iid == IID_ITBLTypedFieldSchema5 && t == 5) || (iid == IID_ITBLTypedFieldSchema6 && t == 6)
        || (iid == IID_ITBLTypedFieldSchema7 && t == 7))
        return answer(static_cast<ITBLTypedFieldSchema*>(this), out);
    return noInterface(out);
}

Table* FieldSchema::table() const
{
    return m_owner ? m_owner->tableImpl() : nullptr;
}

void FieldSchema::ensureNested()
{
    // The nested schema is made without a table, so its edits have no records to adjust. Its
    // constructor already gives it a key field.
    if (!m_nested)
        m_nested = new TableSchema(nullptr, this);
}

// Copies the definition only: the owner and the registered handlers stay as they are. An existing
// nested schema is refilled rather than replaced, so references to it remain good. The table is
// not told, which is left to the caller.
void FieldSchema::copyFrom(const FieldSchema& s)
{
    if (&s == this)
        return;
    m_p = s.m_p;
    m_ext->copyFrom(*s.m_ext);
    m_values->copyFrom(*s.m_values);
    if (s.m_nested) {
        ensureNested();
        m_nested->copyFrom(*s.m_nested);
    } else if (m_nested) {
        m_nested->detach();
        m_nested->Release();
        m_nested = nullptr;
    }
    touch();
}

// Field slots and parsed expressions keep what a name found while the stamp
// stands. So every setter that changes a field's name, data type, field type,
// place, formula kind or text or reference target, the field list, or copies or
// loads a definition calls this; captions, flags and the texts no name is
// looked up in leave the stamp. A test runs each public setter through a table.
void FieldSchema::touch()
{
    // A field without an owner has no table stamp to move, but whatever was remembered under the
    // process-wide stamp must still go stale.
    if (m_owner)
        m_owner->touch();
    else
        ++g_schemaStamp;
}

bool FieldSchema::sameAs(const FieldSchema& o) const
{
    if (!(m_p == o.m_p) || !m_ext->sameAs(*o.m_ext) || !m_values->sameAs(*o.m_values))
        return false;
    // A nested schema on one side only is a difference; past this test both have one or neither
    // has.
    if (bool(m_nested) != bool(o.m_nested))
        return false;
    return !m_nested || m_nested->sameAs(*o.m_nested);
}

void FieldSchema::assign(ITBLFieldSchema* source)
{
    FieldSchema* s = fieldImpl(source);
    // Read before copyFrom overwrites it: the table is handed the old type along with the position
    // when the type changes.
    const int oldType = m_p.dataType;
    const int pos = fieldPosition();
    // Position 0 belongs to the key, so it accepts a key definition only.
    if (pos == 0 && s->m_p.fieldType != tbl::FieldKey)
        failSchema(msg("The key field cannot be changed"));
    copyFrom(*s);
    if (Table* t = table()) {
        if (oldType != m_p.dataType)
            t->fieldTypeChanged(pos, oldType);
        t->notifySchemaChanged();
    }
}

// Takes over just the derived text and the nested schema; name, data type and the other properties
// stay. A source without a nested schema leaves this field's own in place.
void FieldSchema::assign(ITBLTypedFieldSchema* source)
{
    auto* s = dynamic_cast<FieldSchema*>(source);
    if (!s)
        fail(msg("Not an object of this table engine"));
    m_p.derivedText = s->m_p.derivedText;
    if (s->m_nested) {
        ensureNested();
        m_nested->copyFrom(*s->m_nested);
    }
    touch();
    if (Table* t = table())
        t->notifySchemaChanged();
}

void FieldSchema::setFieldName(const QString& name)
{
    if (m_owner) {
        // The search ignores case, so changing "name" to "Name" finds this very field and passes,
        // while another field's name is refused. Empty names may repeat.
        const int other = m_owner->find(name);
        if (other >= 0 && m_owner->at(other) != this && !name.isEmpty())
            failSchema(msg("Field [%1] already exists", name));
    }
    if (m_p.name != name) {
        m_p.name = name;
        touch();
        // Evaluators naming the field stop resolving: let them know.
        if (Table* t = table())
            EvaluatorMark mark(t);
    }
}

// Valid types run from 0 to DataTypeCount - 1, and setting the present type again does nothing
// further.
void FieldSchema::setDataType(int32_t dataType)
{
    if (dataType < 0 || dataType >= tbl::DataTypeCount)
        failSchema(msg("Invalid data type %1", QString::number(dataType)));
    if (m_p.fieldType == tbl::FieldKey && dataType != tbl::DataInt32)
        failSchema(msg("The key field cannot be changed"));
    const int old = m_p.dataType;
    m_p.dataType = dataType;
    // The stamp moves before the table reacts, so lookups made during fieldTypeChanged do not use
    // what was remembered under the old type.
    if (old != dataType)
        touch();
    if (old != dataType)
        if (Table* t = table()) {
            t->fieldTypeChanged(fieldPosition(), old);
            t->notifySchemaChanged();
        }
}

// Sets the type without checks and without telling the table; the data type stays as it was. A
// nested schema already made is kept even when the new type is not a nested table.
void FieldSchema::setFieldTypeRaw(int fieldType)
{
    m_p.fieldType = fieldType;
    if (fieldType == tbl::FieldNestedTable)
        ensureNested();
    touch();
}

int32_t FieldSchema::fieldKind()
{
    return storageKindOf(m_p.dataType, m_p.fieldType);
}

int32_t FieldSchema::fieldPosition()
{
    return m_owner ? m_owner->positionOf(this) : -1;
}

QString FieldSchema::expressionText(int32_t n)
{
    // Texts are numbered from 1 to 7, so n = 1 reads exprText[0]. Reading outside that range gives
    // an empty text, while writing there is an error.
    return n >= 1 && n <= 7 ? m_p.exprText[n - 1] : QString();
}

void FieldSchema::setExpressionText(int32_t n, const QString& text)
{
    if (n < 1 || n > 7)
        failIndex(n);
    // An unchanged text leaves the stamp alone, which spares the process-wide lookups from being
    // redone.
    if (m_p.exprText[n - 1] != text) {
        m_p.exprText[n - 1] = text;
        touch();
    }
}

void FieldSchema::setExpressionKind(int32_t kind)
{
    if (m_p.exprKind != kind) {
        m_p.exprKind = kind;
        touch();
    }
}

void FieldSchema::setDerivedText(const QString& text)
{
    if (m_p.derivedText != text) {
        m_p.derivedText = text;
        touch();
        // A reference target or a formula: what evaluators read may differ now.
        if (Table* t = table())
            EvaluatorMark mark(t);
    }
}

ITBLTableSchema* FieldSchema::tableSchema()
{
    // The caller gets its own reference to release. The cast keeps null as null, which addRef
    // passes through.
    return addRef(static_cast<ITBLTableSchema*>(m_owner));
}

ITBLTableSchema* FieldSchema::nestedTableSchema()
{
    return addRef(static_cast<ITBLTableSchema*>(m_nested));
}

QString FieldSchema::referencedTableName()
{
    // The same text serves other field types for other purposes, so it counts as a table name only
    // for a reference field.
    return m_p.fieldType == tbl::FieldReference ? m_p.derivedText : QString();
}

void FieldSchema::addNamedEvent(IUnknown* handler, const QString& name, IUnknown* extra)
{
    if (!handler)
        return;
    // A handler is registered once: a second call with the same pointer is ignored, and the first
    // name and extra object stay.
    for (const Handler& h : m_handlers)
        if (h.handler == handler)
            return;
    handler->AddRef();
    if (extra)
        extra->AddRef();
    m_handlers.append({handler, name, extra});
}

void FieldSchema::removeEvent(IUnknown* handler)
{
    for (int i = 0; i < m_handlers.size(); ++i)
        if (m_handlers.at(i).handler == handler) {
            // The entry leaves the list and the counter moves before Release, because releasing
            // may destroy the handler and run code that comes back to this list.
            const Handler h = m_handlers.takeAt(i);
            ++m_removals;
            h.handler->Release();
            if (h.extra)
                h.extra->Release();
            return;
        }
}

IUnknown* FieldSchema::item(int32_t index)
{
    if (index < 0 || index >= m_handlers.size())
        return nullptr;
    return addRef(m_handlers.at(index).handler);
}

namespace {

// The handlers registered when a dispatch starts that answer its event; each
// keeps a reference until the dispatch ends. Held inline: a write dispatches
// to one or two handlers, many times per row.
template <class I>
struct EventFaces {
    // QueryInterface adds the reference that the destructor gives back. Handlers without the asked
    // interface drop out here, and the order of registration is kept.
    template <class Handlers>
    EventFaces(const Handlers& handlers, REFIID iid)
    {
        for (int i = 0; i < handlers.size(); ++i) {
            IUnknown* h = handlers.at(i).handler;
            void* p = nullptr;
            if (h->QueryInterface(iid, &p) == S_OK && p)
                faces.append({h, static_cast<I*>(p)});
        }
    }
    ~EventFaces()
    {
        for (const Face& f : faces)
            f.face->Release();
    }
    EventFaces(const EventFaces&) = delete;
    EventFaces& operator=(const EventFaces&) = delete;

    // The registered pointer is kept beside the interface because stillRegistered compares with
    // the list, and the interface pointer of the same object may differ from it.
    struct Face {
        IUnknown* handler;
        I* face;
    };
    QVarLengthArray<Face, 4> faces;
};

} // namespace

bool FieldSchema::stillRegistered(IUnknown* handler, quint64 removalsBefore) const
{
    // With no removal since the dispatch began, the search is skipped. If handler A removes B
    // during its call, the counter has moved, B is no longer found and its call is left out. A
    // handler added meanwhile waits for the next event.
    return m_removals == removalsBefore || isRegistered(handler);
}

bool FieldSchema::beforeUpdate(ITBLField* field, const QVariant& newValue, bool isExprUpdate)
{
    // With no handlers the update is allowed, without building the list of interfaces.
    if (m_handlers.isEmpty())
        return true;
    const quint64 removals = m_removals;
    const EventFaces<ITBLBeforeUpdateFieldEvent> ev(m_handlers, IID_ITBLBeforeUpdateFieldEvent);
    for (const auto& f : ev.faces) {
        if (!stillRegistered(f.handler, removals))
            continue;
        // Starts as true for each handler, so one that leaves it untouched agrees. The first
        // refusal ends the round and later handlers are not asked.
        bool can = true;
        f.face->beforeUpdateField(field, newValue, isExprUpdate, can);
        if (!can)
            return false;
    }
    return true;
}

void FieldSchema::afterUpdate(ITBLField* field, bool isExprUpdate)
{
    if (m_handlers.isEmpty())
        return;
    // Taken before the interfaces are collected, so that a removal from then on makes
    // stillRegistered search the list.
    const quint64 removals = m_removals;
    const EventFaces<ITBLAfterUpdateFieldEvent> ev(m_handlers, IID_ITBLAfterUpdateFieldEvent);
    for (const auto& f : ev.faces)
        if (stillRegistered(f.handler, removals))
            f.face->afterUpdateField(field, isExprUpdate);
}

bool FieldSchema::isRegistered(IUnknown* handler) const
{
    for (const Handler& h : m_handlers)
        if (h.handler == handler)
            return true;
    return false;
}

QJsonObject FieldSchema::toJson() const
{
    // Starting from the unknown keys brings them back out on saving; the known ones are written
    // over them.
    QJsonObject o = m_p.extra;
    o["name"] = m_p.name;
    o["displayName"] = m_p.displayName;
    o["description"] = m_p.description;
    o["fieldType"] = m_p.fieldType;
    o["dataType"] = m_p.dataType;
    o["flags"] = m_p.flags;
    o["reportFlag"] = m_p.reportFlag;
    o["expressionKind"] = m_p.exprKind;
    QJsonArray texts;
    for (const QString& t : m_p.exprText)
        texts.append(t);
    o["expressionTexts"] = texts;
    o["isRequired"] = m_p.required;
    o["isReadOnly"] = m_p.readOnly;
    o["defaultValueText"] = m_p.defaultValueText;
    o["isHidden"] = m_p.hidden;
    o["displayFormat"] = m_p.displayFormat;
    o["validationExpr"] = m_p.validationExpr;
    o["validationMessage"] = m_p.validationMessage;
    o["derivedText"] = m_p.derivedText;
    o["valueList"] = m_values->toJson();
    o["extPropDefs"] = m_ext->toJson();
    if (m_nested)
        o["nestedSchema"] = m_nested->toJson();
    return o;
}

void FieldSchema::fromJson(const QJsonObject& o)
{
    // These three entries are required and tested before anything changes. Most others fall back
    // to empty, zero or false when absent.
    if (!o.value("name").isString() || !o.value("fieldType").isDouble() || !o.value("dataType").isDouble())
        fail(msg("field without name or type"));
    touch();
    m_p = FieldProps();
    m_p.name = o.value("name").toString();
    m_p.displayName = o.value("displayName").toString();
    m_p.description = o.value("description").toString();
    m_p.fieldType = o.value("fieldType").toInt();
    m_p.dataType = o.value("dataType").toInt();
    if (m_p.dataType < 0 || m_p.dataType >= tbl::DataTypeCount)
        fail(msg("invalid data type %1", QString::number(m_p.dataType)));
    m_p.flags = o.value("flags").toInt();
    m_p.reportFlag = o.value("reportFlag").toBool();
    m_p.exprKind = o.value("expressionKind").toInt();
    const QJsonArray texts = o.value("expressionTexts").toArray();
    // Missing texts stay empty and entries past the seventh are ignored.
    for (int i = 0; i < 7 && i < texts.size(); ++i)
        m_p.exprText[i] = texts.at(i).toString();
    m_p.required = o.value("isRequired").toBool();
    m_p.readOnly = o.value("isReadOnly").toBool();
    m_p.defaultValueText = o.value("defaultValueText").toString();
    m_p.hidden = o.value("isHidden").toBool();
    m_p.displayFormat = o.value("displayFormat").toString();
    m_p.validationExpr = o.value("validationExpr").toString();
    m_p.validationMessage = o.value("validationMessage").toString();
    m_p.derivedText = o.value("derivedText").toString();
    m_values->fromJson(o.value("valueList").toArray());
    m_ext->fromJson(o.value("extPropDefs").toArray());
    // A stored nested schema is read whatever the field type. For a nested-table field it is
    // required: without the key, an empty object is passed on and fails for having no fields.
    if (m_p.fieldType == tbl::FieldNestedTable || o.contains("nestedSchema")) {
        ensureNested();
        m_nested->fromJson(o.value("nestedSchema").toObject());
    }
    // Keys that fieldKeys does not list are kept for toJson to write again.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!fieldKeys().contains(it.key()))
            m_p.extra.insert(it.key(), it.value());
}

// ---------------------------------------------------------------- TableSchema

TableSchema::TableSchema(Table* table, FieldSchema* ownerField)
    : m_table(table), m_ownerField(ownerField), m_relations(new DefList(tbl::RelationTextCount)),
      m_displayField(new ExtPropDef), m_ext(new ExtPropDefs)
{
    // The first four lists share one text count; the lookup list at index 4 has its own, matching
    // the order of defListKeys.
    for (int i = 0; i < 4; ++i)
        m_defs[i] = new DefList(tbl::DefEntryTextCount);
    m_defs[4] = new DefList(tbl::LookupDefTextCount);
    // A schema starts with its key field at index 0, and insert, removeAt and move keep it there.
    FieldSchema* key = newField(tbl::FieldKey);
    key->props().name = QStringLiteral("ID");
    m_fields.append(key);
}

TableSchema::~TableSchema()
{
    clearFields();
    m_relations->Release();
    m_displayField->Release();
    m_ext->Release();
    for (DefList* d : m_defs)
        d->Release();
}

FieldSchema* TableSchema::newField(int fieldType)
{
    return new FieldSchema(this, fieldType);
}

void TableSchema::touch()
{
    // fetch_add answers the old number, so adding 1 gives the one this call produced: from 41 the
    // stamp is 42, and a simultaneous call elsewhere gets 43. A nested schema moves its own stamp
    // and the process-wide one, not that of the schema around it.
    m_stamp = g_schemaStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TableSchema::detach()
{
    // The cache is cleared by table, so this has to come before the pointer is dropped.
    if (m_table)
        ExprCache::dropTable(m_table);
    m_table = nullptr;
    m_ownerField = nullptr;
}

void TableSchema::clearFields()
{
    // Callers may still hold references to a field, so its link to this schema is cut before the
    // list's reference goes.
    for (FieldSchema* f : m_fields) {
        f->detach();
        f->Release();
    }
    m_fields.clear();
}

HRESULT TableSchema::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLTableSchema)
        return answer(static_cast<ITBLTableSchema*>(this), out);
    if (iid == IID_ITBLFieldSchemas)
        return answer(static_cast<ITBLFieldSchemas*>(this), out);
    return noInterface(out);
}

// Answers the position of the first field whose name matches regardless of case, or -1. Hits are
// remembered by the spelling asked for, so "ID" and "id" take separate entries with the same
// position.
int TableSchema::find(const QString& name) const
{
    auto matches = [&](int i) {
        const QString& field = m_fields.at(i)->props().name;
        return field == name || field.compare(name, Qt::CaseInsensitive) == 0;
    };
    {
        const std::lock_guard<std::mutex> lock(m_foundLock);
        // Positions remembered under an earlier stamp may point at other fields by now, so they
        // are dropped together.
        if (m_foundStamp != m_stamp) {
            m_found.clear();
            m_foundStamp = m_stamp;
        }
        const auto it = m_found.constFind(name);
        // Checked again: a field's name can be set without moving the stamp while a schema is read.
        if (it != m_found.constEnd() && it.value() < m_fields.size() && matches(it.value()))
            return it.value();
    }
    // The scan runs outside the lock, which covers only the remembered positions and not the field
    // list itself.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!matches(i))
            continue;
        const std::lock_guard<std::mutex> lock(m_foundLock);
        // Misses are not kept, and a caller's arbitrary names cannot grow the table without end.
        if (m_foundStamp == m_stamp && m_found.size() < 1024)
            m_found.insert(name, i);
        return i;
    }
    return -1;
}

QVector<int> TableSchema::derivedFields() const
{
    // The lock covers the rebuild too, since const callers share the remembered list. What goes
    // out is a copy, unaffected by a later rebuild.
    const std::lock_guard<std::mutex> lock(m_foundLock);
    // The flag is needed beside the stamp: before the first call the two stamps could be equal
    // with nothing collected yet.
    if (!m_derivedKnown || m_derivedStamp != m_stamp) {
        m_derived.clear();
        for (int i = 0; i < m_fields.size(); ++i) {
            const int type = m_fields.at(i)->props().fieldType;
            if (type == tbl::FieldCalculated || type == tbl::FieldSummary || type == tbl::FieldExpression)
                m_derived.append(i);
        }
        m_derivedStamp = m_stamp;
        m_derivedKnown = true;
    }
    return m_derived;
}

void TableSchema::copyFrom(const TableSchema& s)
{
    if (&s == this)
        return;
    // The field objects are replaced, not refilled: references to the old ones end up detached,
    // and handlers registered on them do not carry over.
    clearFields();
    for (FieldSchema* f : s.m_fields) {
        FieldSchema* n = newField(f->props().fieldType);
        n->copyFrom(*f);
        m_fields.append(n);
    }
    m_system = s.m_system;
    m_relations->copyFrom(*s.m_relations);
    m_displayField->copyFrom(*s.m_displayField);
    m_ext->copyFrom(*s.m_ext);
    for (int i = 0; i < 5; ++i)
        m_defs[i]->copyFrom(*s.m_defs[i]);
    m_extra = s.m_extra;
    // Comes last, when the new list is complete, so that positions remembered while it was being
    // filled are dropped.
    touch();
}

bool TableSchema::sameAs(const TableSchema& o) const
{
    // The single members are compared first and the fields last, as those go through their nested
    // schemas. Fields are matched by position, so the same fields in another order count as
    // different.
    if (m_fields.size() != o.m_fields.size() || m_system != o.m_system || !m_relations->sameAs(*o.m_relations)
        || !m_displayField->sameAs(*o.m_displayField) || !m_ext->sameAs(*o.m_ext) || m_extra != o.m_extra)
        return false;
    for (int i = 0; i < 5; ++i)
        if (!m_defs[i]->sameAs(*o.m_defs[i]))
            return false;
    for (int i = 0; i < m_fields.size(); ++i)
        if (!m_fields.at(i)->sameAs(*o.m_fields.at(i)))
            return false;
    return true;
}

void TableSchema::assign(ITBLTableSchema* source)
{
    auto* s = dynamic_cast<TableSchema*>(source);
    if (!s)
        fail(msg("Not an object of this table engine"));
    if (s == this)
        return;
    // Values of fields whose name stays are kept, converted when the type changes.
    QVector<QString> oldNames;
    // Names and types are noted now because copyFrom lets go of the old fields.
    QVector<int> oldTypes;
    for (FieldSchema* f : m_fields) {
        oldNames.append(f->props().name);
        oldTypes.append(f->props().dataType);
    }
    copyFrom(*s);
    QVector<int> sourceOf;
    QVector<int> typeOf;
    for (int i = 0; i < m_fields.size(); ++i) {
        // For each new field, the old position its values come from, or -1 for a new one. Old ID,
        // Name, Age against new ID, Age, City gives 0, 2, -1. The key keeps its values even under
        // another name.
        int from = -1;
        if (i == 0)
            from = 0;
        else
            for (int j = 1; j < oldNames.size(); ++j)
                if (oldNames.at(j).compare(m_fields.at(i)->props().name, Qt::CaseInsensitive) == 0) {
                    from = j;
                    break;
                }
        sourceOf.append(from);
        typeOf.append(from >= 0 ? oldTypes.at(from) : -1);
    }
    if (m_table) {
        // The records are brought in line with the new fields before listeners hear of the change.
        m_table->schemaReplaced(sourceOf, typeOf);
        m_table->notifySchemaChanged();
    }
}

QString TableSchema::name()
{
    // A nested schema has no table name and goes by the name of the field that owns it.
    if (m_table)
        return m_table->name();
    return m_ownerField ? m_ownerField->props().name : QString();
}

ITBLTable* TableSchema::table()
{
    return addRef(static_cast<ITBLTable*>(m_table));
}

QString TableSchema::keyFieldName()
{
    return m_fields.isEmpty() ? QString() : m_fields.first()->props().name;
}

ITBLFieldSchema* TableSchema::fieldReferringTo(const QString& tableName)
{
    if (!m_table)
        return nullptr;
    // Both names are resolved and the tables compared, so different spellings that lead to the
    // same table match. The first such field is the answer.
    Table* target = m_table->resolveTable(tableName);
    if (!target)
        return nullptr;
    for (FieldSchema* f : m_fields)
        if (f->props().fieldType == tbl::FieldReference && m_table->resolveTable(f->props().derivedText) == target)
            return addRef(static_cast<ITBLFieldSchema*>(f));
    return nullptr;
}

ITBLList* TableSchema::referencingFields()
{
    // Outside a model the caller gets an empty list, not null. Otherwise the tables of every
    // database in the model are searched, this one included.
    auto* list = new ObjectList;
    Model* model = m_table ? m_table->modelImpl() : nullptr;
    if (!model)
        return list;
    for (Database* db : model->databases())
        for (Table* t : db->tableList())
            for (int i = 0; i < t->schema()->size(); ++i) {
                FieldSchema* f = t->schema()->at(i);
                if (f->props().fieldType == tbl::FieldReference && t->resolveTable(f->props().derivedText) == m_table)
                    list->append(static_cast<ITBLFieldSchema*>(f));
            }
    return list;
}

IUnknown* TableSchema::itemByName(const QString& name)
{
    const int i = find(name);
    if (i >= 0)
        return addRef(static_cast<ITBLFieldSchema*>(m_fields.at(i)));
    // A table's name stands for the field that refers to it.
    return fieldReferringTo(name);
}

ITBLFieldSchema* TableSchema::fieldSchema(int32_t index)
{
    if (index < 0 || index >= m_fields.size())
        return nullptr;
    return addRef(static_cast<ITBLFieldSchema*>(m_fields.at(index)));
}

int32_t TableSchema::indexOf(const QString& name)
{
    return find(name);
}

ITBLFieldSchema* TableSchema::fieldSchemaByName(const QString& name)
{
    const int i = find(name);
    return i < 0 ? nullptr : addRef(static_cast<ITBLFieldSchema*>(m_fields.at(i)));
}

ITBLFieldSchema* TableSchema::insert(int32_t index, int32_t fieldType)
{
    if (fieldType < tbl::FieldReference || fieldType > tbl::FieldNestedTable)
        failSchema(msg("Invalid field type %1", QString::number(fieldType)));
    // Out-of-range positions are moved into range: with three fields, 0 or -5 becomes 1, just
    // after the key, and 9 becomes 3, the end.
    if (index < 1 || index > m_fields.size())
        index = index < 1 && !m_fields.isEmpty() ? 1 : m_fields.size();
    FieldSchema* f = newField(fieldType);
    m_fields.insert(index, f);
    // The list and stamp are settled before the table adds its slot, so lookups it makes already
    // see the new positions.
    touch();
    if (m_table) {
        m_table->fieldInserted(index);
        m_table->notifySchemaChanged();
    }
    // The list keeps the reference from creation; the caller gets a second one.
    return addRef(static_cast<ITBLFieldSchema*>(f));
}

void TableSchema::removeAt(int32_t index)
{
    if (index == 0)
        failSchema(msg("The key field cannot be removed"));
    if (index < 0 || index >= m_fields.size())
        failIndex(index);
    // The list's reference is held here until the table has dropped its slot, so the field
    // outlives that step. Listeners are told last, once field and records agree.
    FieldSchema* f = m_fields.takeAt(index);
    touch();
    if (m_table)
        m_table->fieldRemoved(index);
    f->detach();
    f->Release();
    if (m_table)
        m_table->notifySchemaChanged();
}

void TableSchema::move(int32_t from, int32_t to)
{
    if (from == 0 || to == 0)
        failSchema(msg("The key field cannot be moved"));
    if (from < 0 || from >= m_fields.size())
        failIndex(from);
    if (to < 0 || to >= m_fields.size())
        failIndex(to);
    if (from == to)
        return;
    // The target is the position after the move: with ID, A, B, C, moving 1 to 3 gives ID, B, C,
    // A.
    m_fields.move(from, to);
    touch();
    if (m_table) {
        m_table->fieldMoved(from, to);
        m_table->notifySchemaChanged();
    }
}

QJsonObject TableSchema::toJson() const
{
    QJsonObject o = m_extra;
    o["isSystemTable"] = m_system;
    o["relations"] = m_relations->toJson();
    // Stored as a pair, code first; fromJson reads it back by position.
    o["displayFieldDef"] = QJsonArray{m_displayField->code(), m_displayField->value()};
    o["extPropDefs"] = m_ext->toJson();
    for (int i = 0; i < 5; ++i)
        o[defListKeys[i]] = m_defs[i]->toJson();
    QJsonArray fields;
    for (FieldSchema* f : m_fields)
        fields.append(f->toJson());
    o["fields"] = fields;
    return o;
}

void TableSchema::fromJson(const QJsonObject& o)
{
    const QJsonArray fields = o.value("fields").toArray();
    // Tested before the present fields are dropped, so an empty definition leaves the schema as it
    // was.
    if (fields.isEmpty())
        fail(msg("schema without fields"));
    touch();
    clearFields();
    for (int i = 0; i < fields.size(); ++i) {
        const QJsonObject fo = fields.at(i).toObject();
        FieldSchema* f = newField(fo.value("fieldType").toInt(tbl::FieldData));
        // The field joins the list before it is read, so the list owns it even if reading fails.
        m_fields.append(f);
        f->fromJson(fo);
        // One test refuses both a first field that is not a key and a key further down.
        if ((i == 0) != (f->props().fieldType == tbl::FieldKey))
            fail(msg("the key field is not the first field"));
    }
    m_system = o.value("isSystemTable").toBool();
    m_relations->fromJson(o.value("relations").toArray());
    const QJsonArray df = o.value("displayFieldDef").toArray();
    // A missing entry reads as an undefined value, which gives an empty text.
    m_displayField->setRaw(df.at(0).toString(), df.at(1).toString());
    m_ext->fromJson(o.value("extPropDefs").toArray());
    for (int i = 0; i < 5; ++i)
        m_defs[i]->fromJson(o.value(defListKeys[i]).toArray());
    // Emptied first, so unknown keys from an earlier load do not linger.
    m_extra = QJsonObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!tableKeys().contains(it.key()))
            m_extra.insert(it.key(), it.value());
}

} // namespace tblengine
