/*
 * Works out the value of a parsed expression tree for one record or a whole table. evaluate()
 * walks the nodes recursively; operators go through binary(), which settles the result type, null
 * rules and short circuits before arith(), logic() or compareValues() see the operands. The
 * caller's Context carries record, table, hooks and nesting depth through the walk, and
 * tableList() opens a fresh one for each column it gathers. Integers are computed in 128 bits and
 * then fitted to their type, and joined texts draw on a budget kept per thread. Errors leave
 * through raise().
 */
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "Errors.h"
#include "ExprTree.h"
#include "XPRInterfaces.h"
#include "tblengine/XPREngine.h"
#include "Record.h"
#include "Schema.h"
#include "Table.h"
#include "Values.h"
#include "tblengine/TBLCodes.h"

namespace tblengine {
namespace expr {

// List codes lie ten above their item codes, so item 12 pairs with list 22. The untyped list and
// the UInt64 list are tested by name.
bool isListType(uint8_t t) { return t == TNullList || (t >= 20 && t <= 29) || t == TUInt64List; }
// An item type without a list of its own gives TNullList.
uint8_t listOf(uint8_t s) { return s == TUInt64 ? TUInt64List : (s >= 10 && s <= 19 ? uint8_t(s + 10) : TNullList); }
// Folds codes 100 to 114 onto the item and list codes: 103 becomes 13, while both 107 and 112
// become 22. Other codes come back unchanged.
uint8_t recordElementType(uint8_t t)
{
    if (t >= 100 && t <= 104)
        return uint8_t(t - 90);
    if (t >= 105 && t <= 109)
        return uint8_t(t - 85);
    if (t >= 110 && t <= 114)
        return uint8_t(t - 90);
    return t;
}

// Inverse of listOf(). The untyped list and types that are not lists give TNull.
uint8_t itemOf(uint8_t l) { return l == TUInt64List ? TUInt64 : (l >= 20 && l <= 29 ? uint8_t(l - 10) : TNull); }
bool isIntType(uint8_t t) { return t == TInt || t == TInt64 || t == TUInt64; }
bool isNumType(uint8_t t) { return isIntType(t) || t == TFloat; }

QString typeName(uint8_t t)
{
    switch (t) {
    case TNull: return QStringLiteral("Null");
    case TInt: return QStringLiteral("Integer");
    case TInt64: return QStringLiteral("Int64");
    case TUInt64: return QStringLiteral("UInt64");
    case TFloat: return QStringLiteral("Float");
    case TStr: return QStringLiteral("String");
    case TBool: return QStringLiteral("Boolean");
    case TDate: return QStringLiteral("DateTime");
    case TBlob: return QStringLiteral("Blob");
    case TGuid: return QStringLiteral("GUID");
    default: return isListType(t) ? QStringLiteral("List") : QStringLiteral("Type %1").arg(t);
    }
}

// A null gives an empty text, so inside a list it leaves a gap between commas, as in [1,,3].
QString Value::text() const
{
    if (null)
        return QString();
    switch (type) {
    case TStr: return s;
    case TBool: return i ? QStringLiteral("True") : QStringLiteral("False");
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
    case TFloat: return QString::number(d, 'g', 15);
    case TDate: return daysToString(d);
    // UInt64 values share the signed payload, so the cast restores them: a payload of -1 prints as
    // 18446744073709551615.
    case TUInt64: return QString::number(quint64(i));
    case TInt: case TInt64: return QString::number(i);
    default:
        if (list) {
            QStringList parts;
            for (const Value& v : *list)
                parts << v.text();
            return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        if (data)
            return data->asString();
        return other.toString();
    }
}

QVariant Value::variant() const
{
    if (null)
        return QVariant();
    switch (type) {
    case TStr: return s;
    case TBool: return bool(i);
    case TFloat: case TDate: return d;
    case TInt: return int(i);
    case TInt64: return qlonglong(i);
    case TUInt64: return qulonglong(i);
    default: return data ? data->asVariant() : other;
    }
}

// Turns a stored value into a typed Value. An invalid QVariant is the stored form of null and
// still yields a null that knows its type.
Value fromStored(int dataType, const QVariant& v)
{
    const uint8_t t = xprTypeOf(dataType);
    if (!v.isValid())
        return Value::nul(t);
    switch (t) {
    case TStr: return Value::ofStr(v.toString());
    case TBool: return Value::ofBool(v.toBool());
    case TFloat: return Value::ofFloat(v.toDouble());
    case TDate: return Value::ofDate(v.toDouble());
    case TInt: case TInt64: return Value::ofInt(v.toLongLong(), t);
    case TUInt64: return Value::ofInt(qint64(v.toULongLong()), t);
    // Types without a payload of their own stay in the QVariant, where text(), variant() and
    // compareValues() look for them.
    default: {
        Value r;
        r.type = t;
        r.null = false;
        r.other = v;
        return r;
    }
    }
}

namespace {

// Does not return, so callers may carry on below as if the types had passed.
[[noreturn]] void typeError(const QString& op, uint8_t l, uint8_t r)
{
    raise(msg("Operator [%1] cannot be applied to %2 and %3", op, typeName(l)).arg(typeName(r)));
}

bool isCompare(const QString& op)
{
    return op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=";
}

// Float wins over integers and equal types stay. Other mixes become Int64, UInt64 with Int64
// included, and fittedInteger() raises if the actual result is too large for that.
uint8_t widen(uint8_t l, uint8_t r)
{
    if (l == TFloat || r == TFloat) return TFloat;
    if (l == r) return l;
    return TInt64;
}

} // namespace

// Decides the result type from operand types alone and raises for pairs the operator does not
// take. TNull stands for an operand whose type is unknown because it is null.
uint8_t binaryResultType(const QString& op, uint8_t l, uint8_t r)
{
    const bool ln = l == TNull, rn = r == TNull;
    if (op == "and" || op == "or" || op == "xor") {
        if ((l == TBool || ln) && (r == TBool || rn))
            return TBool;
        typeError(op, l, r);
    }
    if (op == "in") {
        // Numbers of different types may meet here: an Integer can be looked up in a Float list.
        // Other items need a list of exactly their own type.
        if (r == TNullList || rn || (isListType(r) && (ln || itemOf(r) == l || (isNumType(l) && isNumType(itemOf(r))))))
            return TBool;
        typeError(op, l, r);
    }
    if (op == "like") {
        if ((l == TStr || ln) && (r == TStr || rn))
            return TBool;
        typeError(op, l, r);
    }
    if (isCompare(op)) {
        if (ln || rn)
            return TBool;
        // Beyond numbers, both sides must have the same type. Lists and blobs have no order and
        // are refused.
        if ((isNumType(l) && isNumType(r)) || (l == r && !isListType(l) && l != TBlob))
            return TBool;
        typeError(op, l, r);
    }
    if (ln && rn)
        return TNull;
    // Tested before the date and number rules, so a date plus a string is text, not a shifted
    // date.
    if (op == "+" && (l == TStr || r == TStr)) {
        if (isListType(l) || isListType(r))
            typeError(op, l, r);
        return TStr;
    }
    if (op == "+" || op == "-") {
        // Dates count in days: a number moves a date, and the difference of two dates is a Float
        // number of days.
        if (l == TDate && (isNumType(r) || rn)) return TDate;
        if (op == "+" && r == TDate && isNumType(l)) return TDate;
        if (op == "-" && l == TDate && r == TDate) return TFloat;
    }
    // A null operand borrows the type of the other side, so null * Integer is an Integer null.
    const uint8_t a = ln ? r : l, b = rn ? l : r;
    if (!isNumType(a) || !isNumType(b))
        typeError(op, l, r);
    if (op == "/")
        return TFloat;
    // Integer division always yields an integer type, even for Float operands, which arith()
    // truncates first.
    if (op == "div")
        return isIntType(a) && isIntType(b) ? widen(a, b) : TInt64;
    return widen(a, b);
}

namespace {
// One budget pointer for each thread, not owned here. While it is null, only the limit on a single
// text applies.
thread_local XPRTextBudget* textBudget = nullptr;
}

// Hands back the previous budget so that a caller can put it back when its own scope ends.
XPRTextBudget* exchangeTextBudget(XPRTextBudget* budget)
{
    XPRTextBudget* before = textBudget;
    textBudget = budget;
    return before;
}

// Must be called before the text is built, as it both checks the length and charges it to the
// thread's budget.
void checkTextLength(qint64 n)
{
    if (n > MaxTextValue)
        raise(msg("Text longer than %1 characters", QString::number(MaxTextValue)));
    XPRTextBudget* budget = textBudget;
    if (!budget)
        return;
    // Once overdrawn, the budget stays spent. With 100 left, a text of 60 leaves 40, one of 50
    // raises, and after that even one of 10 raises.
    if (budget->spent || n > budget->left) {
        budget->spent = true;
        raise(msg("Text results past their budget"));
    }
    budget->left -= n;
}

void integerOverflow(const QString& op)
{
    raise(msg("Integer overflow in [%1]", op));
}

// Narrows an exact 128-bit result to 64 bits, or raises. UInt64 results above the signed maximum
// are kept as the same bits in a signed payload, which wide() and text() read back as unsigned.
Value fittedInteger(const QString& op, __int128 r, uint8_t t)
{
    const bool fits = t == TUInt64 ? r >= 0 && r <= __int128(std::numeric_limits<quint64>::max())
                                   : r >= std::numeric_limits<qint64>::min() && r <= std::numeric_limits<qint64>::max();
    if (!fits)
        integerOverflow(op);
    return Value::ofInt(qint64(quint64(r)), t);
}

namespace {

// Three-way comparison giving -1, 0 or 1. Callers sort out nulls first, since the null flag is not
// looked at here.
int compareValues(const Value& a, const Value& b)
{
    if (isNumType(a.type) && isNumType(b.type)) {
        if (a.type != TFloat && b.type != TFloat) {
            if (a.type == TUInt64 || b.type == TUInt64) {
                // A negative signed number is below every unsigned one. Without these two tests
                // the cast would turn -1 into the largest UInt64. Past them both payloads compare
                // as unsigned.
                if (a.type != TUInt64 && a.i < 0) return -1;
                if (b.type != TUInt64 && b.i < 0) return 1;
                const quint64 x = quint64(a.i), y = quint64(b.i);
                return x < y ? -1 : x > y ? 1 : 0;
            }
            return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        }
        const double x = a.num(), y = b.num();
        // The tolerance is absolute, so 0.1 + 0.2 equals 0.3. ExprFast.cpp has to use the same
        // one, or a filter would select differently on its fast path.
        if (std::fabs(x - y) < 1e-12)
            return 0;
        return x < y ? -1 : 1;
    }
    switch (a.type) {
    case TStr: {
        const int c = QString::compare(a.s, b.s, Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case TBool: return int(a.i != 0) - int(b.i != 0);
    case TDate: {
        // Days become milliseconds, and two dates less than one millisecond apart count as equal.
        const double diff = (a.d - b.d) * 86400000.0;
        return std::fabs(diff) < 1.0 ? 0 : (diff < 0 ? -1 : 1);
    }
    default: {
        const QString x = a.other.toString(), y = b.other.toString();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    }
}

// Null items are skipped and never match. Texts match here regardless of case, unlike the =
// operator: 'ABC' is in ['abc'] although 'ABC' = 'abc' is false.
bool listContains(const Value& list, const Value& item)
{
    if (!list.list)
        return false;
    for (const Value& v : *list.list) {
        if (v.null)
            continue;
        if (v.type == TStr && item.type == TStr) {
            if (v.s.compare(item.s, Qt::CaseInsensitive) == 0)
                return true;
        } else if (compareValues(v, item) == 0) {
            return true;
        }
    }
    return false;
}

// Translates the pattern into a regular expression anchored at both ends: "50.%" becomes
// \A50\..*\z. Other characters are escaped, so only % and _ are wildcards. The dot option lets
// them match line breaks too.
bool likeMatch(const QString& text, const QString& pattern)
{
    QString rx;
    rx.reserve(pattern.size() * 2 + 4);
    rx += QLatin1String("\\A");
    for (QChar c : pattern) {
        if (c == '%') rx += QLatin1String(".*");
        else if (c == '_') rx += QLatin1Char('.');
        else rx += QRegularExpression::escape(QString(c));
    }
    rx += QLatin1String("\\z");
    const QRegularExpression re(rx, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(text).hasMatch();
}

// An integer operand's exact value: UInt64 payloads are unsigned.
__int128 wide(const Value& v)
{
    // 128 bits hold the full range of both signed and unsigned operands, so mixed arithmetic stays
    // exact.
    return v.type == TUInt64 ? __int128(quint64(v.i)) : __int128(v.i);
}

// A float operand of div truncated toward zero, or the arithmetic error.
__int128 truncated(const QString& op, double d)
{
    const double t = std::trunc(d);
    // The upper bound is exclusive because 2^63 no longer fits, while -2^63 does. The negated form
    // also catches NaN, which fails both comparisons.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
        integerOverflow(op);
    return __int128(qint64(t));
}

// Computes with the result type t already settled. Operands are not null, except in a
// concatenation, where text() turns a null into nothing.
Value arith(const QString& op, const Value& a, const Value& b, uint8_t t)
{
    if (t == TStr) {
        const QString x = a.text(), y = b.text();
        // Checked before joining, so an oversized text is never allocated.
        checkTextLength(qint64(x.size()) + y.size());
        return Value::ofStr(x + y);
    }
    if (t == TDate) {
        const double days = a.type == TDate ? (op == "+" ? a.d + b.num() : a.d - b.num()) : a.num() + b.d;
        if (!daysInRange(days))
            raise(msg("Invalid date/time constant[%1]", QString::number(days, 'g', 15)));
        return Value::ofDate(days);
    }
    // The result type is Float here, so this has to come before the general Float branch, which
    // takes both operands as numbers.
    if (a.type == TDate && b.type == TDate)
        return Value::ofFloat(a.d - b.d);
    if (op == "/") {
        if (b.num() == 0)
            raise(msg("Division by zero"));
        return Value::ofFloat(a.num() / b.num());
    }
    if (op == "div" || op == "mod") {
        if (b.num() == 0)
            raise(msg("Division by zero"));
        // fmod keeps the sign of the dividend: -7.5 mod 2 is -1.5.
        if (op == "mod" && (a.type == TFloat || b.type == TFloat))
            return Value::ofFloat(std::fmod(a.num(), b.num()));
        const __int128 x = a.type == TFloat ? truncated(op, a.d) : wide(a);
        const __int128 y = b.type == TFloat ? truncated(op, b.d) : wide(b);
        // A divisor can pass the first zero test and still truncate to zero: 7 div 0.5 ends here.
        if (y == 0)
            raise(msg("Division by zero"));
        const uint8_t rt = t == TFloat ? TInt64 : t;
        // Both operators truncate toward zero: -7 div 2 is -3 and -7 mod 2 is -1. The smallest
        // Int64 div -1 is exact in 128 bits and then raises as too large.
        return fittedInteger(op, op == "div" ? x / y : x % y, rt);
    }
    if (t == TFloat) {
        const double x = a.num(), y = b.num();
        return Value::ofFloat(op == "+" ? x + y : op == "-" ? x - y : x * y);
    }
    const __int128 x = wide(a), y = wide(b);
    __int128 r;
    // Even 128 bits can overflow: the square of the largest UInt64 is about 3.4e38, twice what a
    // signed 128-bit integer holds.
    const bool over = op == "+" ? __builtin_add_overflow(x, y, &r)
        : op == "-" ? __builtin_sub_overflow(x, y, &r) : __builtin_mul_overflow(x, y, &r);
    if (over)
        integerOverflow(op);
    // The final range check depends on the type: 3 - 5 raises for two UInt64 operands and gives -2
    // for signed ones.
    return fittedInteger(op, r, t);
}

// Three-valued logic: a deciding operand wins over a null, so null and false is false, but null
// and true is null. Xor has no deciding operand and is null as soon as one side is.
Value logic(const QString& op, const Value& a, const Value& b)
{
    if (op == "and") {
        if ((!a.null && !a.i) || (!b.null && !b.i)) return Value::ofBool(false);
        if (a.null || b.null) return Value::nul(TBool);
        return Value::ofBool(true);
    }
    if (op == "or") {
        if ((!a.null && a.i) || (!b.null && b.i)) return Value::ofBool(true);
        if (a.null || b.null) return Value::nul(TBool);
        return Value::ofBool(false);
    }
    if (a.null || b.null)
        return Value::nul(TBool);
    return Value::ofBool((a.i != 0) != (b.i != 0));
}

// Counts one level of nesting for the lifetime of an evaluate() call. It holds the counter by
// reference, and the destructor lowers it again even when a child raises.
struct Depth {
    int& d;
    explicit Depth(int& x) : d(x)
    {
        if (++d > MaxDepth)
            raise(msg("Expression nested too deeply"));
    }
    ~Depth() { --d; }
};

// Collects one field over the records of a table, in table order. With a filter, each record in
// turn becomes the current one, and only those for which it is true contribute.
Value tableList(Table* t, int field, const Node* filter, int depth, SinkHooks* hooks)
{
    const uint8_t item = xprTypeOf(t->schema()->at(field)->props().dataType);
    QVector<Value> items;
    // A context of its own leaves the caller's current record alone. The depth is carried over so
    // that nested filters still run into MaxDepth, and the hooks so that variables and external
    // calls work inside a filter.
    Context inner;
    inner.table = t;
    inner.depth = depth;
    inner.hooks = hooks;
    for (Record* r : t->records()) {
        if (filter) {
            inner.record = r;
            const Value ok = evaluate(filter, inner);
            if (!ok.isTrue())
                continue;
        }
        items.append(fieldValue(r, field, depth));
    }
    return Value::ofList(listOf(item), std::move(items));
}

// "field <op> number" on a stored number: the common filter, read straight from the record.
bool quickCompare(const Node* n, Context& ctx, Value* out)
{
    // Returns false without touching out when the shape does not fit, and binary() then takes the
    // general path. Results must match that path exactly.
    const Node* f = n->kids[0].get();
    const Node* c = n->kids[1].get();
    // UInt64 constants are left out because the integer branch below compares signed payloads.
    // Without a record the field means a whole column, not a number.
    if (f->kind != Node::Field || f->fn != 1 || c->kind != Node::Const || c->constant.null
        || !isNumType(c->constant.type) || c->constant.type == TUInt64 || !ctx.record)
        return false;
    const QVariant& v = ctx.record->value(f->field);
    if (!v.isValid()) {
        *out = Value::nul(TBool);
        return true;
    }
    int cmp;
    if (f->type == TFloat || c->constant.type == TFloat) {
        const double x = v.toDouble(), y = c->constant.num();
        cmp = std::fabs(x - y) < 1e-12 ? 0 : (x < y ? -1 : 1);
    } else {
        const qint64 x = v.toLongLong(), y = c->constant.i;
        cmp = x < y ? -1 : x > y ? 1 : 0;
    }
    const QString& op = n->name;
    bool r;
    // An operator not named here is taken as >=, so only comparisons may come this far.
    if (op == QLatin1String("=")) r = cmp == 0;
    else if (op == QLatin1String("<>")) r = cmp != 0;
    else if (op == QLatin1String("<")) r = cmp < 0;
    else if (op == QLatin1String(">")) r = cmp > 0;
    else if (op == QLatin1String("<=")) r = cmp <= 0;
    else r = cmp >= 0;
    *out = Value::ofBool(r);
    return true;
}

// Applies one operator to two child nodes, each evaluated at most once on the general path.
Value binary(const Node* n, Context& ctx)
{
    const QString& op = n->name;
    if (n->fn == 30) {
        Value quick;
        if (quickCompare(n, ctx, &quick))
            return quick;
    }
    if (op == "and" || op == "or") {
        const Value a = evaluate(n->kids[0].get(), ctx);
        // Types are checked on the actual values. A null passes whatever its type, since logic()
        // handles it.
        if (a.type != TBool && !a.null)
            typeError(op, a.type, n->kids[1]->type);
        // The left side alone decides here and the right side is not evaluated, so an error such
        // as a division by zero there does not surface.
        if (!a.null && (op == "and" ? !a.i : a.i))
            return Value::ofBool(op == "or");
        const Value b = evaluate(n->kids[1].get(), ctx);
        if (b.type != TBool && !b.null)
            typeError(op, a.type, b.type);
        return logic(op, a, b);
    }
    const Value a = evaluate(n->kids[0].get(), ctx);
    const Value b = evaluate(n->kids[1].get(), ctx);
    // A type already in the tree is used as it is. Otherwise it follows from the actual values,
    // and this call also raises for operands that do not go together.
    const uint8_t t = n->type != TNone ? n->type : binaryResultType(op, a.null ? TNull : a.type, b.null ? TNull : b.type);
    if (op == "xor")
        return logic(op, a, b);
    if (op == "in") {
        // Unlike like and the comparisons, in answers false rather than null when either side is
        // null.
        if (a.null)
            return Value::ofBool(false);
        return Value::ofBool(!b.null && listContains(b, a));
    }
    if (op == "like") {
        if (a.null || b.null)
            return Value::nul(TBool);
        return Value::ofBool(likeMatch(a.s, b.s));
    }
    if (isCompare(op)) {
        if (a.null || b.null)
            return Value::nul(TBool);
        const int c = compareValues(a, b);
        bool r = false;
        if (op == "=") r = c == 0;
        else if (op == "<>") r = c != 0;
        else if (op == "<") r = c < 0;
        else if (op == ">") r = c > 0;
        else if (op == "<=") r = c <= 0;
        else r = c >= 0;
        return Value::ofBool(r);
    }
    if (t == TStr && op == "+") {
        if (a.null && b.null) return Value::nul(TStr);
        // One null beside a string counts as empty text: 'a' + null is 'a'. If the side that has a
        // value is not a string, as in a null string + 5, the result is null.
        if (a.null != b.null && (a.null ? b.type : a.type) != TStr)
            return Value::nul(TStr);
        return arith(op, a, b, t);
    }
    if (a.null || b.null)
        return Value::nul(t);
    return arith(op, a, b, t);
}

} // namespace

Value evaluate(const Node* n, Context& ctx)
{
    Depth guard(ctx.depth);
    switch (n->kind) {
    case Node::Const:
        return n->constant;
    case Node::Field:
        // Without a current record a field stands for its values in all records of the table.
        if (!ctx.record)
            return tableList(ctx.table, n->field, nullptr, ctx.depth, ctx.hooks);
        return fieldValue(ctx.record, n->field, ctx.depth);
    case Node::TableList:
        return tableList(n->table, n->field, nullptr, ctx.depth, ctx.hooks);
    case Node::Subscript:
        // The optional child is the filter, run once for each record of the subscripted table.
        return tableList(n->table, n->field, n->kids.empty() ? nullptr : n->kids[0].get(), ctx.depth, ctx.hooks);
    case Node::Sys:
        if (!ctx.record)
            raise(msg("Field path [%1] needs a current record", n->name));
        return Value::ofInt(n->field == 0 ? ctx.record->tag() : n->field == 1 ? ctx.record->id() : ctx.record->index());
    case Node::Display: {
        if (!ctx.record)
            raise(msg("Field path [%1] needs a current record", n->name));
        // A negative field index means the field is found by name through the record's references.
        // Either way the text is read before the reference is released.
        ITBLField* f = n->field >= 0 ? ctx.record->field(n->field) : ctx.record->referenceField(n->name);
        if (!f)
            return Value::nul(TStr);
        const QString s = f->displayText();
        f->Release();
        return Value::ofStr(s);
    }
    case Node::Path: {
        if (!ctx.record)
            raise(msg("Field path [%1] needs a current record", n->name));
        ITBLField* f = ctx.record->referenceField(n->name);
        if (!f)
            return Value::nul(n->type);
        auto* field = static_cast<Field*>(f);
        ITBLRecord* ir = field->record();
        auto* rec = static_cast<Record*>(ir);
        // The value is read while both references are held. Releasing the field or its record
        // earlier could leave rec dangling.
        const Value v = fieldValue(rec, field->fieldIndex(), ctx.depth);
        ir->Release();
        f->Release();
        return v;
    }
    case Node::ListLit: {
        QVector<Value> items;
        for (const auto& k : n->kids) {
            Value v = evaluate(k.get(), ctx);
            // Integer items take on the list's item type so that the list is uniform. Only the tag
            // changes, not the payload.
            if (isIntType(itemOf(n->type)) && !v.null)
                v.type = itemOf(n->type);
            items.append(v);
        }
        // An empty literal has no item type. As TNullList it is accepted by in whatever stands on
        // the left.
        if (items.isEmpty())
            return Value::ofList(TNullList, {});
        return Value::ofList(n->type, std::move(items));
    }
    case Node::Unary: {
        const Value a = evaluate(n->kids[0].get(), ctx);
        if (n->name == "not") {
            if (a.type != TBool && !a.null)
                raise(msg("Operator [%1] cannot be applied to %2", n->name, typeName(a.type)));
            return a.null ? Value::nul(TBool) : Value::ofBool(!a.i);
        }
        if (!isNumType(a.type) && !a.null)
            raise(msg("Operator [%1] cannot be applied to %2", n->name, typeName(a.type)));
        if (a.null || n->name == "+")
            return a;
        // Negated in 128 bits: the smallest Int64 and any UInt64 except 0 have no negative in
        // their type and raise.
        if (a.type != TFloat)
            return fittedInteger(n->name, -wide(a), a.type);
        Value r = a;
        r.d = -r.d;
        return r;
    }
    case Node::Binary:
        return binary(n, ctx);
    case Node::Call:
        return callBuiltin(n->fn, n, ctx);
    case Node::ViewFilter:
        return Value::ofBool(true);
    case Node::Var:
        // Variables and external calls get their values from the hooks alone, so without hooks
        // they raise.
        if (!ctx.hooks)
            raise(msg("Node is not assigned a value"));
        return ctx.hooks->varValue(n, ctx);
    case Node::ExtCall:
        if (!ctx.hooks)
            raise(msg("Node is not assigned a value"));
        return ctx.hooks->callValue(n, ctx);
    }
    return Value::nul();
}

// Tests a compiled condition on one record. The root must exist, as evaluate() reads it at once.
bool holds(const Compiled& c, Record* record)
{
    Context ctx;
    ctx.table = c.table;
    ctx.record = record;
    const Value v = evaluate(c.root.get(), ctx);
    return v.isTrue();
}

} // namespace expr
} // namespace tblengine
