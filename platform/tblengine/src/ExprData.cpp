/*
 * Moves expression results between the evaluator, the records and the clients. A field read goes
 * through fieldValue, which chooses by field kind and sends formulas to derived; that takes a
 * shared tree from ExprCache and evaluates it on the record. derivedStored and derivedDisplayText
 * build on fieldValue to give the stored form or the shown text, while evaluateOnRecord runs free
 * text and wraps the result with makeData. The fields being computed on a thread sit in one shared
 * set, which is how recursion between formulas is stopped.
 */
#include <QPair>
#include <QSet>
#include <QUuid>

#include "CXPRBlobData.h"
#include "Errors.h"
#include "ExprBridge.h"
#include "ExprCache.h"
#include "ExprTree.h"
#include "Record.h"
#include "Schema.h"
#include "Table.h"
#include "Values.h"
#include "XPRListData.h"
#include "XPRNumberListData.h"
#include "XPRNumericData.h"
#include "XPRScalarData.h"
#include "tblengine/TBLCodes.h"

namespace tblengine {

namespace {

CXPRCustomData* newData(uint8_t type)
{
    switch (type) {
    case expr::TInt: return new CXPRIntegerData;
    case expr::TInt64: return new CXPRInt64Data;
    case expr::TUInt64: return new CXPRUInt64Data;
    case expr::TFloat: return new CXPRFloatData;
    case expr::TDate: return new CXPRDateTimeData;
    case expr::TStr: return new CXPRStringData;
    case expr::TBool: return new CXPRBooleanData;
    case expr::TGuid: return new CXPRGUIDData;
    case expr::TBlob: return new CXPRBlobData;
    case 20: return new CXPRIntegerListData;
    case 21: return new CXPRFloatListData;
    case 22: return new CXPRStringListData;
    case 23: return new CXPRBooleanListData;
    case 24: return new CXPRDateTimeListData;
    case 27: return new CXPRInt64ListData;
    case 29: return new CXPRGUIDListData;
    case expr::TUInt64List: return new CXPRUInt64ListData;
    case expr::TNullList: return new CXPRNullListData;
    default: return new CXPRNullData;
    }
}

} // namespace

// Returns an object carrying one reference that the caller must release. A value that already
// wraps a data object hands out that same object, not a copy.
IXPRData* makeData(const expr::Value& v)
{
    if (v.data) {
        v.data->AddRef();
        return v.data.get();
    }
    CXPRCustomData* d = newData(v.type);
    // Taken before the setters run, so that the Release in the catch block gives back exactly this
    // reference when a conversion throws.
    d->AddRef();
    try {
        if (v.list) {
            // The cast is null when newData chose a class without the list interface; the items
            // are then left out and the object is returned as created.
            auto* list = dynamic_cast<IXPRListData*>(d);
            if (list)
                for (const expr::Value& item : *v.list)
                    list->add(item.variant());
        } else if (v.null) {
            d->setNull(true);
        } else {
            switch (v.type) {
            case expr::TInt: case expr::TInt64: d->setAsInt64(v.i); break;
            // The cast reads v.i as unsigned: -1 there becomes 18446744073709551615.
            case expr::TUInt64: d->setAsUInt64(quint64(v.i)); break;
            case expr::TFloat: case expr::TDate: d->setAsFloat(v.d); break;
            case expr::TStr: d->setAsString(v.s); break;
            case expr::TBool: d->setAsBoolean(v.i != 0); break;
            case expr::TGuid: d->setAsGUID(uuidToGUID(v.other.toUuid())); break;
            case expr::TBlob: d->setAsVariant(v.other); break;
            default: break;
            }
        }
    } catch (...) {
        d->Release();
        throw;
    }
    return d;
}

namespace expr {

namespace {

// Derived fields being computed now on this thread, to catch formulas that
// reach themselves; a load on another thread computes its own.
QSet<QPair<Record*, int>>& active()
{
    thread_local QSet<QPair<Record*, int>> s;
    return s;
}

// Evaluates formula for one field of one record. A parse failure is absorbed here, but errors
// raised by evaluate pass on to the caller. textIsOwnValue decides what a formula that does not
// parse yields: its own text or a null of the field's type.
Value derived(Record* record, int index, const QString& formula, int depth, bool textIsOwnValue)
{
    if (formula.trimmed().isEmpty())
        return Value::nul(TStr);
    const FieldProps& p = record->schemaAt(index)->props();
    const QPair<Record*, int> key(record, index);
    QSet<QPair<Record*, int>>& computing = active();
    // If A reads B and B reads A, the set holds both when A is asked for again, and this raises.
    // The record is part of the key, so the same field on another record is no circle. The check
    // comes before Leave exists, so raising does not remove the outer computation's key.
    if (computing.contains(key))
        raise(msg("Circular reference in field [%1]", p.name));
    if (computing.size() >= MaxFieldDepth)
        raise(msg("Expression nested too deeply"));
    computing.insert(key);
    // Removes the key on every way out, exceptions included; a key left behind would make the next
    // read of this field look circular.
    struct Leave { QSet<QPair<Record*, int>>& s; QPair<Record*, int> k; ~Leave() { s.remove(k); } } leave{computing, key};
    // Holding the shared pointer keeps the tree alive through evaluate, even if nested lookups
    // push it out of the cache.
    SharedParsed c;
    try {
        c = ExprCache::get(record->tableImpl(), formula, true);
    } catch (const TBXException&) {
        // A formula that does not parse gives no value and marks the field invalid.
        record->setStatusBits(index, StatusInvalid);
        return textIsOwnValue ? Value::ofStr(formula) : Value::nul(xprTypeOf(p.dataType));
    }
    Context ctx;
    ctx.table = record->tableImpl();
    ctx.record = record;
    ctx.depth = depth;
    return evaluate(c->root(), ctx);
}

} // namespace

Value fieldValue(Record* record, int index, int depth)
{
    const FieldProps& p = record->schemaAt(index)->props();
    switch (p.fieldType) {
    case tbl::FieldExpression:
        // The formula of an expression field is the record's own stored value, so it can differ
        // from record to record.
        return derived(record, index, storedToString(p.dataType, record->value(index)), depth, true);
    case tbl::FieldCalculated:
    case tbl::FieldSummary: {
        const Value v = derived(record, index, p.derivedText, depth, false);
        if (v.null || v.list)
            return Value::nul(xprTypeOf(p.dataType));
        QVariant stored;
        try {
            // The result goes through the field's stored type and back, so readers see it as the
            // field would hold it. Lists and results that cannot be converted read as null.
            stored = storedFromVariant(p.dataType, v.variant(), p.name);
        } catch (const TBXException&) {
            return Value::nul(xprTypeOf(p.dataType));
        }
        return fromStored(p.dataType, stored);
    }
    case tbl::FieldNestedTable:
        return Value::nul(TNull);
    default:
        return fromStored(p.dataType, record->value(index));
    }
}

} // namespace expr

// Gives an invalid QVariant for null, list and unconvertible results. The conversion matters most
// for expression fields, whose value comes from fieldValue unconverted.
QVariant derivedStored(Record* record, int index)
{
    const FieldProps& p = record->schemaAt(index)->props();
    const expr::Value v = expr::fieldValue(record, index, 0);
    if (v.null || v.list)
        return QVariant();
    try {
        return storedFromVariant(p.dataType, v.variant(), p.name);
    } catch (const TBXException&) {
        record->setStatusBits(index, StatusInvalid);
        return QVariant();
    }
}

namespace {

// Unlike derived, lets parse errors through and does not enter the set of fields being computed,
// since the formula belongs to no field value.
expr::Value evaluatedOn(Record* record, const QString& formula)
{
    const SharedParsed c = ExprCache::get(record->tableImpl(), formula, true);
    expr::Context ctx;
    ctx.table = record->tableImpl();
    ctx.record = record;
    return expr::evaluate(c->root(), ctx);
}

// A null display text "=expr" is evaluated on the record.
QString nullText(Record* record, const QString& text)
{
    if (text.startsWith(QLatin1Char('=')))
        return evaluatedOn(record, text.mid(1)).text();
    return text;
}

} // namespace

// Returns false and leaves text untouched when the field has no derived text. A derived field type
// wins over a display formula, which wins over the master lookup's null text.
bool derivedDisplayText(Record* record, int index, QString* text)
{
    const FieldProps& p = record->schemaAt(index)->props();
    if (p.fieldType == tbl::FieldExpression || p.fieldType == tbl::FieldCalculated || p.fieldType == tbl::FieldSummary) {
        const expr::Value v = expr::fieldValue(record, index, 0);
        *text = v.null ? nullText(record, p.exprText[1]) : v.text();
        return true;
    }
    // The QString() branch makes the whole conditional a temporary, which the const reference
    // keeps alive until the function ends.
    const QString& formula = p.exprKind == tbl::ExprDisplayFormula ? p.exprText[5]
                           : p.exprKind == tbl::ExprSummaryDisplay ? p.exprText[6] : QString();
    if (!formula.trimmed().isEmpty()) {
        const expr::Value v = evaluatedOn(record, formula);
        *text = v.null ? nullText(record, p.exprText[1]) : v.text();
        return true;
    }
    // Only a missing stored value with an "=" null text is handled here; a plain null text ends in
    // false.
    if (p.exprKind == tbl::ExprMasterLookup && !record->value(index).isValid() && p.exprText[1].startsWith(QLatin1Char('='))) {
        *text = nullText(record, p.exprText[1]);
        return true;
    }
    return false;
}

void notifyDerivedFields(Record* record, int changed)
{
    TableSchema* schema = record->tableImpl()->schema();
    auto notify = [&](int j) {
        if (j == changed)
            return;
        FieldSchema* fs = schema->at(j);
        const FieldProps& p = fs->props();
        bool reads = p.fieldType == tbl::FieldCalculated || p.fieldType == tbl::FieldSummary;
        if (p.fieldType == tbl::FieldExpression) {
            try {
                const SharedParsed c = ExprCache::get(record->tableImpl(), storedToString(p.dataType, record->value(j)), true);
                // The tree is parsed per record, because the formula is record data. Calculated
                // and summary fields skip this test and are notified on every change.
                reads = c->tree().readsOther || c->tree().readFields.contains(changed);
            } catch (const TBXException&) {
                reads = false;
            }
        }
        if (reads)
            fs->afterUpdate(record->fieldObject(j), true);
    };
    // Only the derived fields are visited while the schema stays as it is; a
    // handler that changes it sends the rest through every field from there on.
    const quint64 stamp = schema->stamp();
    int next = 0;
    for (const int j : schema->derivedFields()) {
        if (schema->stamp() != stamp)
            break;
        // Set before notify, so a field whose handler changes the schema is not notified twice.
        // With derived fields 2, 5 and 9 and a change during 5, next is 6 and the loop below
        // covers 6 up to count() - 1.
        next = j + 1;
        notify(j);
    }
    if (schema->stamp() != stamp)
        for (int j = next; j < schema->count(); ++j)
            notify(j);
}

IXPRData* evaluateOnRecord(Record* record, const QString& text)
{
    return makeData(evaluatedOn(record, text));
}

} // namespace tblengine
