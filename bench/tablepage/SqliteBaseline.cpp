/*
 * Copies whole tables between a SQLite file and Qt values by direct calls to the SQLite library.
 * scan reads the list of tables with their create statements, then every row of each; write
 * replays those statements and inserts the rows into a fresh file. The values keep their SQLite
 * storage class on the way in and out. Small owner structs release handles on each return path,
 * and a statement is always declared after its connection so that it is finalized first.
 */
#include "SqliteBaseline.h"

#include <QFile>

#include <sqlite3.h>

namespace {

struct Db {
    sqlite3* db = nullptr;
    // sqlite3_open normally hands out a handle even when it fails, so the close is tied to the
    // pointer and not to success.
    ~Db() { if (db) sqlite3_close(db); }
};

struct Stmt {
    sqlite3_stmt* st = nullptr;
    ~Stmt() { if (st) sqlite3_finalize(st); }
};

// The type is asked per value, not per column, because SQLite lets one column hold different
// types. Text and blobs are copied, as SQLite's buffers last only until the next step.
QVariant valueOf(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return sqlite3_column_double(st, i);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default: return QVariant();
    }
}

// The counterpart of valueOf: it covers the types produced there and binds others, a plain int
// included, as null. SQLITE_TRANSIENT makes SQLite copy the bytes, so scratch can be reused for
// the next value and the local blob can go out of scope.
void bindValue(sqlite3_stmt* st, int i, const QVariant& v, QByteArray& scratch)
{
    switch (v.userType()) {
    case QMetaType::LongLong: sqlite3_bind_int64(st, i, v.toLongLong()); break;
    case QMetaType::Double: sqlite3_bind_double(st, i, v.toDouble()); break;
    case QMetaType::QString:
        scratch = v.toString().toUtf8();
        sqlite3_bind_text(st, i, scratch.constData(), scratch.size(), SQLITE_TRANSIENT);
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    default: sqlite3_bind_null(st, i); break;
    }
}

// Doubles inner quotes so that a table name can stand in a statement: a"b becomes "a""b".
QByteArray quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return (QLatin1Char('"') + q + QLatin1Char('"')).toUtf8();
}

bool scanTable(sqlite3* db, SqliteBaseline::Table& t)
{
    Stmt s;
    if (sqlite3_prepare_v2(db, "SELECT * FROM " + quoted(t.name), -1, &s.st, nullptr) != SQLITE_OK)
        return false;
    t.columns = sqlite3_column_count(s.st);
    QVector<QVariant> row(t.columns);
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        for (int i = 0; i < t.columns; ++i)
            row[i] = valueOf(s.st, i);
        // The append shares the vector's data, and the next write to row detaches it, so stored
        // rows keep their values.
        t.rows.append(row);
    }
    // The loop also ends on an error; only SQLITE_DONE means that every row was read.
    return rc == SQLITE_DONE;
}

}

QVector<SqliteBaseline::Table> SqliteBaseline::scan(const QString& file)
{
    Db db;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return {};
    QVector<Table> tables;
    {
        Stmt s;
        // SQLite's internal tables are left out; their names are reserved, so write could not
        // create them.
        if (sqlite3_prepare_v2(db.db, "SELECT name, sql FROM sqlite_master WHERE type = 'table'"
                               " AND name NOT LIKE 'sqlite_%' ORDER BY rowid", -1, &s.st, nullptr) != SQLITE_OK)
            return {};
        while (sqlite3_step(s.st) == SQLITE_ROW) {
            Table t;
            t.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0)));
            t.createSql = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 1));
            tables.append(t);
        }
    }
    // One unreadable table discards the whole result, so a caller never gets a partial scan.
    for (Table& t : tables)
        if (!scanTable(db.db, t))
            return {};
    return tables;
}

bool SqliteBaseline::write(const QVector<Table>& tables, const QString& file)
{
    // An old file would already hold the tables and make the create statements fail.
    QFile::remove(file);
    Db db;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db.db) != SQLITE_OK)
        return false;
    // Without the explicit transaction SQLite would commit each insert separately. An early return
    // below skips COMMIT, and closing the connection then rolls the work back.
    if (sqlite3_exec(db.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    QByteArray scratch;
    for (const Table& t : tables) {
        if (sqlite3_exec(db.db, t.createSql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        // One placeholder per column: three columns give VALUES(?,?,?).
        QByteArray insert = "INSERT INTO " + quoted(t.name) + " VALUES(?";
        for (int i = 1; i < t.columns; ++i)
            insert += ",?";
        Stmt s;
        if (sqlite3_prepare_v2(db.db, insert + ")", -1, &s.st, nullptr) != SQLITE_OK)
            return false;
        for (const QVector<QVariant>& row : t.rows) {
            for (int i = 0; i < row.size(); ++i)
                bindValue(s.st, i + 1, row.at(i), scratch);
            if (sqlite3_step(s.st) != SQLITE_DONE)
                return false;
            // A stepped statement must be reset before new values can be bound to it for the next
            // row.
            sqlite3_reset(s.st);
        }
    }
    return sqlite3_exec(db.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

qint64 SqliteBaseline::rowCount(const QVector<Table>& tables)
{
    qint64 n = 0;
    for (const Table& t : tables)
        n += t.rows.size();
    return n;
}
