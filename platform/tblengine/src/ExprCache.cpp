#include "ExprCache.h"

#include <QHash>
#include <QSet>
#include <list>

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

struct Store
{
    QHash<Table*, TableTrees*> byTable;
    // Table -> the tables whose trees point to it.
    QHash<Table*, QSet<Table*>> readers;
    bool enabled = true;
};

Store& store()
{
    // Never destroyed: tables dying late in the process still report here.
    static Store* s = new Store;
    return *s;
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
    if (!s.enabled || !table)
        return parse(table, text, recordContext);
    const Key key{text, recordContext};
    if (TableTrees* trees = s.byTable.value(table)) {
        auto hit = trees->index.find(key);
        if (hit != trees->index.end()) {
            const auto it = hit.value();
            if (it->second->isCurrent()) {
                trees->order.splice(trees->order.begin(), trees->order, it);
                return it->second;
            }
            trees->erase(it);
        }
    }
    SharedParsed p = parse(table, text, recordContext);
    if (p->usesExternals())
        return p;
    TableTrees*& trees = s.byTable[table];
    if (!trees)
        trees = new TableTrees;
    trees->order.emplace_front(key, p);
    trees->index.insert(key, trees->order.begin());
    for (Table* other : p->tree().tables)
        if (other != table)
            s.readers[other].insert(table);
    while (trees->order.size() > size_t(Capacity))
        trees->erase(std::prev(trees->order.end()));
    return p;
}

void ExprCache::dropTable(Table* table)
{
    Store& s = store();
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
    const TableTrees* trees = store().byTable.value(table);
    return trees ? int(trees->order.size()) : 0;
}

void ExprCache::setEnabled(bool on)
{
    Store& s = store();
    s.enabled = on;
    if (!on) {
        for (TableTrees* t : s.byTable)
            delete t;
        s.byTable.clear();
        s.readers.clear();
    }
}

bool ExprCache::isEnabled()
{
    return store().enabled;
}

} // namespace tblengine
