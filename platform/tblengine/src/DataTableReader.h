#ifndef TBLENGINE_DATATABLEREADER_H
#define TBLENGINE_DATATABLEREADER_H

#include <QString>
#include <QVector>

#include <functional>

#include "RecordValues.h"
#include "StorageSql.h"

namespace tblengine {

struct StorageRows;

// The cores the calling thread may run on (its affinity, which a process's
// threads inherit), at least one.
int usableCores();

// How a data table of that many rows is read: by threads threads, the
// calling one among them, one per 25,000 rows, at most four, at most one per
// usable core; in blocks blocks of rows, the k-th of n holding rows from
// rows * k / n to rows * (k + 1) / n, each taken by whichever thread is free.
struct ReadPlan {
    int threads;
    int blocks;
};
ReadPlan dataTableReadPlan(qint64 rows);

// Rows from to to (by "@Row") of a data table, read apart from the table.
struct RowBlock {
    qint64 from = 0;
    qint64 to = 0;
    QVector<RecordValues> rows;
    int badField = -1;   // a value of the wrong type
    QString error;       // anything else
    int reader = 0;      // the thread that read it, 0 the calling one
};

// Reads the rows 0 to rows of a data table of fields of those types as
// dataTableReadPlan(rows) says, on db in the calling thread and by a
// connection of its own over the image in each other one, and hands each
// block to take on the calling thread, in order, as soon as it and those
// before it are read. What take raises ends the read.
void readDataTableRows(sqlite3* db, const FileImage& image, const QString& table, const QVector<int>& types,
                       qint64 rows, StorageRows& done, const std::function<void(RowBlock&)>& take);

} // namespace tblengine

#endif
