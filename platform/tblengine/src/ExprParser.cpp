/*
 * Turns expression text into a typed node tree. Lexer cuts the text into tokens, and Parser keeps
 * one token of lookahead and builds nodes by operator priority. Names are bound to fields, paths
 * or tables as they are read, or left as host variables when the hooks are in sink mode. Once the
 * whole tree stands, a second pass from the leaves up picks the functions and operators and sets
 * the result types. On the way the tables and fields read are collected in Compiled. An error
 * raises an exception that abandons the parse, so a caller gets a complete tree or nothing.
 */
#include "ExprTree.h"

#include "Errors.h"
#include "Record.h"
#include "Schema.h"
#include "Table.h"
#include "Values.h"
#include "XPRException.h"
#include "tblengine/TBLCodes.h"

namespace tblengine {
namespace expr {

// Errors have to leave as XPRException: builtinFits() catches exactly that type to learn that a
// built-in refuses the operands, and another type would pass through it.
void raise(const QString& message)
{
    throw XPRException(message, -1);
}

namespace {

// The first type code registered from outside the engine.
constexpr uint8_t ForeignTypes = 100;

// pos and end are offsets from 0 into the expression text, end being one past the last character.
// Nodes copy them, while messages add 1 to count positions from 1.
struct Token
{
    // Op is used for registered operators alone. Built-in symbols arrive as Sym and built-in words
    // as Keyword, which is how the parser tells whose priority to look up.
    enum Kind { End, Num, Str, Date, Name, Sym, Keyword, Op };
    Kind kind = End;
    int pos = 0;
    int end = 0;
    QString text;   // symbol, name (braces removed), keyword in lower case, registered operator's name
    Value value;
};

// A digit cannot start a name, so next() may test for numbers first. The signs "@", "&" and "#"
// stay part of the text, where resolve() looks for them.
bool nameStart(QChar c) { return c.isLetter() || c == '_' || c == '@' || c == '&' || c == '#' || c == '?'; }
bool namePart(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// Entries must be in lower case, because name() compares them with the lowered text.
const char* const keywords[] = {"and", "or", "xor", "not", "in", "like", "mod", "div", "true", "false", "null"};

// Word operators ("Div") ignore case like keywords; symbols ("%") are matched exactly.
bool isWordOperator(const QString& name) { return !name.isEmpty() && (name[0].isLetter() || name[0] == '_'); }

// Hands out tokens strictly forward from m_i. Each reader starts with m_i on the token's first
// character and must leave it just past the last one, since next() takes t.end from it.
class Lexer
{
public:
    Lexer(const QString& s, SinkHooks* hooks) : m_s(s), m_hooks(hooks)
    {
        // Without hooks the list stays empty, and then no Op token can arise.
        if (hooks)
            m_ops = hooks->operatorNames();
    }

    // The priority of the first registered operator of that name and kind; -1 when none.
    int priority(const QString& name, int kind) const
    {
        // The same name may be registered both as prefix (kind 1) and as binary (kind 2), so the
        // kind has to match as well.
        for (const OperatorName& o : m_ops)
            if (o.kind == kind && o.name.compare(name, Qt::CaseInsensitive) == 0)
                return o.priority;
        return -1;
    }

    // At the end of the text it returns End without moving, so further calls give End again.
    Token next()
    {
        // Only these four count as blanks; another kind of space reaches symbol() and is refused
        // there unless a registered operator starts with it.
        while (m_i < m_s.size() && (m_s[m_i] == ' ' || m_s[m_i] == '\t' || m_s[m_i] == '\r' || m_s[m_i] == '\n'))
            ++m_i;
        Token t;
        t.pos = m_i;
        if (m_i >= m_s.size()) {
            t.end = m_i;
            return t;
        }
        const QChar c = m_s[m_i];
        if (c.isDigit())
            number(t);
        else if (c == '\'')
            string(t);
        else if (c == '"')
            date(t);
        else if (c == '{')
            quotedName(t);
        else if (nameStart(c))
            name(t);
        else
            symbol(t);
        t.end = m_i;
        return t;
    }

private:
    // Reads digits with an optional fraction and exponent. A sign is never part of the number;
    // prefix() applies it.
    void number(Token& t)
    {
        int j = m_i;
        bool fraction = false;
        while (j < m_s.size() && m_s[j].isDigit())
            ++j;
        // The dot is taken only with a digit after it, so "1.5" is one number, while in "1." the
        // number ends before the dot.
        if (j + 1 < m_s.size() && m_s[j] == '.' && m_s[j + 1].isDigit()) {
            fraction = true;
            ++j;
            while (j < m_s.size() && m_s[j].isDigit())
                ++j;
        }
        // The exponent counts only when a digit follows the optional sign. "2e3" gives the float
        // 2000, while "2e" gives the number 2 and then the name "e".
        if (j < m_s.size() && (m_s[j] == 'e' || m_s[j] == 'E')) {
            int k = j + 1;
            if (k < m_s.size() && (m_s[k] == '+' || m_s[k] == '-'))
                ++k;
            if (k < m_s.size() && m_s[k].isDigit()) {
                fraction = true;
                j = k;
                while (j < m_s.size() && m_s[j].isDigit())
                    ++j;
            }
        }
        const QString text = m_s.mid(m_i, j - m_i);
        t.kind = Token::Num;
        if (fraction) {
            t.value = Value::ofFloat(text.toDouble());
        } else {
            // The type follows from the size: 2147483647 is TInt and 2147483648 is TInt64. Digits
            // beyond 64 bits raise instead of turning into a float.
            bool ok = false;
            const qlonglong v = text.toLongLong(&ok);
            if (!ok)
                raise(msg("Number [%1] is too large at position %2", text, QString::number(m_i + 1)));
            t.value = Value::ofInt(v, v <= 2147483647LL ? TInt : TInt64);
        }
        m_i = j;
    }

    // A doubled quote stands for one quote, so 'it''s' yields it's. There is no other escape, and
    // line breaks are kept as they are.
    void string(Token& t)
    {
        QString out;
        int j = m_i + 1;
        for (;;) {
            if (j >= m_s.size())
                raise(msg("Invalid character string constant[%1]", m_s.mid(m_i, 40)));
            if (m_s[j] == '\'') {
                if (j + 1 < m_s.size() && m_s[j + 1] == '\'') {
                    out += '\'';
                    j += 2;
                    continue;
                }
                break;
            }
            out += m_s[j++];
        }
        t.kind = Token::Str;
        t.value = Value::ofStr(out);
        m_i = j + 1;
    }

    // When the closing quote is missing, close is -1 and body is only a sample of up to 40
    // characters for the message; the test order keeps it from being parsed as a date.
    void date(Token& t)
    {
        const int close = m_s.indexOf('"', m_i + 1);
        const QString body = close < 0 ? m_s.mid(m_i + 1, 40) : m_s.mid(m_i + 1, close - m_i - 1);
        double days = 0;
        if (close < 0 || !parseDateTime(body.trimmed(), &days))
            raise(msg("Invalid date/time constant[%1]", body));
        t.kind = Token::Date;
        t.value = Value::ofDate(days);
        m_i = close + 1;
    }

    // The text between the braces is taken as it stands, blanks included, and is never compared
    // with keywords or operators. {and} is therefore a name, and so is a field name containing
    // spaces.
    void quotedName(Token& t)
    {
        const int close = m_s.indexOf('}', m_i + 1);
        if (close < 0)
            raise(msg("Unexpected character [%1] at position %2", QStringLiteral("{"), QString::number(m_i + 1)));
        t.kind = Token::Name;
        t.text = m_s.mid(m_i + 1, close - m_i - 1);
        m_i = close + 1;
    }

    // Reads a dotted name first, then the host's additions to it, and only then decides whether
    // the result is a keyword, a registered word operator or a plain name.
    void name(Token& t)
    {
        int j = m_i + 1;
        if (m_s[m_i] == '?' && j < m_s.size() && m_s[j] == '@')
            ++j;
        for (;;) {
            while (j < m_s.size() && namePart(m_s[j]))
                ++j;
            // A separator joins the name only when another part follows, so in "T.Amount." the
            // last dot is left out. The step of 2 also passes an "@" at the start of a part, which
            // namePart() would not accept.
            if (j + 1 < m_s.size() && (m_s[j] == '.' || m_s[j] == ':')
                && (namePart(m_s[j + 1]) || m_s[j + 1] == '@')) {
                j += 2;
                continue;
            }
            break;
        }
        j = macroParameters(j);
        const int plain = j;
        j = bracketParts(j);
        t.text = m_s.mid(m_i, j - m_i);
        t.kind = Token::Name;
        // A name with bracketed parts is always a name, even if its text were to match an
        // operator.
        if (plain != j) {
            m_i = j;
            return;
        }
        const QString lower = t.text.toLower();
        for (const char* k : keywords)
            if (lower == QLatin1String(k)) {
                t.kind = Token::Keyword;
                t.text = lower;
            }
        // Keywords win over registered operators of the same name. A registered "Div" thus keeps
        // the built-in priority 50, and typeResolved() still offers the node to the registered
        // objects first.
        if (t.kind == Token::Name)
            for (const OperatorName& o : m_ops)
                if (isWordOperator(o.name) && o.name.compare(t.text, Qt::CaseInsensitive) == 0) {
                    t.kind = Token::Op;
                    t.text = o.name;
                    break;
                }
        m_i = j;
    }

    // Chooses between built-in symbols and registered operators by length, then takes the winner.
    void symbol(Token& t)
    {
        static const char* const two[] = {"==", "<>", "!=", "<=", ">="};
        const QString pair = m_s.mid(m_i, 2);
        // builtin is the length of the built-in symbol found here, 0 when there is none. For "<="
        // it ends as 2, so a registered "<=>" of length 3 wins, while a registered "<=" leaves the
        // built-in in place.
        int builtin = QStringLiteral("=<>+-*/(),[]").contains(m_s[m_i]) ? 1 : 0;
        for (const char* s : two)
            if (pair == QLatin1String(s))
                builtin = 2;
        // Longest match first; a registered name no longer than a built-in symbol keeps the symbol.
        const OperatorName* longest = nullptr;
        // The strict comparison keeps the first of two registered names of equal length.
        for (const OperatorName& o : m_ops)
            if (!isWordOperator(o.name) && !o.name.isEmpty() && m_s.midRef(m_i, o.name.size()) == o.name
                && (!longest || o.name.size() > longest->name.size()))
                longest = &o;
        if (longest && longest->name.size() > builtin) {
            t.kind = Token::Op;
            t.text = longest->name;
            m_i += longest->name.size();
            return;
        }
        if (builtin == 2) {
            t.kind = Token::Sym;
            t.text = pair;
            m_i += 2;
            return;
        }
        const QChar c = m_s[m_i];
        if (builtin == 1) {
            t.kind = Token::Sym;
            t.text = c;
            ++m_i;
            return;
        }
        raise(msg("Unexpected character [%1] at position %2", QString(c), QString::number(m_i + 1)));
    }

    // A host's "@" name with a "_" takes a parameter list after it: ","-separated
    // parameters written without blanks belong to the name ("@TreeTotal_C1,False").
    int macroParameters(int j) const
    {
        // m_i still stands on the first character of the name here; name() moves it only after all
        // additions are known.
        if (!m_hooks || !m_hooks->sinkMode() || m_s[m_i] != '@')
            return j;
        if (!m_s.midRef(m_i + 1, j - m_i - 1).contains('_'))
            return j;
        // A parameter must start right after the comma. In f(@A_1,B) the ",B" goes into the name,
        // whereas f(@A_1, B) has two arguments.
        while (j + 1 < m_s.size() && m_s[j] == ',' && namePart(m_s[j + 1])) {
            j += 2;
            while (j < m_s.size() && namePart(m_s[j]))
                ++j;
        }
        return j;
    }

    // After a variable name, bracketed parts written without a blank belong to it.
    int bracketParts(int j) const
    {
        if (!m_hooks)
            return j;
        // Several parts may follow one another, each opened by either of the host's bracket kinds.
        // A null opening character switches that kind off.
        for (;;) {
            if (j >= m_s.size())
                return j;
            QChar close;
            if (!m_hooks->squareOpen().isNull() && m_s[j] == m_hooks->squareOpen())
                close = m_hooks->squareClose();
            else if (!m_hooks->braceOpen().isNull() && m_s[j] == m_hooks->braceOpen())
                close = m_hooks->braceClose();
            else
                return j;
            const QChar open = m_s[j];
            int depth = 0;
            int k = j;
            for (; k < m_s.size(); ++k) {
                const QChar c = m_s[k];
                // Brackets inside a quoted string must not change the depth, so the scan jumps to
                // the closing quote. A doubled quote simply reads as two strings side by side.
                if (c == '\'') {
                    const int q = m_s.indexOf('\'', k + 1);
                    if (q < 0)
                        break;
                    k = q;
                    continue;
                }
                // With square brackets, "X[a[1]]" takes the depth through 1, 2, 1 and 0, so the
                // part ends at the outer bracket and not at the first one closed.
                if (c == open && (open != close))
                    ++depth;
                else if (c == close && --depth == 0)
                    break;
            }
            if (k >= m_s.size())
                raise(msg("Syntax error at position %1: %2 expected", QString::number(m_s.size() + 1), QString(close)));
            j = k + 1;
        }
    }

    // A reference, not a copy: the string must outlive the lexer and stay unchanged. Parser passes
    // the text held in Compiled.
    const QString& m_s;
    SinkHooks* m_hooks;
    QVector<OperatorName> m_ops;
    int m_i = 0;
};

// Higher numbers bind tighter. -1 means that the token is no built-in binary operator, and this is
// what ends the loop in expression() at ")", "," or the end of the text. "not" gets -1 too, being
// a prefix only.
int builtinPriority(const Token& t)
{
    const QString& s = t.text;
    if (t.kind == Token::Keyword) {
        if (s == "or") return 10;
        if (s == "xor") return 12;
        if (s == "and") return 20;
        if (s == "in" || s == "like") return 30;
        if (s == "mod" || s == "div") return 50;
        return -1;
    }
    if (t.kind != Token::Sym)
        return -1;
    if (s == "=" || s == "==" || s == "<>" || s == "!=" || s == "<" || s == ">" || s == "<=" || s == ">=")
        return 30;
    if (s == "+" || s == "-")
        return 40;
    if (s == "*" || s == "/")
        return 50;
    return -1;
}

// Lists "=" and "<>" without "==" and "!=", because expression() has already replaced those two
// spellings.
bool isBuiltinBinary(const QString& op)
{
    static const char* const names[] = {"or", "xor", "and", "in", "like", "mod", "div", "=", "<>", "<", ">", "<=", ">=",
                                        "+", "-", "*", "/"};
    for (const char* n : names)
        if (op == QLatin1String(n))
            return true;
    return false;
}

// Recursive descent with m_t as the token not yet consumed. m_table and m_record say what a bare
// name means at the current place, and postfix() changes them while it reads a subscript.
class Parser
{
public:
    // The body reads the first token, so c.text must be filled before a Parser is made.
    Parser(Compiled& c, Table* table, bool recordContext, SinkHooks* hooks)
        : m_c(c), m_lex(c.text, hooks), m_table(table), m_record(recordContext), m_hooks(hooks) { advance(); }

    // The whole tree is built before it is typed, so that a variable's sink
    // sees its enclosing nodes; variables are typed in text order.
    std::unique_ptr<Node> parseAll()
    {
        auto n = expression(0);
        // Something left over, as in "a b", means that no operator joined it to the tree.
        if (m_t.kind != Token::End)
            expected(QStringLiteral("end of expression"));
        typeTree(*n);
        return n;
    }

private:
    void advance() { m_t = m_lex.next(); }

    // A registered operator known only as a prefix gives -1 here and so cannot continue an
    // expression.
    int binaryPriority(const Token& t) const
    {
        const int p = builtinPriority(t);
        if (p >= 0 || t.kind != Token::Op)
            return p;
        return m_lex.priority(t.text, 2);
    }

    [[noreturn]] void expected(const QString& what)
    {
        raise(msg("Syntax error at position %1: %2 expected", QString::number(m_t.pos + 1), what));
    }

    bool isSym(const char* s) const { return m_t.kind == Token::Sym && m_t.text == QLatin1String(s); }
    bool isKey(const char* s) const { return m_t.kind == Token::Keyword && m_t.text == QLatin1String(s); }

    void expect(const char* s)
    {
        if (!isSym(s))
            expected(QStringLiteral("'%1'").arg(QLatin1String(s)));
        advance();
    }

    // Counts nested calls of expression(), which parentheses, arguments, subscripts and right
    // operands all go through. Recursion is thus stopped by an error before the text can drive it
    // arbitrarily deep.
    struct DepthGuard {
        int& d;
        explicit DepthGuard(int& depth) : d(depth)
        {
            if (++d > MaxDepth)
                raise(msg("Expression nested too deeply"));
        }
        ~DepthGuard() { --d; }
    };

    // Priority climbing: takes one operand, then absorbs operators of at least minPriority, each
    // time making the tree so far the left operand. 0 accepts any operator, as at the start or
    // inside brackets.
    std::unique_ptr<Node> expression(int minPriority)
    {
        DepthGuard g(m_depth);
        auto left = prefix();
        for (;;) {
            const int p = binaryPriority(m_t);
            if (p < 0 || p < minPriority)
                break;
            QString op = m_t.text;
            if (op == "==") op = "=";
            if (op == "!=") op = "<>";
            const bool registered = m_t.kind == Token::Op;
            advance();
            // The right side must bind tighter than p, which groups equal priorities from the
            // left. In 10 - 4 - 3 the inner call gets 41 and stops at the second "-" (40), giving
            // (10 - 4) - 3 = 3. In 2 + 3 * 4 it takes the "*" (50), giving 14.
            auto right = expression(p + 1);
            auto n = std::make_unique<Node>();
            n->kind = Node::Binary;
            n->name = op;
            n->pos = left->pos;
            n->end = right->end;
            n->kids.push_back(std::move(left));
            n->kids.push_back(std::move(right));
            // "in" and "like" share priority 30 and get the mark as well. The kind of token is
            // checked because a registered operator may also have priority 30.
            if (p == 30 && !registered)
                n->fn = 30; // a comparison
            left = std::move(n);
        }
        return left;
    }

    // Handles signs, "not" and registered prefix operators; anything else goes on to postfix().
    // Prefixes may be stacked, since the operand is read by expression() again.
    std::unique_ptr<Node> prefix()
    {
        const bool builtin = isKey("not") || isSym("-") || isSym("+");
        const int registered = !builtin && m_t.kind == Token::Op ? m_lex.priority(m_t.text, 1) : -1;
        if (builtin || registered >= 0) {
            const Token t = m_t;
            advance();
            // 26 lies between "and" (20) and the comparisons (30): "not a = b" negates the
            // comparison, and "not a and b" negates a alone. 70 is above the built-in binary
            // operators, so "-a * b" is (-a) * b.
            auto operand = expression(registered >= 0 ? registered + 1 : t.text == "not" ? 26 : 70);
            // Folding the sign into the number leaves a plain constant, which lets typeList()
            // treat [-1, 2] as constant. The type stays the one the digits had: -2147483648 is
            // TInt64.
            if (t.text == "-" && operand->kind == Node::Const && !operand->constant.null
                && isNumType(operand->constant.type)) {
                Value& v = operand->constant;
                if (v.type == TFloat) v.d = -v.d; else v.i = -v.i;
                operand->pos = t.pos;
                return operand;
            }
            auto n = std::make_unique<Node>();
            n->kind = Node::Unary;
            n->name = t.text;
            n->pos = t.pos;
            n->end = operand->end;
            n->kids.push_back(std::move(operand));
            return n;
        }
        return postfix();
    }

    // Reads an operand and the subscript behind it. A subscript runs over the records of a table,
    // so it fits a list of a table's field or a field of the current table; after anything else
    // "[" is an error.
    std::unique_ptr<Node> postfix()
    {
        auto n = primary();
        while (isSym("[")) {
            if (n->kind != Node::TableList && !(n->kind == Node::Field && !n->table))
                expected(QStringLiteral("operator"));
            Table* t = n->kind == Node::TableList ? n->table : m_table;
            advance();
            auto s = std::make_unique<Node>();
            s->kind = Node::Subscript;
            s->pos = n->pos;
            s->table = t;
            s->field = n->field;
            s->name = n->name;
            s->type = listOf(xprTypeOf(t->schema()->at(n->field)->props().dataType));
            // Each nested subscript scans a table per outer record: keep the product small.
            if (++m_subscripts > MaxSubscriptDepth)
                raise(msg("Expression nested too deeply"));
            // Lowers the count when this subscript is finished, so the limit applies to nesting
            // and not to subscripts standing side by side.
            struct Leave { int& n; ~Leave() { --n; } } leave{m_subscripts};
            if (!isSym("]")) {
                // Inside the brackets, names mean fields of the record being scanned, not of the
                // outer one. The outer meaning must come back before the rest is parsed. An empty
                // pair of brackets leaves the node without a condition.
                Table* saved = m_table;
                const bool savedRecord = m_record;
                m_table = t;
                m_record = true;
                s->kids.push_back(expression(0));
                m_table = saved;
                m_record = savedRecord;
            }
            s->end = m_t.end;
            expect("]");
            m_c.readsOther = true;
            m_c.tables.insert(t);
            n = std::move(s);
        }
        return n;
    }

    // Takes its position from m_t, so it must run while the constant is still the current token.
    std::unique_ptr<Node> constant(const Value& v)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Const;
        n->constant = v;
        n->type = v.type;
        n->pos = m_t.pos;
        n->end = m_t.end;
        advance();
        return n;
    }

    // An operand is expected here, so a "[" starts a list; the same sign after an operand is a
    // subscript, handled in postfix().
    std::unique_ptr<Node> primary()
    {
        switch (m_t.kind) {
        case Token::Num: case Token::Str: case Token::Date:
            return constant(m_t.value);
        case Token::Keyword:
            if (isKey("true") || isKey("false"))
                return constant(Value::ofBool(m_t.text == "true"));
            if (isKey("null"))
                return constant(Value::nul());
            expected(QStringLiteral("operand"));
        case Token::Name:
            return nameOrCall();
        case Token::Op:
            expected(QStringLiteral("operand"));
        case Token::Sym:
            if (isSym("(")) {
                const int pos = m_t.pos;
                advance();
                auto n = expression(0);
                // The range is widened to include the parentheses. An enclosing binary node takes
                // its start from here, so for "(a + b) * c" it begins at the "(".
                n->pos = pos;
                n->end = m_t.end;
                expect(")");
                return n;
            }
            if (isSym("["))
                return listLiteral();
            expected(QStringLiteral("operand"));
        case Token::End:
            expected(QStringLiteral("operand"));
        }
        expected(QStringLiteral("operand"));
    }

    std::unique_ptr<Node> listLiteral()
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::ListLit;
        n->pos = m_t.pos;
        advance();
        items(*n, "]");
        return n;
    }

    // A comma-separated list of expressions up to and with close, as n's kids.
    void items(Node& n, const char* close)
    {
        // An empty list is accepted, but a comma must be followed by another item: "[1,]" fails
        // because expression() finds no operand.
        if (!isSym(close)) {
            for (;;) {
                n.kids.push_back(expression(0));
                if (!isSym(","))
                    break;
                advance();
            }
        }
        // The end has to be taken before expect(), which moves on to the next token.
        n.end = m_t.end;
        expect(close);
    }

    // Finds the common item type from the typed kids. Nulls and untyped items do not influence it,
    // and lists within lists are refused.
    void typeList(Node& n)
    {
        uint8_t item = TNone;
        bool allConst = true;
        for (const auto& e : n.kids) {
            if (e->type != TNull && e->type != TNone) {
                uint8_t t = e->type == TInt64 && item == TInt ? uint8_t(TInt64) : e->type;
                if (item == TInt64 && t == TInt) t = TInt64;
                if (item != TNone && t != item)
                    raise(msg("List items must be of one type"));
                if (isListType(t))
                    raise(msg("List items must be of one type"));
                item = t;
            }
            allConst = allConst && e->kind == Node::Const;
        }
        // A list of nothing but nulls gives no item type and counts as a list of strings.
        n.type = n.kids.empty() ? uint8_t(TNullList) : listOf(item == TNone ? uint8_t(TStr) : item);
        // A list of constants is evaluated once here and becomes a single constant, so the kids
        // are no longer needed. The empty list goes this way too. [1 + 1] does not, as its item is
        // a Binary node.
        if (allConst) {
            Context ctx;
            n.constant = evaluate(&n, ctx);
            n.kind = Node::Const;
            n.kids.clear();
        }
    }

    // Whether a name is a function shows only in the next token, so the name is kept aside first.
    // Blanks before the "(" make no difference.
    std::unique_ptr<Node> nameOrCall()
    {
        const Token t = m_t;
        advance();
        if (isSym("("))
            return call(t);
        auto n = std::make_unique<Node>();
        n->pos = t.pos;
        n->end = t.end;
        n->name = t.text;
        resolve(*n);
        return n;
    }

    // Only collects the arguments. The function itself is chosen in typeResolved(), when their
    // types are known.
    std::unique_ptr<Node> call(const Token& t)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Call;
        n->pos = t.pos;
        n->name = t.text;
        advance();
        items(*n, ")");
        // Without arguments this name becomes a node of its own kind, which typeTree() passes
        // over, so its type must be set here. With arguments it remains an ordinary call.
        if (t.text.compare(QLatin1String("view.filter"), Qt::CaseInsensitive) == 0 && n->kids.empty()) {
            n->kind = Node::ViewFilter;
            n->type = TBool;
        }
        return n;
    }

    // Types n as the built-in function or operator of its name (kind 3 call, 2
    // binary, 1 prefix); raises when there is none or it does not take the operands.
    void typeBuiltin(Node& n, int kind)
    {
        if (kind == 3) {
            n.fn = builtinIndex(n.name);
            if (n.fn < 0)
                raise(msg("Unknown function [%1]", n.name));
            // Raises when the arguments do not fit. readsOther is set only after that, so a failed
            // attempt from builtinFits() leaves no mark in Compiled.
            n.type = builtinType(n.fn, n.kids, n.name);
            m_c.readsOther = true;
        } else if (kind == 1) {
            if (n.name != "not" && n.name != "-" && n.name != "+")
                raise(msg("Operator [%1] cannot be applied to %2", n.name, typeName(n.kids[0]->type)));
            typeUnary(n);
        } else {
            if (!isBuiltinBinary(n.name))
                raise(msg("Operator [%1] cannot be applied to %2 and %3", n.name, typeName(n.kids[0]->type))
                          .arg(typeName(n.kids[1]->type)));
            typeBinary(n);
        }
    }

    // A registered object that fits only with a conversion gives way to a built-in
    // that takes the operands as they are (the best fit wins, registered first on a tie).
    // fnBefore, typeBefore: the node as the parse left it.
    bool builtinFits(Node& n, int kind, int fnBefore, uint8_t typeBefore)
    {
        // Values of types registered from outside (from 100 on) belong to the registered objects.
        for (const auto& k : n.kids)
            if (k->type >= ForeignTypes)
                return false;
        // The registered choice is set aside and the node put back as it was parsed, because
        // typeBuiltin() writes fn and type. On failure the choice is restored; on success ext
        // stays null and the node keeps its kind.
        void* const chosen = n.ext;
        const int chosenFn = n.fn;
        const uint8_t chosenType = n.type;
        n.ext = nullptr;
        n.fn = fnBefore;
        n.type = typeBefore;
        try {
            typeBuiltin(n, kind);
        } catch (const XPRException&) {
            n.ext = chosen;
            n.fn = chosenFn;
            n.type = chosenType;
            return false;
        }
        return true;
    }

    // Registered objects (or a built-in that fits better), then the built-ins,
    // then the client's function event; kind 3 call, 2 binary, 1 prefix.
    void typeResolved(Node& n, int kind)
    {
        // Saved before resolveCall(), which gets the node itself and may change it. For a
        // comparison fn already holds the mark from expression(), which a built-in must get back.
        const int fnBefore = n.fn;
        const uint8_t typeBefore = n.type;
        // 0 means that no registered object takes the operands. Level 2 is a match by conversion
        // and has to compete with the built-in; any other level is final.
        if (const int level = m_hooks ? m_hooks->resolveCall(n, kind) : 0) {
            if (level != 2 || !builtinFits(n, kind, fnBefore, typeBefore))
                n.kind = Node::ExtCall;
            return;
        }
        // The client is asked only for names that are not built-in functions, so it cannot replace
        // one of them.
        if (kind == 3 && builtinIndex(n.name) < 0) {
            if (m_hooks && m_hooks->queryFunction(n)) {
                n.kind = Node::ExtCall;
                return;
            }
            // The name is registered but not for these operands, so the message lists their types
            // instead of calling the function unknown.
            if (m_hooks && m_hooks->hasRegistered(n.name, 3)) {
                QStringList types;
                for (const auto& k : n.kids)
                    types << typeName(k->type);
                raise(msg("No function [%1] accepts (%2)", n.name, types.join(QStringLiteral(", "))));
            }
        }
        // No registered object takes them: record-bound operands (100-114) count
        // as their element types, so Sum(T.Amount[]) and T.Amount[c][1] * 2 work.
        for (const auto& k : n.kids)
            k->type = recordElementType(k->type);
        // The operand types were changed just above, so this must stay the last attempt: the
        // registered objects had to see the original ones.
        typeBuiltin(n, kind);
    }

    // Post-order, so operands are typed first and variables are met in text order.
    void typeTree(Node& n)
    {
        for (const auto& k : n.kids) {
            // Set before going down, so that a variable can follow up through its ancestors to the
            // root. The pointer does not own the parent.
            k->up = &n;
            typeTree(*k);
        }
        switch (n.kind) {
        // Var nodes arise only in resolve() with hooks in sink mode, so m_hooks is not null here.
        case Node::Var: m_hooks->variable(n); break;
        case Node::Unary: typeResolved(n, 1); break;
        case Node::Binary: typeResolved(n, 2); break;
        case Node::Call: typeResolved(n, 3); break;
        case Node::ListLit: typeList(n); break;
        default: break;
        }
    }

    // One field can mean two things. With a current record of that same table it is a single
    // value; otherwise it is the list of the field's values over the table, which postfix() may
    // narrow by a subscript.
    void fieldNode(Node& n, Table* t, int index)
    {
        const FieldProps& p = t->schema()->at(index)->props();
        n.kind = Node::Field;
        n.field = index;
        const uint8_t scalar = xprTypeOf(p.dataType);
        if (t == m_table && m_record) {
            n.type = scalar;
            // Plain stored numbers may be compared without building values.
            n.fn = p.fieldType < tbl::FieldExpression && (isIntegerType(p.dataType) || p.dataType == tbl::DataDouble
                                                           || p.dataType == tbl::DataFloat || p.dataType == tbl::DataInt64) ? 1 : 0;
            // Only fields of the expression's own table are recorded, also when they are met
            // inside a subscript over that table.
            if (t == m_c.table)
                m_c.readFields.insert(index);
            if (p.fieldType >= tbl::FieldExpression && p.fieldType <= tbl::FieldSummary)
                m_c.readsOther = true;
        } else {
            n.kind = Node::TableList;
            n.table = t;
            n.type = listOf(scalar);
            m_c.readsOther = true;
        }
        m_c.tables.insert(t);
    }

    // Tries the meanings of a name in a fixed order: system value, display text, field of the
    // current table, field behind the table's own name, field path, field of another table. The
    // first that fits wins, so moving a step changes what existing expressions mean.
    void resolve(Node& n)
    {
        if (m_hooks && m_hooks->sinkMode()) {
            n.kind = Node::Var; // handed to the sink when the tree is typed
            return;
        }
        if (!m_table)
            raise(msg("Unknown identifier [%1]", n.name));
        const QString& name = n.name;
        const QString lower = name.toLower();
        if (lower == "@tag" || lower == "@id" || lower == "@index") {
            n.kind = Node::Sys;
            n.type = TInt;
            // The evaluator gets the choice as a number in field: 0 for @tag, 1 for @id and 2 for
            // @index.
            n.field = lower == "@tag" ? 0 : lower == "@id" ? 1 : 2;
            if (!m_record)
                raise(msg("Field path [%1] needs a current record", name));
            return;
        }
        if (name.startsWith('&') || name.startsWith('#')) {
            const QString rest = name.mid(1);
            const int f = m_table->schema()->find(rest);
            // Not a field, so it has to be a path. It is looked up here just to reject unknown
            // names at once, and the node keeps -1 as its field.
            if (f < 0) {
                ITBLFieldPath* path = m_table->fieldPath(rest);
                if (!path)
                    raise(msg("Unknown identifier [%1]", name));
                path->Release();
            } else if (m_table == m_c.table) {
                m_c.readFields.insert(f);
            }
            n.kind = Node::Display;
            n.name = rest;
            n.field = f;
            n.type = TStr;
            m_c.readsOther = true;
            if (!m_record)
                raise(msg("Field path [%1] needs a current record", name));
            return;
        }
        // The full name is tried before it is split, so a field whose own name contains a dot is
        // found here.
        const int f = m_table->schema()->find(name);
        if (f >= 0) {
            fieldNode(n, m_table, f);
            return;
        }
        // The name is split in two ways. For "a.b.c" the current table's own name is compared with
        // "a", leaving "b.c" as the field, while another table is looked up as "a.b" with the
        // field "c".
        const int dot = name.lastIndexOf('.');
        if (dot > 0) {
            const QString head = name.left(name.indexOf('.'));
            const QString rest = name.mid(name.indexOf('.') + 1);
            if (head.compare(m_table->alias(), Qt::CaseInsensitive) == 0 || head.compare(m_table->name(), Qt::CaseInsensitive) == 0) {
                const int g = m_table->schema()->find(rest);
                if (g >= 0) {
                    fieldNode(n, m_table, g);
                    return;
                }
            }
            // A path that does not lead to a field falls through to the lookup of another table.
            if (ITBLFieldPath* path = m_table->fieldPath(name)) {
                auto* ts = dynamic_cast<TableSchema*>(path->finalTableSchema());
                const int final = path->finalFieldIndex();
                // Every table on the way counts for evaluator refresh.
                for (int i = 0; i < path->stepCount(); ++i) {
                    ITBLFieldSchema* step = path->step(i);
                    if (auto* fs = dynamic_cast<FieldSchema*>(step))
                        if (fs->table())
                            m_c.tables.insert(fs->table());
                    if (step)
                        step->Release();
                }
                if (ts) {
                    if (ts->tableImpl())
                        m_c.tables.insert(ts->tableImpl());
                    ts->Release();
                }
                path->Release();
                if (ts && final >= 0 && final < ts->count()) {
                    if (!m_record)
                        raise(msg("Field path [%1] needs a current record", name));
                    n.kind = Node::Path;
                    n.type = xprTypeOf(ts->at(final)->props().dataType);
                    m_c.readsOther = true;
                    return;
                }
            }
            if (Table* other = m_table->resolveTable(name.left(dot))) {
                const int g = other->schema()->find(name.mid(dot + 1));
                if (g >= 0) {
                    const bool saved = m_record;
                    Table* savedTable = m_table;
                    m_table = nullptr; // forces the list form
                    m_record = false;
                    fieldNode(n, other, g);
                    m_table = savedTable;
                    m_record = saved;
                    return;
                }
            }
        }
        raise(msg("Unknown identifier [%1]", name));
    }

    // "not" takes booleans and nulls and gives a boolean, even for a null constant. The signs keep
    // the type of their operand.
    void typeUnary(Node& n)
    {
        const uint8_t t = n.kids[0]->type;
        // With an untyped operand there is nothing to check, and the node's type is left as it is.
        if (t == TNone)
            return;
        if (n.name == "not") {
            if (t != TBool && t != TNull)
                raise(msg("Operator [%1] cannot be applied to %2", n.name, typeName(t)));
            n.type = TBool;
        } else {
            if (!isNumType(t) && t != TNull)
                raise(msg("Operator [%1] cannot be applied to %2", n.name, typeName(t)));
            n.type = t;
        }
    }

    void typeBinary(Node& n);

    Compiled& m_c;
    Lexer m_lex;
    Table* m_table;
    bool m_record;
    SinkHooks* m_hooks;
    Token m_t;
    int m_depth = 0;
    int m_subscripts = 0;
};

} // namespace

// Declared outside the unnamed namespace, so that the name refers to a function with external
// linkage and not to one private to this source.
uint8_t binaryResultType(const QString& op, uint8_t l, uint8_t r);

// An untyped operand makes the result untyped as well, which carries on up the tree without an
// error. Otherwise the type, or the refusal, comes from binaryResultType().
void Parser::typeBinary(Node& n)
{
    const uint8_t l = n.kids[0]->type;
    const uint8_t r = n.kids[1]->type;
    if (l == TNone || r == TNone) {
        n.type = TNone;
        return;
    }
    n.type = binaryResultType(n.name, l, r);
}

// Entry point: checks the length, prepares Compiled and lets a Parser fill it. The caller owns the
// result; if the parse raises, it is freed on the way out.
std::unique_ptr<Compiled> compile(Table* table, const QString& text, bool recordContext, SinkHooks* hooks)
{
    // Tested before the text is stored or read, so an overlong one costs no parsing.
    if (text.size() > MaxTextLength)
        raise(msg("Expression too long"));
    // Parser and Lexer keep references into this object, so it is created first and its text set
    // before the Parser. The text stays with the tree, whose pos and end refer to it.
    auto c = std::make_unique<Compiled>();
    c->text = text;
    c->table = table;
    // The expression's own table is listed even if no name in the text refers to it. Without a
    // table, names resolve only through hooks in sink mode.
    if (table)
        c->tables.insert(table);
    Parser p(*c, table, recordContext, hooks);
    c->root = p.parseAll();
    return c;
}

} // namespace expr
} // namespace tblengine
