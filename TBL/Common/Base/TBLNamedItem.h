#ifndef TBL_TBLNAMEDITEM_H
#define TBL_TBLNAMEDITEM_H

#include <QString>

#include "TBLObjectPtr.h"

class TBLTableSchema;

// What a variable name denotes from a table: a field, a path or "Table.Field[filter]".
class TBLNamedItem : public TBLObjectPtr<ITBLNamedItem>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    // The schema that owns the denoted field.
    TBLTableSchema tableSchema() const;
    TBLTableSchema unknownObject3() const;
    // Position of the field in that schema, -1 when none.
    int fieldIndex() const;
    int unknownInt4() const { return fieldIndex(); }
    // Expression type code of the item's value.
    int dataType() const;
    int unknownInt8() const { return dataType(); }
    int dependencyCount() const;
    // Field schemas the item depends on.
    TBLInterfacePtr dependency(int index) const;
    QString name() const;
};

using XPRParserItem = TBLNamedItem;

#endif
