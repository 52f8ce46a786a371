/*
 * Holds one table row as a vector of stored values, and hands out per-field objects that read,
 * convert and write those values. Reads turn the stored value into the asked type, passing through
 * the expression layer for computed fields. Writes convert to the field's data type first and then
 * go to the owning table, so a record whose table is gone can't be written. Values, status bits,
 * field objects and nested tables are all keyed by field position, so a schema change has to shift
 * the four together through insertSlot, removeSlot and moveSlot. Field objects share the record's
 * reference count.
 */
#include "Record.h"

#include "Errors.h"
#include "ExprBridge.h"
#include "Model.h"
#include "Schema.h"
#include "Table.h"
#include "Values.h"
#include "View.h"

namespace tblengine {

namespace {

// Formula fields are read through the expression layer; the others as stored.
QVariant readable(Record* r, int index, bool typed)
{
    // The typed flag matters only for expression fields: text reads pass false and get the stored
    // value, while numeric, date, GUID, variant and null reads pass true and get the derived one.
    // Calculated and summary fields are derived either way.
    const int t = r->schemaAt(index)->props().fieldType;
    if (t == tbl::FieldCalculated || t == tbl::FieldSummary || (typed && t == tbl::FieldExpression))
        return derivedStored(r, index);
    return r->value(index);
}

} // namespace

namespace {

// Where field k stands after the field at from moved to to; -1 stays -1.
int movedIndex(int k, int from, int to)
{
    // A field object whose field was removed carries -1, and it must not be shifted back into a
    // usable position.
    if (k < 0)
        return k;
    if (k == from)
        return to;
    // Moving forward pulls the fields in between one place down: with from 1 and to 3, position 1
    // becomes 3, 2 becomes 1 and 3 becomes 2.
    if (from < to && k > from && k <= to)
        return k - 1;
    // Moving backward pushes them one place up: with from 3 and to 1, position 3 becomes 1, 1
    // becomes 2 and 2 becomes 3. Positions outside the range keep their number.
    if (from > to && k >= to && k < from)
        return k + 1;
    return k;
}

// The cast is checked at run time, so a null pointer or another implementation of the interface
// raises instead of having its members read as a Record.
Record* recordImpl(ITBLRecord* r)
{
    auto* impl = dynamic_cast<Record*>(r);
    if (!impl)
        fail(msg("Not an object of this table engine"));
    return impl;
}

} // namespace

// ---------------------------------------------------------------- Record

Record::Record(Table* table, int id, int fieldCount) : m_table(table), m_values(fieldCount), m_id(id)
{
    // Slot 0 carries the record's id as an ordinary value, so it can be read like the other
    // fields. A record without fields has no slot for it.
    if (fieldCount > 0)
        m_values.set(0, QVariant(id));
}

// The table is told first so it can drop its pointer to this record. Field objects are owned
// outright and deleted, while nested tables are counted and only lose the record's reference, so a
// caller still holding one keeps it alive.
Record::~Record()
{
    if (m_table)
        m_table->forgetRecord(this);
    for (Field* f : m_fields)
        delete f;
    for (Table* t : m_nested)
        t->Release();
}

HRESULT Record::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLRecord)
        return answer(static_cast<ITBLRecord*>(this), out);
    return noInterface(out);
}

// Used wherever the table is required: it raises once the table is gone, so callers needn't test
// for null. Methods that can answer without a table look at m_table directly instead.
Table* Record::tableImpl() const
{
    if (!m_table)
        fail(msg("The record's table no longer exists"));
    return m_table;
}

ITBLTable* Record::table()
{
    return addRef(static_cast<ITBLTable*>(m_table));
}

// Gives -1 for a record that isn't attached to a table or has lost it. Field::isReadonly relies on
// this to tell a listed record from a detached one.
int32_t Record::index()
{
    return m_attached && m_table ? m_table->positionOf(this) : -1;
}

// Raises for an unknown name, whereas fieldByName returns null for the same case.
int Record::fieldIndex(const QString& name) const
{
    Table* t = tableImpl();
    const int i = t->schema()->find(name);
    if (i < 0)
        failField(msg("Field [%1] does not exist in table [%2]", name, t->name()));
    return i;
}

void Record::checkIndex(int index) const
{
    if (index < 0 || index >= m_values.size())
        failIndex(index);
}

// The range check runs against the record's own value slots before the schema is asked, so a bad
// index raises here.
FieldSchema* Record::schemaAt(int index) const
{
    checkIndex(index);
    return tableImpl()->schema()->at(index);
}

int Record::dataTypeAt(int index) const
{
    return schemaAt(index)->props().dataType;
}

// Field objects are created on first request and cached, so repeated calls for one position return
// the same object. A removed field's object stays in the list with index -1, which can't match
// because the index has been checked.
Field* Record::fieldObject(int index)
{
    checkIndex(index);
    for (Field* f : qAsConst(m_fields))
        if (f->fieldIndex() == index)
            return f;
    auto* f = new Field(this, index);
    m_fields.append(f);
    return f;
}

ITBLField* Record::field(int32_t index)
{
    if (index < 0 || index >= m_values.size())
        return nullptr;
    // Adding a reference to the field really adds one to the record, so the record lives as long
    // as a caller holds any of its fields.
    return addRef(static_cast<ITBLField*>(fieldObject(index)));
}

ITBLField* Record::fieldByName(const QString& name)
{
    if (!m_table)
        return nullptr;
    const int i = m_table->schema()->find(name);
    return i < 0 ? nullptr : field(i);
}

// The status vector stays empty until a bit is first set, then grows to cover every field. Bits
// are added to those already there, never replaced.
void Record::setStatusBits(int index, int32_t bits)
{
    if (m_status.size() < m_values.size())
        m_status.resize(m_values.size());
    m_status[index] |= bits;
}

void Record::clearStatusBits(int index, int32_t bits)
{
    // A position beyond the status vector has no bits to clear, so the vector isn't grown for it.
    if (index < m_status.size())
        m_status[index] &= ~bits;
}

// Detached records notify nobody, as the table has no listed row to refresh for them.
void Record::valuesReplaced()
{
    if (m_attached && m_table)
        m_table->valuesReplaced(this);
}

// Stores directly and then notifies the table, in contrast to write, which hands the whole job to
// Table::writeValue. The value must already be in the field's stored form, since nothing is
// converted here.
void Record::setRawValue(int index, const QVariant& stored)
{
    m_values.set(index, stored);
    valuesReplaced();
}

void Record::setValues(QVector<QVariant> values)
{
    m_values.assign(values);
    valuesReplaced();
}

void Record::setValues(RecordValues&& values)
{
    m_values = std::move(values);
    valuesReplaced();
}

// Makes room for a new field at index, with a null value. Here the notice to the table goes out
// before the slots shift, as it does in removeSlot and moveSlot.
void Record::insertSlot(int index)
{
    valuesReplaced();
    m_values.insertNull(index);
    // An empty status vector means no bits were ever set, so it can stay empty.
    if (index <= m_status.size() && !m_status.isEmpty())
        m_status.insert(index, 0);
    for (Field* f : qAsConst(m_fields))
        if (f->fieldIndex() >= index)
            f->setIndex(f->fieldIndex() + 1);
    // The map is rebuilt rather than edited, because raising keys in place could overwrite a
    // neighbour: with tables at 2 and 3 and an insertion at 2, the keys become 3 and 4.
    QHash<int, Table*> nested;
    for (auto it = m_nested.begin(); it != m_nested.end(); ++it)
        nested.insert(it.key() >= index ? it.key() + 1 : it.key(), it.value());
    m_nested = nested;
}

void Record::removeSlot(int index)
{
    valuesReplaced();
    m_values.remove(index);
    if (index < m_status.size())
        m_status.remove(index);
    // A field object handed out stays valid memory but no longer names a field.
    for (Field* f : qAsConst(m_fields)) {
        if (f->fieldIndex() == index)
            f->setIndex(-1);
        else if (f->fieldIndex() > index)
            f->setIndex(f->fieldIndex() - 1);
    }
    QHash<int, Table*> nested;
    for (auto it = m_nested.begin(); it != m_nested.end(); ++it) {
        // The removed field's nested table loses the record's reference and its entry is left out
        // of the new map. Later entries move down by one.
        if (it.key() == index)
            it.value()->Release();
        else
            nested.insert(it.key() > index ? it.key() - 1 : it.key(), it.value());
    }
    m_nested = nested;
}

void Record::moveSlot(int from, int to)
{
    valuesReplaced();
    m_values.move(from, to);
    // The two sizes match only once status bits exist; otherwise there is nothing to move.
    if (m_status.size() == m_values.size())
        m_status.move(from, to);
    for (Field* f : qAsConst(m_fields))
        f->setIndex(movedIndex(f->fieldIndex(), from, to));
    QHash<int, Table*> nested;
    for (auto it = m_nested.begin(); it != m_nested.end(); ++it)
        nested.insert(movedIndex(it.key(), from, to), it.value());
    m_nested = nested;
}

void Record::write(int index, const QVariant& stored)
{
    tableImpl()->writeValue(this, index, stored);
}

// Returns null for fields that aren't nested tables or have no nested schema. The table is built
// on first use with its own copy of that schema, and is kept in m_nested, which holds a reference
// until the field or the record goes. Callers get a borrowed pointer; Field::nestedTable adds a
// reference for outside use.
Table* Record::nestedTableAt(int index)
{
    FieldSchema* f = schemaAt(index);
    if (f->props().fieldType != tbl::FieldNestedTable || !f->nested())
        return nullptr;
    Table*& t = m_nested[index];
    if (!t) {
        t = new Table(m_table->modelImpl(), tbl::TableOrdinary);
        t->setName(f->props().name);
        t->schema()->copyFrom(*f->nested());
    }
    return t;
}

// Typed reads by position

QString Record::asStringAt(int32_t index)
{
    // Passing false makes an expression field show its stored value here, unlike the typed reads
    // that follow.
    return storedToString(dataTypeAt(index), readable(this, index, false));
}

int32_t Record::asIntegerAt(int32_t index)
{
    return int32_t(storedToInt64(dataTypeAt(index), readable(this, index, true)));
}

qint64 Record::asInt64At(int32_t index)
{
    return storedToInt64(dataTypeAt(index), readable(this, index, true));
}

quint64 Record::asUInt64At(int32_t index)
{
    return storedToUInt64(dataTypeAt(index), readable(this, index, true));
}

double Record::asFloatAt(int32_t index)
{
    return storedToDouble(dataTypeAt(index), readable(this, index, true));
}

double Record::asDateTimeAt(int32_t index)
{
    return storedToDouble(dataTypeAt(index), readable(this, index, true));
}

GUID Record::asGUIDAt(int32_t index)
{
    return storedToGUID(dataTypeAt(index), readable(this, index, true));
}

bool Record::asBooleanAt(int32_t index)
{
    return storedToBool(dataTypeAt(index), readable(this, index, true));
}

QVariant Record::asVariantAt(int32_t index)
{
    return storedToVariant(dataTypeAt(index), readable(this, index, true));
}

bool Record::isNullAt(int32_t index)
{
    // Null is judged on the value a typed read would see, so a computed field is null when its
    // derived result is.
    checkIndex(index);
    return !readable(this, index, true).isValid();
}

bool Record::isTableFieldAt(int32_t index)
{
    return schemaAt(index)->props().fieldType == tbl::FieldNestedTable;
}

// Writes by name

void Record::setAsString(const QString& name, const QString& value)
{
    // Writes by name share one path: fieldIndex raises for an unknown name, the field object
    // converts the value to the field's data type, and Record::write passes the result to the
    // table.
    fieldObject(fieldIndex(name))->setAsString(value);
}

void Record::setAsInteger(const QString& name, int32_t value)
{
    fieldObject(fieldIndex(name))->setAsInteger(value);
}

void Record::setAsInt64(const QString& name, qint64 value)
{
    fieldObject(fieldIndex(name))->setAsInt64(value);
}

void Record::setAsUInt64(const QString& name, quint64 value)
{
    fieldObject(fieldIndex(name))->setAsUInt64(value);
}

void Record::setAsFloat(const QString& name, double value)
{
    fieldObject(fieldIndex(name))->setAsFloat(value);
}

void Record::setAsDateTime(const QString& name, double value)
{
    fieldObject(fieldIndex(name))->setAsDateTime(value);
}

void Record::setAsGUID(const QString& name, GUID value)
{
    fieldObject(fieldIndex(name))->setAsGUID(value);
}

void Record::setAsBoolean(const QString& name, bool value)
{
    fieldObject(fieldIndex(name))->setAsBoolean(value);
}

void Record::setAsVariant(const QString& name, const QVariant& value)
{
    fieldObject(fieldIndex(name))->setAsVariant(value);
}

void Record::setNull(const QString& name, bool on)
{
    fieldObject(fieldIndex(name))->setNull(on);
}

void Record::setTag(int32_t tag)
{
    // Setting the same tag again returns early, so the table isn't notified without a change.
    if (tag == m_tag)
        return;
    m_tag = tag;
    if (m_attached && m_table)
        m_table->tagChanged(this);
}

void Record::setFieldFlag(const QString& name, int32_t flag)
{
    fieldObject(fieldIndex(name))->setFlag(flag);
}

void Record::setAsFloatAt(int32_t index, double value)
{
    fieldObject(index)->setAsFloat(value);
}

void Record::setFieldFlagAt(int32_t index, int32_t flag)
{
    fieldObject(index)->setFlag(flag);
}

bool Record::isOfTable(ITBLTable* table)
{
    return m_table && table && static_cast<ITBLTable*>(m_table) == table;
}

// Finds a field by plain name or through a path of reference fields. A direct match in this table
// wins, so a path is only tried for names the schema doesn't know.
ITBLField* Record::referenceField(const QString& name)
{
    Table* t = tableImpl();
    const int direct = t->schema()->find(name);
    if (direct >= 0)
        return field(direct);
    ITBLFieldPath* path = t->fieldPath(name);
    if (!path)
        return nullptr;
    Record* r = this;
    const int steps = path->stepCount();
    // Each step follows the reference field at that position to the next record. An empty or
    // unresolved link makes r null, which ends the walk and gives null as the result; the last
    // index then names a field in the final record reached.
    for (int i = 0; i < steps && r; ++i) {
        ITBLFieldSchema* step = path->step(i);
        const int pos = step->fieldPosition();
        step->Release();
        ITBLRecord* next = r->referencedRecord(pos);
        r = next ? static_cast<Record*>(next) : nullptr;
        // The referenced record stays alive through its table while we walk.
        if (next)
            next->Release();
    }
    const int last = path->finalFieldIndex();
    path->Release();
    return r ? r->field(last) : nullptr;
}

// Follows a reference field to the record whose id it stores. Another field type, a null value or
// an unknown target table gives null.
ITBLRecord* Record::referencedRecord(int32_t fieldIndex)
{
    FieldSchema* f = schemaAt(fieldIndex);
    if (f->props().fieldType != tbl::FieldReference || !m_values.at(fieldIndex).isValid())
        return nullptr;
    Table* target = tableImpl()->resolveTable(f->props().derivedText);
    if (!target)
        return nullptr;
    bool ok = false;
    const qint64 key = storedToInt64(f->props().dataType, m_values.at(fieldIndex));
    // Record ids are 32-bit, so the key is checked before narrowing. Without this, a stored
    // 5000000000 would be cut to 705032704 and could find an unrelated record.
    ok = key >= std::numeric_limits<int32_t>::min() && key <= std::numeric_limits<int32_t>::max();
    return ok ? addRef(static_cast<ITBLRecord*>(target->byId(int(key)))) : nullptr;
}

IXPRData* Record::evaluate(const QString& expression)
{
    return evaluateOnRecord(this, expression);
}

ITBLExprEvaluator* Record::createEvaluator(const QString& expression)
{
    return createRecordEvaluator(this, expression);
}

// Builds a view of the detail rows that belong to this record. The name is tried first as a
// defined relation and then as a detail table; null is returned when no table or key field can be
// found.
ITBLView* Record::createDetailView(const QString& relation, const QString& filter, int32_t)
{
    Table* t = tableImpl();
    Table* detail = nullptr;
    int detailField = -1;
    int masterField = 0;
    DefList* rels = t->schema()->relationList();
    for (int i = 0; i < rels->size(); ++i) {
        // The four texts are used as relation name, detail table, detail field and master field.
        // An empty master field means field 0, the id. Names match without regard to case, and the
        // first match ends the search.
        const QVector<QString>& texts = rels->at(i)->texts();
        if (texts.at(0).compare(relation, Qt::CaseInsensitive) != 0)
            continue;
        detail = t->resolveTable(texts.at(1));
        if (detail) {
            detailField = detail->schema()->find(texts.at(2));
            const int mf = texts.at(3).isEmpty() ? 0 : t->schema()->find(texts.at(3));
            masterField = mf;
        }
        break;
    }
    // Also reached when a relation matched but its table couldn't be resolved. The key field is
    // then the detail table's first reference field that points back to this table, compared with
    // this record's id, since masterField is still 0.
    if (!detail) {
        detail = t->resolveTable(relation);
        if (detail)
            for (int i = 0; i < detail->schema()->size(); ++i) {
                const FieldProps& p = detail->schema()->at(i)->props();
                if (p.fieldType == tbl::FieldReference && detail->resolveTable(p.derivedText) == t) {
                    detailField = i;
                    break;
                }
            }
    }
    if (!detail || detailField < 0 || masterField < 0)
        return nullptr;
    QVariant key;
    // The key is converted to the detail field's data type so that the filter compares values of
    // the same kind.
    convertStored(dataTypeAt(masterField), m_values.at(masterField),
                  detail->schema()->at(detailField)->props().dataType, &key);
    auto f = std::make_unique<KeyFilter>(detailField, key, compileFilter(detail, filter));
    return new View(detail, nullptr, filter, std::move(f));
}

// Copies values by field name, so the two tables may order their fields differently. Fields with
// no namesake in the source keep their value.
void Record::assign(ITBLRecord* source)
{
    Record* s = recordImpl(source);
    if (s == this)
        return;
    Table* st = s->tableImpl();
    Table* t = tableImpl();
    // Starts at 1 so that the record keeps its own id. Computed fields have no value of their own
    // to set, and nested tables aren't copied.
    for (int i = 1; i < m_values.size(); ++i) {
        const FieldProps& p = t->schema()->at(i)->props();
        if (p.fieldType == tbl::FieldCalculated || p.fieldType == tbl::FieldSummary
            || p.fieldType == tbl::FieldNestedTable)
            continue;
        const int j = st->schema()->find(p.name);
        if (j < 0)
            continue;
        QVariant v;
        // A value that can't be converted to the target type is written as null rather than
        // stopping the copy.
        if (!convertStored(st->schema()->at(j)->props().dataType, s->m_values.at(j), p.dataType, &v))
            v = QVariant();
        write(i, v);
    }
}

// ---------------------------------------------------------------- Field

HRESULT Field::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLField)
        return answer(static_cast<ITBLField*>(this), out);
    return noInterface(out);
}

// A field has no count of its own. Record deletes its field objects when it is destroyed, so
// counting on the record keeps both valid together.
ULONG Field::AddRef()
{
    return m_rec->AddRef();
}

ULONG Field::Release()
{
    return m_rec->Release();
}

namespace {

// Guards the methods that use the field's position: removeSlot sets it to -1, and a caller still
// holding such a field gets an error instead of another field's data.
int checked(int index)
{
    if (index < 0)
        fail(msg("The field no longer exists"));
    return index;
}

} // namespace

QString Field::fieldName() { return m_rec->schemaAt(checked(m_index))->props().name; }
QString Field::aliasName() { return m_rec->schemaAt(checked(m_index))->props().displayName; }

ITBLFieldSchema* Field::fieldSchema()
{
    return addRef(static_cast<ITBLFieldSchema*>(m_rec->schemaAt(checked(m_index))));
}

ITBLRecord* Field::record() { return addRef(static_cast<ITBLRecord*>(m_rec)); }
int32_t Field::kind() { return m_rec->schemaAt(checked(m_index))->props().fieldType; }
int32_t Field::dataType() { return m_rec->dataTypeAt(checked(m_index)); }

int32_t Field::storageKind()
{
    const FieldProps& p = m_rec->schemaAt(checked(m_index))->props();
    return storageKindOf(p.dataType, p.fieldType);
}

bool Field::isTableField() { return m_rec->isTableFieldAt(checked(m_index)); }
bool Field::isNull() { return m_rec->isNullAt(checked(m_index)); }

bool Field::dataIsNull()
{
    // Calculated and summary fields count as having no stored data even when their derived value
    // isn't null, which is where this differs from isNull.
    const int t = kind();
    return t == tbl::FieldCalculated || t == tbl::FieldSummary || isNull();
}

bool Field::isInvalid() { return (m_rec->status(checked(m_index)) & StatusInvalid) != 0; }

bool Field::isReadonly()
{
    const FieldProps& p = m_rec->schemaAt(checked(m_index))->props();
    // Field 0 is locked only while the record has a position in its table, so the id of a detached
    // record isn't reported as read-only.
    return p.readOnly || p.fieldType == tbl::FieldCalculated || p.fieldType == tbl::FieldSummary
        || (m_index == 0 && m_rec->index() >= 0);
}

int32_t Field::extStatus() { return m_rec->status(checked(m_index)) & ~StatusInvalid; }

QString Field::asString() { return m_rec->asStringAt(checked(m_index)); }
double Field::asFloat() { return m_rec->asFloatAt(checked(m_index)); }
int32_t Field::asInteger() { return m_rec->asIntegerAt(checked(m_index)); }
qint64 Field::asInt64() { return m_rec->asInt64At(checked(m_index)); }
quint64 Field::asUInt64() { return m_rec->asUInt64At(checked(m_index)); }
bool Field::asBoolean() { return m_rec->asBooleanAt(checked(m_index)); }
double Field::asDateTime() { return m_rec->asDateTimeAt(checked(m_index)); }
GUID Field::asGUID() { return m_rec->asGUIDAt(checked(m_index)); }
QVariant Field::asVariant() { return m_rec->asVariantAt(checked(m_index)); }

// The setters follow one pattern: convert to the stored form for the field's data type, then
// write. The field name is passed along to the conversion.
void Field::setAsString(const QString& value)
{
    m_rec->write(checked(m_index), storedFromString(dataType(), value, fieldName()));
}

void Field::setAsFloat(double value)
{
    m_rec->write(checked(m_index), storedFromDouble(dataType(), value, fieldName()));
}

void Field::setAsInteger(int32_t value)
{
    m_rec->write(checked(m_index), storedFromVariant(dataType(), QVariant(value), fieldName()));
}

void Field::setAsInt64(qint64 value)
{
    m_rec->write(checked(m_index), storedFromVariant(dataType(), QVariant(qlonglong(value)), fieldName()));
}

void Field::setAsUInt64(quint64 value)
{
    m_rec->write(checked(m_index), storedFromVariant(dataType(), QVariant(qulonglong(value)), fieldName()));
}

void Field::setAsBoolean(bool value)
{
    m_rec->write(checked(m_index), storedFromVariant(dataType(), QVariant(value), fieldName()));
}

void Field::setAsDateTime(double value)
{
    const int dt = dataType();
    // A date-time field stores the day number itself, so the double goes in unchanged. Other types
    // get it as a date-time value first, so that conversion to text, for example, starts from a
    // date and not from a bare number.
    if (dt == tbl::DataDateTime)
        m_rec->write(checked(m_index), QVariant(value));
    else
        m_rec->write(m_index, storedFromVariant(dt, QVariant(daysToDateTime(value)), fieldName()));
}

void Field::setAsGUID(GUID value)
{
    m_rec->write(checked(m_index), storedFromGUID(dataType(), value, fieldName()));
}

void Field::setAsVariant(const QVariant& value)
{
    m_rec->write(checked(m_index), storedFromVariant(dataType(), value, fieldName()));
}

void Field::setNull(bool on)
{
    // Passing false does nothing, as there is no earlier value to bring back.
    if (on)
        m_rec->write(checked(m_index), QVariant());
}

// Looks for display text in order: a derived text, the master table's shown field, the value list,
// and at last the plain string value.
QString Field::displayText()
{
    QString derived;
    if (derivedDisplayText(m_rec, checked(m_index), &derived))
        return derived;
    FieldSchema* fs = m_rec->schemaAt(checked(m_index));
    const FieldProps& p = fs->props();
    const QVariant& v = m_rec->value(m_index);
    if (p.exprKind == tbl::ExprMasterLookup) {
        if (!v.isValid())
            return p.exprText[1];
        // The lookup uses text 0 as the master table, 2 as the key field (empty means the id), 3
        // as the field to show and 1 as the text for null. If text 4 is set, or a name doesn't
        // resolve, or no row matches, the stored value is shown.
        if (p.exprText[4].isEmpty()) {
            Table* master = m_rec->tableImpl()->resolveTable(p.exprText[0]);
            if (master) {
                const int keyField = p.exprText[2].isEmpty() ? 0 : master->schema()->find(p.exprText[2]);
                const int shown = master->schema()->find(p.exprText[3]);
                if (keyField >= 0 && shown >= 0) {
                    QVariant key;
                    convertStored(p.dataType, v, master->schema()->at(keyField)->props().dataType, &key);
                    // The rows are scanned in order, so the first match wins when keys repeat, and
                    // the cost grows with the master table.
                    for (Record* r : master->records())
                        if (equalStored(r->value(keyField), key))
                            return r->asStringAt(shown);
                }
            }
        }
        return asString();
    }
    if (fs->values()->count() > 0) {
        const QString stored = asString();
        ExtPropDefs* list = fs->values();
        // The list pairs a stored value with the code to show: an entry with value 1 and code Open
        // makes a stored 1 display as Open. A value not listed is shown as it is.
        for (int i = 0; i < list->count(); ++i)
            if (list->at(i)->value().compare(stored, Qt::CaseInsensitive) == 0)
                return list->at(i)->code();
        return stored;
    }
    return asString();
}

// Reverses the master lookup of displayText: finds the first master row showing this text and
// stores that row's key. The match is exact, including case.
void Field::setDisplayText(const QString& text)
{
    FieldSchema* fs = m_rec->schemaAt(checked(m_index));
    const FieldProps& p = fs->props();
    if (p.fieldType != tbl::FieldExpression && p.exprKind == tbl::ExprMasterLookup && p.exprText[4].isEmpty()) {
        Table* master = m_rec->tableImpl()->resolveTable(p.exprText[0]);
        const int keyField = !master ? -1 : p.exprText[2].isEmpty() ? 0 : master->schema()->find(p.exprText[2]);
        const int shown = master ? master->schema()->find(p.exprText[3]) : -1;
        if (master && keyField >= 0 && shown >= 0) {
            for (Record* r : master->records())
                if (r->asStringAt(shown) == text) {
                    QVariant v;
                    convertStored(master->schema()->at(keyField)->props().dataType, r->value(keyField), p.dataType, &v);
                    m_rec->write(m_index, v);
                    return;
                }
            // Reached only when the lookup itself could be made but no row shows the text. If the
            // master table or its fields can't be resolved, the text is stored directly instead.
            failField(msg("[%1] is not a value of [%2]", text, p.name));
        }
    }
    setAsString(text);
}

// The expression is the field's name in braces, so a field named Price is evaluated as {Price}.
ITBLExprEvaluator* Field::evaluator()
{
    // The field's own value in its record's context.
    return createRecordEvaluator(m_rec, QLatin1Char('{') + m_rec->schemaAt(checked(m_index))->props().name + QLatin1Char('}'));
}

ITBLFieldEvaluator* Field::evaluatorInfo()
{
    return addRef(static_cast<ITBLFieldEvaluator*>(m_rec->schemaAt(checked(m_index))));
}

ITBLExtPropDefs* Field::valueList()
{
    FieldSchema* fs = m_rec->schemaAt(checked(m_index));
    return fs->values()->count() > 0 ? fs->valueList() : nullptr;
}

void Field::setFlag(int32_t flag)
{
    checked(m_index);
    // Clearing writes null first, and the flag's bits are added afterwards. StatusInvalid is
    // masked out, so a caller can't mark a field invalid this way.
    if (flag & tbl::FieldFlagClear)
        m_rec->write(m_index, QVariant());
    m_rec->setStatusBits(m_index, flag & ~StatusInvalid);
}

ITBLTable* Field::nestedTable()
{
    return addRef(static_cast<ITBLTable*>(m_rec->nestedTableAt(checked(m_index))));
}

// An index outside the list gives null instead of an error, so callers can pass one on unchecked.
// A returned record carries a new reference that the caller must release.
ITBLRecord* listedRecord(const QVector<Record*>& records, int index)
{
    if (index < 0 || index >= records.size())
        return nullptr;
    return addRef(static_cast<ITBLRecord*>(records.at(index)));
}

// Same bounds rule as listedRecord, but the row is returned through its identity() pointer, also
// with a reference added.
IUnknown* listedRowObject(const QVector<Record*>& records, int index)
{
    if (index < 0 || index >= records.size())
        return nullptr;
    return addRef(records.at(index)->identity());
}

} // namespace tblengine
