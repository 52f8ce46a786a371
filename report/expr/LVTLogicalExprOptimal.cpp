/*
 * Turns a boolean expression tree into a chain of "or" branches and returns the text of each.
 * normalise copies the parser's nodes into Terms, then runs removeXor, pushNot and distribute, the
 * last until nothing changes, and emitBranches collects the texts. The order matters: replacing an
 * xor creates new "not" terms for pushNot to move, and distribute looks only at "and" and "or", so
 * no "not" may still stand above them.
 */
#include "LVTLogicalExprOptimal.h"

#include <QHash>

#include "LVTExprParser.h"

namespace {

// The codes 0 to 9 are indexes into words and negations, so the order of all three must agree. In
// lies past the end of both tables and is handled apart.
enum Code { Not = 0, And = 1, Or = 2, Xor = 3, In = 10, Operand = -1 };

const char* const words[] = {"not", "and", "or", "xor", "=", "<>", ">", "<", ">=", "<="};
// Entry i is the code of the opposite comparison: ">" at 6 maps to 9, "<=". -1 marks the codes
// without one.
const int negations[] = {-1, -1, -1, -1, 5, 4, 9, 8, 7, 6};

const QHash<QString, int>& wordCodes()
{
    static const QHash<QString, int> codes = [] {
        QHash<QString, int> h;
        for (int i = 0; i < 10; ++i)
            h.insert(QLatin1String(words[i]), i);
        h.insert(QStringLiteral("in"), In);
        return h;
    }();
    return codes;
}

QString wordOf(int code)
{
    return code == In ? QStringLiteral("in") : QLatin1String(words[code]);
}

bool isComparison(int code)
{
    return code >= 4 && code <= In;
}

}

// A node of the rewritten filter. For a binary operator, first is the source's
// right operand and second its left one; "not" has only first.
struct CLVTLogicalExprOptimal::Term
{
    int code = Operand;
    LVTNodePtr node;
    std::unique_ptr<Term> first;
    std::unique_ptr<Term> second;

    // Copies the subtree, but the copied leaves refer to the same source nodes.
    std::unique_ptr<Term> copy() const
    {
        auto t = std::make_unique<Term>();
        t->code = code;
        t->node = node;
        if (first)
            t->first = first->copy();
        if (second)
            t->second = second->copy();
        return t;
    }
};

using Term = CLVTLogicalExprOptimal::Term;
using TermPtr = std::unique_ptr<Term>;

namespace {

TermPtr makeOp(int code, TermPtr first, TermPtr second = nullptr)
{
    auto t = std::make_unique<Term>();
    t->code = code;
    t->first = std::move(first);
    t->second = std::move(second);
    return t;
}

TermPtr build(IXPRNode* node)
{
    if (!node)
        return nullptr;
    auto t = std::make_unique<Term>();
    t->code = CLVTLogicalExprOptimal::operatorCode(node);
    // Whatever is not a known boolean operator is kept whole, without a look at its children, and
    // later printed by its own text.
    if (t->code == Operand) {
        t->node = LVTNodePtr(node);
        return t;
    }
    LVTNodePtr left = LVTNodePtr::adopt(node->left());
    LVTNodePtr right = LVTNodePtr::adopt(node->right());
    // The source node of a "not" has its operand on the right.
    if (t->code == Not) {
        t->first = build(right.get());
        return t;
    }
    t->first = build(right.get());
    t->second = build(left.get());
    return t;
}

// xor(A, B) = or(and(not A, B), and(A, not B)).
void removeXor(TermPtr& t)
{
    if (!t)
        return;
    // Children go first, so a nested xor is already replaced when the operands are copied below.
    removeXor(t->first);
    removeXor(t->second);
    if (t->code != Xor)
        return;
    TermPtr a = std::move(t->first);
    TermPtr b = std::move(t->second);
    // Each operand occurs twice in the result, and a Term owns its children, so the second place
    // needs a copy.
    TermPtr a2 = a->copy();
    TermPtr b2 = b->copy();
    t = makeOp(Or, makeOp(And, makeOp(Not, std::move(a)), std::move(b)),
               makeOp(And, std::move(a2), makeOp(Not, std::move(b2))));
}

// Moves each "not" inwards until it is absorbed by a comparison or meets an operand or "in": not
// (a > 1 and b = 2) becomes a <= 1 or b <> 2. The loop stays at the same place because taking off
// a double "not" can bring up another one.
void pushNot(TermPtr& t)
{
    if (!t)
        return;
    while (t->code == Not && t->first) {
        Term* inner = t->first.get();
        if (inner->code == Not) {
            TermPtr rest = std::move(inner->first);
            t = std::move(rest);
        } else if (inner->code == And || inner->code == Or) {
            TermPtr a = std::move(inner->first);
            TermPtr b = std::move(inner->second);
            t = makeOp(inner->code == And ? Or : And, makeOp(Not, std::move(a)), makeOp(Not, std::move(b)));
        } else if (isComparison(inner->code) && inner->code != In) {
            inner->code = negations[inner->code];
            TermPtr rest = std::move(t->first);
            t = std::move(rest);
        } else {
            // An operand, or "in", which has no negation: the "not" stays.
            break;
        }
        if (!t)
            return;
    }
    if (t->code == Not)
        return;
    pushNot(t->first);
    pushNot(t->second);
}

// Makes one pass from the top down, turning (a or b) and c into (a and c) or (b and c). An "or"
// raised in a child can end up under an "and" that was already passed, so the result tells the
// caller to run again.
bool distribute(TermPtr& t)
{
    if (!t)
        return false;
    bool changed = false;
    if (t->code == And && t->first && t->second) {
        // Bringing the "or" to first lets one rewrite serve both sides. If both sides are "or",
        // the second is carried along whole as z and split further down.
        if (t->first->code != Or && t->second->code == Or) {
            std::swap(t->first, t->second);
            changed = true;
        }
        if (t->first->code == Or) {
            TermPtr x = std::move(t->first->first);
            TermPtr y = std::move(t->first->second);
            TermPtr z = std::move(t->second);
            TermPtr z2 = z->copy();
            t = makeOp(Or, makeOp(And, std::move(x), std::move(z)), makeOp(And, std::move(y), std::move(z2)));
            changed = true;
        }
    }
    changed = distribute(t->first) || changed;
    changed = distribute(t->second) || changed;
    return changed;
}

QString textOf(const Term* t)
{
    if (!t)
        return QString();
    if (t->code == Operand)
        return t->node ? t->node->text() : QString();
    if (t->code == Not)
        return QStringLiteral("(not ") + textOf(t->first.get()) + QLatin1Char(')');
    // second is printed first because it holds the left operand. Each operator gets its own
    // brackets, so the text doesn't depend on precedence.
    return QLatin1Char('(') + textOf(t->second.get()) + QLatin1Char(' ') + wordOf(t->code) + QLatin1Char(' ')
        + textOf(t->first.get()) + QLatin1Char(')');
}

void emitBranches(const Term* t, QStringList& out)
{
    if (!t)
        return;
    // After distribute no "or" is left as a child of an "and", so splitting the "or" nodes at the
    // top finds each branch.
    if (t->code == Or) {
        emitBranches(t->second.get(), out);
        emitBranches(t->first.get(), out);
        return;
    }
    out.append(textOf(t));
}

}

CLVTLogicalExprOptimal::CLVTLogicalExprOptimal() = default;

CLVTLogicalExprOptimal::~CLVTLogicalExprOptimal() = default;

int CLVTLogicalExprOptimal::operatorCode(IXPRNode* node)
{
    if (!node || node->kind() != 4 || node->valueType() != 13)
        return Operand;
    // Names are matched without regard to case.
    return wordCodes().value(node->name().toLower(), Operand);
}

QStringList CLVTLogicalExprOptimal::normalise(CLVTCustomExprParser* parser)
{
    LVTNodePtr root = parser->rootNode();
    m_root = build(root.get());
    removeXor(m_root);
    pushNot(m_root);
    // The number of branches multiplies: (a or b) and (c or d) ends as four.
    while (distribute(m_root)) {
    }
    QStringList out;
    emitBranches(m_root.get(), out);
    // Texts are compared, not meaning: "(a and b)" and "(b and a)" both stay.
    out.removeDuplicates();
    m_root.reset();
    return out;
}
