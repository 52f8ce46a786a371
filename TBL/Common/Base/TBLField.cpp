/*
 * Gives typed access to one field of a record by passing each read, write and status query to the
 * interface object behind d(). Values go through unconverted here, so any conversion between the
 * called type and the stored one is left to that object. Related objects such as the schema,
 * record or nested table come back through tblAdopt as owning wrappers. The header only
 * forward-declares those classes, so their headers must be included here for the return by value
 * to compile.
 */
#include "TBLField.h"

#include "TBLExpressions.h"
#include "TBLExtPropDefs.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTable.h"

QString TBLField::fieldName() const { return d()->fieldName(); }
QString TBLField::aliasName() const { return d()->aliasName(); }
TBLFieldSchema TBLField::fieldSchema() const { return tblAdopt<TBLFieldSchema>(d()->fieldSchema()); }
TBLRecord TBLField::record() const { return tblAdopt<TBLRecord>(d()->record()); }
int TBLField::kind() const { return d()->kind(); }
int TBLField::dataType() const { return d()->dataType(); }
int TBLField::storageKind() const { return d()->storageKind(); }
bool TBLField::isTableField() const { return d()->isTableField(); }
bool TBLField::isNull() const { return d()->isNull(); }
bool TBLField::dataIsNull() const { return d()->dataIsNull(); }
bool TBLField::isInvalid() const { return d()->isInvalid(); }
bool TBLField::isReadonly() const { return d()->isReadonly(); }
int TBLField::extStatus() const { return d()->extStatus(); }

QString TBLField::asString() const { return d()->asString(); }
double TBLField::asFloat() const { return d()->asFloat(); }
int TBLField::asInteger() const { return d()->asInteger(); }
qint64 TBLField::asInt64() const { return d()->asInt64(); }
quint64 TBLField::asUInt64() const { return d()->asUInt64(); }
bool TBLField::asBoolean() const { return d()->asBoolean(); }
double TBLField::asDateTime() const { return d()->asDateTime(); }
GUID TBLField::asGUID() const { return d()->asGUID(); }
QVariant TBLField::asVariant() const { return d()->asVariant(); }
void TBLField::setAsString(QString value) const { d()->setAsString(value); }
void TBLField::setAsFloat(double value) const { d()->setAsFloat(value); }
void TBLField::setAsInteger(int value) const { d()->setAsInteger(value); }
void TBLField::setAsInt64(qint64 value) const { d()->setAsInt64(value); }
void TBLField::setAsUInt64(quint64 value) const { d()->setAsUInt64(value); }
void TBLField::setAsBoolean(bool value) const { d()->setAsBoolean(value); }
// The argument's type picks the write: a double lands here, while the header's GUID overload goes
// to setAsGUID.
void TBLField::setAsDateTime(double value) const { d()->setAsDateTime(value); }
void TBLField::setAsGUID(GUID value) const { d()->setAsGUID(value); }
void TBLField::setAsVariant(const QVariant& value) const { d()->setAsVariant(value); }
// Called without an argument it passes true; false is forwarded as well, not ignored.
void TBLField::setNull(bool on) const { d()->setNull(on); }

QString TBLField::displayText() const { return d()->displayText(); }
void TBLField::setDisplayText(QString text) const { d()->setDisplayText(text); }
TBLExprEvaluator TBLField::evaluator() const { return tblAdopt<TBLExprEvaluator>(d()->evaluator()); }
// This is the schema's look-up face; for an evaluator bound to the field's record, use
// evaluator().
TBLFieldEvaluator TBLField::evaluatorInfo() const { return tblAdopt<TBLFieldEvaluator>(d()->evaluatorInfo()); }
TBLExtPropDefs TBLField::valueList() const { return tblAdopt<TBLExtPropDefs>(d()->valueList()); }
// Flags can only be added this way: with bit 1 set, passing 4 leaves 5, and passing 0 changes
// nothing.
void TBLField::setFlag(int flag) const { d()->setFlag(flag); }
TBLTable TBLField::nestedTable() const { return tblAdopt<TBLTable>(d()->nestedTable()); }
