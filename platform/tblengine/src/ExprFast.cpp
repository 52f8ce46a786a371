/*
 * Turns simple filter conditions into a flat list of steps and runs them over records much faster
 * than the general evaluator. FastCondition::make() accepts and, or and not over comparisons of a
 * stored field with a constant, and returns null for anything else, so the caller needs another
 * way to evaluate those. select() tries whole columns first, working through the steps block by
 * block, and otherwise calls test() on each record. Both ways must give the same answers as the
 * general evaluator.
 */
#include "ExprFast.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Columns.h"
#include "ExprTree.h"
#include "Record.h"
#include "Schema.h"
#include "Table.h"
#include "tblengine/TBLCodes.h"

namespace tblengine {
namespace expr {

namespace {

// Bounds the recursion of build(). A condition nested deeper simply gets no fast form.
constexpr int MaxFastDepth = 64;

// Stored numbers read as QVariant::toLongLong / toDouble would, without the call for the usual types.
inline bool storedInt(const QVariant& v, qint64* out)
{
    // Reads the QVariant's internals directly, which is valid only for the member that matches the
    // type tag. A null returns false and leaves out unset.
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
// The same absolute tolerance as compareValues(), so both evaluators agree on which floats are
// equal.
inline int order(double x, double y) { return std::fabs(x - y) < 1e-12 ? 0 : (x < y ? -1 : 1); }

template <class T>
inline bool compared(T x, T y, int op)
{
    // The operator numbers are the positions in the names table of opOf(), and the two have to
    // stay in step.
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
    // For a constant on the left the operator is turned round: 5 < x has code 2, which maps to 3,
    // and so runs as x > 5.
    static const int mirror[] = {0, 1, 3, 2, 5, 4};
    for (int k = 0; k < 6; ++k)
        if (name == QLatin1String(names[k]))
            return mirrored ? mirror[k] : k;
    return -1;
}

// Only a field inside the schema whose field type sorts before FieldExpression is accepted,
// because the steps read stored values and compute nothing.
bool plainStored(const Compiled& c, const Node* f)
{
    if (f->kind != Node::Field || !c.table || f->field < 0 || f->field >= c.table->schema()->size())
        return false;
    return c.table->schema()->at(f->field)->props().fieldType < tbl::FieldExpression;
}

// Column scans go block by block: the answers of every step for one block stay
// in the first-level cache, and loops of a fixed length are vectorised.
constexpr size_t Block = 256;

// False 0, Null 1, True 2, as FastCondition's answers; a null slot answers Null whatever its value.
inline uint8_t answerOf(uint8_t null, bool t)
{
    // Works without a branch, but needs null to be exactly 0 or 1. A true test gives 0 | (1 & 1)
    // << 1 = 2 for a present value and 1 | (1 & 0) << 1 = 1 for a null.
    return uint8_t(null | ((uint8_t(t) & (null ^ 1)) << 1));
}

template <class T, class Test>
inline void fillAnswers(const T* __restrict v, const uint8_t* __restrict null, size_t n, uint8_t* __restrict out, Test test)
{
    // The two loops differ only in their bound, which is a compile-time constant in the first. The
    // __restrict pointers require that the buffers do not overlap.
    if (n == Block) {
        for (size_t i = 0; i < Block; ++i)
            out[i] = answerOf(null[i], test(v[i]));
    } else {
        for (size_t i = 0; i < n; ++i)
            out[i] = answerOf(null[i], test(v[i]));
    }
}

template <class T, class K>
void compareInts(const T* v, const uint8_t* null, size_t n, uint8_t* out, int op, K k)
{
    // The operator is chosen once per call, outside the loop. K is the width in which values and
    // constant are compared.
    switch (op) {
    case 0: fillAnswers(v, null, n, out, [k](T x) { return K(x) == k; }); break;
    case 1: fillAnswers(v, null, n, out, [k](T x) { return K(x) != k; }); break;
    case 2: fillAnswers(v, null, n, out, [k](T x) { return K(x) < k; }); break;
    case 3: fillAnswers(v, null, n, out, [k](T x) { return K(x) > k; }); break;
    case 4: fillAnswers(v, null, n, out, [k](T x) { return K(x) <= k; }); break;
    default: fillAnswers(v, null, n, out, [k](T x) { return K(x) >= k; }); break;
    }
}

// A float comparison of a full block goes through doubles and 32-bit integers:
// loops the compiler vectorises, where a double test straight to bytes is not.
template <class T, class Test>
inline void fillFloatAnswers(const T* __restrict v, const uint8_t* __restrict null, size_t n, uint8_t* __restrict out,
                             Test test)
{
    // Only the last block of a column can be short, and it takes the plain loop.
    if (n != Block) {
        for (size_t i = 0; i < n; ++i)
            out[i] = answerOf(null[i], test(double(v[i])));
        return;
    }
    double hit[Block];
    int32_t hit32[Block];
    for (size_t i = 0; i < Block; ++i)
        hit[i] = test(double(v[i])) ? 1.0 : 0.0;
    for (size_t i = 0; i < Block; ++i)
        hit32[i] = int32_t(hit[i]);
    for (size_t i = 0; i < Block; ++i)
        out[i] = answerOf(null[i], hit32[i] != 0);
}

// The same tolerance as order(double, double): within 1e-12 counts as equal.
// Plain & and | keep the loops free of branches.
template <class T>
void compareFloats(const T* v, const uint8_t* null, size_t n, uint8_t* out, int op, double k)
{
    // Nearness overrides the order: with k = 3, a value of 3 + 1e-13 answers = and <= but not >.
    auto near = [k](double x) { return std::fabs(x - k) < 1e-12; };
    auto below = [k](double x) { return x < k; };
    switch (op) {
    case 0: fillFloatAnswers(v, null, n, out, [=](double x) { return near(x); }); break;
    case 1: fillFloatAnswers(v, null, n, out, [=](double x) { return !near(x); }); break;
    case 2: fillFloatAnswers(v, null, n, out, [=](double x) { return !near(x) & below(x); }); break;
    // Written as not below instead of x > k so that a NaN answers as order() ranks it, as greater.
    case 3: fillFloatAnswers(v, null, n, out, [=](double x) { return !near(x) & !below(x); }); break;
    case 4: fillFloatAnswers(v, null, n, out, [=](double x) { return near(x) | below(x); }); break;
    default: fillFloatAnswers(v, null, n, out, [=](double x) { return near(x) | !below(x); }); break;
    }
}

// Positions from..from+n of a column. Integer comparisons read the stored
// number as is, float ones as a double; the caller never asks an integer
// comparison of a float column.
void compareColumn(const ColumnStore::Column& c, bool asFloat, int op, qint64 ki, double kd, size_t from, size_t n,
                   uint8_t* out)
{
    const uint8_t* null = c.null.data() + from;
    switch (c.kind) {
    case ColumnStore::Int32:
        // A constant that fits 32 bits is compared in 32 bits, which packs more values into a
        // vector. Others widen the column instead: narrowing 3000000000 would wrap it to
        // -1294967296.
        if (asFloat)
            compareFloats(c.i32.data() + from, null, n, out, op, kd);
        else if (ki >= std::numeric_limits<int32_t>::min() && ki <= std::numeric_limits<int32_t>::max())
            compareInts(c.i32.data() + from, null, n, out, op, int32_t(ki));
        else
            compareInts(c.i32.data() + from, null, n, out, op, ki);
        break;
    case ColumnStore::Int64:
        if (asFloat)
            compareFloats(c.i64.data() + from, null, n, out, op, kd);
        else
            compareInts(c.i64.data() + from, null, n, out, op, ki);
        break;
    case ColumnStore::Double:
        // A double column is compared as floats whatever asFloat says.
        compareFloats(c.d.data() + from, null, n, out, op, kd);
        break;
    case ColumnStore::None: break;
    }
}

// Merges y into x in place, position by position.
template <class Combine>
inline void combine(uint8_t* __restrict x, const uint8_t* __restrict y, size_t n, Combine f)
{
    if (n == Block) {
        for (size_t i = 0; i < Block; ++i)
            x[i] = f(x[i], y[i]);
    } else {
        for (size_t i = 0; i < n; ++i)
            x[i] = f(x[i], y[i]);
    }
}

// How many of the answers are True (2).
inline size_t trues(const uint8_t* __restrict a, size_t n)
{
    unsigned sum = 0;
    if (n == Block) {
        // The shift maps False 0 and Null 1 to 0 and True 2 to 1, so the sum counts only True.
        for (size_t i = 0; i < Block; ++i)
            sum += a[i] >> 1;
    } else {
        for (size_t i = 0; i < n; ++i)
            sum += a[i] >> 1;
    }
    return sum;
}

// Appends the count records at the positions answering True (2), the result
// allocated once at its size.
void collect(const QVector<Record*>& source, const uint8_t* answers, size_t n, size_t count, QVector<Record*>& out)
{
    if (count == 0)
        return;
    const int at = out.size();
    // Resized before data() is taken, since growing may move the array. The count must be the
    // exact number of True answers, because the loops below write without checking.
    out.resize(at + int(count));
    Record** to = out.data() + at;
    Record* const* records = source.constData();
    size_t i = 0;
    // Eight answers at a time: most words of a selective filter hold no True.
    for (; i + 8 <= n; i += 8) {
        // Read little-endian so the lowest set bit belongs to the first answer.
        quint64 bits = qFromLittleEndian<quint64>(answers + i) & 0x0202020202020202ULL;
        // The mask leaves one bit per True answer. If answers 1 and 5 are True, bits 9 and 41 are
        // set, and shifting their positions right by 3 gives back 1 and 5.
        while (bits) {
            *to++ = records[i + size_t(__builtin_ctzll(bits) >> 3)];
            // Clears the lowest set bit, so the loop runs once per match.
            bits &= bits - 1;
        }
    }
    // The last positions, fewer than eight, are tested one by one.
    for (; i < n; ++i)
        if (answers[i] == 2)
            *to++ = records[i];
}

// The records whose slot answers True, in table order: the answers are put in
// table order first, so that the collection skips eight at a time.
void collectInOrder(const QVector<Record*>& source, const uint8_t* answers, const int32_t* order,
                    QVector<Record*>& out)
{
    const size_t n = size_t(source.size());
    std::vector<uint8_t> inOrder(n);
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        // order[i] is the slot that holds the record at table position i.
        inOrder[i] = answers[order[i]];
        count += inOrder[i] >> 1;
    }
    collect(source, inOrder.data(), n, count, out);
}

} // namespace

// All or nothing: a single unsupported node makes the whole condition return null, and the steps
// built so far are dropped with the object.
std::unique_ptr<FastCondition> FastCondition::make(const Compiled& c)
{
    if (!c.root)
        return nullptr;
    std::unique_ptr<FastCondition> f(new FastCondition);
    f->m_table = c.table;
    f->m_steps.reserve(8);
    f->m_root = f->build(c.root.get(), c, 0);
    if (f->m_root < 0)
        return nullptr;
    return f;
}

// Appends the steps for a node after those of its children and returns its index, or -1. For a = 1
// and not b = 2 the list is a = 1, b = 2, not, and. selectColumns() relies on this order, since
// each step finds its operands already answered.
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
        // A failed left side passes its -1 on, so one check covers both children.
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
        // Comparisons with a null constant are left to the general evaluator.
        if (op < 0 || k->kind != Node::Const || k->constant.null || !plainStored(c, f))
            return -1;
        const uint8_t ft = f->type, kt = k->constant.type;
        s.op = Op(op);
        s.field = f->field;
        // UInt64 is excluded on both sides because the steps hold and compare signed 64-bit
        // numbers.
        if (f->fn == 1 && isNumType(ft) && isNumType(kt) && ft != TUInt64 && kt != TUInt64) {
            // A float on either side makes the comparison a tolerant one, as in compareValues().
            if (ft == TFloat || kt == TFloat) {
                s.kind = FloatCmp;
                s.d = k->constant.num();
            } else {
                s.kind = IntCmp;
                s.i = k->constant.i;
            }
        } else if (ft == TStr && kt == TStr) {
            // Text steps read the stored value as a string, so only plain text and memo fields
            // qualify, not other data types that also evaluate to strings.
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

// Answers one step for one record, recursing into its operands. Called with the root step, it
// gives the answer of the whole condition.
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
        // A QString that is not shared lies inside the QVariant itself and can be read in place
        // without a copy. Otherwise the converted text lives in copy, which must outlast the
        // reference x.
        const bool direct = p.type == QMetaType::QString && !p.is_shared;
        const QString copy = direct ? QString() : v.toString();
        const QString& x = direct ? *reinterpret_cast<const QString*>(&p.data.ptr) : copy;
        if (s.op == Eq)
            return x == s.s ? True : False;
        if (s.op == Ne)
            return x != s.s ? True : False;
        const int c = QString::compare(x, s.s, Qt::CaseSensitive);
        // The sign of the text comparison is compared with 0, so the operator codes serve for
        // texts as well.
        return compared(qint64(c), qint64(0), s.op) ? True : False;
    }
    case And: {
        const Answer a = test(s.a, r);
        // False settles an And without reading the right side. Otherwise the smaller answer is the
        // result: Null with True gives Null, Null with False gives False.
        if (a == False)
            return False;
        return std::min(a, test(s.b, r));
    }
    case Or: {
        const Answer a = test(s.a, r);
        // The mirror image of And: True settles it, and otherwise the larger answer wins, so Null
        // with False stays Null.
        if (a == True)
            return True;
        return std::max(a, test(s.b, r));
    }
    case Not:
        // Swaps 0 and 2 and leaves Null at 1.
        return Answer(True - test(s.a, r));
    }
    return Null;
}

// Evaluates the condition over the table's columns. It returns false before anything is added to
// out, so select() can start over record by record. The source has to be the table's own record
// list, as its positions are matched with the columns.
bool FastCondition::selectColumns(const QVector<Record*>& source, QVector<Record*>& out) const
{
    ColumnStore* store = m_table->columns();
    // Runs before any column, order or slot count is read from the store.
    store->prepare();
    for (const Step& s : m_steps) {
        if (s.kind != IntCmp && s.kind != FloatCmp)
            continue;
        const ColumnStore::Column* c = store->at(s.field);
        // Gives up when a field has no column, or when an integer comparison would meet stored
        // doubles, which test() converts to integers first.
        if (!c || (s.kind == IntCmp && c->kind == ColumnStore::Double))
            return false;
    }
    // The columns go by slot; order maps table positions to slots unless they agree.
    const int32_t* order = store->order();
    const size_t n = store->slotCount();
    const size_t steps = m_steps.size();
    // One block of answers for each step, overwritten for every new block of slots.
    std::vector<uint8_t> answers(steps * Block);
    Record* const* records = source.constData();
    // Text comparisons read the records: by slot, their answers are made in table order first.
    std::vector<std::vector<uint8_t>> textAnswers(order ? steps : 0);
    // Empty without an order, in which case the text steps are answered inside the block loop
    // instead.
    for (size_t k = 0; k < textAnswers.size(); ++k) {
        if (m_steps[k].kind != TextCmp)
            continue;
        textAnswers[k].assign(n, Null);
        for (int i = 0; i < source.size(); ++i)
            textAnswers[k][size_t(order[i])] = test(int(k), records[i]);
    }
    // The root's answers for all slots are gathered here, one byte per slot.
    uint8_t* root = store->scratch();
    size_t count = 0;
    for (size_t from = 0; from < n; from += Block) {
        const size_t m = std::min(Block, n - from);
        for (size_t k = 0; k < steps; ++k) {
            const Step& s = m_steps[k];
            uint8_t* a = answers.data() + k * Block;
            switch (s.kind) {
            case IntCmp: case FloatCmp:
                compareColumn(*store->at(s.field), s.kind == FloatCmp, s.op, s.i, s.d, from, m, a);
                break;
            case TextCmp:
                if (order)
                    std::memcpy(a, textAnswers[k].data() + from, m);
                else
                    for (size_t i = 0; i < m; ++i)
                        a[i] = test(int(k), records[from + i]);
                break;
            case And: case Or:
                // The left answers are copied first because combine() overwrites its target. Both
                // operands are ready, since their steps come earlier in the list.
                std::memcpy(a, answers.data() + size_t(s.a) * Block, m);
                if (s.kind == And)
                    combine(a, answers.data() + size_t(s.b) * Block, m, [](uint8_t x, uint8_t y) { return std::min(x, y); });
                else
                    combine(a, answers.data() + size_t(s.b) * Block, m, [](uint8_t x, uint8_t y) { return std::max(x, y); });
                break;
            case Not: {
                const uint8_t* x = answers.data() + size_t(s.a) * Block;
                for (size_t i = 0; i < m; ++i)
                    a[i] = uint8_t(True - x[i]);
                break;
            }
            }
        }
        const uint8_t* last = answers.data() + size_t(m_root) * Block;
        count += trues(last, m);
        std::memcpy(root + from, last, m);
    }
    // collectInOrder() makes its own count over table positions, so the running count serves only
    // the branch without an order.
    if (order)
        collectInOrder(source, root, order, out);
    else
        collect(source, root, n, count, out);
    return true;
}

// Appends the matching records to out in the order of source and keeps what out already holds.
void FastCondition::select(const QVector<Record*>& source, QVector<Record*>& out) const
{
    // The whole table in table order: its columns line up with source.
    if (m_table && &source == &m_table->records() && selectColumns(source, out))
        return;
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
                // A null fails storedInt() and so never matches, not even when the wanted number
                // is 0.
                if (storedInt(v, &x) && x == want)
                    out.append(r);
            }
        }
        return;
    }
    // A Null answer leaves the record out just as False does.
    for (Record* r : source)
        if (test(m_root, r) == True)
            out.append(r);
}

} // namespace expr
} // namespace tblengine
