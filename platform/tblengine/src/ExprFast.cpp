#include "ExprFast.h"

#include <cmath>

#include "ExprTree.h"
#include "Record.h"
#include "Schema.h"
#include "Table.h"
#include "tblengine/TBLCodes.h"

namespace tblengine {
namespace expr {

namespace {

constexpr int MaxFastDepth = 64;

// Stored numbers read as QVariant::toLongLong / toDouble would, without the call for the usual types.
inline bool storedInt(const QVariant& v, qint64* out)
{
    const QVariant::Private& p = v.data_ptr();
    switch (p.type) {
    case QMetaType::UnknownType: return false;
    case QMetaType::Int: *out = p.data.i; return true;
    case QMetaType::LongLong: *out = p.data.ll; return true;
    default: *out = v.toLongLong(); return true;
    }
}

inline bool storedFloat(const QVariant& v, double* out)
{
    const QVariant::Private& p = v.data_ptr();
    switch (p.type) {
    case QMetaType::UnknownType: return false;
    case QMetaType::Double: *out = p.data.d; return true;
    case QMetaType::Int: *out = double(p.data.i); return true;
    default: *out = v.toDouble(); return true;
    }
}

inline int order(qint64 x, qint64 y) { return x < y ? -1 : x > y ? 1 : 0; }
inline int order(double x, double y) { return std::fabs(x - y) < 1e-12 ? 0 : (x < y ? -1 : 1); }

template <class T>
inline bool compared(T x, T y, int op)
{
    const int c = order(x, y);
    switch (op) {
    case 0: return c == 0;
    case 1: return c != 0;
    case 2: return c < 0;
    case 3: return c > 0;
    case 4: return c <= 0;
    default: return c >= 0;
    }
}

int opOf(const QString& name, bool mirrored)
{
    static const char* const names[] = {"=", "<>", "<", ">", "<=", ">="};
    static const int mirror[] = {0, 1, 3, 2, 5, 4};
    for (int k = 0; k < 6; ++k)
        if (name == QLatin1String(names[k]))
            return mirrored ? mirror[k] : k;
    return -1;
}

bool plainStored(const Compiled& c, const Node* f)
{
    if (f->kind != Node::Field || !c.table || f->field < 0 || f->field >= c.table->schema()->size())
        return false;
    return c.table->schema()->at(f->field)->props().fieldType < tbl::FieldExpression;
}

} // namespace

std::unique_ptr<FastCondition> FastCondition::make(const Compiled& c)
{
    if (!c.root)
        return nullptr;
    std::unique_ptr<FastCondition> f(new FastCondition);
    f->m_steps.reserve(8);
    f->m_root = f->build(c.root.get(), c, 0);
    if (f->m_root < 0)
        return nullptr;
    return f;
}

int FastCondition::build(const Node* n, const Compiled& c, int depth)
{
    if (depth > MaxFastDepth)
        return -1;
    Step s;
    if (n->kind == Node::Unary && n->name == QLatin1String("not")) {
        s.kind = Not;
        s.a = build(n->kids[0].get(), c, depth + 1);
        if (s.a < 0)
            return -1;
    } else if (n->kind == Node::Binary && (n->name == QLatin1String("and") || n->name == QLatin1String("or"))) {
        s.kind = n->name == QLatin1String("and") ? And : Or;
        s.a = build(n->kids[0].get(), c, depth + 1);
        s.b = s.a < 0 ? -1 : build(n->kids[1].get(), c, depth + 1);
        if (s.b < 0)
            return -1;
    } else if (n->kind == Node::Binary && n->fn == 30 && n->kids.size() == 2) {
        const Node* f = n->kids[0].get();
        const Node* k = n->kids[1].get();
        const bool mirrored = f->kind == Node::Const;
        if (mirrored)
            std::swap(f, k);
        const int op = opOf(n->name, mirrored);
        if (op < 0 || k->kind != Node::Const || k->constant.null || !plainStored(c, f))
            return -1;
        const uint8_t ft = f->type, kt = k->constant.type;
        s.op = Op(op);
        s.field = f->field;
        if (f->fn == 1 && isNumType(ft) && isNumType(kt) && ft != TUInt64 && kt != TUInt64) {
            if (ft == TFloat || kt == TFloat) {
                s.kind = FloatCmp;
                s.d = k->constant.num();
            } else {
                s.kind = IntCmp;
                s.i = k->constant.i;
            }
        } else if (ft == TStr && kt == TStr) {
            const int dt = c.table->schema()->at(f->field)->props().dataType;
            if (dt != tbl::DataText && dt != tbl::DataMemo)
                return -1;
            s.kind = TextCmp;
            s.s = k->constant.s;
        } else {
            return -1;
        }
    } else {
        return -1;
    }
    m_steps.push_back(std::move(s));
    return int(m_steps.size()) - 1;
}

FastCondition::Answer FastCondition::test(int step, const Record* r) const
{
    const Step& s = m_steps[size_t(step)];
    switch (s.kind) {
    case IntCmp: {
        qint64 x;
        if (!storedInt(r->value(s.field), &x))
            return Null;
        return compared(x, s.i, s.op) ? True : False;
    }
    case FloatCmp: {
        double x;
        if (!storedFloat(r->value(s.field), &x))
            return Null;
        return compared(x, s.d, s.op) ? True : False;
    }
    case TextCmp: {
        const QVariant& v = r->value(s.field);
        const QVariant::Private& p = v.data_ptr();
        if (p.type == QMetaType::UnknownType)
            return Null;
        const bool direct = p.type == QMetaType::QString && !p.is_shared;
        const QString copy = direct ? QString() : v.toString();
        const QString& x = direct ? *reinterpret_cast<const QString*>(&p.data.ptr) : copy;
        if (s.op == Eq)
            return x == s.s ? True : False;
        if (s.op == Ne)
            return x != s.s ? True : False;
        const int c = QString::compare(x, s.s, Qt::CaseSensitive);
        return compared(qint64(c), qint64(0), s.op) ? True : False;
    }
    case And: {
        const Answer a = test(s.a, r);
        if (a == False)
            return False;
        const Answer b = test(s.b, r);
        if (b == False)
            return False;
        return a == Null || b == Null ? Null : True;
    }
    case Or: {
        const Answer a = test(s.a, r);
        if (a == True)
            return True;
        const Answer b = test(s.b, r);
        if (b == True)
            return True;
        return a == Null || b == Null ? Null : False;
    }
    case Not: {
        const Answer a = test(s.a, r);
        return a == Null ? Null : (a == True ? False : True);
    }
    }
    return Null;
}

void FastCondition::select(const QVector<Record*>& source, QVector<Record*>& out) const
{
    const Step& s = m_steps[size_t(m_root)];
    if (m_steps.size() == 1 && s.kind == IntCmp && s.op == Eq) {
        // The usual one-field equality filter, in a loop of its own.
        const int field = s.field;
        const qint64 want = s.i;
        for (Record* r : source) {
            const QVariant& v = r->value(field);
            const QVariant::Private& p = v.data_ptr();
            if (p.type == QMetaType::Int) {
                if (p.data.i == want)
                    out.append(r);
            } else {
                qint64 x;
                if (storedInt(v, &x) && x == want)
                    out.append(r);
            }
        }
        return;
    }
    for (Record* r : source)
        if (test(m_root, r) == True)
            out.append(r);
}

} // namespace expr
} // namespace tblengine
