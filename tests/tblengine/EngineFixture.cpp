/*
 * Loads the engine library at run time and builds small models on its raw interfaces for the
 * engine tests. A model is usable once its constructor returns, with one database attached;
 * tables, records and files then go through the helpers, which hold engine results in Ref.
 */
#include "EngineFixture.h"

#include <dlfcn.h>

TBLGetEngineFunction engineEntry()
{
    // The loader runs once, on first use, and its result is kept, so a failed load is not tried
    // again. The library handle is never closed, which keeps the function pointer valid.
    static TBLGetEngineFunction fn = [] {
        void* lib = dlopen(TBLENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return TBLGetEngineFunction(nullptr);
        return reinterpret_cast<TBLGetEngineFunction>(dlsym(lib, TBLGetEngineSymbol));
    }();
    return fn;
}

Ref<ITBLEngineRoot> newRoot()
{
    ITBLEngineRoot* root = nullptr;
    TBLGetEngineFunction fn = engineEntry();
    // A missing library, a missing symbol and a failing entry function all end as an empty Ref.
    if (!fn || fn(&root) != S_OK)
        return Ref<ITBLEngineRoot>();
    return Ref<ITBLEngineRoot>(root);
}

TestModel::TestModel(int kind) : TestModel(newRoot(), kind) {}

TestModel::TestModel(Ref<ITBLEngineRoot> engineRoot, int kind) : root(std::move(engineRoot))
{
    // Throwing here stops the test before the null root is used.
    if (!root)
        throw std::runtime_error("engine library not loaded");
    model = root->createModel(kind, nullptr);
    db = model->createDatabase(QStringLiteral("DB"), QStringLiteral("main"));
    model->addDatabase(db.get());
}

Ref<ITBLTable> TestModel::addTable(const QString& name, const QVector<std::tuple<QString, int, int>>& fields,
                                   int kind)
{
    Ref<ITBLTables> tables = db->tables();
    Ref<ITBLTable> t = tables->createTable(kind);
    t->setName(name);
    Ref<ITBLTableSchema> s = t->tableSchema();
    Ref<ITBLFieldSchemas> fs = s->fieldSchemas();
    for (const auto& f : fields) {
        Ref<ITBLFieldSchema> f1 = fs->add(std::get<1>(f));
        f1->setFieldName(std::get<0>(f));
        f1->setDataType(std::get<2>(f));
    }
    tables->add(t.get());
    return t;
}

Ref<ITBLRecord> TestModel::append(ITBLTable* t, const QVector<QVariant>& values)
{
    Ref<ITBLRecord> r = t->newRecord();
    for (int i = 0; i < values.size(); ++i) {
        // Values start at field 1, since field 0 is the one a new table already has: values.at(0)
        // goes to field 1.
        Ref<ITBLField> f = r->field(i + 1);
        f->setAsVariant(values.at(i));
    }
    t->append(r.get());
    return r;
}

int TestModel::load(const QString& file)
{
    // Storage is another interface of the same model object, so it is obtained by query and not
    // created.
    Ref<ITBLModelStorage> st = Ref<ITBLModel>(model).as<ITBLModelStorage>(IID_ITBLModelStorage);
    return st->loadFromFile(file, 0, 0);
}

void TestModel::save(const QString& file)
{
    Ref<ITBLModelStorage> st = Ref<ITBLModel>(model).as<ITBLModelStorage>(IID_ITBLModelStorage);
    st->saveToFile(file, 1, 1);
}

// Joins one field of all rows in table order, such as "a,b,c"; an empty table gives an empty
// string.
QString fieldsOf(ITBLTable* t, const QString& field)
{
    QStringList out;
    for (int i = 0; i < t->recordCount(); ++i) {
        Ref<ITBLRecord> r = t->record(i);
        out << r->asString(field);
    }
    return out.join(QLatin1Char(','));
}
