#ifndef LVT_LVTFIELDCONDEXPRPARSER_H
#define LVT_LVTFIELDCONDEXPRPARSER_H

#include <QVariant>
#include <memory>
#include <vector>

#include "lvtengine/LVTComPtr.h"
#include "LVTExprParser.h"

class CLVTDataWithRecord;
class CLVTFieldVar;
class CLVTGroup;
class CLVTParserContext;
class CLVTRecord;
class CLVTTable;
class ILVTAfterMatchRecordEvent;

// The bounds on one indexed column that a condition implies.
struct CLVTColumnRange
{
    CLVTFieldVar* variable = nullptr;
    LVTNodePtr lowNode;
    LVTNodePtr highNode;
    bool lowInclusive = false;
    bool highInclusive = false;
    // Bounds that name nothing of the matched table are read once while a group
    // is matched: 1 when they are such, 0 when not, -1 before it is known.
    int constant = -1;
    bool fixed = false;
    QVariant lowValue;
    QVariant highValue;
};

// A condition on the records of one table, evaluated with each candidate as
// the table's current record. Bare column names are that table's columns. A
// range on an indexed column (or one per "or" branch) limits the candidates.
class LVT_EXPORT CLVTFieldCondExprParser : public CLVTExprParser
{
public:
    CLVTFieldCondExprParser(CLVTCustomExprParser* outer, CLVTTable* table);
    ~CLVTFieldCondExprParser() override;

    void compile() override;
    void setUsesData() override;

    CLVTTable* table() const { return m_table; }
    const CLVTColumnRange* range() const { return m_range.get(); }
    // The range says all the condition says: constant bounds on one column.
    bool rangeIsWhole() const { return m_range && m_rangeIsWhole; }
    int branchCount() const { return int(m_branches.size()); }
    CLVTFieldCondExprParser* branch(int index) const { return m_branches.at(size_t(index)).get(); }

    // Whether the candidate passes the condition.
    bool matches(CLVTDataWithRecord* candidate);

    // The cell being calculated and its grid, from the parser of the enclosing
    // expression: the cells and parameters a condition names speak of that cell.
    void takeCellContext(CLVTParserContext* outer);

    // Hands every record of group that parser lets through (all of them
    // without a parser) to event, through the index when the range allows.
    // The table's current record is restored afterwards.
    static void matchRecords(CLVTFieldVar* fieldVar, CLVTGroup* group, CLVTFieldCondExprParser* parser,
                             ILVTAfterMatchRecordEvent* event);

protected:
    void prepare() override;
    CLVTVar* createVarFromNode(IXPRVarNode* node) override;

private:
    void setCandidate(CLVTDataWithRecord* candidate);
    bool buildRange();
    void buildBranches();
    bool inRange(CLVTDataWithRecord* candidate, const CLVTColumnRange* range);
    bool namesOwnTable(IXPRNode* node) const;
    // Reads the constant bounds of the ranges for one matching, or lets them go.
    void fixBounds(bool fixed);
    bool evaluateCondition();
    QVariant boundValue(const LVTNodePtr& node);
    void fillVariables(IXPRNode* node);
    void collectCandidates(CLVTGroup* group, std::vector<CLVTRecord*>& out);

    CLVTTable* m_table;
    LVTComPtr<CLVTDataWithRecord> m_candidate;
    std::unique_ptr<CLVTColumnRange> m_range;
    bool m_rangeIsWhole = false;
    std::vector<LVTComPtr<CLVTFieldCondExprParser>> m_branches;
    CLVTCustomExprParser* m_outer;
};

#endif
