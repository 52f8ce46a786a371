#ifndef TBLENGINE_EXPRTREE_H
#define TBLENGINE_EXPRTREE_H

// Native expressions: parsed against a table, evaluated with or without a
// current record. Parse and evaluation errors are XPRException.

#include <QSet>
#include <QVector>
#include <memory>
#include <vector>

#include "ExprValue.h"

struct XPRTextBudget;

namespace tblengine {

class Table;
class Record;

namespace expr {

constexpr int MaxTextLength = 64 * 1024;
constexpr int MaxDepth = 256;
constexpr int MaxFieldDepth = 64;
constexpr int MaxSubscriptDepth = 3;

struct Node
{
    enum Kind { Const, Field, Display, Sys, Path, TableList, Subscript, ListLit, Unary, Binary, Call, ViewFilter, Var, ExtCall };
    Kind kind = Const;
    int pos = 0;          // source span
    int end = 0;
    uint8_t type = TNone; // static type; TNone when known only at evaluation
    Value constant;
    QString name;         // operator, function, path or variable name
    int field = -1;
    int fn = -1;
    Table* table = nullptr;
    void* ext = nullptr;  // variable object or registered function of the parser object
    Node* up = nullptr;   // enclosing node, set before the node is typed
    std::vector<std::unique_ptr<Node>> kids;
};

// An operator registered with a parser's engine: its name is lexed as an
// operator token (symbols by longest match, words ignoring case).
struct OperatorName
{
    QString name;
    int kind = 2;      // 1 prefix, 2 binary
    int priority = 0;  // the built-in scale: + - 40, * / 50, unary 70
};

// Sink mode: every name is a variable handed to the parser object.
class SinkHooks
{
public:
    virtual ~SinkHooks() = default;
    virtual QChar squareOpen() const = 0;
    virtual QChar squareClose() const = 0;
    virtual QChar braceOpen() const = 0;
    virtual QChar braceClose() const = 0;
    virtual bool sinkMode() const = 0;
    // Makes the variable object of n and sets n.type (TNone for dynamic).
    virtual void variable(Node& n) = 0;
    // A registered function or operator for n (kind 3 call, 2 binary, 1 prefix): the
    // level of the chosen one's fit (1 exact, 2 with conversion), 0 when none fits.
    virtual int resolveCall(Node& n, int kind) = 0;
    virtual Value varValue(const Node* n, struct Context& ctx) = 0;
    virtual Value callValue(const Node* n, struct Context& ctx) = 0;
    // Registered operators, read once per parse.
    virtual QVector<OperatorName> operatorNames() const { return {}; }
    // A function for a call whose name no registered object or built-in accepts;
    // on true n is resolved as for resolveCall.
    virtual bool queryFunction(Node& n) { (void)n; return false; }
    // True when registered objects of that name and kind exist, whether or not they fit.
    virtual bool hasRegistered(const QString& name, int kind) const { (void)name; (void)kind; return false; }
};

struct Compiled
{
    QString text;
    Table* table = nullptr;
    std::unique_ptr<Node> root;
    QSet<int> readFields;     // own fields read
    bool readsOther = false;  // paths, other tables, aggregates, display texts
    QSet<Table*> tables;      // every table read
};

// recordContext: names denote the current record's fields (else lists over the table).
std::unique_ptr<Compiled> compile(Table* table, const QString& text, bool recordContext, SinkHooks* hooks = nullptr);

struct Context
{
    Table* table = nullptr;
    Record* record = nullptr;
    int depth = 0;
    SinkHooks* hooks = nullptr;
};

Value evaluate(const Node* node, Context& ctx);
// True only for a non-null true result.
bool holds(const Compiled& c, Record* record);

// Reads field index of a record, evaluating formulas of derived fields.
Value fieldValue(Record* record, int index, int depth);

// Built-in functions: lookup by name (ignoring case); -1 when unknown.
int builtinIndex(const QString& name);
// Result type of a call for the argument nodes; raises when they do not fit.
uint8_t builtinType(int fn, const std::vector<std::unique_ptr<Node>>& args, const QString& name);
Value callBuiltin(int fn, const Node* call, Context& ctx);

[[noreturn]] void raise(const QString& message);
// The longest text the evaluator makes; longer results raise.
constexpr qint64 MaxTextValue = 16 * 1024 * 1024;
// Raises when a text of n characters would pass MaxTextValue or the thread's
// text budget, which it is charged to otherwise.
void checkTextLength(qint64 n);
// The budget checkTextLength charges on this thread; null for none.
XPRTextBudget* exchangeTextBudget(XPRTextBudget* budget);
// The arithmetic error: an integer result outside its type's range.
[[noreturn]] void integerOverflow(const QString& op);
// An integer result of type t (UInt64 unsigned, the others 64-bit signed), or
// the arithmetic error when it does not fit.
Value fittedInteger(const QString& op, __int128 r, uint8_t t);

} // namespace expr
} // namespace tblengine

#endif
