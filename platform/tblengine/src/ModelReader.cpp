/*
 * Turns the rows of a SQLite file back into databases, tables and records. The file links them by
 * number, and hash maps lead from those numbers to the objects made so far, so owners have to be
 * read before what hangs below them. A table's records come either from a data table of its own or
 * as encoded rows of tbl_record, which also holds the nested tables' records. New databases go
 * straight into the caller's LoadedDatabases, which releases them if a later step throws. The
 * model's own database list is not touched here.
 */
#include "ModelReader.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

#include "DataTableReader.h"
#include "Errors.h"
#include "FileLayout.h"
#include "IntegrityCheck.h"
#include "Model.h"
#include "Record.h"
#include "Schema.h"
#include "Table.h"
#include "ValueCodec.h"

namespace tblengine {

namespace {

[[noreturn]] void damaged(const QString& detail)
{
    throw LoadError{LoadError::Damaged, detail};
}

// Damage the integrity check found.
void checked(const QString& integrity)
{
    if (integrity != QLatin1String("ok"))
        damaged(integrity);
}

// Reads a file's database into a model in the order the layout needs: the
// file's header, its integrity, the databases, the tables' rows, the data
// tables' records, then the encoded records (nested tables last, below their
// owners' records).
class ModelReader
{
public:
    ModelReader(Model* model, sqlite3* db, const FileImage& image, LoadedDatabases& out)
        : model(model), db(db), image(image), rows(model->storageRows()), out(out)
    {
    }

    void read(int* storedKind)
    {
        // Comes before the integrity check starts, so a foreign or newer file is reported as such
        // and not as damaged.
        readFileInfo(storedKind);
        // Damage the check finds is told before any the read runs into.
        IntegrityCheck check(image);
        try {
            readDatabases();
            readTables();
            qint64 total = recordRowCount();
            // The assignment runs first, so the count is both stored for readDataTable and added.
            // With 10 encoded rows and data tables of 5 and 7 rows, the total is 22.
            for (DataTable& dt : dataTables)
                total += dt.rows = rowCount(dt);
            rows.start(total);
            for (const DataTable& dt : qAsConst(dataTables))
                readDataTable(dt);
            readRecords();
        } catch (...) {
            // Throws the check's finding in place of the caught error if there is one; otherwise
            // the original error goes on.
            checked(check.finish(db));
            throw;
        }
        // A read that ran through can still fail here, and the caller's LoadedDatabases then
        // releases what was built.
        checked(check.finish(db));
    }

private:
    // Where a nested table belongs: the number of its owner table, the field's index in the
    // owner's schema, and the next identifier to restore.
    struct NestedRow {
        int ownerNo;
        int field;
        int nextId;
    };
    struct DataTable {
        Table* table;
        QString name;
        qint64 rows;
    };

    sqlite3_stmt* prepare(SqlStatement& s, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &s.st, nullptr) != SQLITE_OK) {
            const int code = sqlite3_errcode(db);
            const QString e = QString::fromUtf8(sqlite3_errmsg(db));
            // SQLite gives this code when the statement does not fit the database, for example
            // when a table or column is absent, which points to another kind of file. Other codes
            // count as damage.
            if (code == SQLITE_ERROR)
                throw LoadError{LoadError::NotOurs, e};
            damaged(e);
        }
        return s.st;
    }

    bool stepRow(sqlite3_stmt* st)
    {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            return true;
        // An error must not look like the end of the rows, or a broken table would load as a
        // shorter one.
        if (rc != SQLITE_DONE)
            damaged(QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }

    void readFileInfo(int* storedKind)
    {
        QHash<QString, QString> meta;
        {
            SqlStatement s;
            sqlite3_stmt* st = prepare(s, "SELECT key, value FROM tbl_file");
            while (stepRow(st))
                meta.insert(columnText(st, 0), columnText(st, 1));
        }
        if (meta.value(QStringLiteral("format")) != QLatin1String(layout::format))
            throw LoadError{LoadError::NotOurs, QString()};
        bool ok = false;
        const int version = meta.value(QStringLiteral("version")).toInt(&ok);
        if (!ok)
            damaged(msg("no format version"));
        // Just the current version is read. If layout::version were 3, a file with 4 would be
        // Newer and one with 2 Damaged.
        if (version > layout::version)
            throw LoadError{LoadError::Newer, QString::number(version)};
        if (version < layout::version)
            damaged(msg("format %1 is no longer read", QString::number(version)));
        // A missing or unreadable kind becomes 0.
        if (storedKind)
            *storedKind = meta.value(QStringLiteral("modelKind")).toInt();
    }

    void readDatabases()
    {
        SqlStatement s;
        sqlite3_stmt* st = prepare(s, "SELECT db_no, name, caption FROM tbl_database ORDER BY db_no");
        while (stepRow(st)) {
            auto* d = new Database(model, columnText(st, 1), columnText(st, 2));
            // Handed over at once, so that a later throw cannot leak it; dbByNo merely borrows the
            // pointer.
            out.dbs.append(d);
            dbByNo.insert(sqlite3_column_int(st, 0), d);
        }
    }

    void readTables()
    {
        SqlStatement s;
        sqlite3_stmt* st = prepare(s,
            "SELECT table_no, db_no, name, alias, caption, kind, next_id, schema, owner_table_no, owner_field,"
            " data_table FROM tbl_table ORDER BY db_no, position");
        while (stepRow(st)) {
            // A row with an owner describes a nested table. It may come before its owner, as
            // ModelWriter gives nested tables negative positions, so it is kept aside and resolved
            // when its records arrive.
            if (sqlite3_column_type(st, 8) != SQLITE_NULL) {
                // The schema itself lives inside the owner's field schema.
                nestedByNo.insert(sqlite3_column_int(st, 0),
                                  {sqlite3_column_int(st, 8), sqlite3_column_int(st, 9), sqlite3_column_int(st, 6)});
                continue;
            }
            readTopLevelTable(st);
        }
    }

    void readTopLevelTable(sqlite3_stmt* st)
    {
        Database* d = dbByNo.value(sqlite3_column_int(st, 1));
        if (!d)
            damaged(msg("table [%1] of a missing database", columnText(st, 2)));
        auto* t = new Table(model, sqlite3_column_int(st, 5));
        // Joins the database before it is filled, so that a throw further down leaves it with an
        // owner that releases it.
        d->appendLoaded(t);
        t->setName(columnText(st, 2));
        t->setAlias(columnText(st, 3));
        t->setCaption(columnText(st, 4));
        QJsonParseError err;
        // The bytes are copied because SQLite's pointer does not outlast the next step. A null
        // column gives an empty array, which is refused as no object.
        const QJsonDocument doc = QJsonDocument::fromJson(
            QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(st, 7)), sqlite3_column_bytes(st, 7)), &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            damaged(msg("the schema of table [%1] is no JSON object", t->name()));
        // Schema errors are turned into LoadError and get the table's name.
        try {
            t->schema()->fromJson(doc.object());
        } catch (const TBXException& e) {
            damaged(msg("schema of table [%1]: %2", t->name(), e.message()));
        }
        t->setNextIdRaw(sqlite3_column_int(st, 6));
        tableByNo.insert(sqlite3_column_int(st, 0), t);
        // Null means that the records are encoded rows in tbl_record, as ModelWriter does for
        // tables with more fields than maxDataColumns. The 0 stands until rowCount has run.
        if (sqlite3_column_type(st, 10) != SQLITE_NULL)
            dataTables.append({t, columnText(st, 10), 0});
    }

    // Data-table rows are numbered from 0 without a gap (each block of the read
    // checks it), so the first and the last number tell their count without a
    // scan. A count of more rows than the file's bytes can hold is damage.
    qint64 rowCount(const DataTable& dt)
    {
        const QByteArray row = quotedName(QString::fromLatin1(layout::rowColumn));
        const QByteArray from = " FROM " + quotedName(dt.name);
        // Two statements, because SQLite takes min or max straight from the end of the key when it
        // is the sole aggregate of a query; both together would scan the table.
        const QByteArray firstSql = "SELECT min(" + row + ")" + from;
        const QByteArray lastSql = "SELECT max(" + row + ")" + from;
        SqlStatement first, last;
        if (sqlite3_prepare_v2(db, firstSql.constData(), -1, &first.st, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(db, lastSql.constData(), -1, &last.st, nullptr) != SQLITE_OK)
            return 0;   // the read tells why
        // max over an empty table still gives one row, holding NULL.
        if (!stepRow(last.st) || sqlite3_column_type(last.st, 0) == SQLITE_NULL)
            return 0;
        // The smallest cell of a row: its pointer, sizes and number, and a
        // header byte per column ("@Row" one of them).
        const qint64 leastRowBytes = 5 + dt.table->schema()->size() + 1;
        const sqlite3_int64 lastRow = sqlite3_column_int64(last.st, 0);
        // With 4 fields a row takes at least 5 + 4 + 1 = 10 bytes, so a file of 4096 bytes allows
        // a last row number up to 408. The limit of half the int range keeps the later conversion
        // to int from overflowing.
        if (!stepRow(first.st) || sqlite3_column_int64(first.st, 0) != 0 || lastRow < 0
            || lastRow >= image.size / leastRowBytes || lastRow >= std::numeric_limits<int>::max() / 2)
            damaged(msg("the records of table [%1]: %2", dt.table->name(),
                        QStringLiteral("rows out of order or without key")));
        return lastRow + 1;
    }

    qint64 recordRowCount()
    {
        SqlStatement s;
        return stepRow(prepare(s, "SELECT count(*) FROM tbl_record")) ? sqlite3_column_int64(s.st, 0) : 0;
    }

    // Large tables are read in blocks by several threads; each block's
    // records join the table, in order, while later blocks are being read.
    void readDataTable(const DataTable& dt)
    {
        dt.table->reserveLoaded(int(dt.rows));
        readDataTableRows(db, image, dt.name, dataTypesOf(dt.table->schema()), dt.rows, rows,
                          [&](RowBlock& b) { appendBlock(dt.table, b); });
    }

    void appendBlock(Table* t, RowBlock& b)
    {
        // A negative index means that no field was bad.
        if (b.badField >= 0)
            damaged(msg("a value of field [%1] in table [%2] has the wrong type",
                        t->schema()->at(b.badField)->props().name, t->name()));
        if (!b.error.isEmpty())
            damaged(msg("the records of table [%1]: %2", t->name(), b.error));
        for (RecordValues& values : b.rows) {
            // The first field holds the record's identifier. It is read before the values are
            // moved away.
            const int rid = values.at(0).toInt();
            if (t->byId(rid))
                damaged(msg("duplicate record identifier %1 in table [%2]", QString::number(rid), t->name()));
            appendKeepingCounter(t, rid, std::move(values));
        }
        // Assigning a fresh vector frees the block's memory now, while clear() may keep the
        // capacity.
        b.rows = QVector<RecordValues>();
    }

    // The stored counter is kept unless a record proves it too low.
    static void appendKeepingCounter(Table* t, int rid, RecordValues&& values)
    {
        // If the file says 12 and appending leaves 8, 12 is put back; if appending leaves 20, 20
        // stays.
        const int next = t->nextIdRaw();
        t->appendLoaded(rid, std::move(values));
        if (t->nextIdRaw() < next)
            t->setNextIdRaw(next);
    }

    // The table that records of table number no under owner record ownerRid
    // go to: a top-level table, or the owner's nested table of that field.
    Table* recordTable(int no, int ownerRid)
    {
        if (Table* t = tableByNo.value(no))
            return t;
        auto nested = nestedByNo.constFind(no);
        // Owners are looked up among the top-level tables alone, so nesting is one level deep.
        Table* owner = nested == nestedByNo.constEnd() ? nullptr : tableByNo.value(nested->ownerNo);
        Record* ownerRecord = owner ? owner->byId(ownerRid) : nullptr;
        // The null test has to come first: without a nested entry there is no owner record, and
        // nested may not be dereferenced.
        if (!ownerRecord || nested->field < 0 || nested->field >= owner->schema()->size())
            damaged(msg("records of a missing table %1", QString::number(no)));
        Table* t = ownerRecord->nestedTableAt(nested->field);
        if (!t)
            damaged(msg("records of a missing table %1", QString::number(no)));
        // The file keeps one counter per nested field, the highest among the children. Children
        // saved with 4 and 9 both continue from 9.
        t->setNextIdRaw(nested->nextId);
        return t;
    }

    void readRecords()
    {
        SqlStatement s;
        // The order keeps the rows of one table and owner together. It also puts an owner's
        // encoded records before its nested ones, as ModelWriter numbers the owner first.
        sqlite3_stmt* st = prepare(s,
            "SELECT table_no, rid, data, owner_rid FROM tbl_record ORDER BY table_no, owner_rid, position");
        int currentNo = -1;
        Table* current = nullptr;
        QVector<int> types;
        QVector<QVariant> values;
        int currentOwnerRid = -1;
        qint64 read = 0;
        while (stepRow(st)) {
            if (++read % progressStride == 0)
                rows.add(progressStride);
            const int no = sqlite3_column_int(st, 0);
            const int ownerRid = sqlite3_column_int(st, 3);
            // The table and its types are looked up once per group; the starting -1 makes the
            // first row do so.
            if (no != currentNo || ownerRid != currentOwnerRid) {
                currentNo = no;
                currentOwnerRid = ownerRid;
                current = recordTable(no, ownerRid);
                types = dataTypesOf(current->schema());
            }
            const int rid = sqlite3_column_int(st, 1);
            // Looks in the current table alone, so nested tables of different owners may use the
            // same identifiers.
            if (current->byId(rid))
                damaged(msg("duplicate record identifier %1 in table [%2]", QString::number(rid), current->name()));
            const char* data = reinterpret_cast<const char*>(sqlite3_column_blob(st, 2));
            if (!decodeValues(data, sqlite3_column_bytes(st, 2), types, values))
                damaged(msg("record %1 of table [%2] cannot be decoded", QString::number(rid), current->name()));
            // The identifier is stored twice, in the rid column and as the first value, and the
            // two have to agree.
            if (values.isEmpty() || values.at(0) != QVariant(rid))
                damaged(msg("record %1 of table [%2] has a wrong key", QString::number(rid), current->name()));
            RecordValues record;
            record.take(values);
            appendKeepingCounter(current, rid, std::move(record));
        }
        // Adds what the strides left over: with a stride of 4, 10 rows count as 4, 4 and 2.
        rows.add(read % progressStride);
    }

    Model* model;
    sqlite3* db;
    const FileImage& image;
    StorageRows& rows;
    LoadedDatabases& out;
    QHash<int, Database*> dbByNo;
    QHash<int, Table*> tableByNo;
    QHash<int, NestedRow> nestedByNo;
    QVector<DataTable> dataTables;
};

} // namespace

LoadedDatabases::~LoadedDatabases()
{
    // Releasing a database also releases its tables, half-read ones included. A caller that keeps
    // the databases has to empty the list first.
    for (Database* d : dbs)
        d->Release();
}

void readModel(Model* model, sqlite3* db, const FileImage& image, LoadedDatabases& out, int* storedKind)
{
    ModelReader(model, db, image, out).read(storedKind);
}

} // namespace tblengine
