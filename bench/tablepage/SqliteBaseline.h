#ifndef BENCH_TABLEPAGE_SQLITEBASELINE_H
#define BENCH_TABLEPAGE_SQLITEBASELINE_H

#include <QString>
#include <QVariant>
#include <QVector>

// The baselines of the open and the save: the same rows and columns of a
// project file through SQLite itself, as a plain program would do the work.
class SqliteBaseline
{
public:
    // Every table of the file with its create statement and its rows as Qt values.
    struct Table {
        QString name;
        QByteArray createSql;
        int columns = 0;
        QVector<QVector<QVariant>> rows;
    };

    // Scans every table of the file into Qt values; empty when it cannot be read.
    static QVector<Table> scan(const QString& file);
    // The rows of the tables written into a new file, tables made as in the
    // scanned file, in one transaction; false when that failed.
    static bool write(const QVector<Table>& tables, const QString& file);
    static qint64 rowCount(const QVector<Table>& tables);
};

#endif
