/*
 * Forwards record operations to the engine's record object, with field access in two forms: by
 * name, and by position in the functions ending in At. TBLFieldSlot joins the two, using the
 * positional form while its position holds and the named form otherwise. No state is kept here
 * beyond the wrapped pointer, so copies of a wrapper act on the same record. An empty wrapper
 * raises in d(), and returned objects are adopted without an added reference.
 */
#include "TBLRecord.h"

#include "TBLExpressions.h"
#include "TBLField.h"
#include "TBLTable.h"
#include "TBLView.h"

TBLField TBLRecord::referenceField(QString name) const { return tblAdopt<TBLField>(d()->referenceField(name)); }
// The linked object has no fixed interface here, so it comes back in the untyped wrapper, still
// adopting its reference.
TBLInterfacePtr TBLRecord::linkObject() const { return TBLInterfacePtr::adopt(d()->linkObject()); }
XPRData TBLRecord::evaluate(QString expression) const
{
    return tblAdopt<XPRData>(d()->evaluate(expression));
}

TBLExprEvaluator TBLRecord::createEvaluator(QString expression) const
{
    return tblAdopt<TBLExprEvaluator>(d()->createEvaluator(expression));
}

TBLView TBLRecord::createDetailView(QString detailName, QString filter, int flags) const
{
    return tblAdopt<TBLView>(d()->createDetailView(detailName, filter, flags));
}
// Each call obtains a counted reference to the table. When the question is only whether the record
// belongs to a known table, isOfTable() avoids that.
TBLTable TBLRecord::table() const { return tblAdopt<TBLTable>(d()->table()); }
int TBLRecord::index() const { return d()->index(); }
int TBLRecord::id() const { return d()->id(); }
bool TBLRecord::isDeleted() const { return d()->isDeleted(); }
// The upper bound for positions: with 5 fields, 0 to 4 are valid. The slots compare against it
// before they use a remembered position.
int TBLRecord::fieldCount() const { return d()->fieldCount(); }
TBLField TBLRecord::field(int index) const { return tblAdopt<TBLField>(d()->field(index)); }
TBLField TBLRecord::fieldByName(QString fieldName) const { return tblAdopt<TBLField>(d()->fieldByName(fieldName)); }
TBLRecord TBLRecord::referencedRecord(int fieldIndex) const { return tblAdopt<TBLRecord>(d()->referencedRecord(fieldIndex)); }
// The by-value parameter holds a reference to source until the engine returns. An empty source is
// passed on as null, since interfacePtr() does not raise.
void TBLRecord::assign(TBLRecord source) const { d()->assign(source.interfacePtr()); }

// The named reads leave the look-up to the engine on every call. They are also the slots' way out
// when no position is found, so an unknown name is reported from here.
QString TBLRecord::asString(QString fieldName) const { return d()->asString(fieldName); }
int TBLRecord::asInteger(QString fieldName) const { return d()->asInteger(fieldName); }
qint64 TBLRecord::asInt64(QString fieldName) const { return d()->asInt64(fieldName); }
quint64 TBLRecord::asUInt64(QString fieldName) const { return d()->asUInt64(fieldName); }
double TBLRecord::asFloat(QString fieldName) const { return d()->asFloat(fieldName); }
// Date and time travel as a double, here and in the other date functions, with no conversion in
// the wrapper.
double TBLRecord::asDateTime(QString fieldName) const { return d()->asDateTime(fieldName); }
GUID TBLRecord::asGUID(QString fieldName) const { return d()->asGUID(fieldName); }
bool TBLRecord::asBoolean(QString fieldName) const { return d()->asBoolean(fieldName); }
QVariant TBLRecord::asVariant(QString fieldName) const { return d()->asVariant(fieldName); }
bool TBLRecord::isNull(QString fieldName) const { return d()->isNull(fieldName); }
// The setters are const because only the wrapper stays unchanged; the record behind it is written.
// A write can run table observers that change the schema, so a position found before it needs
// checking again.
void TBLRecord::setAsString(QString fieldName, QString value) const { d()->setAsString(fieldName, value); }
void TBLRecord::setAsInteger(QString fieldName, int value) const { d()->setAsInteger(fieldName, value); }
void TBLRecord::setAsInt64(QString fieldName, qint64 value) const { d()->setAsInt64(fieldName, value); }
void TBLRecord::setAsUInt64(QString fieldName, quint64 value) const { d()->setAsUInt64(fieldName, value); }
void TBLRecord::setAsFloat(QString fieldName, double value) const { d()->setAsFloat(fieldName, value); }
void TBLRecord::setAsDateTime(QString fieldName, double value) const { d()->setAsDateTime(fieldName, value); }
void TBLRecord::setAsGUID(QString fieldName, GUID value) const { d()->setAsGUID(fieldName, value); }
void TBLRecord::setAsBoolean(QString fieldName, bool value) const { d()->setAsBoolean(fieldName, value); }
void TBLRecord::setAsVariant(QString fieldName, const QVariant& value) const { d()->setAsVariant(fieldName, value); }
void TBLRecord::setNull(QString fieldName, bool on) const { d()->setNull(fieldName, on); }
void TBLRecord::setFieldFlag(QString fieldName, int flag) const { d()->setFieldFlag(fieldName, flag); }
int TBLRecord::tag() const { return d()->tag(); }
void TBLRecord::setTag(int tag) const { d()->setTag(tag); }

// The index goes to the engine unchecked by this wrapper. It must come from this record's own
// table and from the schema as it now stands, since a changed field list can put another field at
// the same position.
QString TBLRecord::asStringAt(int index) const { return d()->asStringAt(index); }
int TBLRecord::asIntegerAt(int index) const { return d()->asIntegerAt(index); }
qint64 TBLRecord::asInt64At(int index) const { return d()->asInt64At(index); }
quint64 TBLRecord::asUInt64At(int index) const { return d()->asUInt64At(index); }
double TBLRecord::asFloatAt(int index) const { return d()->asFloatAt(index); }
double TBLRecord::asDateTimeAt(int index) const { return d()->asDateTimeAt(index); }
GUID TBLRecord::asGUIDAt(int index) const { return d()->asGUIDAt(index); }
bool TBLRecord::asBooleanAt(int index) const { return d()->asBooleanAt(index); }
QVariant TBLRecord::asVariantAt(int index) const { return d()->asVariantAt(index); }
bool TBLRecord::isNullAt(int index) const { return d()->isNullAt(index); }
bool TBLRecord::isTableFieldAt(int index) const { return d()->isTableFieldAt(index); }
// Reached from both slot classes once a position is proved. TBLRecordSlots looks at the schema's
// stamp again before its next access, because this write may have moved it.
void TBLRecord::setAsFloatAt(int index, double value) const { d()->setAsFloatAt(index, value); }
void TBLRecord::setFieldFlagAt(int index, int flag) const { d()->setFieldFlagAt(index, flag); }
// Hands over the raw pointer, so an empty table is asked about as null, whereas an empty record
// raises. TBLFieldSlot relies on this to recognise its table without fetching the record's.
bool TBLRecord::isOfTable(const TBLTable& table) const { return d()->isOfTable(table.interfacePtr()); }
