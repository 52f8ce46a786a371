/*
 * Forwards schema queries and edits to the engine's schema object, holding no copy of the
 * structure in the wrapper. Field schemas, definition lists and the table come back as adopted
 * typed wrappers, while names and flags come back as plain values. From a schema a caller can
 * reach its table through table(), and the table leads back through its own tableSchema().
 */
#include "TBLTableSchema.h"

#include "TBLExtPropDefs.h"
#include "TBLFieldSchema.h"
#include "TBLTable.h"

void TBLTableSchema::assign(TBLTableSchema source) const
{
    // The source goes down as a bare pointer; its by-value wrapper stays alive until the copy is
    // done.
    d()->assign(source.interfacePtr());
}

TBLFieldSchema TBLTableSchema::insertFieldSchema(int index, int fieldType) const
{
    // The new field schema comes back wrapped, so the caller can go on to set it up without
    // looking it up by position or name.
    return tblAdopt<TBLFieldSchema>(d()->insertFieldSchema(index, fieldType));
}

TBLFieldSchemas TBLTableSchema::fieldSchemas() const
{
    return tblAdopt<TBLFieldSchemas>(d()->fieldSchemas());
}

TBLFieldSchema TBLTableSchema::fieldByName(QString name) const
{
    return tblAdopt<TBLFieldSchema>(d()->fieldByName(name));
}

QString TBLTableSchema::name() const
{
    return d()->name();
}

TBLTable TBLTableSchema::table() const
{
    return tblAdopt<TBLTable>(d()->table());
}

QString TBLTableSchema::keyFieldName() const
{
    return d()->keyFieldName();
}

QVariant TBLTableSchema::primaryKeyName() const
{
    return d()->primaryKeyName();
}

TBLFieldSchema TBLTableSchema::fieldReferringTo(QString tableName) const
{
    // Looks from this table outwards and gives one field; referencingFields looks the other way,
    // from other tables to this one, and gives a list.
    return tblAdopt<TBLFieldSchema>(d()->fieldReferringTo(tableName));
}

TBLFieldSchemaList TBLTableSchema::referencingFields() const
{
    return tblAdopt<TBLFieldSchemaList>(d()->referencingFields());
}

TBLInterfacePtr TBLTableSchema::itemByName(QString name) const
{
    // Stays untyped, unlike fieldByName, so a caller that needs a field schema has to convert the
    // result.
    return TBLInterfacePtr::adopt(d()->itemByName(name));
}

bool TBLTableSchema::isSystemTable() const
{
    return d()->isSystemTable();
}

void TBLTableSchema::setSystemTable(bool on) const
{
    d()->setSystemTable(on);
}

TBLDefList TBLTableSchema::relations() const
{
    return tblAdopt<TBLDefList>(d()->relations());
}

TBLExtPropDef TBLTableSchema::displayFieldDef() const
{
    return tblAdopt<TBLExtPropDef>(d()->displayFieldDef());
}

TBLExtPropDefs TBLTableSchema::extPropDefs() const
{
    return tblAdopt<TBLExtPropDefs>(d()->extPropDefs());
}

TBLDefEntryList TBLTableSchema::indexDefs() const
{
    return tblAdopt<TBLDefEntryList>(d()->indexDefs());
}

TBLDefEntryList TBLTableSchema::checkDefs() const
{
    return tblAdopt<TBLDefEntryList>(d()->checkDefs());
}

TBLDefEntryList TBLTableSchema::defaultDefs() const
{
    return tblAdopt<TBLDefEntryList>(d()->defaultDefs());
}

TBLDefEntryList TBLTableSchema::triggerDefs() const
{
    return tblAdopt<TBLDefEntryList>(d()->triggerDefs());
}

TBLDefEntryList TBLTableSchema::lookupDefs() const
{
    return tblAdopt<TBLDefEntryList>(d()->lookupDefs());
}

// This alias and the next are defined here, unlike the inline ones, because the header only
// forward-declares their return types.
TBLExtPropDef TBLTableSchema::unknownObject43() const
{
    return displayFieldDef();
}

TBLExtPropDefs TBLTableSchema::unknownObject44() const
{
    return extPropDefs();
}
