#include "ExprFast.h"
#include "ExprTree.h"
#include "Schema.h"
#include "Table.h"
#include "Values.h"
#include "View.h"
#include "tblengine/TBLCodes.h"

namespace tblengine {

namespace {

class ExpressionFilter final : public RecordFilter
{
public:
    explicit ExpressionFilter(std::unique_ptr<expr::Compiled> c) : m_c(std::move(c)), m_fast(expr::FastCondition::make(*m_c)) {}
    bool matches(Record* record) override { return m_fast ? m_fast->holds(record) : expr::holds(*m_c, record); }
    void select(const QVector<Record*>& source, QVector<Record*>& out) override
    {
        if (m_fast)
            m_fast->select(source, out);
        else
            RecordFilter::select(source, out);
    }
    bool readsField(int index) const override { return m_c->readsOther || m_c->readFields.contains(index); }
private:
    std::unique_ptr<expr::Compiled> m_c;
    std::unique_ptr<expr::FastCondition> m_fast;
};

// "Field = constant" on a reference field: the view takes its records from the key index.
std::unique_ptr<RecordFilter> indexedFilter(Table* table, const expr::Compiled& c)
{
    const expr::Node* n = c.root.get();
    if (n->kind != expr::Node::Binary || n->name != QLatin1String("="))
        return nullptr;
    const expr::Node* f = n->kids[0].get();
    const expr::Node* v = n->kids[1].get();
    if (f->kind == expr::Node::Const)
        std::swap(f, v);
    if (f->kind != expr::Node::Field || v->kind != expr::Node::Const || v->constant.null || !expr::isIntType(v->constant.type))
        return nullptr;
    const int role = table->schema()->at(f->field)->props().fieldType;
    if (role != tbl::FieldReference && role != tbl::FieldKey)
        return nullptr;
    QVariant key;
    if (!convertStored(tbl::DataInt64, QVariant(qlonglong(v->constant.i)), table->schema()->at(f->field)->props().dataType, &key))
        return nullptr;
    auto k = std::make_unique<KeyFilter>(f->field, key, nullptr);
    k->setFromText(true);
    return k;
}

} // namespace

std::unique_ptr<RecordFilter> compileFilter(Table* table, const QString& text)
{
    if (text.trimmed().isEmpty())
        return nullptr;
    auto c = expr::compile(table, text, true);
    if (auto k = indexedFilter(table, *c))
        return k;
    return std::make_unique<ExpressionFilter>(std::move(c));
}

} // namespace tblengine
