#include "ModelWriter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUuid>

#include <cmath>
#include <vector>

#include "Errors.h"
#include "FileLayout.h"
#include "Model.h"
#include "Record.h"
#include "Schema.h"
#include "StorageSql.h"
#include "Table.h"
#include "ValueCodec.h"
#include "com/Utf8.h"

namespace tblengine {

namespace {

void bindText(sqlite3_stmt* st, int i, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_bind_text(st, i, u.constData(), u.size(), SQLITE_TRANSIENT);
}

// Table or column names of one scope, each unique ignoring case as SQLite
// compares them, leaving out the names SQLite and the layout keep for themselves.
class UniqueNames
{
public:
    explicit UniqueNames(QStringList reserved) : m_reserved(std::move(reserved)) {}

    QString take(const QString& wanted)
    {
        const QString base = wanted.isEmpty() ? QStringLiteral("Unnamed") : wanted;
        QString name = base;
        for (int n = 2; !isFree(name); ++n)
            name = QStringLiteral("%1 (%2)").arg(base).arg(n);
        m_used.insert(name.toLower());
        return name;
    }

private:
    bool isFree(const QString& name) const
    {
        const QString lower = name.toLower();
        return !m_used.contains(lower) && !m_reserved.contains(lower) && !lower.startsWith(QLatin1String("sqlite_"));
    }

    QStringList m_reserved;
    QSet<QString> m_used;
};

// The UTF-8 form of a text written into a buffer that keeps its memory from
// row to row; answers its length. A lone surrogate takes Qt's own conversion,
// whatever it makes of it.
int utf8Into(const QString& s, QByteArray& out)
{
    const int n = s.size();
    if (out.size() < 3 * n)
        out.resize(3 * n);
    const std::ptrdiff_t size = utf8::fromUtf16(s.utf16(), size_t(n), out.data(), utf8::LoneSurrogate::Refuse);
    if (size >= 0)
        return int(size);
    out = s.toUtf8();
    return out.size();
}

// The value a variant holds as T when it holds that type, read in place.
template <class T>
const T* storedAs(const QVariant& v, int type)
{
    const QVariant::Private& d = v.data_ptr();
    if (int(d.type) != type)
        return nullptr;
    return static_cast<const T*>(d.is_shared ? d.data.shared->ptr : static_cast<const void*>(&d.data));
}

// A value bound in the column form of its data type (FileLayout.h), read from
// its stored form (Values.h) where it has that form. Text and blob bytes are
// bound where they lie, in scratch or in the value, which both outlive the step.
void bindColumn(sqlite3_stmt* st, int i, const QVariant& v, int dataType, QByteArray& scratch)
{
    if (!v.isValid()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (dataType) {
    case tbl::DataText: case tbl::DataMemo: {
        int size;
        if (const QString* text = storedAs<QString>(v, QMetaType::QString)) {
            size = utf8Into(*text, scratch);
        } else {
            scratch = v.toString().toUtf8();
            size = scratch.size();
        }
        sqlite3_bind_text(st, i, scratch.constData(), size, SQLITE_STATIC);
        break;
    }
    case tbl::DataGUID:
        scratch = v.toUuid().toString().toLatin1();
        sqlite3_bind_text(st, i, scratch.constData(), scratch.size(), SQLITE_STATIC);
        break;
    case tbl::DataBoolean: {
        const bool* b = storedAs<bool>(v, QMetaType::Bool);
        sqlite3_bind_int(st, i, (b ? *b : v.toBool()) ? 1 : 0);
        break;
    }
    case tbl::DataDouble: case tbl::DataFloat: case tbl::DataDateTime: {
        const double* d = storedAs<double>(v, QMetaType::Double);
        const double x = d ? *d : v.toDouble();
        // SQLite keeps -0 as 0 and NaN as NULL: those go as their bits.
        if (std::isnan(x) || (x == 0 && std::signbit(x)))
            sqlite3_bind_blob(st, i, &x, sizeof x, SQLITE_TRANSIENT);
        else
            sqlite3_bind_double(st, i, x);
        break;
    }
    case tbl::DataInt64: sqlite3_bind_int64(st, i, v.toLongLong()); break;
    case tbl::DataUInt64: sqlite3_bind_int64(st, i, sqlite3_int64(v.toULongLong())); break;
    case tbl::DataBytes:
        if (const QByteArray* b = storedAs<QByteArray>(v, QMetaType::QByteArray)) {
            sqlite3_bind_blob(st, i, b->constData(), b->size(), SQLITE_STATIC);
        } else {
            scratch = v.toByteArray();
            sqlite3_bind_blob(st, i, scratch.constData(), scratch.size(), SQLITE_STATIC);
        }
        break;
    case tbl::DataVariant:
        scratch.clear();
        encodeValue(v, dataType, scratch);
        // The payload without the tag byte the row encoding puts first.
        sqlite3_bind_blob(st, i, scratch.constData() + 1, scratch.size() - 1, SQLITE_STATIC);
        break;
    default: {
        const int* n = storedAs<int>(v, QMetaType::Int);
        sqlite3_bind_int(st, i, n ? *n : v.toInt());
        break;
    }
    }
}

// The bytes of a text or blob value as they lie in the page (text would first

// The SQLite table that holds a top-level table's records, or "" when they
// are kept as encoded rows.
QString dataTableName(UniqueNames& names, const QString& database, Table* table, bool prefixed)
{
    if (table->schema()->size() > layout::maxDataColumns)
        return QString();
    return names.take(prefixed ? database + QLatin1Char('.') + table->name() : table->name());
}

// CREATE TABLE and INSERT for a data table of those fields.
QPair<QByteArray, QByteArray> dataTableSql(const QString& name, TableSchema* schema)
{
    UniqueNames columns({QString::fromLatin1(layout::rowColumn).toLower()});
    QByteArray create = "CREATE TABLE " + quotedName(name) + "(" + quotedName(QString::fromLatin1(layout::rowColumn))
        + " INTEGER PRIMARY KEY";
    QByteArray insert = "INSERT INTO " + quotedName(name) + " VALUES(?";
    for (int i = 0; i < schema->size(); ++i) {
        const FieldProps& p = schema->at(i)->props();
        const char* type;
        switch (p.dataType) {
        case tbl::DataText: case tbl::DataMemo: case tbl::DataGUID: type = " TEXT"; break;
        case tbl::DataDouble: case tbl::DataFloat: case tbl::DataDateTime: type = " REAL"; break;
        case tbl::DataBytes: case tbl::DataVariant: type = " BLOB"; break;
        default: type = " INTEGER"; break;
        }
        create += ", " + quotedName(columns.take(p.name)) + type;
        insert += ",?";
    }
    return {create + ")", insert + ")"};
}

// Progress is told every so many rows, not at each.
constexpr int progressStride = 4096;

class Writer
{
public:
    explicit Writer(sqlite3* db) : m_db(db) {}

    void exec(const char* sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const QString e = QString::fromUtf8(err ? err : "");
            sqlite3_free(err);
            fail(e);
        }
    }

    sqlite3_stmt* prepare(SqlStatement& s, const char* sql)
    {
        if (sqlite3_prepare_v2(m_db, sql, -1, &s.st, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return s.st;
    }

    void step(sqlite3_stmt* st)
    {
        if (sqlite3_step(st) != SQLITE_DONE)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        // Every statement binds all its parameters before each step.
        sqlite3_reset(st);
    }

private:
    sqlite3* m_db;
};

// Writes a model's databases, tables and records into an open database, in
// the layout of FileLayout.h, with one prepared statement per layout table.
class ModelWriter
{
public:
    ModelWriter(sqlite3* db, StorageRows& rows) : w(db), rows(rows) {}

    void write(Model* model)
    {
        rows.start(rowsOf(model));
        w.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-2048;");
        w.exec(holdsMuch(model) ? "PRAGMA page_size=16384" : "PRAGMA page_size=4096");
        w.exec(layout::schema);
        w.exec("BEGIN");
        writeFileInfo(model->kind());
        ds = w.prepare(dbSt, "INSERT INTO tbl_database VALUES(?,?,?)");
        ts = w.prepare(tableSt, "INSERT INTO tbl_table VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
        rs = w.prepare(recSt, "INSERT INTO tbl_record VALUES(?,?,?,?,?)");
        const QVector<Database*>& dbs = model->databases();
        prefixed = dbs.size() > 1;
        for (int d = 0; d < dbs.size(); ++d) {
            sqlite3_bind_int(ds, 1, d + 1);
            bindText(ds, 2, dbs.at(d)->name());
            bindText(ds, 3, dbs.at(d)->caption());
            w.step(ds);
            const QVector<Table*>& tables = dbs.at(d)->tableList();
            for (int t = 0; t < tables.size(); ++t)
                writeTable(d, t, tables.at(t), dbs.at(d)->name());
        }
        w.exec("COMMIT");
    }

private:
    // Large files take larger pages: fewer pages to write and balance, and less
    // room left unused at their ends. Small ones keep small pages, since every
    // table takes one page at least.
    static bool holdsMuch(Model* model)
    {
        qint64 values = 0;
        for (Database* d : model->databases())
            for (Table* t : d->tableList())
                values += qint64(t->records().size()) * t->schema()->size();
        return values > 300000;
    }

    // Every record written: the top-level tables' and their nested ones'.
    static qint64 rowsOf(Model* model)
    {
        qint64 n = 0;
        for (Database* d : model->databases())
            for (Table* t : d->tableList()) {
                n += t->records().size();
                TableSchema* schema = t->schema();
                for (int f = 0; f < schema->size(); ++f) {
                    if (schema->at(f)->props().fieldType != tbl::FieldNestedTable || !schema->at(f)->nested())
                        continue;
                    for (Record* r : t->records())
                        if (Table* child = r->nestedIfMade(f))
                            n += child->records().size();
                }
            }
        return n;
    }

    void writeFileInfo(int modelKind)
    {
        SqlStatement fileSt;
        sqlite3_stmt* fs = w.prepare(fileSt, "INSERT INTO tbl_file VALUES(?,?)");
        const QPair<const char*, QString> meta[] = {
            {"format", QString::fromLatin1(layout::format)}, {"version", QString::number(layout::version)},
            {"modelKind", QString::number(modelKind)}, {"writer", QStringLiteral("STKT table engine")}};
        for (const auto& m : meta) {
            sqlite3_bind_text(fs, 1, m.first, -1, SQLITE_STATIC);
            bindText(fs, 2, m.second);
            w.step(fs);
        }
    }

    // A top-level table: its row, its records, then its nested tables.
    void writeTable(int d, int t, Table* table, const QString& database)
    {
        const int no = ++tableNo;
        const QString dataTable = dataTableName(tableNames, database, table, prefixed);
        bindTableRow(no, d, t, table->name(), table->storedAlias(), table->caption(), table->tableKind(),
                     table->nextID().toInt(), table->schema());
        sqlite3_bind_null(ts, 4);
        sqlite3_bind_null(ts, 5);
        if (dataTable.isEmpty())
            sqlite3_bind_null(ts, 12);
        else
            bindText(ts, 12, dataTable);
        w.step(ts);
        const QVector<int> types = dataTypesOf(table->schema());
        if (dataTable.isEmpty())
            writeRecords(no, 0, table->records(), types);
        else
            writeDataTable(dataTable, table, types);
        writeNestedTables(d, no, table);
    }

    void bindTableRow(int no, int d, int position, const QString& name, const QString& alias, const QString& caption,
                      int kind, int nextId, TableSchema* schema)
    {
        sqlite3_bind_int(ts, 1, no);
        sqlite3_bind_int(ts, 2, d + 1);
        sqlite3_bind_int(ts, 3, position);
        bindText(ts, 6, name);
        bindText(ts, 7, alias);
        bindText(ts, 8, caption);
        sqlite3_bind_int(ts, 9, kind);
        sqlite3_bind_int(ts, 10, nextId);
        const QByteArray json = QJsonDocument(schema->toJson()).toJson(QJsonDocument::Compact);
        sqlite3_bind_text(ts, 11, json.constData(), json.size(), SQLITE_TRANSIENT);
    }

    void writeRecords(int tableNo, int ownerRid, const QVector<Record*>& list, const QVector<int>& types)
    {
        for (int i = 0; i < list.size(); ++i) {
            Record* r = list.at(i);
            encodeValues(r->values(), types, blob);
            sqlite3_bind_int(rs, 1, tableNo);
            sqlite3_bind_int(rs, 2, ownerRid);
            sqlite3_bind_int(rs, 3, i);
            sqlite3_bind_int(rs, 4, r->id());
            sqlite3_bind_blob(rs, 5, blob.constData(), blob.size(), SQLITE_STATIC);
            w.step(rs);
            if ((i + 1) % progressStride == 0)
                rows.add(progressStride);
        }
        rows.add(list.size() % progressStride);
    }

    void writeDataTable(const QString& dataTable, Table* table, const QVector<int>& types)
    {
        const QPair<QByteArray, QByteArray> sql = dataTableSql(dataTable, table->schema());
        w.exec(sql.first.constData());
        SqlStatement dataSt;
        sqlite3_stmt* ins = w.prepare(dataSt, sql.second.constData());
        const QVector<Record*>& records = table->records();
        // A buffer per column: every bound value lives until the step.
        scratch.resize(types.size());
        for (int i = 0; i < records.size(); ++i) {
            const Record* r = records.at(i);
            sqlite3_bind_int(ins, 1, i);
            for (int f = 0; f < types.size(); ++f)
                bindColumn(ins, f + 2, r->value(f), types.at(f), scratch[f]);
            w.step(ins);
            if ((i + 1) % progressStride == 0)
                rows.add(progressStride);
        }
        rows.add(records.size() % progressStride);
    }

    // Each nested-table field gets a table row of its own; the child records
    // of every owner record hang below it by the owner's id.
    void writeNestedTables(int d, int ownerNo, Table* table)
    {
        TableSchema* schema = table->schema();
        const QVector<Record*>& records = table->records();
        for (int f = 0; f < schema->size(); ++f) {
            FieldSchema* fs = schema->at(f);
            if (fs->props().fieldType != tbl::FieldNestedTable || !fs->nested())
                continue;
            int nextId = 1;
            for (Record* r : records)
                if (Table* child = r->nestedIfMade(f))
                    nextId = qMax(nextId, child->nextID().toInt());
            const int childNo = ++tableNo;
            bindTableRow(childNo, d, -1 - f, fs->props().name, QString(), QString(), tbl::TableOrdinary, nextId,
                         fs->nested());
            sqlite3_bind_int(ts, 4, ownerNo);
            sqlite3_bind_int(ts, 5, f);
            sqlite3_bind_null(ts, 12);
            w.step(ts);
            writeNestedRecords(childNo, f, fs, records);
        }
    }

    void writeNestedRecords(int childNo, int f, FieldSchema* fs, const QVector<Record*>& owners)
    {
        const QVector<int> nestedTypes = dataTypesOf(fs->nested());
        for (Record* r : owners) {
            Table* child = r->nestedIfMade(f);
            if (!child)
                continue;
            if (dataTypesOf(child->schema()) == nestedTypes) {
                writeRecords(childNo, r->id(), child->records(), nestedTypes);
                continue;
            }
            // The field's schema changed after the child table was made:
            // store the child's values in the layout the file declares.
            Table shaped(nullptr, tbl::TableOrdinary);
            shaped.schema()->copyFrom(*fs->nested());
            shaped.copyRecords(child);
            writeRecords(childNo, r->id(), shaped.records(), nestedTypes);
        }
    }

    Writer w;
    StorageRows& rows;
    SqlStatement dbSt, tableSt, recSt;
    sqlite3_stmt* ds = nullptr;
    sqlite3_stmt* ts = nullptr;
    sqlite3_stmt* rs = nullptr;
    int tableNo = 0;
    // With several databases a data table's name carries its database's.
    bool prefixed = false;
    QByteArray blob;
    std::vector<QByteArray> scratch;
    UniqueNames tableNames{{QStringLiteral("tbl_file"), QStringLiteral("tbl_database"), QStringLiteral("tbl_table"),
                            QStringLiteral("tbl_record")}};
};

} // namespace

void writeModel(sqlite3* db, Model* model, StorageRows& rows)
{
    ModelWriter(db, rows).write(model);
}

} // namespace tblengine
