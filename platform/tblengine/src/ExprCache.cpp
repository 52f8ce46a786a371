#include "ExprCache.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <atomic>
#include <list>
#include <mutex>

#include "Model.h"
#include "Schema.h"
#include "Table.h"

namespace tblengine {

namespace {

bool dotted(const QString& name)
{
    return name.contains(QLatin1Char('.')) || name.contains(QLatin1Char(':'));
}

// Externals: nodes answered by a parser object. Names: nodes whose meaning
// depends on table and database names rather than on one schema.
void scan(const expr::Node* n, bool* externals, bool* names)
{
    using expr::Node;
    if (n->kind == Node::Var || n->kind == Node::ExtCall || n->ext)
        *externals = true;
    switch (n->kind) {
    case Node::Field: case Node::Display: case Node::Path: case Node::TableList: case Node::Subscript:
        if (dotted(n->name))
            *names = true;
        break;
    default:
        break;
    }
    for (const auto& k : n->kids)
        scan(k.get(), externals, names);
}

// Everything a dotted name is resolved through, in a fixed order: the table's
// own names and database, then every database of the model with its tables.
template <class F>
void visitNames(Table* t, F&& f)
{
    f(t, t->name());
    f(t, t->storedAlias());
    f(t->databaseImpl(), QString());
    f(t->modelImpl(), QString());
    auto visitDatabase = [&](Database* db) {
        f(db, db->name());
        for (Table* x : db->tableList()) {
            f(x, x->name());
            f(x, x->storedAlias());
        }
    };
    Model* m = t->modelImpl();
    if (m)
        for (Database* db : m->databases())
            visitDatabase(db);
    if (t->databaseImpl() && (!m || !m->databases().contains(t->databaseImpl())))
        visitDatabase(t->databaseImpl());
}

struct Key
{
    QString text;
    bool record;
    bool operator==(const Key& o) const { return record == o.record && text == o.text; }
};

uint qHash(const Key& k, uint seed = 0)
{
    return qHash(k.text, seed) ^ uint(k.record);
}

// Most recently used first.
struct TableTrees
{
    using Order = std::list<std::pair<Key, SharedParsed>>;
    Order order;
    QHash<Key, Order::iterator> index;

    void erase(Order::iterator it)
    {
        index.remove(it->first);
        order.erase(it);
    }
};

// One store for the process: the tables of a load or a save on a worker live
// in it beside the GUI thread's, so every use of it holds the lock.
struct Store
{
    std::mutex lock;
    QHash<Table*, TableTrees*> byTable;
    // Table -> the tables whose trees point to it.
    QHash<Table*, QSet<Table*>> readers;
    std::atomic<bool> enabled{true};
    // Moves whenever a kept tree may point to a table gone (its address free
    // for another) or the store was emptied: each thread's recent trees go.
    std::atomic<quint64> generation{0};
};

Store& store()
{
    // Never destroyed: tables dying late in the process still report here.
    static Store* s = new Store;
    return *s;
}

// The trees this thread used last, most recent first, asked before the store:
// a grid's repaint finds the same few texts again and again without the lock.
// Only this thread reads it, and only for its own tables.
class RecentTrees
{
public:
    SharedParsed find(Table* table, const QString& text, bool record, quint64 generation)
    {
        if (generation != m_generation) {
            clear();
            m_generation = generation;
            return nullptr;
        }
        for (int i = 0; i < m_used; ++i) {
            Entry& e = m_entries[size_t(i)];
            if (e.table != table || e.record != record || e.text != text)
                continue;
            if (!e.tree->isCurrent()) {
                // The store drops it too, on the way there.
                std::move(m_entries.begin() + i + 1, m_entries.begin() + m_used, m_entries.begin() + i);
                m_entries[size_t(--m_used)] = Entry();
                return nullptr;
            }
            std::rotate(m_entries.begin(), m_entries.begin() + i, m_entries.begin() + i + 1);
            return m_entries.front().tree;
        }
        return nullptr;
    }

    void put(Table* table, const QString& text, bool record, const SharedParsed& tree, quint64 generation)
    {
        if (generation != m_generation) {
            clear();
            m_generation = generation;
        }
        if (m_used < Size)
            ++m_used;
        std::rotate(m_entries.begin(), m_entries.begin() + m_used - 1, m_entries.begin() + m_used);
        m_entries.front() = Entry{table, record, text, tree};
    }

private:
    static constexpr int Size = 8;
    struct Entry
    {
        Table* table = nullptr;
        bool record = false;
        QString text;
        SharedParsed tree;
    };

    void clear()
    {
        for (int i = 0; i < m_used; ++i)
            m_entries[size_t(i)] = Entry();
        m_used = 0;
    }

    std::array<Entry, Size> m_entries;
    int m_used = 0;
    quint64 m_generation = 0;
};

RecentTrees& recentTrees()
{
    thread_local RecentTrees r;
    return r;
}

void dropAll(Store& s)
{
    for (TableTrees* t : s.byTable)
        delete t;
    s.byTable.clear();
    s.readers.clear();
}

SharedParsed parse(Table* table, const QString& text, bool recordContext)
{
    return std::make_shared<const ParsedExpr>(expr::compile(table, text, recordContext), table);
}

} // namespace

ParsedExpr::ParsedExpr(std::unique_ptr<expr::Compiled> tree, Table* table)
    : m_tree(std::move(tree)), m_table(table), m_stamp(schemaStamp())
{
    if (m_tree->root)
        scan(m_tree->root.get(), &m_externals, &m_readsNames);
    if (m_tree->tables.size() > 1)
        m_readsNames = true;
    if (m_readsNames && m_table)
        visitNames(m_table, [this](const void* p, const QString& s) { m_names.append(qMakePair(p, s)); });
}

bool ParsedExpr::isCurrent() const
{
    if (m_stamp != schemaStamp())
        return false;
    if (!m_readsNames || !m_table)
        return true;
    int i = 0;
    bool same = true;
    visitNames(m_table, [&](const void* p, const QString& s) {
        if (!same)
            return;
        if (i >= m_names.size() || m_names.at(i).first != p || m_names.at(i).second != s)
            same = false;
        ++i;
    });
    return same && i == m_names.size();
}

SharedParsed ExprCache::get(Table* table, const QString& text, bool recordContext)
{
    Store& s = store();
    if (!table || !s.enabled.load(std::memory_order_relaxed))
        return parse(table, text, recordContext);
    RecentTrees& recent = recentTrees();
    const quint64 generation = s.generation.load(std::memory_order_acquire);
    if (SharedParsed p = recent.find(table, text, recordContext, generation))
        return p;
    const Key key{text, recordContext};
    {
        const std::lock_guard<std::mutex> lock(s.lock);
        if (TableTrees* trees = s.byTable.value(table)) {
            auto hit = trees->index.find(key);
            if (hit != trees->index.end()) {
                const auto it = hit.value();
                if (it->second->isCurrent()) {
                    trees->order.splice(trees->order.begin(), trees->order, it);
                    SharedParsed p = it->second;
                    recent.put(table, text, recordContext, p, generation);
                    return p;
                }
                trees->erase(it);
            }
        }
    }
    // Parsed outside the lock: a long text keeps no other thread waiting.
    SharedParsed p = parse(table, text, recordContext);
    if (p->usesExternals())
        return p;
    {
        const std::lock_guard<std::mutex> lock(s.lock);
        if (!s.enabled.load(std::memory_order_relaxed))
            return p;
        TableTrees*& trees = s.byTable[table];
        if (!trees)
            trees = new TableTrees;
        auto was = trees->index.find(key);
        if (was != trees->index.end())
            trees->erase(was.value());
        trees->order.emplace_front(key, p);
        trees->index.insert(key, trees->order.begin());
        for (Table* other : p->tree().tables)
            if (other != table)
                s.readers[other].insert(table);
        while (trees->order.size() > size_t(Capacity))
            trees->erase(std::prev(trees->order.end()));
    }
    recent.put(table, text, recordContext, p, generation);
    return p;
}

void ExprCache::dropTable(Table* table)
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.lock);
    // Before the table's memory is free: no thread's recent trees outlive this.
    s.generation.fetch_add(1, std::memory_order_acq_rel);
    delete s.byTable.take(table);
    const QSet<Table*> readers = s.readers.take(table);
    for (Table* r : readers) {
        TableTrees* trees = s.byTable.value(r);
        if (!trees)
            continue;
        for (auto it = trees->order.begin(); it != trees->order.end();) {
            const auto next = std::next(it);
            if (it->second->tree().tables.contains(table))
                trees->erase(it);
            it = next;
        }
    }
    for (auto it = s.readers.begin(); it != s.readers.end();) {
        it->remove(table);
        it = it->isEmpty() ? s.readers.erase(it) : std::next(it);
    }
}

int ExprCache::size(Table* table)
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.lock);
    const TableTrees* trees = s.byTable.value(table);
    return trees ? int(trees->order.size()) : 0;
}

void ExprCache::setEnabled(bool on)
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.lock);
    s.enabled.store(on, std::memory_order_relaxed);
    s.generation.fetch_add(1, std::memory_order_acq_rel);
    if (!on)
        dropAll(s);
}

bool ExprCache::isEnabled()
{
    return store().enabled.load(std::memory_order_relaxed);
}

} // namespace tblengine
