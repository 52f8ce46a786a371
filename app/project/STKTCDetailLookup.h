#ifndef APP_STKTCDETAILLOOKUP_H
#define APP_STKTCDETAILLOOKUP_H

#include <QHash>
#include <QList>

#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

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
    // The split plates of every detail of the element, by their parent's id, in
    // table order: one pass over the element's rows for a command that asks for
    // many of its details.
    static QHash<int, QList<TBLRecord>> splitPlatesOfElement(const TBLTable& details, int elementId);
    // visit(row) for each row of rowsOfElement, read from the index itself: a
    // pass that only reads keeps no list of its own. visit must not write the
    // rows' ElementID.
    template <typename Visit>
    static void forEachRowOfElement(const TBLTable& details, int elementId, Visit&& visit);

private:
    // The index's rows of the element; null when the table has no index of ElementID.
    static TBLRecordList indexedRows(const TBLTable& details, int elementId);
};

template <typename Visit>
void STKTCDetailLookup::forEachRowOfElement(const TBLTable& details, int elementId, Visit&& visit)
{
    const TBLRecordList rows = indexedRows(details, elementId);
    if (rows.isNull()) {
        for (const TBLRecord& row : rowsOfElement(details, elementId))
            visit(row);
        return;
    }
    const int n = rows.count();
    for (int i = 0; i < n; ++i)
        visit(rows.record(i));
}

#endif
