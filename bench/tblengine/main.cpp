// tblengine_bench [records] [folder]: times the engine's save and load of a model
// of records x 40 fields and plain SQLite writing (from values prepared before the
// clock, with the engine's durability: no journal, the file and then its
// folder synced once, a rename) and reading the same rows in the engine's
// blocks and threads, and prints the ratios: wall time, and the CPU time of
// every thread of each side.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>
#include <dlfcn.h>
#include <sqlite3.h>

#include "DataTableReader.h"
#include "tblengine/TBLInterfaces.h"

// After the engine's interfaces, whose stream names the POSIX headers define as macros.
#include <fcntl.h>
#include <unistd.h>

namespace {

const int fieldCount = 40;

// Field i's data type: a mix of what project tables hold.
int dataTypeOf(int i)
{
    static const int types[] = {tbl::DataText, tbl::DataInt32, tbl::DataDouble, tbl::DataDouble, tbl::DataText,
                                tbl::DataInt32, tbl::DataDateTime, tbl::DataBoolean};
    return types[i % 8];
}

QVariant valueOf(int row, int i)
{
    switch (dataTypeOf(i)) {
    case tbl::DataText: return QString("Element %1 / %2").arg(row).arg(i);
    case tbl::DataInt32: return row * 7 + i;
    case tbl::DataDouble: return row * 0.25 + i;
    case tbl::DataDateTime: return QDateTime(QDate(2020, 1, 1).addDays(row % 1000), QTime(8, 30));
    default: return (row + i) % 2 == 0;
    }
}

template <class T>
struct Own {
    T* p = nullptr;
    ~Own() { if (p) p->Release(); }
    T* operator->() const { return p; }
};

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        QTextStream(stderr) << "sqlite: " << sqlite3_errmsg(db) << "\n";
        std::exit(1);
    }
}

// CPU seconds of every thread of the process, ended ones included.
double cpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A reader of the plain file: a read-only connection of its own, in one
// transaction, its statement prepared once.
struct PlainReader {
    sqlite3* sq = nullptr;
    sqlite3_stmt* sel = nullptr;
    explicit PlainReader(const QString& file)
    {
        check(sqlite3_open_v2(QFile::encodeName(file).constData(), &sq, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr), sq);
        check(sqlite3_exec(sq, "BEGIN", nullptr, nullptr, nullptr), sq);
        check(sqlite3_prepare_v2(sq, "SELECT * FROM element WHERE id >= ? AND id < ? ORDER BY id", -1, &sel, nullptr),
              sq);
    }
    ~PlainReader()
    {
        sqlite3_finalize(sel);
        sqlite3_exec(sq, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(sq);
    }

    // The rows of ids from to to, each as the variants of its columns.
    void read(qint64 from, qint64 to, QVector<QVector<QVariant>>& rows)
    {
        sqlite3_bind_int64(sel, 1, from);
        sqlite3_bind_int64(sel, 2, to);
        rows.reserve(int(to - from));
        while (sqlite3_step(sel) == SQLITE_ROW) {
            QVector<QVariant> row(fieldCount);
            row[0] = sqlite3_column_int(sel, 0);
            for (int i = 1; i < fieldCount; ++i) {
                switch (sqlite3_column_type(sel, i)) {
                case SQLITE_TEXT:
                    row[i] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sel, i)),
                                               sqlite3_column_bytes(sel, i));
                    break;
                case SQLITE_FLOAT: row[i] = sqlite3_column_double(sel, i); break;
                case SQLITE_INTEGER: row[i] = sqlite3_column_int(sel, i); break;
                default: break;
                }
            }
            rows.append(row);
        }
        sqlite3_reset(sel);
    }
};

struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Each figure's median on its own.
Timing median(QVector<Timing> runs)
{
    auto mid = [&](double Timing::*f) {
        std::sort(runs.begin(), runs.end(), [f](const Timing& a, const Timing& b) { return a.*f < b.*f; });
        return runs.at(runs.size() / 2).*f;
    };
    Timing m;
    m.wall = mid(&Timing::wall);
    m.cpu = mid(&Timing::cpu);
    return m;
}

// The engine's load of the file into a new model, as the program opens a project.
Timing engineLoad(ITBLEngineRoot* root, const QString& file, int* records)
{
    Own<ITBLModel> model{root->createModel(tbl::ModelProject, nullptr)};
    Own<ITBLModelStorage> storage;
    model->QueryInterface(IID_ITBLModelStorage, reinterpret_cast<void**>(&storage.p));
    QElapsedTimer t;
    const double cpu = cpuSeconds();
    t.start();
    storage->loadFromFile(file, 0, 0);
    Timing done{seconds(t), cpuSeconds() - cpu};
    Own<ITBLTable> table{model->findTable("Element", "DB")};
    *records = table.p ? table->recordCount() : -1;
    return done;
}

// Plain SQLite reads the same rows as the engine reads them: in the same
// blocks by the same number of threads (this one among them), each block
// taken by whichever thread is free, and joins them in order.
Timing plainRead(const QString& file, int* rowCount, int* threadCount)
{
    QElapsedTimer t;
    const double cpu = cpuSeconds();
    t.start();
    QVector<QVector<QVariant>> rows;
    sqlite3* sq = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(file).constData(), &sq, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr), sq);
    sqlite3_stmt* range = nullptr;
    check(sqlite3_prepare_v2(sq, "SELECT min(id), max(id) FROM element", -1, &range, nullptr), sq);
    check(sqlite3_step(range), sq);
    const qint64 first = sqlite3_column_int64(range, 0);
    const qint64 span = sqlite3_column_int64(range, 1) - first + 1;
    sqlite3_finalize(range);
    sqlite3_close(sq);
    const tblengine::ReadPlan plan = tblengine::dataTableReadPlan(span);
    const int blocks = plan.blocks;
    std::vector<QVector<QVector<QVariant>>> blockRows(static_cast<size_t>(blocks));
    std::atomic<int> next{0};
    auto readBlocks = [&] {
        PlainReader reader(file);
        for (int k; (k = next.fetch_add(1)) < blocks;)
            reader.read(first + span * k / blocks, first + span * (k + 1) / blocks, blockRows[size_t(k)]);
    };
    std::vector<std::thread> readers;
    for (int k = 1; k < plan.threads; ++k)
        readers.emplace_back(readBlocks);
    readBlocks();
    for (std::thread& r : readers)
        r.join();
    rows.reserve(int(span));
    for (QVector<QVector<QVariant>>& block : blockRows) {
        for (QVector<QVariant>& row : block)
            rows.append(std::move(row));
        block = QVector<QVector<QVariant>>();
    }
    Timing done{seconds(t), cpuSeconds() - cpu};
    *rowCount = rows.size();
    *threadCount = plan.threads;
    return done;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString(argv[1]).toInt() : 100000;
    QTemporaryDir tmp(argc > 2 ? QString(argv[2]) + "/benchXXXXXX" : QDir::tempPath() + "/benchXXXXXX");
    QTextStream out(stdout);
    tmp.setAutoRemove(qEnvironmentVariableIsEmpty("STKT_BENCH_KEEP"));

    void* lib = dlopen(TBLENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    auto entry = lib ? reinterpret_cast<TBLGetEngineFunction>(dlsym(lib, TBLGetEngineSymbol)) : nullptr;
    Own<ITBLEngineRoot> root;
    if (!entry || entry(&root.p) != S_OK) {
        QTextStream(stderr) << "cannot load " << TBLENGINE_LIBRARY << "\n";
        return 1;
    }

    // Profiling aid: only load the given file.
    if (!qEnvironmentVariableIsEmpty("STKT_BENCH_LOAD_ONLY")) {
        Own<ITBLModel> m{root->createModel(tbl::ModelProject, nullptr)};
        Own<ITBLModelStorage> s;
        m->QueryInterface(IID_ITBLModelStorage, reinterpret_cast<void**>(&s.p));
        QElapsedTimer lt;
        const double cpu = cpuSeconds();
        lt.start();
        s->loadFromFile(qEnvironmentVariable("STKT_BENCH_LOAD_ONLY"), 0, 0);
        out << "load " << seconds(lt) << " s, CPU " << cpuSeconds() - cpu << " s\n";
        out.flush();
        // The model's teardown stays out of a profile of the load.
        std::_Exit(0);
    }

    // Profiling aid: only read the given plain SQLite file as the baseline does.
    if (!qEnvironmentVariableIsEmpty("STKT_BENCH_PLAIN_ONLY")) {
        int rowCount = 0, threads = 0;
        const Timing t = plainRead(qEnvironmentVariable("STKT_BENCH_PLAIN_ONLY"), &rowCount, &threads);
        out << "read " << t.wall << " s, CPU " << t.cpu << " s\n";
        out.flush();
        std::_Exit(0);
    }

    // The model, filled through the engine's interfaces.
    Own<ITBLModel> model{root->createModel(tbl::ModelProject, nullptr)};
    Own<ITBLDatabase> db{model->createDatabase("DB", "")};
    model->addDatabase(db.p);
    Own<ITBLTables> tables{db->tables()};
    Own<ITBLTable> table{tables->createTable(tbl::TableOrdinary)};
    table->setName("Element");
    {
        Own<ITBLTableSchema> schema{table->tableSchema()};
        Own<ITBLFieldSchemas> fields{schema->fieldSchemas()};
        for (int i = 1; i < fieldCount; ++i) {
            Own<ITBLFieldSchema> f{fields->add(tbl::FieldData)};
            f->setFieldName(QString("F%1").arg(i));
            f->setDataType(dataTypeOf(i));
        }
    }
    tables->add(table.p);
    for (int r = 0; r < rows; ++r) {
        Own<ITBLRecord> rec{table->newRecord()};
        for (int i = 1; i < fieldCount; ++i) {
            Own<ITBLField> f{rec->field(i)};
            f->setAsVariant(valueOf(r, i));
        }
        table->append(rec.p);
    }

    Own<ITBLModelStorage> storage;
    model->QueryInterface(IID_ITBLModelStorage, reinterpret_cast<void**>(&storage.p));
    const QString engineFile = tmp.filePath("engine.stkt");
    QElapsedTimer t;
    t.start();
    storage->saveToFile(engineFile, 1, 1);
    const double engineSave = seconds(t);

    // Plain SQLite: the same rows, one column per field, in one transaction,
    // from values prepared before the clock, with the engine's durability:
    // no journal, one fsync of the finished file, a rename into place and an
    // fsync of the folder.
    struct Cell {
        QByteArray text;
        double real = 0;
        int integer = 0;
    };
    QVector<QVector<Cell>> prepared(rows, QVector<Cell>(fieldCount));
    QVector<int> ids(rows);
    for (int r = 0; r < rows; ++r) {
        Own<ITBLRecord> rec{table->record(r)};
        ids[r] = rec->id();
        for (int i = 1; i < fieldCount; ++i) {
            const QVariant v = rec->asVariantAt(i);
            Cell& c = prepared[r][i];
            switch (dataTypeOf(i)) {
            case tbl::DataText: c.text = v.toString().toUtf8(); break;
            case tbl::DataDouble: c.real = v.toDouble(); break;
            case tbl::DataDateTime: c.real = rec->asDateTimeAt(i); break;
            default: c.integer = v.toInt(); break;
            }
        }
    }
    const QString plainFile = tmp.filePath("plain.db");
    const QString plainTemp = plainFile + ".tmp";
    sqlite3* sq = nullptr;
    QString create = "CREATE TABLE element(id INTEGER PRIMARY KEY";
    QString insert = "INSERT INTO element VALUES(?";
    for (int i = 1; i < fieldCount; ++i) {
        create += QString(", f%1").arg(i);
        insert += ", ?";
    }
    create += ")";
    insert += ")";
    t.restart();
    check(sqlite3_open(QFile::encodeName(plainTemp).constData(), &sq), sq);
    check(sqlite3_exec(sq, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr), sq);
    check(sqlite3_exec(sq, create.toUtf8().constData(), nullptr, nullptr, nullptr), sq);
    check(sqlite3_exec(sq, "BEGIN", nullptr, nullptr, nullptr), sq);
    sqlite3_stmt* ins = nullptr;
    check(sqlite3_prepare_v2(sq, insert.toUtf8().constData(), -1, &ins, nullptr), sq);
    for (int r = 0; r < rows; ++r) {
        const QVector<Cell>& row = prepared.at(r);
        sqlite3_bind_int(ins, 1, ids.at(r));
        for (int i = 1; i < fieldCount; ++i) {
            const Cell& c = row.at(i);
            switch (dataTypeOf(i)) {
            case tbl::DataText: sqlite3_bind_text(ins, i + 1, c.text.constData(), c.text.size(), SQLITE_STATIC); break;
            case tbl::DataDouble:
            case tbl::DataDateTime: sqlite3_bind_double(ins, i + 1, c.real); break;
            default: sqlite3_bind_int(ins, i + 1, c.integer); break;
            }
        }
        check(sqlite3_step(ins), sq);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    check(sqlite3_exec(sq, "COMMIT", nullptr, nullptr, nullptr), sq);
    sqlite3_close(sq);
    {
        const int fd = ::open(QFile::encodeName(plainTemp).constData(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) {
            QTextStream(stderr) << "cannot sync " << plainTemp << "\n";
            return 1;
        }
        ::close(fd);
    }
    if (std::rename(QFile::encodeName(plainTemp).constData(), QFile::encodeName(plainFile).constData()) != 0) {
        QTextStream(stderr) << "cannot rename " << plainTemp << "\n";
        return 1;
    }
    // The rename made durable, as the engine makes it.
    {
        const int fd = ::open(QFile::encodeName(tmp.path()).constData(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    const double plainWrite = seconds(t);

    // The engine's load and plain SQLite's read, taking turns: each ratio is
    // the median of the turns' ratios, so that other programs' load on the
    // machine falls on both sides of each alike.
    const int rounds = 9;
    QVector<Timing> engineLoads, plainReads, ratios;
    int loadedRecords = 0, readRowCount = 0, plainThreads = 0;
    for (int round = 0; round < rounds; ++round) {
        engineLoads.append(engineLoad(root.p, engineFile, &loadedRecords));
        plainReads.append(plainRead(plainFile, &readRowCount, &plainThreads));
        ratios.append({engineLoads.last().wall / plainReads.last().wall, engineLoads.last().cpu / plainReads.last().cpu});
    }
    const Timing load = median(engineLoads);
    const Timing read = median(plainReads);
    const Timing ratio = median(ratios);

    // Detail views as the element code makes them: one per master record.
    double detailMs = 0;
    {
        Own<ITBLTable> detail{tables->createTable(tbl::TableOrdinary)};
        detail->setName("Detail");
        {
            Own<ITBLTableSchema> schema{detail->tableSchema()};
            Own<ITBLFieldSchemas> fields{schema->fieldSchemas()};
            Own<ITBLFieldSchema> ref{fields->add(tbl::FieldReference)};
            ref->setFieldName("ElementID");
            ITBLTypedFieldSchema* face = nullptr;
            ref->QueryInterface(IID_ITBLTypedFieldSchema12, reinterpret_cast<void**>(&face));
            face->setDerivedText("Element");
            face->Release();
        }
        tables->add(detail.p);
        const int details = 50000;
        for (int i = 0; i < details; ++i) {
            Own<ITBLRecord> rec{detail->newRecord()};
            rec->setAsInteger("ElementID", 1 + i % 1000);
            detail->append(rec.p);
        }
        const int views = 1000;
        QElapsedTimer dt;
        dt.start();
        int seen = 0;
        for (int i = 0; i < views; ++i) {
            Own<ITBLRecord> master{table->record(i % rows)};
            Own<ITBLView> v{master->createDetailView("Detail", QString(), 0)};
            seen += v.p ? v->recordCount() : 0;
        }
        detailMs = seconds(dt) * 1000.0 / views;
        out << QString("detail view over %1 records: %2 ms each (%3 records seen)\n")
                   .arg(details).arg(detailMs, 0, 'f', 3).arg(seen);
    }

    out << QString("records %1 x %2 fields; loaded %3 records, sqlite read %4 rows\n")
               .arg(rows).arg(fieldCount).arg(loadedRecords).arg(readRowCount);
    const double engineSize = QFileInfo(engineFile).size();
    const double plainSize = QFileInfo(plainFile).size();
    out << QString("engine save %1 s, plain SQLite write %2 s\n").arg(engineSave, 0, 'f', 3).arg(plainWrite, 0, 'f', 3);
    out << QString("engine load %1 s, plain SQLite read %2 s, by %3 threads each (medians)\n")
               .arg(load.wall, 0, 'f', 3).arg(read.wall, 0, 'f', 3).arg(plainThreads);
    out << QString("engine load CPU %1 s, plain SQLite read CPU %2 s (every thread)\n")
               .arg(load.cpu, 0, 'f', 3).arg(read.cpu, 0, 'f', 3);
    out << QString("file sizes: engine %1 bytes, plain %2 bytes\n").arg(engineSize, 0, 'f', 0).arg(plainSize, 0, 'f', 0);
    out << QString("ratio engine_save %1 goal <= 1.5\n").arg(engineSave / plainWrite, 0, 'f', 2);
    out << QString("ratios below: the median of the %1 turns' own ratios\n").arg(rounds);
    out << QString("ratio engine_load %1 goal <= 1.0\n").arg(ratio.wall, 0, 'f', 2);
    out << QString("ratio engine_load_cpu %1 goal <= 1.25\n").arg(ratio.cpu, 0, 'f', 2);
    out << QString("ratio engine_file_size %1 goal <= 1.25\n").arg(engineSize / plainSize, 0, 'f', 2);
    return 0;
}
