#ifndef TBLENGINE_STORAGESQL_H
#define TBLENGINE_STORAGESQL_H

#include <QByteArray>
#include <QString>
#include <QVector>

#include <sqlite3.h>

namespace tblengine {

class TableSchema;

// What the save and the load of a model file share: handles closed on every
// way out, names made safe for SQL, texts read where SQLite keeps them.

struct SqlDatabase {
    sqlite3* db = nullptr;
    SqlDatabase() = default;
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;
    ~SqlDatabase() { if (db) sqlite3_close(db); }
};

struct SqlStatement {
    sqlite3_stmt* st = nullptr;
    SqlStatement() = default;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;
    ~SqlStatement() { if (st) sqlite3_finalize(st); }
};

// An SQL identifier for any name: names from files never reach SQL unquoted.
QByteArray quotedName(const QString& name);

// The text of a text or blob value, read from the bytes where they lie; empty,
// never null.
QString valueText(sqlite3_value* v);
inline QString columnText(sqlite3_stmt* st, int i) { return valueText(sqlite3_column_value(st, i)); }

QVector<int> dataTypesOf(TableSchema* s);

// The bytes of a file opened as a database in memory; the first connection
// over them owns them.
struct FileImage {
    unsigned char* bytes;
    sqlite3_int64 size;
    // Another connection over the same bytes, read-only.
    bool openReader(SqlDatabase& con) const;
};

// Progress is told every so many rows, not at each.
constexpr int progressStride = 4096;

} // namespace tblengine

#endif
