/*
 * Keeps a model's databases and their tables in memory as reference-counted objects behind
 * COM-style interfaces. Each list entry owns one reference, while a database's pointer back to its
 * model owns none and is cleared when the model goes first. Look-ups walk the lists in order and
 * ignore case. beginUpdate and endUpdate may nest, and the outermost pair alone reaches the
 * observers. replaceDatabases swaps the whole list and releases the old content once the new is in
 * place.
 */
#include "Model.h"

#include <QFileInfo>

#include "Command.h"
#include "EngineRoot.h"
#include "Errors.h"
#include "ExprBridge.h"
#include "Record.h"
#include "Schema.h"
#include "Storage.h"
#include "Table.h"
#include "View.h"

namespace tblengine {

namespace {

Database* databaseImplOf(ITBLDatabase* d)
{
    auto* impl = dynamic_cast<Database*>(d);
    if (!impl)
        fail(msg("Not an object of this table engine"));
    return impl;
}

// Names are matched without case; a case-blind match is code unit for code
// unit, so a length check first skips most names at once.
bool sameName(const QString& a, const QString& b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

Model::Model(EngineRoot* root, int kind) : m_root(root), m_kind(kind)
{
    m_root->AddRef();
}

Model::~Model()
{
    // Pairs are left here when the model goes while a bracket is open; their references are given
    // back without a closing call.
    for (const auto& p : m_bracketed) {
        p.first->Release();
        p.second->Release();
    }
    // The member is emptied before the releases, so code running during them cannot find a
    // database that is already gone.
    const QVector<Database*> dbs = m_databases;
    m_databases.clear();
    for (Database* d : dbs)
        d->Release();
    // Databases destroyed by the loop above took themselves out of this set. Those that remain are
    // held elsewhere, and clearing their pointer keeps ~Database from calling a dead model.
    for (Database* d : m_allDatabases)
        d->detachModel();
    for (Table* t : m_tables)
        t->detachModel();
    changes::destroyStore(m_commands);
    m_root->Release();
}

HRESULT Model::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // COM wants one fixed pointer for IUnknown per object, so that request shares the answer for
    // the main interface.
    if (iid == IID_IUnknown || iid == IID_ITBLModel)
        return answer(static_cast<ITBLModel*>(this), out);
    if (iid == IID_ITBLModelStorage)
        return answer(static_cast<ITBLModelStorage*>(this), out);
    if (iid == IID_ITBLStorageProgress)
        return answer(static_cast<ITBLStorageProgress*>(this), out);
    return noInterface(out);
}

ITBLDatabase* Model::createDatabase(const QString& name, const QString& caption)
{
    return new Database(this, name, caption);
}

void Model::addDatabase(ITBLDatabase* database)
{
    Database* d = databaseImplOf(database);
    if (d->modelImpl() != this)
        fail(msg("The database [%1] belongs to another model", d->name()));
    // Tested before the name, since a listed database would otherwise be reported as a duplicate
    // of itself. No state changes until all checks have passed.
    if (d->isListed())
        fail(msg("The database [%1] is already in the model", d->name()));
    if (findDatabase(d->name()))
        fail(msg("A database named [%1] already exists", d->name()));
    d->AddRef();
    d->setListed(true);
    m_databases.append(d);
    for (Table* t : d->tableList())
        t->ensureSingleRecord();
}

void Model::removeDatabase(int32_t index)
{
    if (index < 0 || index >= m_databases.size())
        failIndex(index);
    // Taken out and unmarked before the release, which may destroy it. If it survives, the cleared
    // mark lets addDatabase accept it again.
    Database* d = m_databases.takeAt(index);
    d->setListed(false);
    d->Release();
}

Database* Model::findDatabase(const QString& name) const
{
    for (Database* d : m_databases)
        if (sameName(d->nameRef(), name))
            return d;
    return nullptr;
}

Table* Model::tableIn(const QString& databaseName, const QString& tableName) const
{
    Database* d = findDatabase(databaseName);
    return d ? d->find(tableName) : nullptr;
}

ITBLDatabase* Model::databaseByName(const QString& name)
{
    return addRef(static_cast<ITBLDatabase*>(findDatabase(name)));
}

ITBLDatabase* Model::database(int32_t index)
{
    if (index < 0 || index >= m_databases.size())
        return nullptr;
    return addRef(static_cast<ITBLDatabase*>(m_databases.at(index)));
}

ITBLTable* Model::findTable(const QString& tableName, const QString& databaseName)
{
    // tableIn takes the two names the other way round; both are QString, so a mix-up would still
    // compile.
    return addRef(static_cast<ITBLTable*>(tableIn(databaseName, tableName)));
}

ITBLCommand* Model::takeCommand()
{
    return changes::takePending(this);
}

int64_t Model::changeCount()
{
    return changes::countOf(this);
}

ITBLCommand* Model::createCommand(int32_t commandId)
{
    return changes::createCommand(this, commandId);
}

void Model::beginUpdate()
{
    // Tests the old depth: the first call sees 0 and goes on, a nested one sees 1 and returns with
    // the depth at 2.
    if (m_depth++ > 0)
        return;
    // Snapshot the observers now registered; only they get the closing call.
    QVector<ObserverList*> lists;
    for (Table* t : m_tables)
        t->collectObservers(lists);
    for (ObserverList* l : lists)
        for (ITBLViewObserver* o : l->observers()) {
            // Both are held until the bracket closes, since a callback or the bracketed work may
            // drop the table or the observer.
            l->AddRef();
            o->AddRef();
            m_bracketed.append(qMakePair(l, o));
        }
    // An observer that an earlier callback of this loop removed from its list is passed over.
    for (const auto& p : m_bracketed)
        if (p.first->contains(p.second))
            p.second->beginUpdate();
}

void Model::endUpdate()
{
    // A call without an open bracket is ignored, so the depth cannot go below zero.
    if (m_depth == 0)
        return;
    if (--m_depth > 0)
        return;
    // Moved to a local before the callbacks, so that a bracket opened by an observer's endUpdate
    // collects into an empty list.
    const auto pairs = m_bracketed;
    m_bracketed.clear();
    // Gives the references back when the scope ends, also if a callback throws.
    struct Rel {
        const QVector<QPair<ObserverList*, ITBLViewObserver*>>& p;
        ~Rel() { for (const auto& x : p) { x.first->Release(); x.second->Release(); } }
    } rel{pairs};
    for (const auto& p : pairs)
        if (p.first->contains(p.second))
            p.second->endUpdate();
    flushEvaluators(this);
}

IXPREngine* Model::expressionEngine()
{
    return m_root->expressionEngine();
}

void Model::replaceDatabases(const QVector<Database*>& loaded)
{
    const QVector<Database*> old = m_databases;
    // Takes over the reference that comes with each loaded database, without AddRef, so the caller
    // must not release them afterwards. Names are not compared here.
    m_databases = loaded;
    for (Database* d : loaded)
        d->setListed(true);
    for (Database* d : old) {
        d->setListed(false);
        d->Release();
    }
}

int32_t Model::loadFromFile(const QString& fileName, int32_t, int32_t)
{
    UpdateBracket bracket(this);
    m_storageRows.start(0);
    const int r = loadModelFile(this, fileName);
    if (r == tbl::Loaded) {
        // Cuts at the last dot, so "stock.eu.tbl" names the model "stock.eu". Any result other
        // than Loaded keeps the old name and the pending changes.
        m_name = QFileInfo(fileName).completeBaseName();
        // Pending changes describe the content just replaced.
        changes::discardPending(this);
    }
    return r;
}

int32_t Model::saveToFile(const QString& fileName, int32_t, int32_t)
{
    m_storageRows.start(0);
    saveModelFile(this, fileName);
    m_name = QFileInfo(fileName).completeBaseName();
    return tbl::Saved;
}

void Model::storageProgress(int64_t* done, int64_t* total)
{
    // The two values are loaded separately and relaxed, so a poll during a run may pair figures of
    // slightly different moments.
    if (total)
        *total = m_storageRows.total.load(std::memory_order_relaxed);
    if (done)
        *done = m_storageRows.done.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------- Database

Database::Database(Model* model, const QString& name, const QString& caption)
    : m_model(model), m_name(name), m_caption(caption)
{
    if (m_model)
        m_model->registerDatabase(this);
}

Database::~Database()
{
    if (m_model)
        m_model->unregisterDatabase(this);
    for (Table* t : m_tables) {
        // A table held elsewhere outlives the database and must not keep pointing at it.
        t->setDatabase(nullptr);
        t->Release();
    }
}

HRESULT Database::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLDatabase)
        return answer(static_cast<ITBLDatabase*>(this), out);
    if (iid == IID_ITBLTables)
        return answer(static_cast<ITBLTables*>(this), out);
    if (iid == IID_ITBLList)
        return answer(static_cast<ITBLList*>(this), out);
    return noInterface(out);
}

Table* Database::find(const QString& name) const
{
    for (Table* t : m_tables)
        if (sameName(t->nameRef(), name))
            return t;
    return nullptr;
}

Table* Database::findByAlias(const QString& alias) const
{
    // The aliases of all tables are tried before any name, so an alias wins over a table of that
    // name whose own alias differs.
    for (Table* t : m_tables)
        if (sameName(t->alias(), alias))
            return t;
    return find(alias);
}

ITBLTable* Database::tableByName(const QString& name)
{
    return addRef(static_cast<ITBLTable*>(find(name)));
}

ITBLModel* Database::model()
{
    return addRef(static_cast<ITBLModel*>(m_model));
}

ITBLTable* Database::createTable(int32_t kind)
{
    return new Table(m_model, kind);
}

void Database::add(ITBLTable* table)
{
    auto* t = dynamic_cast<Table*>(table);
    if (!t)
        fail(msg("Not an object of this table engine"));
    if (t->databaseImpl())
        fail(msg("The table [%1] is already in a database", t->name()));
    if (t->modelImpl() != m_model)
        fail(msg("The table [%1] belongs to another model", t->name()));
    // Names are compared with names and aliases with aliases; a match of either kind refuses the
    // table.
    for (Table* o : m_tables)
        if (o->name().compare(t->name(), Qt::CaseInsensitive) == 0
            || o->alias().compare(t->alias(), Qt::CaseInsensitive) == 0)
            fail(msg("A table named [%1] already exists in database [%2]", t->name(), m_name));
    t->AddRef();
    t->setDatabase(this);
    m_tables.append(t);
    t->ensureSingleRecord();
}

void Database::appendLoaded(Table* t)
{
    // Takes over the caller's reference, whereas add takes one of its own.
    t->setDatabase(this);
    m_tables.append(t);
}

ITBLTable* Database::table(int32_t index)
{
    if (index < 0 || index >= m_tables.size())
        return nullptr;
    return addRef(static_cast<ITBLTable*>(m_tables.at(index)));
}

IUnknown* Database::item(int32_t index)
{
    return table(index);
}

void Database::remove(int32_t index)
{
    if (index < 0 || index >= m_tables.size())
        failIndex(index);
    Table* t = m_tables.takeAt(index);
    // Clearing the link also lets a surviving table be added again, since add refuses one that has
    // a database.
    t->setDatabase(nullptr);
    t->Release();
}

void Database::assign(ITBLDatabase* source)
{
    Database* s = databaseImplOf(source);
    // Assigning to itself would empty the very list that is copied from.
    if (s == this)
        return;
    UpdateBracket bracket(m_model);
    const QVector<Table*> old = m_tables;
    m_tables.clear();
    for (Table* st : s->m_tables) {
        // The copies belong to this database's model, whichever model the source has. This
        // database keeps its own name and caption.
        auto* t = new Table(m_model, st->tableKind());
        t->setName(st->name());
        t->copyContentFrom(st);
        appendLoaded(t);
    }
    for (Table* t : old) {
        t->setDatabase(nullptr);
        t->Release();
    }
}

} // namespace tblengine
