#ifndef TBLENGINE_EXPRCACHE_H
#define TBLENGINE_EXPRCACHE_H

// Parsed native expressions shared between evaluations. Each table keeps the
// trees of the texts last parsed against it (record and table context apart),
// the least recently used dropped beyond Capacity. A tree is handed out only
// while the schemas and the table names it was parsed against are unchanged,
// and it dies with the tables it points to. Evaluation never changes a tree.
// Any thread may ask, each for the tables it alone works on (a load on a
// worker beside the GUI thread's tables): the shared store is locked, and a
// thread finds its last few trees again in a list of its own without the lock.

#include <QPair>
#include <QString>
#include <QVector>
#include <memory>

#include "ExprTree.h"

namespace tblengine {

class Table;

// A tree with what it was parsed against.
class ParsedExpr
{
public:
    ParsedExpr(std::unique_ptr<expr::Compiled> tree, Table* table);

    const expr::Compiled& tree() const { return *m_tree; }
    const expr::Node* root() const { return m_tree->root.get(); }
    // False once a schema changed, or (for trees with dotted names or other
    // tables) a table or database was added, removed, renamed or aliased.
    bool isCurrent() const;
    // Holds nodes the engine cannot answer alone (registered functions, variables).
    bool usesExternals() const { return m_externals; }

private:
    std::unique_ptr<expr::Compiled> m_tree;
    Table* m_table;
    quint64 m_stamp;
    bool m_externals = false;
    bool m_readsNames = false;
    QVector<QPair<const void*, QString>> m_names;
};

using SharedParsed = std::shared_ptr<const ParsedExpr>;

class ExprCache
{
public:
    static constexpr int Capacity = 256;

    // The tree of text in table's context; raises as expr::compile does.
    static SharedParsed get(Table* table, const QString& text, bool recordContext);
    // Forgets the trees of table and every tree pointing to it.
    static void dropTable(Table* table);

    // Trees kept for table (current or not).
    static int size(Table* table);
    // Off: every get parses afresh and nothing is kept (comparisons and measurements).
    static void setEnabled(bool on);
    static bool isEnabled();
};

} // namespace tblengine

#endif
