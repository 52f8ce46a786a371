/*
 * Finds the detail rows that share an ElementID and, among them, the split plates whose pID names
 * a parent. indexedRows tries the table's key index first; a null list from it sends the callers
 * to a filtered view instead. The split plate look-ups scan only one element, so a plate whose
 * ElementID differs from its parent's is not found.
 */
#include "STKTCDetailLookup.h"

#include "TBLFieldSchema.h"
#include "TBLKeyIndex.h"
#include "TBLTableSchema.h"
#include "TBLView.h"

namespace {

QList<TBLRecord> viewRecords(const TBLTable& details, const QString& filter)
{
    const TBLView view = details.createView(filter);
    QList<TBLRecord> out;
    out.reserve(view.recordCount());
    for (int i = 0; i < view.recordCount(); ++i)
        out << view.record(i);
    return out;
}

}

TBLRecordList STKTCDetailLookup::indexedRows(const TBLTable& details, int elementId)
{
    if (details.isNull())
        return TBLRecordList();
    const TBLKeyIndexList indexes = details.keyIndexes();
    // A table without indexes and one whose indexes lack ElementID both end at -1, and so in the
    // null list.
    const int at = indexes.isNull() ? -1 : indexes.indexOf(QStringLiteral("ElementID"));
    return at < 0 ? TBLRecordList() : indexes.at(at).recordsWithKey(elementId);
}

QList<TBLRecord> STKTCDetailLookup::rowsOfElement(const TBLTable& details, int elementId)
{
    if (details.isNull())
        return {};
    const TBLRecordList rows = indexedRows(details, elementId);
    if (rows.isNull())
        return viewRecords(details, QStringLiteral("ElementID = %1").arg(elementId));
    QList<TBLRecord> out;
    const int n = rows.count();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << rows.record(i);
    return out;
}

QList<TBLRecord> STKTCDetailLookup::splitPlates(const TBLTable& details, const TBLRecord& detail)
{
    QList<TBLRecord> out;
    // The overload taking an id passes on whatever recordByID returned, so a null record must end
    // here.
    if (detail.isNull() || detail.isDeleted())
        return out;
    const int id = detail.id();
    const int parentAt = details.tableSchema().fieldSchemas().indexOf(QStringLiteral("pID"));
    forEachRowOfElement(details, detail.asInteger(QStringLiteral("ElementID")), [&](const TBLRecord& row) {
        if ((parentAt >= 0 ? row.asIntegerAt(parentAt) : row.asInteger(QStringLiteral("pID"))) == id)
            out << row;
    });
    return out;
}

QList<TBLRecord> STKTCDetailLookup::splitPlates(const TBLTable& details, int detailId)
{
    return details.isNull() ? QList<TBLRecord>() : splitPlates(details, details.recordByID(detailId));
}

QHash<int, QList<TBLRecord>> STKTCDetailLookup::splitPlatesOfElement(const TBLTable& details, int elementId)
{
    QHash<int, QList<TBLRecord>> out;
    if (details.isNull())
        return out;
    const int parentAt = details.tableSchema().fieldSchemas().indexOf(QStringLiteral("pID"));
    forEachRowOfElement(details, elementId, [&](const TBLRecord& row) {
        const int parent = parentAt >= 0 ? row.asIntegerAt(parentAt) : row.asInteger(QStringLiteral("pID"));
        // A pID of 0 or less means no parent. Rows with pIDs 0, 7 and 7 give a single key, 7,
        // holding two rows; a detail without plates has no entry.
        if (parent > 0)
            out[parent] << row;
    });
    return out;
}
