#include <QHash>
#include <QSet>
#include <exception>
#include <mutex>
#include <thread>

#include "Errors.h"
#include "ExprBridge.h"
#include "ExprCache.h"
#include "ExprTree.h"
#include "Model.h"
#include "Record.h"
#include "Schema.h"
#include "Table.h"

namespace tblengine {

namespace {

class Evaluator;

enum SysName { SysTag = 0, SysIndex = 2 };

// @Index: other records' inserts, deletes and moves change it; @Tag: tag writes.
bool readsSys(const expr::Node* n, int which)
{
    if (n->kind == expr::Node::Sys && n->field == which)
        return true;
    for (const auto& k : n->kids)
        if (readsSys(k.get(), which))
            return true;
    return false;
}

// Evaluators are held weakly: they leave these lists when they die. The
// tables a load reads on a worker come and go here beside the GUI thread's
// evaluators, so every use holds the lock; an evaluator is refreshed only on
// the thread whose change marked it, the one that works on its tables.
struct Registry {
    std::mutex lock;
    QHash<Table*, QVector<Evaluator*>> byTable;
    QVector<Evaluator*> marked;
};

Registry& registry()
{
    static Registry r;
    return r;
}

class Evaluator final : public RefCounted<ITBLExprEvaluator>
{
public:
    Evaluator(Table* table, Record* record, const QString& text) : m_table(table), m_record(record)
    {
        m_table->AddRef();
        if (m_record)
            m_record->AddRef();
        struct Undo {
            Evaluator* e;
            ~Undo() { if (e) { if (e->m_record) e->m_record->Release(); e->m_table->Release(); } }
        } undo{this};
        if (!text.trimmed().isEmpty()) {
            m_text = text;
            m_parsed = ExprCache::get(table, text, record != nullptr);
        }
        undo.e = nullptr;
        attach();
    }

    ~Evaluator() override
    {
        {
            Registry& reg = registry();
            const std::lock_guard<std::mutex> lock(reg.lock);
            detachLocked(reg);
            reg.marked.removeAll(this);
        }
        if (m_record)
            m_record->Release();
        m_table->Release();
    }

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ITBLExprEvaluator)
            return answer(static_cast<ITBLExprEvaluator*>(this), out);
        return noInterface(out);
    }

    void addEvent(IUnknown* handler, IUnknown*) override
    {
        ITBLEvaluatorRefreshValueEvent* e = refreshEvent(handler);
        if (e && !m_handlers.contains(e))
            m_handlers.append(e);
    }

    void removeEvent(IUnknown* handler) override
    {
        if (ITBLEvaluatorRefreshValueEvent* e = refreshEvent(handler))
            m_handlers.removeAll(e);
    }

    IXPRData* evaluate(const QString& text) override
    {
        return run(*ExprCache::get(m_table, text, m_record != nullptr));
    }

    IXPRData* value() override
    {
        if (!m_parsed)
            return nullptr;
        if (!m_parsed->isCurrent()) {
            // Parsed against a schema or names that changed: field positions may have moved.
            SharedParsed fresh = ExprCache::get(m_table, m_text, m_record != nullptr);
            detach();
            m_parsed = std::move(fresh);
            attach();
        }
        return run(*m_parsed);
    }

    // Both under the registry's lock.
    void noteChange(Registry& reg, Record* r)
    {
        if (m_marked)
            return;
        if (m_ownRecordOnly && r != m_record) {
            // Another record's fields, or many records at once: only the own
            // record's position or a schema change of the table concerns it.
            if (r)
                return;
            const quint64 stamp = m_table->schema()->stamp();
            if (!m_readsPosition && stamp == m_seenStamp)
                return;
            m_seenStamp = stamp;
        }
        mark(reg);
    }

    void noteTag(Registry& reg, Record* r)
    {
        if (m_marked || !m_readsTag || (m_ownRecordOnly && r != m_record))
            return;
        mark(reg);
    }

    // Under the registry's lock: the next refresh due on this thread, taken
    // off the marked list with a reference for the caller.
    static Evaluator* takeMarked(Registry& reg, Model* model)
    {
        const std::thread::id here = std::this_thread::get_id();
        for (int i = 0; i < reg.marked.size(); ++i) {
            Evaluator* e = reg.marked.at(i);
            if (e->m_markedOn != here)
                continue;
            // Evaluators of other models stay marked until their own bracket ends.
            if (e->model() == model || !e->model() || !e->model()->inBracket()) {
                reg.marked.remove(i);
                e->m_marked = false;
                e->AddRef();
                return e;
            }
        }
        return nullptr;
    }

    Model* model() const { return m_table->modelImpl(); }

    // The caller holds a reference.
    void refresh()
    {
        const auto handlers = m_handlers;
        for (ITBLEvaluatorRefreshValueEvent* h : handlers)
            if (m_handlers.contains(h))
                h->evaluatorRefreshValue(this);
    }

private:
    void mark(Registry& reg)
    {
        m_marked = true;
        m_markedOn = std::this_thread::get_id();
        reg.marked.append(this);
    }

    // The handler's refresh face, not counted: the handler ends with the evaluator, outlives it or removes itself.
    static ITBLEvaluatorRefreshValueEvent* refreshEvent(IUnknown* handler)
    {
        ITBLEvaluatorRefreshValueEvent* e = nullptr;
        if (!handler
            || handler->QueryInterface(IID_ITBLEvaluatorRefreshValueEvent, reinterpret_cast<void**>(&e)) != S_OK || !e)
            return nullptr;
        e->Release();
        return e;
    }

    IXPRData* run(const ParsedExpr& p)
    {
        expr::Context ctx;
        ctx.table = m_table;
        ctx.record = m_record;
        const expr::Value v = expr::evaluate(p.root(), ctx);
        return makeData(v);
    }

    // Registers with every table the expression reads.
    void attach()
    {
        QSet<Table*> tables;
        tables.insert(m_table);
        if (m_parsed)
            tables = m_parsed->tree().tables;
        const expr::Compiled* c = m_parsed ? &m_parsed->tree() : nullptr;
        m_ownRecordOnly = m_record && c && !c->readsOther && c->tables.size() == 1;
        m_readsPosition = c && c->root && readsSys(c->root.get(), SysIndex);
        m_readsTag = c && c->root && readsSys(c->root.get(), SysTag);
        m_seenStamp = m_table->schema()->stamp();
        Registry& reg = registry();
        const std::lock_guard<std::mutex> lock(reg.lock);
        for (Table* t : tables) {
            reg.byTable[t].append(this);
            m_tables.append(t);
        }
    }

    void detach()
    {
        Registry& reg = registry();
        const std::lock_guard<std::mutex> lock(reg.lock);
        detachLocked(reg);
    }

    void detachLocked(Registry& reg)
    {
        for (Table* t : m_tables) {
            auto it = reg.byTable.find(t);
            if (it != reg.byTable.end()) {
                it->removeAll(this);
                if (it->isEmpty())
                    reg.byTable.erase(it);
            }
        }
        m_tables.clear();
    }

    Table* m_table;
    Record* m_record;
    QString m_text;
    SharedParsed m_parsed;
    QVector<Table*> m_tables;
    QVector<ITBLEvaluatorRefreshValueEvent*> m_handlers;
    bool m_ownRecordOnly = false;
    bool m_readsPosition = false;
    bool m_readsTag = false;
    quint64 m_seenStamp = 0;
    // Under the registry's lock.
    bool m_marked = false;
    std::thread::id m_markedOn;
};

} // namespace

ITBLExprEvaluator* createRecordEvaluator(Record* record, const QString& text)
{
    return new Evaluator(record->tableImpl(), record, text);
}

ITBLExprEvaluator* createTableEvaluator(Table* table, const QString& text)
{
    return new Evaluator(table, nullptr, text);
}

namespace {

// note(registry, evaluator) for each evaluator reading table, under the lock.
template <class F>
void noteEvaluatorsOf(Table* table, F&& note)
{
    Registry& reg = registry();
    const std::lock_guard<std::mutex> lock(reg.lock);
    auto it = reg.byTable.find(table);
    if (it != reg.byTable.end())
        for (Evaluator* e : qAsConst(*it))
            note(reg, e);
}

} // namespace

void noteTableChange(Table* table, Record* record)
{
    noteEvaluatorsOf(table, [record](Registry& reg, Evaluator* e) { e->noteChange(reg, record); });
}

void noteTagChange(Table* table, Record* record)
{
    noteEvaluatorsOf(table, [record](Registry& reg, Evaluator* e) { e->noteTag(reg, record); });
    flushEvaluators(table->modelImpl());
}

EvaluatorMark::EvaluatorMark(Table* table) : m_table(table), m_uncaught(std::uncaught_exceptions())
{
    noteTableChange(table, nullptr);
}

EvaluatorMark::~EvaluatorMark() noexcept(false)
{
    if (std::uncaught_exceptions() == m_uncaught)
        flushEvaluators(m_table->modelImpl());
}

void flushEvaluators(Model* model)
{
    if (model && model->inBracket())
        return;
    Registry& reg = registry();
    for (;;) {
        Evaluator* next = nullptr;
        {
            const std::lock_guard<std::mutex> lock(reg.lock);
            next = Evaluator::takeMarked(reg, model);
        }
        if (!next)
            return;
        // Handlers run unlocked: they may make, drop and mark evaluators.
        struct Rel { Evaluator* e; ~Rel() { e->Release(); } } rel{next};
        next->refresh();
    }
}

} // namespace tblengine
