#include "TBLDataSource.h"

#include <QStringList>

#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLViewNode.h"

void assignRecords(TBLDataSource* source, const QVector<TBLRecord>& records)
{
    // Tables in the order their first record comes, each with its count; the
    // last table found is asked first, as a table's records mostly come together.
    QVector<TBLTable> tables;
    QVector<int> counts;
    QVector<int> tableOf(records.size(), -1);
    int last = -1;
    for (int r = 0; r < records.size(); ++r) {
        const TBLRecord& record = records.at(r);
        if (record.isNull() || record.isDeleted())
            continue;
        const TBLTable table = record.table();
        if (last < 0 || !tblSameObject(tables.at(last), table)) {
            last = 0;
            while (last < tables.count() && !tblSameObject(tables.at(last), table))
                ++last;
            if (last == tables.count()) {
                tables.append(table);
                counts.append(0);
            }
        }
        tableOf[r] = last;
        ++counts[last];
    }
    QVector<TBLView> views;
    for (int i = 0; i < tables.count(); ++i) {
        const TBLTable& table = tables.at(i);
        // All of a table: the table itself, which follows inserts as well.
        if (counts.at(i) == table.recordCount()) {
            views.append(TBLView(table));
            continue;
        }
        QStringList ids;
        ids.reserve(counts.at(i));
        for (int r = 0; r < records.size(); ++r)
            if (tableOf.at(r) == i)
                ids << QString::number(records.at(r).id());
        views.append(table.createView(table.tableSchema().keyFieldName() + QStringLiteral(" in [")
                                      + ids.join(QLatin1Char(',')) + QLatin1Char(']')));
    }
    source->assignViews(views);
}

void assignRecords(TBLDataSource* source, const QList<TBLRecord>& records)
{
    assignRecords(source, records.toVector());
}
