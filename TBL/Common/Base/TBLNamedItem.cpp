/*
 * Reads from the engine what a variable name stands for: the owning schema, the field's position,
 * the value's type and the dependencies.
 */
#include "TBLNamedItem.h"

#include "TBLTableSchema.h"

TBLTableSchema TBLNamedItem::tableSchema() const
{
    return tblAdopt<TBLTableSchema>(d()->tableSchema());
}

TBLTableSchema TBLNamedItem::unknownObject3() const
{
    return tableSchema();
}

int TBLNamedItem::fieldIndex() const
{
    return d()->fieldIndex();
}

int TBLNamedItem::dataType() const
{
    return d()->dataType();
}

int TBLNamedItem::dependencyCount() const
{
    return d()->dependencyCount();
}

// Returned untyped; a typed wrapper built from it queries the object for its interface and is
// empty when that is not offered.
TBLInterfacePtr TBLNamedItem::dependency(int index) const
{
    return TBLInterfacePtr::adopt(d()->dependency(index));
}

QString TBLNamedItem::name() const
{
    return d()->name();
}
