#ifndef LVT_LVTLOGICALEXPROPTIMAL_H
#define LVT_LVTLOGICALEXPROPTIMAL_H

#include <QStringList>
#include <memory>

#include "lvtengine/LVTComPtr.h"

class CLVTCustomExprParser;

// Rewrites a parsed boolean filter into its "or" branches, each made of
// "and", "not" and comparisons only.
class CLVTLogicalExprOptimal
{
public:
    CLVTLogicalExprOptimal();
    ~CLVTLogicalExprOptimal();

    // One text per branch, duplicates removed, in emission order.
    QStringList normalise(CLVTCustomExprParser* parser);

    // The word table's code of a boolean operator node: 0 not, 1 and, 2 or,
    // 3 xor, 4 "=", 5 "<>", 6 ">", 7 "<", 8 ">=", 9 "<=", 10 "in"; -1 for any
    // other node, unknown boolean operators such as like included.
    static int operatorCode(IXPRNode* node);

    struct Term;

private:
    Q_DISABLE_COPY(CLVTLogicalExprOptimal)
    std::unique_ptr<Term> m_root;
};

#endif
