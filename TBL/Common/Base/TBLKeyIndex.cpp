/*
 * Forwards calls on key indexes, their list and field paths to the engine objects behind the
 * wrappers. An empty wrapper raises in d() before the engine is reached. Objects returned by the
 * engine already carry a reference, which tblAdopt takes over without adding another.
 */
#include "TBLKeyIndex.h"

#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTableSchema.h"
#include "TBLView.h"

TBLRecordList TBLKeyIndex::recordsWithKey(const QVariant& value) const
{
    return tblAdopt<TBLRecordList>(d()->recordsWithKey(value));
}

// A null from the engine becomes an empty wrapper, so test the result with isNull() before using
// it.
TBLRecord TBLKeyIndex::referencedRecord(const QVariant& value) const
{
    return tblAdopt<TBLRecord>(d()->referencedRecord(value));
}

TBLFieldSchema TBLKeyIndex::fieldSchema() const
{
    return tblAdopt<TBLFieldSchema>(d()->fieldSchema());
}

int TBLKeyIndexList::indexOf(QString fieldName) const
{
    return d()->indexOf(fieldName);
}

TBLKeyIndex TBLKeyIndexList::at(int index) const
{
    return tblAdopt<TBLKeyIndex>(d()->at(index));
}

int TBLKeyIndexList::count() const
{
    return d()->count();
}

int TBLFieldPath::stepCount() const
{
    return d()->stepCount();
}

TBLFieldSchema TBLFieldPath::step(int index) const
{
    return tblAdopt<TBLFieldSchema>(d()->step(index));
}

int TBLFieldPath::finalFieldIndex() const
{
    return d()->finalFieldIndex();
}

TBLTableSchema TBLFieldPath::finalTableSchema() const
{
    return tblAdopt<TBLTableSchema>(d()->finalTableSchema());
}
