#include "Storage.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>
#include <QUuid>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#include "AtomicFile.h"
#include "Errors.h"
#include "FileLayout.h"
#include "HandleDatabase.h"
#include "Model.h"
#include "Record.h"
#include "Schema.h"
#include "Table.h"
#include "TextPool.h"
#include "ValueCodec.h"
#include "com/Utf8.h"

namespace tblengine {

namespace {

// Closes the database on every way out.
struct Db {
    sqlite3* db = nullptr;
    ~Db() { if (db) sqlite3_close(db); }
};

struct Stmt {
    sqlite3_stmt* st = nullptr;
    ~Stmt() { if (st) sqlite3_finalize(st); }
};

struct LoadError {
    enum Kind { NotOurs, Damaged, Newer } kind;
    QString detail;
};

[[noreturn]] void damaged(const QString& detail)
{
    throw LoadError{LoadError::Damaged, detail};
}

void bindText(sqlite3_stmt* st, int i, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_bind_text(st, i, u.constData(), u.size(), SQLITE_TRANSIENT);
}

QString valueText(sqlite3_value* v);

QString columnText(sqlite3_stmt* st, int i)
{
    return valueText(sqlite3_column_value(st, i));
}

QVector<int> dataTypesOf(TableSchema* s)
{
    QVector<int> types(s->size());
    for (int i = 0; i < s->size(); ++i)
        types[i] = s->at(i)->props().dataType;
    return types;
}

// An SQL identifier for any name: names from files never reach SQL unquoted.
QByteArray quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return (QLatin1Char('"') + q + QLatin1Char('"')).toUtf8();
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
// be copied to add a terminating zero).
QString valueText(sqlite3_value* v)
{
    const void* p = sqlite3_value_blob(v);
    if (!p)
        return QString(QLatin1String(""));   // empty, not null
    return QString::fromUtf8(static_cast<const char*>(p), sqlite3_value_bytes(v));
}

// False when the column does not hold a value of that data type. A text
// field's pool, when given, supplies its texts.
bool readColumn(sqlite3_stmt* st, int i, int dataType, QVariant& out, TextPool* pool = nullptr)
{
    sqlite3_value* v = sqlite3_column_value(st, i);
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) {
        out = QVariant();
        return true;
    }
    switch (dataType) {
    case tbl::DataText: case tbl::DataMemo:
        if (pool)
            out = pool->text(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        else
            out = valueText(v);
        return type == SQLITE_TEXT;
    case tbl::DataGUID: {
        const QString text = valueText(v);
        const QUuid u(text);
        out = u;
        return type == SQLITE_TEXT && u.toString() == text;
    }
    case tbl::DataBoolean: {
        const sqlite3_int64 x = sqlite3_value_int64(v);
        out = x != 0;
        return type == SQLITE_INTEGER && (x == 0 || x == 1);
    }
    case tbl::DataDouble: case tbl::DataFloat: case tbl::DataDateTime:
        if (type == SQLITE_BLOB) {
            double x = 0;
            if (sqlite3_value_bytes(v) != int(sizeof x))
                return false;
            std::memcpy(&x, sqlite3_value_blob(v), sizeof x);
            out = x;
            return true;
        }
        out = sqlite3_value_double(v);
        return type == SQLITE_FLOAT || type == SQLITE_INTEGER;
    case tbl::DataInt64:
        out = qlonglong(sqlite3_value_int64(v));
        return type == SQLITE_INTEGER;
    case tbl::DataUInt64:
        out = qulonglong(sqlite3_value_int64(v));
        return type == SQLITE_INTEGER;
    case tbl::DataBytes:
        out = QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        return type == SQLITE_BLOB;
    case tbl::DataVariant: {
        if (type != SQLITE_BLOB)
            return false;
        QByteArray bytes(1, char(TagVariant));
        bytes.append(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        const char* p = bytes.constData();
        const char* const end = p + bytes.size();
        return decodeValue(p, end, dataType, out) && p == end;
    }
    default: {
        const sqlite3_int64 x = sqlite3_value_int64(v);
        out = int(x);
        return type == SQLITE_INTEGER && x >= std::numeric_limits<qint32>::min()
            && x <= std::numeric_limits<qint32>::max();
    }
    }
}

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
    QByteArray create = "CREATE TABLE " + quoted(name) + "(" + quoted(QString::fromLatin1(layout::rowColumn))
        + " INTEGER PRIMARY KEY";
    QByteArray insert = "INSERT INTO " + quoted(name) + " VALUES(?";
    for (int i = 0; i < schema->size(); ++i) {
        const FieldProps& p = schema->at(i)->props();
        const char* type;
        switch (p.dataType) {
        case tbl::DataText: case tbl::DataMemo: case tbl::DataGUID: type = " TEXT"; break;
        case tbl::DataDouble: case tbl::DataFloat: case tbl::DataDateTime: type = " REAL"; break;
        case tbl::DataBytes: case tbl::DataVariant: type = " BLOB"; break;
        default: type = " INTEGER"; break;
        }
        create += ", " + quoted(columns.take(p.name)) + type;
        insert += ",?";
    }
    return {create + ")", insert + ")"};
}

// Progress is told every so many rows, not at each.
constexpr int progressStride = 4096;

// ---------------------------------------------------------------- saving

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

    sqlite3_stmt* prepare(Stmt& s, const char* sql)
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
        Stmt fileSt;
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
        Stmt dataSt;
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
    Stmt dbSt, tableSt, recSt;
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

// ---------------------------------------------------------------- loading


// The text fields' pools of one table's rows.
class TextPools
{
public:
    explicit TextPools(const QVector<int>& types) : m_of(size_t(types.size()), nullptr), m_pools(size_t(types.size()))
    {
        for (int f = 0; f < types.size(); ++f)
            if (types.at(f) == tbl::DataText || types.at(f) == tbl::DataMemo)
                m_of[size_t(f)] = &m_pools[size_t(f)];
    }
    TextPools(const TextPools&) = delete;
    TextPools& operator=(const TextPools&) = delete;
    // Field f's pool, none for a field of another type.
    TextPool* of(int f) const { return m_of[size_t(f)]; }
private:
    std::vector<TextPool*> m_of;
    std::vector<TextPool> m_pools;
};

// The bytes of a file opened as a database in memory.
struct FileImage {
    unsigned char* bytes;
    sqlite3_int64 size;
};

// Rows from to to (by "@Row") of a data table, read apart from the table.
struct RowBlock {
    qint64 from = 0;
    qint64 to = 0;
    QVector<RecordValues> rows;
    int badField = -1;   // a value of the wrong type
    QString error;       // anything else
};

// Another connection over the same bytes, read-only; the first one owns them.
bool openReader(const FileImage& image, Db& con)
{
    if (sqlite3_open_v2(":memory:", &con.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
        || sqlite3_deserialize(con.db, "main", image.bytes, image.size, image.size, SQLITE_DESERIALIZE_READONLY)
            != SQLITE_OK)
        return false;
    sqlite3_exec(con.db, "PRAGMA mmap_size=1099511627776", nullptr, nullptr, nullptr);
    return true;
}

// "ok", or what SQLite's quick check of the database finds.
QString integrityOf(sqlite3* db)
{
    Stmt s;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s.st, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    switch (sqlite3_step(s.st)) {
    case SQLITE_ROW: return columnText(s.st, 0);
    case SQLITE_DONE: return QString();
    default: return QString::fromUtf8(sqlite3_errmsg(db));
    }
}

// The integrity check of a file's image, run by a connection of its own in a
// thread of its own while the model is read: it walks every page, as long as
// a read of all the rows.
class IntegrityCheck
{
public:
    explicit IntegrityCheck(const FileImage& image)
    {
        try {
            m_thread = std::thread([this, &image] {
                Db con;
                if (openReader(image, con)) {
                    m_result = integrityOf(con.db);
                    m_done = true;
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: finish checks on its own.
        }
    }
    ~IntegrityCheck()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Waits for the check (made on db when no other connection could be
    // opened) and raises the damage it found.
    void finish(sqlite3* db)
    {
        if (m_thread.joinable())
            m_thread.join();
        if (!m_done)
            m_result = integrityOf(db);
        if (m_result != QLatin1String("ok"))
            damaged(m_result);
    }

private:
    QString m_result;
    bool m_done = false;
    std::thread m_thread;
};

// Each row's values are moved into its record: the read buffer keeps its
// room, and the record's takes one allocation.
void readRows(sqlite3* db, const QByteArray& sql, const QVector<int>& types, RowBlock& b, StorageRows& done)
{
    Stmt s;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s.st, nullptr) != SQLITE_OK) {
        b.error = QString::fromUtf8(sqlite3_errmsg(db));
        return;
    }
    sqlite3_stmt* st = s.st;
    if (sqlite3_column_count(st) != types.size() + 1 || types.isEmpty()) {
        b.error = QStringLiteral("the columns are not its fields");
        return;
    }
    sqlite3_bind_int64(st, 1, b.from);
    sqlite3_bind_int64(st, 2, b.to);
    b.rows.reserve(int(b.to - b.from));
    TextPools pool(types);
    QVector<QVariant> values(types.size());
    qint64 expected = b.from;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int f = 0; f < types.size(); ++f)
            if (!readColumn(st, f + 1, types.at(f), values[f], pool.of(f))) {
                b.badField = f;
                return;
            }
        if (sqlite3_column_int64(st, 0) != expected++ || !values.at(0).isValid()) {
            b.error = QStringLiteral("rows out of order or without key");
            return;
        }
        RecordValues record;
        record.take(values);
        b.rows.append(std::move(record));
        if ((expected - b.from) % progressStride == 0)
            done.add(progressStride);
    }
    done.add((expected - b.from) % progressStride);
    if (rc != SQLITE_DONE)
        b.error = QString::fromUtf8(sqlite3_errmsg(db));
    else if (expected != b.to)
        b.error = QStringLiteral("rows out of order or without key");
}

struct Loaded {
    QVector<Database*> dbs;
    ~Loaded() { for (Database* d : dbs) d->Release(); }
};

// Reads a file's database into a model in the order the layout needs: the
// file's header, its integrity, the databases, the tables' rows, the data
// tables' records, then the encoded records (nested tables last, below their
// owners' records).
class ModelReader
{
public:
    ModelReader(Model* model, sqlite3* db, const FileImage& image, Loaded& out)
        : model(model), db(db), image(image), rows(model->storageRows()), out(out)
    {
    }

    void read(int* storedKind)
    {
        readFileInfo(storedKind);
        // Damage the check finds is told before any the read runs into.
        IntegrityCheck check(image);
        try {
            readDatabases();
            readTables();
            qint64 total = recordRowCount();
            for (DataTable& dt : dataTables)
                total += dt.rows = rowCount(dt);
            rows.start(total);
            for (const DataTable& dt : qAsConst(dataTables))
                readDataTable(dt);
            readRecords();
        } catch (...) {
            check.finish(db);
            throw;
        }
        check.finish(db);
    }

private:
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

    sqlite3_stmt* prepare(Stmt& s, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &s.st, nullptr) != SQLITE_OK) {
            const int code = sqlite3_errcode(db);
            const QString e = QString::fromUtf8(sqlite3_errmsg(db));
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
        if (rc != SQLITE_DONE)
            damaged(QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }

    void readFileInfo(int* storedKind)
    {
        QHash<QString, QString> meta;
        {
            Stmt s;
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
        if (version > layout::version)
            throw LoadError{LoadError::Newer, QString::number(version)};
        if (version < layout::version)
            damaged(msg("format %1 is no longer read", QString::number(version)));
        if (storedKind)
            *storedKind = meta.value(QStringLiteral("modelKind")).toInt();
    }

    void readDatabases()
    {
        Stmt s;
        sqlite3_stmt* st = prepare(s, "SELECT db_no, name, caption FROM tbl_database ORDER BY db_no");
        while (stepRow(st)) {
            auto* d = new Database(model, columnText(st, 1), columnText(st, 2));
            out.dbs.append(d);
            dbByNo.insert(sqlite3_column_int(st, 0), d);
        }
    }

    void readTables()
    {
        Stmt s;
        sqlite3_stmt* st = prepare(s,
            "SELECT table_no, db_no, name, alias, caption, kind, next_id, schema, owner_table_no, owner_field,"
            " data_table FROM tbl_table ORDER BY db_no, position");
        while (stepRow(st)) {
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
        d->appendLoaded(t);
        t->setName(columnText(st, 2));
        t->setAlias(columnText(st, 3));
        t->setCaption(columnText(st, 4));
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(
            QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(st, 7)), sqlite3_column_bytes(st, 7)), &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            damaged(msg("the schema of table [%1] is no JSON object", t->name()));
        try {
            t->schema()->fromJson(doc.object());
        } catch (const TBXException& e) {
            damaged(msg("schema of table [%1]: %2", t->name(), e.message()));
        }
        t->setNextIdRaw(sqlite3_column_int(st, 6));
        tableByNo.insert(sqlite3_column_int(st, 0), t);
        if (sqlite3_column_type(st, 10) != SQLITE_NULL)
            dataTables.append({t, columnText(st, 10), 0});
    }

    // Data-table rows are numbered from 0 without a gap (each part of the read
    // checks it), so the first and the last number tell their count without a
    // scan. A count of more rows than the file's bytes can hold is damage.
    qint64 rowCount(const DataTable& dt)
    {
        const QByteArray row = quoted(QString::fromLatin1(layout::rowColumn));
        const QByteArray from = " FROM " + quoted(dt.name);
        const QByteArray firstSql = "SELECT min(" + row + ")" + from;
        const QByteArray lastSql = "SELECT max(" + row + ")" + from;
        Stmt first, last;
        if (sqlite3_prepare_v2(db, firstSql.constData(), -1, &first.st, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(db, lastSql.constData(), -1, &last.st, nullptr) != SQLITE_OK)
            return 0;   // the read tells why
        if (!stepRow(last.st) || sqlite3_column_type(last.st, 0) == SQLITE_NULL)
            return 0;
        // The smallest cell of a row: its pointer, sizes and number, and a
        // header byte per column ("@Row" one of them).
        const qint64 leastRowBytes = 5 + dt.table->schema()->size() + 1;
        const sqlite3_int64 lastRow = sqlite3_column_int64(last.st, 0);
        if (!stepRow(first.st) || sqlite3_column_int64(first.st, 0) != 0 || lastRow < 0
            || lastRow >= image.size / leastRowBytes || lastRow >= std::numeric_limits<int>::max() / 2)
            damaged(msg("the records of table [%1]: %2", dt.table->name(),
                        QStringLiteral("rows out of order or without key")));
        return lastRow + 1;
    }

    qint64 recordRowCount()
    {
        Stmt s;
        return stepRow(prepare(s, "SELECT count(*) FROM tbl_record")) ? sqlite3_column_int64(s.st, 0) : 0;
    }

    // Large tables are read in parts, each by a connection of its own over the
    // same bytes in a thread of its own; the records join the table in order
    // afterwards.
    void readDataTable(const DataTable& dt)
    {
        const QVector<int> types = dataTypesOf(dt.table->schema());
        const int parts = int(qBound<qint64>(1, dt.rows / 25000, qMax(1, qMin(4, QThread::idealThreadCount()))));
        QVector<RowBlock> blocks(parts);
        for (int k = 0; k < parts; ++k) {
            blocks[k].from = dt.rows * k / parts;
            blocks[k].to = dt.rows * (k + 1) / parts;
        }
        const QByteArray row = quoted(QString::fromLatin1(layout::rowColumn));
        const QByteArray sql = "SELECT * FROM " + quoted(dt.name) + " WHERE " + row + " >= ? AND " + row
            + " < ? ORDER BY " + row;
        std::vector<std::thread> workers;
        workers.reserve(size_t(parts - 1));
        int here = 1;   // the first part read on this thread after the first
        try {
            for (; here < parts; ++here)
                workers.emplace_back([&, k = here] {
                    RowBlock& b = blocks[k];
                    try {
                        Db con;
                        if (!openReader(image, con))
                            b.error = QStringLiteral("cannot open a reader");
                        else
                            readRows(con.db, sql, types, b, rows);
                    } catch (...) {
                        b.error = QStringLiteral("out of memory");
                    }
                });
        } catch (const std::system_error&) {
            // The parts no thread could be had for are read here.
        }
        // The readers finish before anything leaves this frame.
        std::exception_ptr failure;
        try {
            readRows(db, sql, types, blocks[0], rows);
            for (int k = here; k < parts; ++k)
                readRows(db, sql, types, blocks[k], rows);
        } catch (...) {
            failure = std::current_exception();
        }
        for (std::thread& w : workers)
            w.join();
        if (failure)
            std::rethrow_exception(failure);
        dt.table->reserveLoaded(int(dt.rows));
        for (RowBlock& b : blocks)
            appendBlock(dt.table, b);
    }

    void appendBlock(Table* t, RowBlock& b)
    {
        if (b.badField >= 0)
            damaged(msg("a value of field [%1] in table [%2] has the wrong type",
                        t->schema()->at(b.badField)->props().name, t->name()));
        if (!b.error.isEmpty())
            damaged(msg("the records of table [%1]: %2", t->name(), b.error));
        for (RecordValues& values : b.rows) {
            const int rid = values.at(0).toInt();
            if (t->byId(rid))
                damaged(msg("duplicate record identifier %1 in table [%2]", QString::number(rid), t->name()));
            appendKeepingCounter(t, rid, std::move(values));
        }
        b.rows = QVector<RecordValues>();
    }

    // The stored counter is kept unless a record proves it too low.
    static void appendKeepingCounter(Table* t, int rid, RecordValues&& values)
    {
        const int next = t->nextID().toInt();
        t->appendLoaded(rid, std::move(values));
        if (t->nextID().toInt() < next)
            t->setNextIdRaw(next);
    }

    // The table that records of table number no under owner record ownerRid
    // go to: a top-level table, or the owner's nested table of that field.
    Table* recordTable(int no, int ownerRid)
    {
        if (Table* t = tableByNo.value(no))
            return t;
        auto nested = nestedByNo.constFind(no);
        Table* owner = nested == nestedByNo.constEnd() ? nullptr : tableByNo.value(nested->ownerNo);
        Record* ownerRecord = owner ? owner->byId(ownerRid) : nullptr;
        if (!ownerRecord || nested->field < 0 || nested->field >= owner->schema()->size())
            damaged(msg("records of a missing table %1", QString::number(no)));
        Table* t = ownerRecord->nestedTableAt(nested->field);
        if (!t)
            damaged(msg("records of a missing table %1", QString::number(no)));
        t->setNextIdRaw(nested->nextId);
        return t;
    }

    void readRecords()
    {
        Stmt s;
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
            if (no != currentNo || ownerRid != currentOwnerRid) {
                currentNo = no;
                currentOwnerRid = ownerRid;
                current = recordTable(no, ownerRid);
                types = dataTypesOf(current->schema());
            }
            const int rid = sqlite3_column_int(st, 1);
            if (current->byId(rid))
                damaged(msg("duplicate record identifier %1 in table [%2]", QString::number(rid), current->name()));
            const char* data = reinterpret_cast<const char*>(sqlite3_column_blob(st, 2));
            if (!decodeValues(data, sqlite3_column_bytes(st, 2), types, values))
                damaged(msg("record %1 of table [%2] cannot be decoded", QString::number(rid), current->name()));
            if (values.isEmpty() || values.at(0) != QVariant(rid))
                damaged(msg("record %1 of table [%2] has a wrong key", QString::number(rid), current->name()));
            RecordValues record;
            record.take(values);
            appendKeepingCounter(current, rid, std::move(record));
        }
        rows.add(read % progressStride);
    }

    Model* model;
    sqlite3* db;
    const FileImage& image;
    StorageRows& rows;
    Loaded& out;
    QHash<int, Database*> dbByNo;
    QHash<int, Table*> tableByNo;
    QHash<int, NestedRow> nestedByNo;
    QVector<DataTable> dataTables;
};

void readModel(Model* model, sqlite3* db, const FileImage& image, Loaded& out, int* storedKind)
{
    ModelReader(model, db, image, out).read(storedKind);
}

} // namespace

// SQLite builds the database straight in the temporary that then takes the
// target's place: the pages are written once, and the file has no name until
// it is complete.
void saveModelFile(Model* model, const QString& fileName)
{
    AtomicFile file(fileName);
    {
        HandleDatabase database(file.handle());
        if (!database.db())
            file.fail(QStringLiteral("cannot open a database on it"));
        try {
            ModelWriter(database.db(), model->storageRows()).write(model);
        } catch (...) {
            if (database.lastError())
                file.fail(database.lastError());
            throw;
        }
    }
    file.commit();
}

int loadModelFile(Model* model, const QString& fileName, int* storedKind)
{
    QFile file(fileName);
    if (!QFileInfo::exists(fileName))
        return tbl::FileMissing;
    if (!file.open(QIODevice::ReadOnly))
        fail(msg("Cannot read file [%1]: %2", fileName, file.errorString()));
    const QString notOurs = msg("File [%1] is not a table-engine database", fileName);
    static const char header[] = "SQLite format 3";
    const QByteArray head = file.read(100);
    if (head.size() < 100 || std::memcmp(head.constData(), header, sizeof header) != 0)
        fail(notOurs);

    // The whole file is read with one call and opened as a database in memory
    // (read-only, its pages used where they lie): nothing is copied page by
    // page, and no other program's change to the file can reach the reader.
    const qint64 size = file.size();
    unsigned char* bytes = size > 0 ? static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(size))) : nullptr;
    if (!bytes)
        fail(msg("Cannot read file [%1]: %2", fileName, QStringLiteral("out of memory")));
    std::memcpy(bytes, head.constData(), 100);
    qint64 got = 100;
    while (got < size) {
        const qint64 n = file.read(reinterpret_cast<char*>(bytes) + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    file.close();
    Db db;
    if (got != size || sqlite3_open_v2(":memory:", &db.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_free(bytes);
        fail(msg("Cannot read file [%1]: %2", fileName, got != size ? file.errorString() : QStringLiteral("out of memory")));
    }
    // The database owns the bytes from here on, even when this fails.
    if (sqlite3_deserialize(db.db, "main", bytes, size, size, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY)
        != SQLITE_OK)
        fail(notOurs);
    sqlite3_exec(db.db, "PRAGMA mmap_size=1099511627776", nullptr, nullptr, nullptr);

    Loaded loaded;
    try {
        readModel(model, db.db, FileImage{bytes, size}, loaded, storedKind);
    } catch (const LoadError& e) {
        switch (e.kind) {
        case LoadError::NotOurs: fail(notOurs);
        case LoadError::Newer:
            fail(msg("File [%1] was written by a newer table engine (format %2)", fileName, e.detail));
        case LoadError::Damaged: fail(msg("File [%1] is damaged: %2", fileName, e.detail));
        }
    }
    model->replaceDatabases(loaded.dbs);
    loaded.dbs.clear();
    return tbl::Loaded;
}

} // namespace tblengine
