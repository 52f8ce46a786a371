// A load on a worker beside the main thread's work on its own model, as the
// program opens a project while the window repaints: the engine's state of the
// whole process (schema stamps, the expression cache, the evaluators' lists)
// is shared between the two and must stay whole and answer each thread for
// its own tables. The thread sanitizer runs this program.

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "EngineFixture.h"
#include "TBXException.h"
#include "TestWait.h"
#include "XPRInterfaces.h"

namespace {

void execOn(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

void setDisplayFormula(ITBLTable* t, const QString& field, const QString& formula)
{
    Ref<ITBLTableSchema> s = t->tableSchema();
    Ref<ITBLFieldSchema> f = s->fieldByName(field);
    f->setExpressionKind(tbl::ExprDisplayFormula);
    f->setExpressionText(6, formula);
}

// A project's file and a copy whose last table repeats a record's key, so its
// load fails once every table and schema was built.
struct ProjectFiles {
    QTemporaryDir dir;
    QString good = dir.filePath("project.tbl");
    QString damaged = dir.filePath("damaged.tbl");

    ProjectFiles()
    {
        TestModel m;
        Ref<ITBLTable> element = m.addTable("Element", {{"Name", tbl::FieldData, tbl::DataText},
                                                        {"Qty", tbl::FieldData, tbl::DataInt32},
                                                        {"Weight", tbl::FieldData, tbl::DataDouble}});
        Ref<ITBLTable> detail = m.addTable("Detail", {{"Size", tbl::FieldData, tbl::DataText},
                                                      {"Length", tbl::FieldData, tbl::DataDouble},
                                                      {"Weight", tbl::FieldData, tbl::DataDouble}});
        setDisplayFormula(element.get(), "Weight", "Qty * 2");
        setDisplayFormula(detail.get(), "Weight", "Length / 1000 + Count(Element.Qty)");
        for (int i = 0; i < 200; ++i) {
            m.append(element.get(), {QString("E%1").arg(i), i % 7, 1.5 * i});
            m.append(detail.get(), {QString("H%1").arg(i % 13), 1000.0 + i, 2.5});
        }
        m.save(good);
        QFile::copy(good, damaged);
        execOn(damaged, "UPDATE \"Detail\" SET \"ID\"=1 WHERE \"@Row\"=150");
    }
};

// What the loads on the worker came to, read once it has ended.
struct Loads {
    int loaded = 0;
    int refused = 0;
    QStringList wrong;
};

// Alternately the good and the damaged file, each into a model of its own that
// the worker makes, loads and frees.
void loadOnWorker(const ProjectFiles& files, int rounds, Loads* out)
{
    for (int i = 0; i < 2 * rounds; ++i) {
        const bool good = i % 2 == 0;
        TestModel m;
        try {
            m.load(good ? files.good : files.damaged);
            Ref<ITBLTable> detail = m.model->findTable("Detail", "DB");
            if (good && detail && detail->recordCount() == 200)
                ++out->loaded;
            else
                out->wrong << QString("load %1 of the %2 file").arg(i).arg(good ? "good" : "damaged");
        } catch (const TBXException& e) {
            if (!good && e.message().startsWith(QString("File [%1] is damaged: ").arg(files.damaged)))
                ++out->refused;
            else
                out->wrong << e.message();
        }
    }
}

class Refreshes final : public ITBLEvaluatorRefreshValueEvent
{
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_IUnknown || iid == IID_ITBLEvaluatorRefreshValueEvent
            ? static_cast<ITBLEvaluatorRefreshValueEvent*>(this) : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    void evaluatorRefreshValue(ITBLExprEvaluator*) override
    {
        if (std::this_thread::get_id() == owner)
            ++here;
        else
            ++elsewhere;
    }
    const std::thread::id owner = std::this_thread::get_id();
    std::atomic<int> here{0};
    std::atomic<int> elsewhere{0};
};

// Breaks off the next insert it hears, as a failing reader of a view would:
// the change is made, its evaluators marked and not yet refreshed.
class FailingObserver final : public QuietViewObserver
{
public:
    void recordInserted(ITBLView*, int32_t) override
    {
        if (armed) {
            armed = false;
            throw std::runtime_error("reader failed");
        }
    }
    bool armed = true;
};

} // namespace

// The main thread shows display formulas of its project (one reading another
// table by name) through the expression cache, and an evaluator's value, while
// the worker loads the good and the damaged file over and over.
TEST(TblengineCoreThreadedLoad, DisplayTextsStayRightOnTheMainThreadWhileAWorkerLoadsGoodAndDamagedFiles)
{
    const ProjectFiles files;
    TestModel shown;
    Ref<ITBLTable> part = shown.addTable("Part", {{"Qty", tbl::FieldData, tbl::DataInt32}});
    Ref<ITBLTable> row = shown.addTable("Row", {{"Length", tbl::FieldData, tbl::DataDouble},
                                                {"Count", tbl::FieldData, tbl::DataInt32},
                                                {"Weight", tbl::FieldData, tbl::DataDouble},
                                                {"Parts", tbl::FieldData, tbl::DataInt32}});
    setDisplayFormula(row.get(), "Weight", "Length * Count / 1000");
    setDisplayFormula(row.get(), "Parts", "Count(Part.Qty) + Count");
    for (int i = 0; i < 3; ++i)
        shown.append(part.get(), {i});
    QVector<Ref<ITBLField>> weights, parts;
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        Ref<ITBLRecord> r = shown.append(row.get(), {1000.0 + 10 * i, 1 + i % 4, 0.0, 0});
        weights << Ref<ITBLField>(r->fieldByName("Weight"));
        parts << Ref<ITBLField>(r->fieldByName("Parts"));
        expected << QString::number((1000.0 + 10 * i) * (1 + i % 4) / 1000) << QString::number(3 + 1 + i % 4);
    }
    Ref<ITBLExprEvaluator> total = row->createEvaluator("sum(Count)");
    Refreshes heard;
    total->addEvent(&heard, nullptr);
    Ref<ITBLRecord> edited = row->record(0);
    Ref<ITBLTables> tables = shown.db->tables();

    // What one repaint shows, with an edit undone and a page's table built and
    // dropped: the shared lists and trees are written while the worker reads them.
    auto shownTexts = [&](int pass) {
        QStringList texts;
        for (int i = 0; i < weights.size(); ++i)
            texts << weights.at(i)->displayText() << parts.at(i)->displayText();
        texts << QString::number(Ref<IXPRData>(total->value())->asInteger());
        edited->setAsInteger("Count", 99);
        edited->setAsInteger("Count", 1);
        Ref<ITBLTable> page = shown.addTable("Page", {{"N", tbl::FieldData, tbl::DataInt32},
                                                      {"Shown", tbl::FieldData, tbl::DataInt32}});
        setDisplayFormula(page.get(), "Shown", "N * 3 + Count(Row.Count)");
        {
            Ref<ITBLRecord> r = shown.append(page.get(), {pass, 0});
            texts << Ref<ITBLField>(r->fieldByName("Shown"))->displayText();
        }
        tables->remove(tables->count() - 1);
        return texts;
    };
    auto expectedAt = [&](int pass) {
        return QStringList(expected) << QString::number(100) << QString::number(pass * 3 + 40);
    };
    ASSERT_EQ(shownTexts(0), expectedAt(0));

    Loads loads;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        loadOnWorker(files, 6, &loads);
        done = true;
    });
    int passes = 1;
    QStringList firstWrong;
    const auto deadline = std::chrono::steady_clock::now() + testwait::deadline();
    while ((!done || passes < 4) && std::chrono::steady_clock::now() < deadline) {
        QStringList texts = shownTexts(passes);
        if (firstWrong.isEmpty() && texts != expectedAt(passes))
            firstWrong = texts;
        ++passes;
    }
    worker.join();

    EXPECT_EQ(heard.here, 2 * passes) << "each edit refreshed once, here";
    EXPECT_EQ(heard.elsewhere, 0);
    EXPECT_TRUE(firstWrong.isEmpty()) << firstWrong.join(' ').toStdString();
    EXPECT_EQ(loads.loaded, 6);
    EXPECT_EQ(loads.refused, 6);
    EXPECT_TRUE(loads.wrong.isEmpty()) << loads.wrong.join('\n').toStdString();
}

// A change of the main thread's table that broke off leaves its evaluator
// marked; the worker's load, which refreshes the evaluators its own changes
// marked, must leave that one to the main thread, whose handler it calls.
TEST(TblengineCoreThreadedLoad, AnEvaluatorMarkedOnTheMainThreadIsRefreshedThereAndNotByAWorkersLoad)
{
    const ProjectFiles files;
    TestModel shown;
    Ref<ITBLTable> row = shown.addTable("Row", {{"Count", tbl::FieldData, tbl::DataInt32}});
    shown.append(row.get(), {2});
    Ref<ITBLView> view = row->createView(QString(), nullptr);
    FailingObserver failing;
    Ref<ITBLViewObserverList>(view->observerList())->add(&failing);
    Refreshes heard;
    Ref<ITBLExprEvaluator> total = row->createEvaluator("sum(Count)");
    total->addEvent(&heard, nullptr);

    Ref<ITBLRecord> added = row->newRecord();
    added->setAsInteger("Count", 5);
    EXPECT_THROW(row->append(added.get()), std::runtime_error);
    ASSERT_EQ(heard.here + heard.elsewhere, 0) << "the broken-off change refreshed nothing yet";

    Loads loads;
    std::thread worker([&] { loadOnWorker(files, 1, &loads); });
    worker.join();
    EXPECT_EQ(loads.loaded, 1);
    EXPECT_EQ(loads.refused, 1);
    EXPECT_EQ(heard.elsewhere, 0) << "the worker called the main thread's handler";

    // The main thread's next change completes and refreshes it here.
    Ref<ITBLRecord> first = row->record(0);
    first->setAsInteger("Count", 3);
    EXPECT_EQ(heard.here, 1);
    EXPECT_EQ(heard.elsewhere, 0);
    EXPECT_EQ(Ref<IXPRData>(total->value())->asInteger(), 8);
    Ref<ITBLViewObserverList>(view->observerList())->remove(&failing);
}
