#ifndef TBL_TBLKEYINDEX_H
#define TBL_TBLKEYINDEX_H

#include <QString>
#include <QVariant>

#include "TBLObjectPtr.h"

class TBLFieldSchema;
class TBLRecord;
class TBLRecordList;
class TBLTableSchema;

// A hash from the value of one reference field to the records holding it.
class TBLKeyIndex : public TBLObjectPtr<ITBLKeyIndex>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    // In table order; never empty as a wrapper (an empty list when nothing matches).
    TBLRecordList recordsWithKey(const QVariant& value) const;
    // The record of the referenced table whose key is value.
    TBLRecord referencedRecord(const QVariant& value) const;
    TBLFieldSchema fieldSchema() const;
};

// One key index per reference field of a table, in field order.
class TBLKeyIndexList : public TBLObjectPtr<ITBLKeyIndexList>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    int indexOf(QString fieldName) const;
    TBLKeyIndex at(int index) const;
    int count() const;
};

// The steps of a dotted name such as "Element.Floor.Name" from a table.
class TBLFieldPath : public TBLObjectPtr<ITBLFieldPath>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    int stepCount() const;
    // The reference field followed by that step.
    TBLFieldSchema step(int index) const;
    int finalFieldIndex() const;
    TBLTableSchema finalTableSchema() const;
};

#endif
