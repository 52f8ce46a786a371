/*
 * Finds, type-checks and runs the functions that expressions can call. builtinIndex turns a name
 * into an Fn number, builtinType checks the argument types of a call and gives its result type,
 * and callBuiltin evaluates the arguments and runs the function, using the type kept in the call
 * node. The Fn number ties the three together, so a new function needs a row in entries, a case in
 * builtinType and one where it is run. Unfit arguments and invalid results are raised as errors.
 */
#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "Errors.h"
#include "ExprEngine.h"
#include "ExprTree.h"
#include "GNumberFormatter.h"
#include "TBXUtils.h"
#include "Values.h"

// Built-in functions. None of them reaches outside the model: no files,
// processes, network or environment; Now only reads the clock.

namespace tblengine {
namespace expr {

namespace {

// The order matters: callBuiltin sends numbers below Abs to textBuiltin and the rest to
// mathBuiltin, so a function put in the wrong part ends as an unknown one.
enum Fn {
    Sum, Count, Max, Min, Average, Distinct, IsNull, IIF, Pos, Len, Upper, Lower, Trim, Left, Right, Mid,
    Replace, Str, StrToInt, StrToFloat, FormatFloat, DateFn, Now, Year, Month, Day, Abs, Trunc, Floor, Ceil,
    Sqrt, Exp, Ln, Log10, Sin, Cos, Tan, ArcTan, Round, Power, Pi
};

// Result type 0: it follows the arguments.
struct Entry { const char* name; int fn; const char* group; uint8_t result; };
const char* const Stat = "Statistics";
const char* const Logic = "Logic";
const char* const Text = "Text";
const char* const Time = "Date and time";
const char* const Math = "Math";
// Two names may share a number, as Avg and Average do. The result type here only feeds the
// catalogue; builtinType decides the type of a call by itself, so the two must be kept in step.
const Entry entries[] = {
    {"Sum", Sum, Stat, 0}, {"Count", Count, Stat, TInt}, {"Max", Max, Stat, 0}, {"Min", Min, Stat, 0},
    {"Average", Average, Stat, TFloat}, {"Avg", Average, Stat, TFloat}, {"Distinct", Distinct, Stat, 0},
    {"IsNull", IsNull, Logic, TBool}, {"IIF", IIF, Logic, 0}, {"Pos", Pos, Text, TInt}, {"Len", Len, Text, TInt},
    {"Upper", Upper, Text, TStr}, {"Lower", Lower, Text, TStr}, {"Trim", Trim, Text, TStr},
    {"Left", Left, Text, TStr}, {"Right", Right, Text, TStr}, {"Mid", Mid, Text, TStr}, {"Copy", Mid, Text, TStr},
    {"Replace", Replace, Text, TStr}, {"Str", Str, Text, TStr}, {"StrToInt", StrToInt, Text, TInt},
    {"StrToFloat", StrToFloat, Text, TFloat}, {"FormatFloat", FormatFloat, Text, TStr}, {"Date", DateFn, Time, TDate},
    {"Now", Now, Time, TDate}, {"Year", Year, Time, TInt}, {"Month", Month, Time, TInt}, {"Day", Day, Time, TInt},
    {"Abs", Abs, Math, 0}, {"Trunc", Trunc, Math, TFloat}, {"Floor", Floor, Math, TFloat},
    {"Ceil", Ceil, Math, TFloat}, {"Sqrt", Sqrt, Math, TFloat}, {"Exp", Exp, Math, TFloat}, {"Ln", Ln, Math, TFloat},
    {"Log10", Log10, Math, TFloat}, {"Sin", Sin, Math, TFloat}, {"Cos", Cos, Math, TFloat},
    {"Tan", Tan, Math, TFloat}, {"ArcTan", ArcTan, Math, TFloat}, {"Round", Round, Math, 0},
    {"Power", Power, Math, TFloat}, {"Pi", Pi, Math, TFloat},
};

[[noreturn]] void noFit(const QString& name, const std::vector<std::unique_ptr<Node>>& args)
{
    QStringList types;
    for (const auto& a : args)
        types << typeName(a->type);
    raise(msg("No function [%1] accepts (%2)", name, types.join(QStringLiteral(", "))));
}

// TNone and TNull pass whatever the predicate, so a null literal is accepted for any argument and
// is dealt with when the call runs.
bool fits(uint8_t t, bool (*pred)(uint8_t)) { return t == TNone || t == TNull || pred(t); }
bool isText(uint8_t t) { return t == TStr; }
bool isNum(uint8_t t) { return isNumType(t); }
bool isDate(uint8_t t) { return t == TDate; }
bool isList(uint8_t t) { return isListType(t); }
bool isScalar(uint8_t t) { return !isListType(t); }

} // namespace

// Case is ignored, so "avg" and "AVERAGE" give the same number; an unknown name gives -1.
int builtinIndex(const QString& name)
{
    for (const Entry& e : entries)
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return e.fn;
    return -1;
}

const QVector<BuiltinInfo>& builtinCatalogue()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QVector<BuiltinInfo> all = [] {
        QVector<BuiltinInfo> out;
        for (const Entry& e : entries)
            out.append({e.name, 3, 255, e.group, e.result});
        out.append({"view.filter", 3, 255, Logic, TBool});
        const char* const ops = "Operators";
        for (const char* c : {"=", "<>", "<", ">", "<=", ">=", "in", "like"})
            out.append({c, 2, 30, ops, TBool});
        out.append({"or", 2, 10, ops, TBool});
        out.append({"xor", 2, 12, ops, TBool});
        out.append({"and", 2, 20, ops, TBool});
        out.append({"+", 2, 40, ops, 0});
        out.append({"-", 2, 40, ops, 0});
        out.append({"*", 2, 50, ops, 0});
        out.append({"/", 2, 50, ops, TFloat});
        out.append({"div", 2, 50, ops, 0});
        out.append({"mod", 2, 50, ops, 0});
        out.append({"not", 1, 25, ops, TBool});
        // The signs repeat the names of the two-operand forms above, so a name alone does not
        // identify a row.
        out.append({"-", 1, 70, ops, 0});
        out.append({"+", 1, 70, ops, 0});
        return out;
    }();
    return all;
}

uint8_t builtinType(int fn, const std::vector<std::unique_ptr<Node>>& a, const QString& name)
{
    const int n = int(a.size());
    // Raises when the check fails, so the code after a need call can rely on its condition.
    auto need = [&](bool ok) { if (!ok) noFit(name, a); };
    // False for a missing argument, so a short argument list is never read past its end.
    auto arg = [&](int i, bool (*p)(uint8_t)) { return i < n && fits(a[i]->type, p); };
    switch (fn) {
    case Sum: case Average: case Count:
        need(n == 1 && arg(0, isList));
        if (fn == Count) return TInt;
        if (fn == Average) return TFloat;
        // The sum takes the type of the items, except that dates add up to a float. A list of
        // texts raises; an untyped or null list counts as TInt.
        switch (itemOf(a[0]->type)) {
        case TInt64: return TInt64;
        case TUInt64: return TUInt64;
        case TFloat: case TDate: return TFloat;
        case TInt: return TInt;
        default: need(a[0]->type == TNullList || a[0]->type == TNone); return TInt;
        }
    case Max: case Min:
        // A single argument must be a list and gives its item type; several must be scalars and
        // are compared with each other.
        if (n == 1) {
            need(arg(0, isList));
            return a[0]->type == TNone ? TNone : itemOf(a[0]->type);
        }
        need(n >= 2);
        {
            // The common type of the arguments, with nulls skipped: equal types stay, TInt with
            // TInt64 gives TInt64, a float among numbers gives TFloat, and a text beside a number
            // raises. It stays TNone when all are null.
            uint8_t t = TNone;
            for (const auto& x : a) {
                need(isScalar(x->type));
                if (x->type == TNone || x->type == TNull) continue;
                if (t == TNone) t = x->type;
                else if (isNumType(t) && isNumType(x->type)) t = t == x->type ? t : (t == TFloat || x->type == TFloat ? TFloat : TInt64);
                else need(t == x->type);
            }
            return t;
        }
    case Distinct:
        // The optional second argument is a boolean that asks for sorted output.
        need((n == 1 || (n == 2 && fits(a[1]->type, [](uint8_t t) { return t == TBool; }))) && arg(0, isList));
        return a[0]->type;
    case IsNull:
        need(n == 1);
        return TBool;
    case IIF: {
        // Pairs of condition and value plus a final default make an odd count: with five
        // arguments, 0 and 2 are conditions and 1, 3 and 4 are values.
        need(n >= 3 && n % 2 == 1);
        uint8_t t = TNone;
        for (int i = 0; i < n; ++i) {
            // The last index is even too, but it is the default and not a condition, hence the
            // second test.
            if (i % 2 == 0 && i != n - 1) {
                need(fits(a[i]->type, [](uint8_t x) { return x == TBool; }));
                continue;
            }
            const uint8_t x = a[i]->type;
            if (x == TNone || x == TNull) continue;
            if (t == TNone) t = x;
            else if (isNumType(t) && isNumType(x)) t = t == x ? t : (t == TFloat || x == TFloat ? TFloat : TInt64);
            else need(t == x);
        }
        return t;
    }
    case Pos: need(n == 2 && arg(0, isText) && arg(1, isText)); return TInt;
    case Len: need(n == 1 && arg(0, isText)); return TInt;
    case Upper: case Lower: case Trim: need(n == 1 && arg(0, isText)); return TStr;
    case Left: case Right: need(n == 2 && arg(0, isText) && arg(1, isNum)); return TStr;
    case Mid: need(n == 3 && arg(0, isText) && arg(1, isNum) && arg(2, isNum)); return TStr;
    case Replace: need(n == 3 && arg(0, isText) && arg(1, isText) && arg(2, isText)); return TStr;
    case Str: need(n == 1 && arg(0, isScalar)); return TStr;
    case StrToInt: need(n == 1 && arg(0, isText)); return TInt;
    case StrToFloat: need(n == 1 && arg(0, isText)); return TFloat;
    case FormatFloat: need(n == 2 && arg(0, isText) && arg(1, isNum)); return TStr;
    case DateFn: need(n == 1 && arg(0, isText)); return TDate;
    case Now: need(n == 0); return TDate;
    case Year: case Month: case Day: need(n == 1 && arg(0, isDate)); return TInt;
    case Abs: need(n == 1 && arg(0, isNum)); return a[0]->type == TNull ? TFloat : a[0]->type;
    // Must match mathBuiltin, which returns an integer for one argument and a float for two.
    case Round: need((n == 1 || n == 2) && arg(0, isNum) && (n == 1 || arg(1, isNum))); return n == 1 ? TInt : TFloat;
    case Power: need(n == 2 && arg(0, isNum) && arg(1, isNum)); return TFloat;
    case Pi: need(n == 0); return TFloat;
    default: need(n == 1 && arg(0, isNum)); return TFloat;
    }
}

namespace {

// Nulls are dropped first, so Count leaves them out and Average divides by the rest: 2, null and 4
// average 3.
Value aggregate(int fn, const Value& list, uint8_t resultType)
{
    QVector<Value> items;
    if (list.list)
        for (const Value& v : *list.list)
            if (!v.null)
                items.append(v);
    if (fn == Count)
        return Value::ofInt(items.size());
    if (fn == Sum) {
        if (resultType == TFloat) {
            double s = 0;
            for (const Value& v : items) s += v.num();
            return Value::ofFloat(s);
        }
        // In 128 bits the running total cannot overflow, so fittedInteger gets the exact sum for
        // the result type. Unsigned items keep their bits in the signed field i and are cast back
        // before adding.
        __int128 s = 0;
        for (const Value& v : items) s += v.type == TUInt64 ? __int128(quint64(v.i)) : __int128(v.i);
        return fittedInteger(QStringLiteral("sum"), s, resultType);
    }
    // Comes after Count and Sum, which give 0 for an empty list; Average, Max and Min give null.
    if (items.isEmpty())
        return Value::nul(resultType);
    if (fn == Average) {
        double s = 0;
        for (const Value& v : items) s += v.num();
        return Value::ofFloat(s / items.size());
    }
    // The comparisons are strict, so the first of equal items is kept.
    Value best = items.first();
    for (const Value& v : items) {
        const bool less = v.type == TStr ? v.s < best.s : v.num() < best.num();
        const bool more = v.type == TStr ? v.s > best.s : v.num() > best.num();
        if ((fn == Min && less) || (fn == Max && more))
            best = v;
    }
    return best;
}

double number(const Value& v) { return v.num(); }

// Every occurrence of from replaced, in one pass over the text (QString::replace
// moves the tail for each block of hits, quadratic on long texts); a result
// past the text bound raises before it is built.
QString replaced(const QString& s, const QString& from, const QString& to)
{
    // An empty from would be found at the same place again and again, and the loop below would not
    // end.
    if (from.isEmpty())
        return s;
    qint64 hits = 0;
    for (int at = s.indexOf(from); at >= 0; at = s.indexOf(from, at + from.size()))
        ++hits;
    if (hits == 0)
        return s;
    // "aXbX" with X replaced by "--" gives 4 + 2 * (2 - 1) = 6; the product is in 64 bits, so the
    // check sees the true length.
    const qint64 length = s.size() + hits * (to.size() - from.size());
    checkTextLength(length);
    QString r;
    r.reserve(int(length));
    int done = 0;
    // Steps exactly as the counting loop does, past each hit, so "aa" is found once in "aaa" and
    // the reserved length fits.
    for (int at = s.indexOf(from); at >= 0; at = s.indexOf(from, at + from.size())) {
        r.append(s.constData() + done, at - done);
        r.append(to);
        done = at + from.size();
    }
    r.append(s.constData() + done, s.size() - done);
    return r;
}

// The C++ math functions report a bad argument as NaN and an overflow as infinity; both become
// errors here, so Exp(1000) raises.
Value checkedMath(const QString& name, double r)
{
    if (std::isnan(r) || std::isinf(r))
        raise(msg("Invalid argument for [%1]", name));
    return Value::ofFloat(r);
}

// The first branch whose condition holds, else the last argument; only the
// branch taken is evaluated.
Value chosenBranch(const std::vector<std::unique_ptr<Node>>& k, Context& ctx)
{
    const int n = int(k.size());
    // Stops before the last argument: with five, the conditions at 0 and 2 are tested and 4 is the
    // fallback.
    for (int i = 0; i + 1 < n; i += 2)
        if (evaluate(k[i].get(), ctx).isTrue())
            return evaluate(k[i + 1].get(), ctx);
    return evaluate(k[n - 1].get(), ctx);
}

bool anyNull(const QVector<Value>& a)
{
    for (const Value& v : a)
        if (v.null)
            return true;
    return false;
}

// Keeps the first of equal items, in list order, and treats nulls as equal, so at most one stays.
// Each item is compared with those kept, so the time can grow with the square of the length.
Value distinct(const QVector<Value>& a)
{
    QVector<Value> out;
    if (a[0].list)
        for (const Value& v : *a[0].list) {
            bool seen = false;
            for (const Value& o : out)
                if (o.null == v.null && (v.null || o.variant() == v.variant())) { seen = true; break; }
            if (!seen)
                out.append(v);
        }
    if (a.size() > 1 && a[1].isTrue())
        std::stable_sort(out.begin(), out.end(), [](const Value& x, const Value& y) {
            // Nulls sort first; two nulls compare as equal, which the sort needs for a consistent
            // order.
            if (x.null || y.null) return x.null && !y.null;
            return x.type == TStr ? x.s < y.s : x.num() < y.num();
        });
    return Value::ofList(a[0].type == TNullList ? TNullList : a[0].type, std::move(out));
}

// The functions of texts and dates, none of whose arguments is null.
Value textBuiltin(int fn, const QVector<Value>& a, const QString& name)
{
    switch (fn) {
    case Len: return Value::ofInt(a[0].s.size());
    case Upper: case Lower: {
        // Case mapping can lengthen a text ("ß" to "SS").
        const QString r = fn == Upper ? a[0].s.toUpper() : a[0].s.toLower();
        checkTextLength(r.size());
        return Value::ofStr(r);
    }
    case Trim: return Value::ofStr(a[0].s.trimmed());
    // Clamped before the cast to int: Left("abc", 5) gives the whole text and a negative count an
    // empty one.
    case Left: return Value::ofStr(a[0].s.left(int(std::clamp<qint64>(tbx::trunc(number(a[1])), 0, a[0].s.size()))));
    case Right: return Value::ofStr(a[0].s.right(int(std::clamp<qint64>(tbx::trunc(number(a[1])), 0, a[0].s.size()))));
    case Mid: {
        // Positions start at 1: Mid("hello", 2, 3) gives "ell". A start below 1 counts as 1
        // without shortening the count, and one past the end gives an empty text.
        const qint64 start = std::max<qint64>(1, tbx::trunc(number(a[1])));
        const qint64 count = std::max<qint64>(0, tbx::trunc(number(a[2])));
        return Value::ofStr(a[0].s.mid(int(std::min<qint64>(start - 1, a[0].s.size())), int(std::min<qint64>(count, a[0].s.size()))));
    }
    case Replace:
        return Value::ofStr(replaced(a[0].s, a[1].s, a[2].s));
    case Str: return Value::ofStr(a[0].text());
    case StrToInt: {
        // Text that is no 32-bit integer, such as "12a" or "3000000000", gives null, not an error.
        bool ok = false;
        const int v = a[0].s.trimmed().toInt(&ok);
        return ok ? Value::ofInt(v) : Value::nul(TInt);
    }
    case StrToFloat: {
        bool ok = false;
        const double v = a[0].s.trimmed().toDouble(&ok);
        return ok ? Value::ofFloat(v) : Value::nul(TFloat);
    }
    case FormatFloat: return Value::ofStr(formatFloat(number(a[1]), a[0].s));
    case DateFn: {
        double days = 0;
        return parseDateTime(a[0].s.trimmed(), &days) ? Value::ofDate(days) : Value::nul(TDate);
    }
    case Year: case Month: case Day: {
        const QDate d = daysToDateTime(a[0].d).date();
        return Value::ofInt(fn == Year ? d.year() : fn == Month ? d.month() : d.day());
    }
    default:
        raise(msg("Unknown function [%1]", name));
    }
}

// The functions of numbers, none of whose arguments is null.
Value mathBuiltin(int fn, const QVector<Value>& a, const QString& name)
{
    switch (fn) {
    case Abs:
        if (a[0].type == TFloat) return Value::ofFloat(std::fabs(a[0].d));
        // The unsigned type is tested first, because a large unsigned value looks negative in i.
        if (a[0].type == TUInt64 || a[0].i >= 0)
            return a[0];
        // Negated in 128 bits, as the smallest 64-bit value has no positive counterpart in 64
        // bits.
        return fittedInteger(name, -__int128(a[0].i), a[0].type);
    case Trunc: return Value::ofFloat(std::trunc(number(a[0])));
    case Floor: return Value::ofFloat(std::floor(number(a[0])));
    case Ceil: return Value::ofFloat(std::ceil(number(a[0])));
    case Sqrt: if (number(a[0]) < 0) raise(msg("Invalid argument for [%1]", name)); return checkedMath(name, std::sqrt(number(a[0])));
    case Exp: return checkedMath(name, std::exp(number(a[0])));
    case Ln: if (number(a[0]) <= 0) raise(msg("Invalid argument for [%1]", name)); return checkedMath(name, std::log(number(a[0])));
    case Log10: if (number(a[0]) <= 0) raise(msg("Invalid argument for [%1]", name)); return checkedMath(name, std::log10(number(a[0])));
    case Sin: return checkedMath(name, std::sin(number(a[0])));
    case Cos: return checkedMath(name, std::cos(number(a[0])));
    case Tan: return checkedMath(name, std::tan(number(a[0])));
    case ArcTan: return checkedMath(name, std::atan(number(a[0])));
    // A negative base with a fractional exponent gives NaN, and 0 to a negative power infinity;
    // checkedMath raises for both.
    case Power: return checkedMath(name, std::pow(number(a[0]), number(a[1])));
    case Round: {
        if (a.size() == 1) {
            // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
            const double r = std::round(number(a[0]));
            if (std::fabs(r) > 2147483647.0) raise(msg("Invalid argument for [%1]", name));
            return Value::ofInt(qint64(r));
        }
        // Limited before the cast, which is undefined for a double outside the range of int.
        // Negative digits round left of the point: Round(1234.567, -2) scales to 12.34567, rounds
        // to 12 and gives 1200.
        const int digits = int(std::max(-15.0, std::min(15.0, number(a[1]))));
        const double f = std::pow(10.0, digits);
        return checkedMath(name, std::round(number(a[0]) * f) / f);
    }
    default:
        raise(msg("Unknown function [%1]", name));
    }
}

} // namespace

Value callBuiltin(int fn, const Node* call, Context& ctx)
{
    // Must come before the arguments are evaluated, so that IIF(x = 0, 0, 1 / x) does not divide
    // when x is 0.
    if (fn == IIF)
        return chosenBranch(call->kids, ctx);
    QVector<Value> a;
    for (const auto& x : call->kids)
        a.append(evaluate(x.get(), ctx));
    const uint8_t rt = call->type;
    // The functions that take null arguments as they are, and those without any.
    switch (fn) {
    case Sum: case Count: case Average:
        return aggregate(fn, a[0], rt == TNone ? TFloat : rt);
    case Max: case Min:
        if (a.size() == 1)
            return aggregate(fn, a[0], rt);
        // Several arguments are wrapped in a list so that aggregate serves both forms; it skips
        // nulls, so Max(3, null, 5) gives 5.
        return aggregate(fn, Value::ofList(TNullList, a), rt);
    case Distinct:
        return distinct(a);
    case IsNull:
        return Value::ofBool(a[0].null);
    // The text sought comes first and positions start at 1: Pos("l", "hello") gives 3. No match
    // turns -1 into 0, and a null argument also gives 0.
    case Pos:
        if (anyNull(a)) return Value::ofInt(0);
        return Value::ofInt(a[1].s.indexOf(a[0].s, 0, Qt::CaseSensitive) + 1);
    case Now:
        return Value::ofDate(dateTimeToDays(QDateTime::currentDateTime()));
    case Pi:
        return Value::ofFloat(M_PI);
    default:
        break;
    }
    // One null argument makes the result a null of the call's type, so the two functions below can
    // use their arguments unchecked.
    if (anyNull(a))
        return Value::nul(rt == TNone ? TNull : rt);
    return fn < Abs ? textBuiltin(fn, a, call->name) : mathBuiltin(fn, a, call->name);
}

} // namespace expr
} // namespace tblengine
