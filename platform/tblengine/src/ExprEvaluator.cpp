#include <QHash>
#include <QSet>
#include <exception>

#include "Errors.h"
#include "ExprBridge.h"
#include "ExprTree.h"
#include "Model.h"
#include "Record.h"
#include "Table.h"

namespace tblengine {

namespace {

class Evaluator;

// Evaluators are held weakly: they leave these lists when they die.
struct Registry {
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
        if (!text.trimmed().isEmpty())
            m_compiled = expr::compile(table, text, record != nullptr);
        QSet<Table*> tables;
        tables.insert(table);
        if (m_compiled)
            tables = m_compiled->tables;
        m_ownRecordOnly = m_record && m_compiled && !m_compiled->readsOther && m_compiled->tables.size() == 1;
        for (Table* t : tables) {
            registry().byTable[t].append(this);
            m_tables.append(t);
        }
    }

    ~Evaluator() override
    {
        Registry& reg = registry();
        for (Table* t : m_tables) {
            auto it = reg.byTable.find(t);
            if (it != reg.byTable.end()) {
                it->removeAll(this);
                if (it->isEmpty())
                    reg.byTable.erase(it);
            }
        }
        reg.marked.removeAll(this);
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
        if (!handler)
            return;
        ITBLEvaluatorRefreshValueEvent* e = nullptr;
        if (handler->QueryInterface(IID_ITBLEvaluatorRefreshValueEvent, reinterpret_cast<void**>(&e)) != S_OK || !e)
            return;
        // Not counted: the handler ends with the evaluator or outlives it.
        e->Release();
        if (!m_handlers.contains(e))
            m_handlers.append(e);
    }

    IXPRData* evaluate(const QString& text) override
    {
        auto c = expr::compile(m_table, text, m_record != nullptr);
        return run(*c);
    }

    IXPRData* value() override { return m_compiled ? run(*m_compiled) : nullptr; }

    void noteChange(Record* r)
    {
        if (m_marked || (m_ownRecordOnly && r != m_record))
            return;
        m_marked = true;
        registry().marked.append(this);
    }

    Model* model() const { return m_table->modelImpl(); }

    void refresh()
    {
        m_marked = false;
        AddRef();
        struct Rel { Evaluator* e; ~Rel() { e->Release(); } } rel{this};
        const auto handlers = m_handlers;
        for (ITBLEvaluatorRefreshValueEvent* h : handlers)
            if (m_handlers.contains(h))
                h->evaluatorRefreshValue(this);
    }

    bool isMarked() const { return m_marked; }

private:
    IXPRData* run(const expr::Compiled& c)
    {
        expr::Context ctx;
        ctx.table = m_table;
        ctx.record = m_record;
        const expr::Value v = expr::evaluate(c.root.get(), ctx);
        return makeData(v);
    }

    Table* m_table;
    Record* m_record;
    std::unique_ptr<expr::Compiled> m_compiled;
    QVector<Table*> m_tables;
    QVector<ITBLEvaluatorRefreshValueEvent*> m_handlers;
    bool m_ownRecordOnly = false;
    bool m_marked = false;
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

void noteTableChange(Table* table, Record* record)
{
    Registry& reg = registry();
    auto it = reg.byTable.find(table);
    if (it != reg.byTable.end()) {
        const QVector<Evaluator*> list = *it;
        for (Evaluator* e : list)
            e->noteChange(record);
    }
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
    while (!reg.marked.isEmpty()) {
        // Evaluators of other models stay marked until their own bracket ends.
        Evaluator* next = nullptr;
        for (Evaluator* e : reg.marked)
            if (e->model() == model || !e->model() || !e->model()->inBracket()) {
                next = e;
                break;
            }
        if (!next)
            return;
        reg.marked.removeAll(next);
        next->refresh();
    }
}

} // namespace tblengine
