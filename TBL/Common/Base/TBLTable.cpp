/*
 * Forwards table operations to the engine object behind the wrapper, which d() gives. Arguments
 * that are wrappers go down as bare interface pointers, and object results come back through an
 * adopting call that puts the returned pointer in a new typed wrapper. No table state is kept
 * here, so two wrappers of one table see the same changes. The methods are const even where they
 * change the table, because the wrapper itself stays as it is. A new record starts outside the
 * table and joins it through an insert or append call.
 */
#include "TBLTable.h"

#include "TBLExpressions.h"
#include "TBLDatabase.h"
#include "TBLKeyIndex.h"
#include "TBLModel.h"
#include "TBLNamedItem.h"
#include "TBLRecord.h"
#include "TBLTableSchema.h"
#include "TBLView.h"

TBLRecord TBLTable::newRecord() const
{
    // The result has to be handed to append or insertRecord to take a place in the table; dropping
    // the wrapper before that inserts nothing.
    return tblAdopt<TBLRecord>(d()->newRecord());
}

TBLRecord TBLTable::newRecordWithValue(QString fieldName, const QVariant& value) const
{
    return tblAdopt<TBLRecord>(d()->newRecordWithValue(fieldName, value));
}

void TBLTable::insertRecord(int index, TBLRecord record) const
{
    d()->insertRecord(index, record.interfacePtr());
}

void TBLTable::append(TBLRecord record) const
{
    d()->append(record.interfacePtr());
}

void TBLTable::deleteRecord(TBLRecord record) const
{
    d()->deleteRecord(record.interfacePtr());
}

// Collects the bare pointers the engine's batch calls take. Order and duplicates are kept, and an
// empty list gives an empty vector. The pointers are borrowed, so the wrappers in records must
// outlive their use.
static QVector<ITBLRecord*> faces(const QList<TBLRecord>& records)
{
    QVector<ITBLRecord*> out;
    out.reserve(records.size());
    for (const TBLRecord& r : records)
        out.append(r.interfacePtr());
    return out;
}

void TBLTable::deleteRecords(const QList<TBLRecord>& records) const
{
    // The temporary vector lives until this call ends, and the caller's list keeps the wrappers
    // behind its pointers for as long.
    d()->deleteRecords(faces(records));
}

void TBLTable::insertRecords(int index, const QList<TBLRecord>& records) const
{
    d()->insertRecords(index, faces(records));
}

void TBLTable::moveRecord(int fromIndex, int toIndex) const
{
    d()->moveRecord(fromIndex, toIndex);
}

void TBLTable::clear() const
{
    d()->clear();
}

TBLRecord TBLTable::locateValue(QString fieldName, const QVariant& value) const
{
    return tblAdopt<TBLRecord>(d()->locateValue(fieldName, value));
}

TBLRecord TBLTable::locateValueAt(int index, const QVariant& value) const
{
    return tblAdopt<TBLRecord>(d()->locateValueAt(index, value));
}

void TBLTable::sortByField(QString fieldName) const
{
    d()->sortByField(fieldName);
}

TBLRecord TBLTable::recordByID(int id) const
{
    return tblAdopt<TBLRecord>(d()->recordByID(id));
}

TBLView TBLTable::createSubView(QString filter, TBLInterfacePtr owner) const
{
    // The by-value owner holds its object during the call, while the engine receives just the bare
    // pointer.
    return tblAdopt<TBLView>(d()->createSubView(filter, owner.get()));
}

TBLView TBLTable::createView(QString filter, TBLInterfacePtr owner) const
{
    return tblAdopt<TBLView>(d()->createView(filter, owner.get()));
}

void TBLTable::assign(TBLTable source) const
{
    d()->assign(source.interfacePtr());
}

void TBLTable::copyRecords(TBLTable source) const
{
    d()->copyRecords(source.interfacePtr());
}

// Gives a named item, not a position, whatever the name suggests. namedItem and unknownObject37
// both come through here, so a change in this lookup reaches all three.
TBLNamedItem TBLTable::fieldIndex(QString name) const
{
    return tblAdopt<TBLNamedItem>(d()->namedItem(name));
}

TBLNamedItem TBLTable::namedItem(QString name) const
{
    return fieldIndex(name);
}

// Defined here rather than inline, because the header only forward-declares the returned type,
// which must be complete to be returned.
TBLNamedItem TBLTable::unknownObject37(QString name) const
{
    return fieldIndex(name);
}

TBLTableSchema TBLTable::tableSchema() const
{
    return tblAdopt<TBLTableSchema>(d()->tableSchema());
}

int TBLTable::tableKind() const
{
    return d()->tableKind();
}

int TBLTable::recordCount() const
{
    return d()->recordCount();
}

TBLRecord TBLTable::record(int index) const
{
    return tblAdopt<TBLRecord>(d()->record(index));
}

TBLInterfacePtr TBLTable::ownerObject() const
{
    // The owner may be of any interface type, so it stays in the untyped wrapper.
    return TBLInterfacePtr::adopt(d()->ownerObject());
}

int TBLTable::state() const
{
    return d()->state();
}

TBLModel TBLTable::model() const
{
    return tblAdopt<TBLModel>(d()->model());
}

bool TBLTable::isOfModel(const TBLModel& model) const
{
    return d()->isOfModel(model.interfacePtr());
}

TBLDatabase TBLTable::database() const
{
    return tblAdopt<TBLDatabase>(d()->database());
}

QString TBLTable::name() const
{
    return d()->name();
}

QString TBLTable::alias() const
{
    return d()->alias();
}

QString TBLTable::caption() const
{
    return d()->caption();
}

QVariant TBLTable::nextID() const
{
    return d()->nextID();
}

TBLKeyIndexList TBLTable::keyIndexes() const
{
    return tblAdopt<TBLKeyIndexList>(d()->keyIndexes());
}

TBLFieldPath TBLTable::fieldPath(QString name) const
{
    return tblAdopt<TBLFieldPath>(d()->fieldPath(name));
}

void TBLTable::setName(QString name) const
{
    d()->setName(name);
}

void TBLTable::setAlias(QString alias) const
{
    d()->setAlias(alias);
}

void TBLTable::setCaption(QString caption) const
{
    d()->setCaption(caption);
}

TBLExprEvaluator TBLTable::createEvaluator(QString expression) const
{
    return tblAdopt<TBLExprEvaluator>(d()->createEvaluator(expression));
}

XPREngine TBLTable::expressionEngine() const
{
    return tblAdopt<XPREngine>(d()->expressionEngine());
}
