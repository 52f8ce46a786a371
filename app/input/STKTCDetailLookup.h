#ifndef APP_STKTCDETAILLOOKUP_H
#define APP_STKTCDETAILLOOKUP_H

#include <QList>

#include "TBLRecord.h"
#include "TBLTable.h"

// The detail rows of an element and the split plates of a detail, read through
// the engine's index of the detail table's ElementID, which every write, insert,
// delete and undo keeps current: a look-up costs the rows of one element, not a
// new filtered view over the whole table. A split plate belongs to its parent's
// element. A table without that index is read through a view.
class STKTCDetailLookup
{
public:
    // In table order.
    static QList<TBLRecord> rowsOfElement(const TBLTable& details, int elementId);
    // The rows whose pID is the detail's id, in table order.
    static QList<TBLRecord> splitPlates(const TBLTable& details, const TBLRecord& detail);
    static QList<TBLRecord> splitPlates(const TBLTable& details, int detailId);
};

#endif
