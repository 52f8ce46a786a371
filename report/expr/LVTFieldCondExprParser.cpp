/*
 * Selects the records of a table's group that satisfy a condition, avoiding full evaluation where
 * a column range can decide. Compiling turns the condition into a range on one column or, when
 * that is impossible, into alternative branches that each have a range. Matching a group first
 * gathers candidates, through the column's sorted index if the group has one, then tests each
 * against the range and evaluates the condition where the range does not say everything. The
 * candidate under test is held by the parser and placed in the table just before an evaluation.
 * Compilation must come before matching, because ranges and branches belong to the compiled tree.
 */
#include "LVTFieldCondExprParser.h"

#include <QVector>
#include <cmath>

#include "CLVTDataReader.h"
#include "CLVTDataWithRecord.h"
#include "CLVTGroup.h"
#include "CLVTGroupIndexFile.h"
#include "CLVTTable.h"
#include "LVTDataTypes.h"
#include "LVTFieldVars.h"
#include "LVTFunc.h"
#include "LVTLogicalExprOptimal.h"
#include "LVTParserContext.h"
#include "TBXStrUtils.h"
#include "lvtengine/CLVTDataSource.h"
#include "lvtengine/CLVTRecord.h"

namespace {

// The numbers must agree with what operatorCode returns. buildRange also relies on Greater to
// LessEqual being consecutive.
enum { Not = 0, And = 1, Or = 2, Xor = 3, Equal = 4, Greater = 6, Less = 7, GreaterEqual = 8, LessEqual = 9 };

// Turns an operator round for a comparison whose column stands on the right: 5 < x is read as x >
// 5. Equality is the same both ways.
int mirrored(int code)
{
    switch (code) {
    case Greater: return Less;
    case Less: return Greater;
    case GreaterEqual: return LessEqual;
    case LessEqual: return GreaterEqual;
    default: return code;
    }
}

// Tests for one shared node at both ends, which is how buildRange stores an equality. A pair such
// as x >= 5 and x <= 5 has two nodes and does not count, though it admits the same values.
bool isEquality(const CLVTColumnRange& r)
{
    return r.lowNode && r.lowNode.get() == r.highNode.get() && r.lowInclusive && r.highInclusive;
}

// The sign of a column value against a bound, by the column's category;
// 0 for categories that do not order (every value is then in range).
int compareToBound(CLVTFieldSchema* field, CLVTRecord* record, const QVariant& bound)
{
    switch (baseCalcDataType(field->dataType())) {
    case ldtInteger:
    case ldtFloat: {
        // Numerically, so a bound that is no integer or lies outside 32 bits
        // still orders an integer column.
        const double v = field->asFloat(record);
        const double b = bound.toDouble();
        return v < b ? -1 : (v > b ? 1 : 0);
    }
    case ldtString: {
        const int c = compareText(field->asString(record), bound.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ldtBoolean:
        // False orders before true.
        return int(field->asBoolean(record)) - int(bound.toBool());
    default:
        return 0;
    }
}

// The sign is that of the column value against the bound, so an exclusive bound rejects 0 and an
// inclusive one accepts it.
bool passesLow(int sign, bool inclusive) { return inclusive ? sign >= 0 : sign > 0; }
bool passesHigh(int sign, bool inclusive) { return inclusive ? sign <= 0 : sign < 0; }

// The first sorted position for which below(record) is false.
template <class Below>
int partitionPoint(CLVTGroupIndexFile* index, Below below)
{
    // Needs below to hold for a leading run of positions and for none after it. With values 1, 3,
    // 3, 7 and below meaning "less than 3", hi goes 4, 2, 1, then lo becomes 1, the first 3. If
    // below holds everywhere, the result is the record count.
    int lo = 0;
    int hi = index->recordCount();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (below(index->recordAt(mid)))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

}

CLVTFieldCondExprParser::CLVTFieldCondExprParser(CLVTCustomExprParser* outer, CLVTTable* table)
    : CLVTExprParser(), m_table(table), m_outer(outer)
{
}

// The branches go first, then the range, then the candidate: the members' order.
CLVTFieldCondExprParser::~CLVTFieldCondExprParser() = default;

// An outer expression depends on the same data as its condition, so the mark is passed outwards.
void CLVTFieldCondExprParser::setUsesData()
{
    CLVTExprParser::setUsesData();
    if (m_outer)
        m_outer->setUsesData();
}

// Lets a condition name a field of its own table without the table: Amount in a table Sales
// becomes "Sales.Amount". The ordinary grammar is tried first, so a name it accepts keeps that
// meaning; a name neither knows yields null.
CLVTVar* CLVTFieldCondExprParser::createVarFromNode(IXPRVarNode* node)
{
    if (CLVTVar* var = CLVTExprParser::createVarFromNode(node))
        return var;
    const QString name = node->name();
    CLVTDataSource* source = m_table ? m_table->dataSourceObject() : nullptr;
    if (!source || !source->findField(name))
        return nullptr;
    return createVar(2, m_table->name() + QLatin1Char('.') + name);
}

// Replaces the inherited positioning instead of adding to it: only the candidate is placed, and
// without one the table stays as it is.
void CLVTFieldCondExprParser::prepare()
{
    if (m_candidate)
        m_table->setDataWithRecord(m_candidate.get());
}

void CLVTFieldCondExprParser::setCandidate(CLVTDataWithRecord* candidate)
{
    m_candidate.reset(candidate);
}

void CLVTFieldCondExprParser::compile()
{
    // The old range points at nodes and a variable of the tree about to be replaced, so it is
    // dropped before the base compiles.
    m_branches.clear();
    m_range.reset();
    CLVTExprParser::compile();
    if (!hasTree())
        return;
    // Only the first field of this table is put on the index list, and this happens before
    // buildRange asks for index levels. Later fields get a range only if they already have a
    // level.
    for (int i = 0; i < variableCount(); ++i) {
        auto* field = dynamic_cast<CLVTFieldVar*>(variableAt(i));
        if (field && field->table() == m_table) {
            if (!m_table->indexFields().contains(field->field()->name()))
                m_table->addIndexField(field->field()->name());
            break;
        }
    }
    if (!buildRange())
        buildBranches();
}

// Walks the comparisons joined by "and" and keeps a range for one column. False means the shape
// does not allow a single range, and compile then tries branches. True does not promise a range:
// if no compared column has an index level, m_range stays empty and the condition is simply
// evaluated.
bool CLVTFieldCondExprParser::buildRange()
{
    int rangeLevel = -1;
    // A side counts as the column only if it is a field of this table without a coordinate.
    // Anything else can only serve as the bound.
    auto columnOf = [this](IXPRNode* n) -> CLVTFieldVar* {
        if (!n || n->kind() != 1)
            return nullptr;
        auto* field = dynamic_cast<CLVTFieldVar*>(varOfNode(n));
        return field && field->table() == m_table && field->coordinate().isEmpty() ? field : nullptr;
    };
    QVector<LVTNodePtr> stack;
    stack.append(rootNode());
    // Cleared by any part of the condition the range does not stand for.
    m_rangeIsWhole = true;
    while (!stack.isEmpty()) {
        LVTNodePtr node = stack.takeLast();
        if (!node)
            continue;
        const int code = CLVTLogicalExprOptimal::operatorCode(node.get());
        LVTNodePtr left = LVTNodePtr::adopt(node->left());
        LVTNodePtr right = LVTNodePtr::adopt(node->right());
        if (code == Not) {
            // The operand of "not" is its right child. A negated operator gives up the range
            // altogether, while any other negated operand is merely left to the evaluation.
            const int inner = CLVTLogicalExprOptimal::operatorCode(right.get());
            if (inner >= 0 && inner <= 10) {
                m_range.reset();
                return false;
            }
            m_rangeIsWhole = false;
        } else if (code == And) {
            // The right side is pushed first so that the left is taken first. Text order matters,
            // because between equally good comparisons the earlier one keeps the range.
            stack.append(right);
            stack.append(left);
        } else if (code == Or || code == Xor) {
            m_range.reset();
            return false;
        } else if (code == Equal || (code >= Greater && code <= LessEqual)) {
            CLVTFieldVar* column = columnOf(left.get());
            LVTNodePtr bound = right;
            int op = code;
            if (!column) {
                column = columnOf(right.get());
                bound = left;
                op = mirrored(code);
            }
            // A comparison without a column of this table on either side ends the attempt, even if
            // a range was already found.
            if (!column) {
                m_range.reset();
                return false;
            }
            // With any other kind of bound, the condition is still evaluated after the range has
            // passed.
            if (bound->kind() != 2)
                m_rangeIsWhole = false;
            const bool lowSide = op == Greater || op == GreaterEqual;
            const bool inclusive = op == GreaterEqual || op == LessEqual || op == Equal;
            // A second comparison of the same variable may only fill the open side: x > 3 and then
            // x <= 9 gives above 3 up to 9. A further x > 5 does not tighten the range; it clears
            // the flag, so the evaluation rejects a 4.
            if (m_range && m_range->variable == column) {
                if (op != Equal && lowSide && !m_range->lowNode) {
                    m_range->lowNode = bound;
                    m_range->lowInclusive = inclusive;
                } else if (op != Equal && !lowSide && !m_range->highNode) {
                    m_range->highNode = bound;
                    m_range->highInclusive = inclusive;
                } else {
                    m_rangeIsWhole = false;
                }
                continue;
            }
            const int level = m_table->queryIndexLevel(column->field()->name());
            if (level < 0) {
                m_rangeIsWhole = false;
                continue;
            }
            // An equality displaces any other comparison whatever the levels; between two of the
            // same sort the lower level wins. With A > 3 at level 0 and B = 7 at level 2, B is
            // taken; C = 1 at level 1 then displaces B, but D > 2 at level 0 would not.
            const bool replace = !m_range || (op == Equal && level < rangeLevel)
                || (!isEquality(*m_range) && (op == Equal || level < rangeLevel));
            // Either the new comparison is skipped or the previous range is thrown away, so one of
            // them is no longer covered.
            if (!replace || m_range)
                m_rangeIsWhole = false;
            if (!replace)
                continue;
            m_range = std::make_unique<CLVTColumnRange>();
            m_range->variable = column;
            rangeLevel = level;
            // An equality fills both ends with the same node: x = 5 becomes 5 to 5, both
            // inclusive.
            if (op == Equal || lowSide) {
                m_range->lowNode = bound;
                m_range->lowInclusive = inclusive;
            }
            if (op == Equal || !lowSide) {
                m_range->highNode = bound;
                m_range->highInclusive = inclusive;
            }
        } else {
            m_rangeIsWhole = false;
        }
    }
    return true;
}

// Splits a condition that has no single range into alternatives, each compiled as a parser of its
// own. The condition x = 1 or x = 5, split at the "or", gives the ranges 1 to 1 and 5 to 5.
void CLVTFieldCondExprParser::buildBranches()
{
    CLVTLogicalExprOptimal splitter;
    const QStringList texts = splitter.normalise(this);
    if (texts.size() < 2)
        return;
    for (const QString& text : texts) {
        auto* branch = new CLVTFieldCondExprParser(m_outer, m_table);
        m_branches.emplace_back(branch);
        // The branch needs this parser's context before it compiles, since its names are resolved
        // then.
        branch->context()->assign(context());
        branch->setText(text);
        branch->compile();
        // One alternative without a range could admit any record, so the other ranges would
        // exclude nothing. All branches go, and matches evaluates the whole condition.
        if (!branch->range()) {
            m_branches.clear();
            return;
        }
    }
}

void CLVTFieldCondExprParser::takeCellContext(CLVTParserContext* outer)
{
    const auto cell = LVTComPtr<ILVTExtendCell2>::adopt(outer ? outer->extendCell() : nullptr);
    const auto grid = LVTComPtr<ILVTExtendMatrix2>::adopt(outer ? outer->extendMatrix() : nullptr);
    // The grid first: a new grid lets go of the cell.
    setExtendMatrix(grid.get());
    setExtendCell(cell.get());
    // Each branch has its own context, so the new grid and cell must be set there too, in the same
    // order.
    for (const auto& branch : m_branches) {
        branch->setExtendMatrix(grid.get());
        branch->setExtendCell(cell.get());
    }
}

// A bound is evaluated outside the engine's run, which asks no variable for its
// value: every variable under it is given its value first, as the run would.
void CLVTFieldCondExprParser::fillVariables(IXPRNode* node)
{
    if (!node)
        return;
    if (CLVTVar* var = varOfNode(node)) {
        auto* varNode = dynamic_cast<IXPRVarNode*>(node);
        LVTDataPtr holder = LVTDataPtr::adopt(varNode ? varNode->value() : nullptr);
        if (holder) {
            // The variable is given the current cell first, then writes its value into the holder
            // that the node reads from.
            var->setContext(context()->extendCellObject());
            var->evaluate(holder.get());
        }
        return;
    }
    LVTNodePtr left = LVTNodePtr::adopt(node->left());
    LVTNodePtr right = LVTNodePtr::adopt(node->right());
    fillVariables(left.get());
    fillVariables(right.get());
    if (node->argCount() > 0) {
        LVTComPtr<IXPRNodeList> args = LVTComPtr<IXPRNodeList>::adopt(node->args());
        for (int32_t i = 0; args && i < args->count(); ++i) {
            LVTNodePtr arg = LVTNodePtr::adopt(args->item(i));
            fillVariables(arg.get());
        }
    }
}

// Returns a null QVariant for a null bound, which callers treat as matching nothing. A lone
// variable is read straight from its data once filled; any other expression is evaluated as a
// node.
QVariant CLVTFieldCondExprParser::boundValue(const LVTNodePtr& node)
{
    fillVariables(node.get());
    if (varOfNode(node.get())) {
        LVTDataPtr holder = LVTDataPtr::adopt(node->data());
        return !holder || holder->isNull() ? QVariant() : holder->asVariant();
    }
    node->evaluate();
    return node->isNull() ? QVariant() : node->asVariant();
}

// Tells whether a bound may change from one candidate to the next. It errs towards true, which
// costs repeated reading but never keeps a stale value.
bool CLVTFieldCondExprParser::namesOwnTable(IXPRNode* node) const
{
    if (!node)
        return false;
    if (CLVTVar* var = varOfNode(node)) {
        // Only a field of another table is known not to follow the candidate.
        auto* field = dynamic_cast<CLVTFieldVar*>(var);
        return !field || field->table() == m_table;
    }
    LVTNodePtr left = LVTNodePtr::adopt(node->left());
    LVTNodePtr right = LVTNodePtr::adopt(node->right());
    if (namesOwnTable(left.get()) || namesOwnTable(right.get()))
        return true;
    if (node->argCount() > 0) {
        LVTComPtr<IXPRNodeList> args = LVTComPtr<IXPRNodeList>::adopt(node->args());
        for (int32_t i = 0; args && i < args->count(); ++i) {
            LVTNodePtr arg = LVTNodePtr::adopt(args->item(i));
            if (namesOwnTable(arg.get()))
                return true;
        }
    }
    return false;
}

// With true, calculates the bounds that cannot follow the candidate and keeps them for the whole
// matching; with false, makes inRange read every bound anew. The branches' ranges are included. A
// bound on another table's field is kept, one on this table's own field is not.
void CLVTFieldCondExprParser::fixBounds(bool fixed)
{
    std::vector<CLVTColumnRange*> ranges;
    if (m_range)
        ranges.push_back(m_range.get());
    for (const auto& branch : m_branches) {
        if (branch->m_range)
            ranges.push_back(branch->m_range.get());
    }
    for (CLVTColumnRange* r : ranges) {
        r->fixed = false;
        if (!fixed)
            continue;
        // The answer depends only on the tree, so it is worked out once per range and reused by
        // later matchings.
        if (r->constant < 0)
            r->constant = namesOwnTable(r->lowNode.get()) || namesOwnTable(r->highNode.get()) ? 0 : 1;
        if (r->constant == 0)
            continue;
        r->lowValue = r->lowNode ? boundValue(r->lowNode) : QVariant();
        r->highValue = r->highNode ? boundValue(r->highNode) : QVariant();
        r->fixed = true;
    }
}

bool CLVTFieldCondExprParser::inRange(CLVTDataWithRecord* candidate, const CLVTColumnRange* range)
{
    CLVTRecord* record = candidate->recordObject();
    CLVTFieldSchema* field = range->variable->field();
    // A null is no value below or above a bound: its comparison is null, never true.
    if ((range->lowNode || range->highNode) && field->isNull(record))
        return false;
    // An absent node leaves that side open, whereas a node with a null value fails the record.
    if (range->lowNode) {
        const QVariant low = range->fixed ? range->lowValue : boundValue(range->lowNode);
        if (low.isNull() || !passesLow(compareToBound(field, record, low), range->lowInclusive))
            return false;
    }
    if (range->highNode) {
        const QVariant high = range->fixed ? range->highValue : boundValue(range->highNode);
        if (high.isNull() || !passesHigh(compareToBound(field, record, high), range->highInclusive))
            return false;
    }
    return true;
}

// A failed evaluation, a null result and false all count as no match.
bool CLVTFieldCondExprParser::evaluateCondition()
{
    CLVTDataReader* reader = evaluateReader();
    return reader && reader->data() && !reader->isNull() && reader->asBoolean();
}

bool CLVTFieldCondExprParser::matches(CLVTDataWithRecord* candidate)
{
    if (!candidate || !candidate->recordObject())
        return false;
    // The candidate must be set before any evaluation, because prepare places it in the table.
    setCandidate(candidate);
    // A range that says all the condition says needs no evaluation beside it.
    if (m_branches.empty()) {
        if (m_range && !inRange(candidate, m_range.get()))
            return false;
        return rangeIsWhole() || evaluateCondition();
    }
    // One fitting alternative is enough. Where a branch's range is not the whole of it, this
    // parser's full condition is evaluated, not the branch's text.
    for (const auto& branch : m_branches) {
        if (inRange(candidate, branch->range()) && (branch->rangeIsWhole() || evaluateCondition()))
            return true;
    }
    return false;
}

// Narrows the group by binary search if the range's column has an index; otherwise it takes every
// record in the group's order. Branches are not used for narrowing. The index order must agree
// with compareToBound, or the search would cut off matching records.
void CLVTFieldCondExprParser::collectCandidates(CLVTGroup* group, std::vector<CLVTRecord*>& out)
{
    CLVTGroupIndexFile* index =
        m_range && group->indexFiles() ? group->indexFiles()->find(m_range->variable->field()) : nullptr;
    if (!index) {
        out.assign(group->records().begin(), group->records().end());
        return;
    }
    CLVTFieldSchema* field = m_range->variable->field();
    const QVariant low = m_range->lowNode ? boundValue(m_range->lowNode) : QVariant();
    const QVariant high = m_range->highNode ? boundValue(m_range->highNode) : QVariant();
    // A comparison with null is never true, so nothing is collected.
    if ((m_range->lowNode && low.isNull()) || (m_range->highNode && high.isNull()))
        return;
    const int count = index->recordCount();
    // Both searches give the half-open span from first to end. For sorted values 1, 3, 3, 7 and
    // the range 3 <= x < 7, first is 1 and end is 3, so positions 1 and 2 are taken.
    const int first = m_range->lowNode ? partitionPoint(index, [&](CLVTRecord* r) {
        return !passesLow(compareToBound(field, r, low), m_range->lowInclusive);
    })
                                       : 0;
    const int end = m_range->highNode ? partitionPoint(index, [&](CLVTRecord* r) {
        return passesHigh(compareToBound(field, r, high), m_range->highInclusive);
    })
                                      : count;
    if (!m_range->lowNode) {
        // Up to a high bound: from the highest matching value down.
        for (int i = end - 1; i >= 0; --i)
            out.push_back(index->recordAt(i));
        return;
    }
    // Contradictory bounds put first at or beyond end, and nothing is added.
    for (int i = first; i < end; ++i)
        out.push_back(index->recordAt(i));
}

// Reports each matching record of the group to the event. Without a parser there is no condition
// and every record is reported.
void CLVTFieldCondExprParser::matchRecords(CLVTFieldVar* fieldVar, CLVTGroup* group, CLVTFieldCondExprParser* parser,
                                           ILVTAfterMatchRecordEvent* event)
{
    if (!group)
        return;
    CLVTTable* table = fieldVar->table();
    // The condition moves the table's current record; the caller's comes back.
    const LVTCurrentRecordGuard restore(table);

    // A separate list of pointers, so the loop does not walk the group's own list while the event
    // runs. It does not own the records.
    std::vector<CLVTRecord*> candidates;
    if (parser)
        parser->collectCandidates(group, candidates);
    else
        candidates.assign(group->records().begin(), group->records().end());
    // The bounds do not change from one candidate to the next. A matching
    // started inside this one lets them go, and the rest reads them per candidate.
    struct Fixed {
        CLVTFieldCondExprParser* p;
        // Releases the kept bounds on every way out, including an exception from the evaluation or
        // the event. The guard exists before the bounds are calculated, so a failure there is
        // covered as well.
        ~Fixed()
        {
            if (p)
                p->fixBounds(false);
        }
    } fixed{parser};
    if (parser)
        parser->fixBounds(true);
    for (CLVTRecord* record : candidates) {
        const LVTComPtr<CLVTDataWithRecord> candidate(new CLVTDataWithRecord(table, record, fieldVar->fieldName()));
        if (parser && !parser->matches(candidate.get()))
            continue;
        if (event)
            event->onMatchRecord(candidate.get());
    }
    // Otherwise the next evaluation would put the last record of this group back into the table.
    if (parser)
        parser->setCandidate(nullptr);
}
