#include "ExprCache.h"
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
    // Views of one text share its parsed tree, which evaluation never changes.
    explicit ExpressionFilter(SharedParsed p)
        : m_parsed(std::move(p)), m_c(&m_parsed->tree()), m_fast(expr::FastCondition::make(*m_c)) {}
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
    SharedParsed m_parsed;
    const expr::Compiled* m_c;
    std::unique_ptr<expr::FastCondition> m_fast;
};

void andTerms(const expr::Node* n, std::vector<const expr::Node*>& out)
{
    if (n->kind == expr::Node::Binary && n->name == QLatin1String("and") && n->kids.size() == 2) {
        andTerms(n->kids[0].get(), out);
        andTerms(n->kids[1].get(), out);
    } else {
        out.push_back(n);
    }
}

// "field = constant" in either order.
bool fieldEquality(const expr::Node* n, const expr::Node** field, const expr::Node** value)
{
    if (n->kind != expr::Node::Binary || n->name != QLatin1String("=") || n->kids.size() != 2)
        return false;
    const expr::Node* f = n->kids[0].get();
    const expr::Node* v = n->kids[1].get();
    if (f->kind == expr::Node::Const)
        std::swap(f, v);
    if (f->kind != expr::Node::Field || f->field < 0 || v->kind != expr::Node::Const || v->constant.null)
        return false;
    *field = f;
    *value = v;
    return true;
}

// Equalities joined by "and" where one is "key or reference field = whole number":
// the view takes its candidates from the id hash or the key index. With more
// than one equality the whole condition is tested again on the candidates.
std::unique_ptr<RecordFilter> indexedFilter(Table* table, const SharedParsed& c)
{
    std::vector<const expr::Node*> terms;
    andTerms(c->root(), terms);
    int field = -1;
    QVariant key;
    for (const expr::Node* term : terms) {
        const expr::Node* f = nullptr;
        const expr::Node* v = nullptr;
        // Stored fields only: reading them cannot fail, so testing fewer records changes nothing.
        if (!fieldEquality(term, &f, &v) || f->field >= table->schema()->size()
            || table->schema()->at(f->field)->props().fieldType >= tbl::FieldExpression)
            return nullptr;
        if (field == 0 || !expr::isIntType(v->constant.type))
            continue;
        const FieldProps& p = table->schema()->at(f->field)->props();
        if (p.fieldType != tbl::FieldReference && p.fieldType != tbl::FieldKey)
            continue;
        // Whole-number fields only: there the index answers exactly as the comparison.
        if (!isIntegerType(p.dataType) && p.dataType != tbl::DataInt64)
            continue;
        QVariant stored;
        if (!convertStored(tbl::DataInt64, QVariant(qlonglong(v->constant.i)), p.dataType, &stored))
            continue;
        if (field < 0 || p.fieldType == tbl::FieldKey) {
            field = f->field;
            key = stored;
        }
    }
    if (field < 0)
        return nullptr;
    std::unique_ptr<RecordFilter> whole;
    if (terms.size() > 1)
        whole = std::make_unique<ExpressionFilter>(c);
    auto k = std::make_unique<KeyFilter>(field, key, std::move(whole));
    k->setFromText(true);
    return k;
}

} // namespace

std::unique_ptr<RecordFilter> compileFilter(Table* table, const QString& text)
{
    if (text.trimmed().isEmpty())
        return nullptr;
    SharedParsed c = ExprCache::get(table, text, true);
    if (auto k = indexedFilter(table, c))
        return k;
    return std::make_unique<ExpressionFilter>(std::move(c));
}

} // namespace tblengine
