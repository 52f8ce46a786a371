#include "TBLDataSource.h"

#include <QStringList>

#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLViewNode.h"

void assignRecords(TBLDataSource* source, const QVector<TBLRecord>& records)
{
    // Tables in the order their first record comes, each with its records.
    QVector<TBLTable> tables;
    QVector<QStringList> ids;
    QVector<int> counts;
    for (const TBLRecord& record : records) {
        if (record.isNull() || record.isDeleted())
            continue;
        const TBLTable table = record.table();
        int at = 0;
        while (at < tables.count() && !tblSameObject(tables.at(at), table))
            ++at;
        if (at == tables.count()) {
            tables.append(table);
            ids.append(QStringList());
            counts.append(0);
        }
        ids[at] << QString::number(record.id());
        ++counts[at];
    }
    QVector<TBLView> views;
    for (int i = 0; i < tables.count(); ++i) {
        const TBLTable& table = tables.at(i);
        // All of a table: the table itself, which follows inserts as well.
        if (counts.at(i) == table.recordCount())
            views.append(TBLView(table));
        else
            views.append(table.createView(table.tableSchema().keyFieldName() + QStringLiteral(" in [")
                                          + ids.at(i).join(QLatin1Char(',')) + QLatin1Char(']')));
    }
    source->assignViews(views);
}

void assignRecords(TBLDataSource* source, const QList<TBLRecord>& records)
{
    assignRecords(source, records.toVector());
}
