/*
 * Reads and edits field definitions, and the lists that hold them, by forwarding to the interface
 * objects behind d(). A table's ordered list creates, finds and removes schemas, and each schema
 * leads back to its table, its events and its property lists. Objects handed out are adopted, so
 * the returned wrapper owns the reference it received. The typed face at the end reaches the parts
 * of a schema that depend on its field type.
 */
#include "TBLFieldSchema.h"

#include "TBLEvents.h"
#include "TBLExtPropDefs.h"
#include "TBLTableSchema.h"

// The source wrapper is taken by value, so it holds its own reference until the call returns, and
// interfacePtr() only lends the pointer.
void TBLFieldSchema::assign(TBLFieldSchema source) const { d()->assign(source.interfacePtr()); }
int TBLFieldSchema::flags() const { return d()->flags(); }
void TBLFieldSchema::setFlags(int flags) const { d()->setFlags(flags); }
QString TBLFieldSchema::fieldName() const { return d()->fieldName(); }
void TBLFieldSchema::setFieldName(QString name) const { d()->setFieldName(name); }
QString TBLFieldSchema::displayName() const { return d()->displayName(); }
void TBLFieldSchema::setDisplayName(QString name) const { d()->setDisplayName(name); }
QString TBLFieldSchema::description() const { return d()->description(); }
void TBLFieldSchema::setDescription(QString text) const { d()->setDescription(text); }
TBLExtPropDefs TBLFieldSchema::extPropDefs() const { return tblAdopt<TBLExtPropDefs>(d()->extPropDefs()); }
// The field type goes by the name role here; the header's fieldType() calls this method, so both
// give the same code.
int TBLFieldSchema::role() const { return d()->fieldType(); }
int TBLFieldSchema::dataType() const { return d()->dataType(); }
void TBLFieldSchema::setDataType(int dataType) const { d()->setDataType(dataType); }
int TBLFieldSchema::fieldKind() const { return d()->fieldKind(); }
bool TBLFieldSchema::reportFlag() const { return d()->reportFlag(); }
void TBLFieldSchema::setReportFlag(bool on) const { d()->setReportFlag(on); }
int TBLFieldSchema::expressionKind() const { return d()->expressionKind(); }
void TBLFieldSchema::setExpressionKind(int kind) const { d()->setExpressionKind(kind); }
// The header's named getters are fixed values of n: masterKeyField() and expressionText58() both
// read text 3. What a text is used for depends on expressionKind(), so check the kind first; text
// 2 serves all three kinds.
QString TBLFieldSchema::expressionText(int n) const { return d()->expressionText(n); }
void TBLFieldSchema::setExpressionText(int n, QString text) const { d()->setExpressionText(n, text); }
TBLEvents TBLFieldSchema::events() const { return tblAdopt<TBLEvents>(d()->events()); }
// The header's fieldPosition() and fieldIndex() both come through here.
int TBLFieldSchema::reportNumber() const { return d()->fieldPosition(); }
TBLTableSchema TBLFieldSchema::tableSchema() const { return tblAdopt<TBLTableSchema>(d()->tableSchema()); }
TBLExtPropDefs TBLFieldSchema::valueList() const { return tblAdopt<TBLExtPropDefs>(d()->valueList()); }
bool TBLFieldSchema::isRequired() const { return d()->isRequired(); }
void TBLFieldSchema::setRequired(bool on) const { d()->setRequired(on); }
bool TBLFieldSchema::isReadOnly() const { return d()->isReadOnly(); }
void TBLFieldSchema::setReadOnly(bool on) const { d()->setReadOnly(on); }
QString TBLFieldSchema::defaultValueText() const { return d()->defaultValueText(); }
void TBLFieldSchema::setDefaultValueText(QString text) const { d()->setDefaultValueText(text); }
bool TBLFieldSchema::isHidden() const { return d()->isHidden(); }
void TBLFieldSchema::setHidden(bool on) const { d()->setHidden(on); }
QString TBLFieldSchema::displayFormat() const { return d()->displayFormat(); }
void TBLFieldSchema::setDisplayFormat(QString text) const { d()->setDisplayFormat(text); }
QString TBLFieldSchema::validationExpr() const { return d()->validationExpr(); }
void TBLFieldSchema::setValidationExpr(QString text) const { d()->setValidationExpr(text); }
QString TBLFieldSchema::validationMessage() const { return d()->validationMessage(); }
void TBLFieldSchema::setValidationMessage(QString text) const { d()->setValidationMessage(text); }

int TBLFieldSchemas::indexOf(QString fieldName) const { return d()->indexOf(fieldName); }
TBLFieldSchema TBLFieldSchemas::fieldSchemaByName(QString fieldName) const
{
    return tblAdopt<TBLFieldSchema>(d()->fieldSchemaByName(fieldName));
}
int TBLFieldSchemas::count() const { return d()->count(); }
TBLFieldSchema TBLFieldSchemas::fieldSchema(int index) const { return tblAdopt<TBLFieldSchema>(d()->fieldSchema(index)); }
TBLFieldSchema TBLFieldSchemas::at(int index) const { return fieldSchema(index); }
// Takes a field type as role() reports it, not a data type: 1 adds a reference field, 7 a nested
// table.
TBLFieldSchema TBLFieldSchemas::add(int fieldType) const { return tblAdopt<TBLFieldSchema>(d()->add(fieldType)); }
// Schema order is also record field order, so inserting at 0 shifts the position of the fields
// after it.
TBLFieldSchema TBLFieldSchemas::insert(int index, int fieldType) const
{
    return tblAdopt<TBLFieldSchema>(d()->insert(index, fieldType));
}
// Later schemas move down by one, so a loop that removes several should run from the highest index
// to the lowest.
void TBLFieldSchemas::removeAt(int index) const { d()->removeAt(index); }
// Keep the value with anything derived from the list and compare it later; a different stamp means
// the derived data is stale.
quint64 TBLFieldSchemas::changeStamp() const { return d()->changeStamp(); }

int TBLFieldSchemaList::count() const { return d()->count(); }
// The temporary pointer owns the reference returned by the list and releases it once the
// field-schema wrapper has been built. Adopting straight into TBLFieldSchema would skip the
// interface query and treat an IUnknown pointer as a field schema.
TBLFieldSchema TBLFieldSchemaList::item(int index) const
{
    // List items come as IUnknown; ask each for its field-schema face.
    return TBLFieldSchema(TBLInterfacePtr::adopt(d()->item(index)));
}

bool TBLFieldEvaluator::isLookupField() const { return d()->isLookupField(); }
bool TBLFieldEvaluator::blocksClear() const { return d()->blocksClear(); }

void TBLTypedFieldSchema::assign(TBLTypedFieldSchema source) const { d()->assign(source.interfacePtr()); }
// The meaning follows the field type: the value list for type 3, the formula for types 5 and 6.
// Build the wrapper through the subclass for that type and test it for empty first, since a schema
// of another type gives an empty one.
QString TBLTypedFieldSchema::derivedText() const { return d()->derivedText(); }
void TBLTypedFieldSchema::setDerivedText(QString text) const { d()->setDerivedText(text); }
QString TBLTypedFieldSchema::referencedTableName() const { return d()->referencedTableName(); }
