// The parser's services for the texts of a design grid: names that follow
// their cells, the rows an expression names and the filters of cell lists.
#include "LVTExprParser.h"

#include <QSet>
#include <functional>

#include "LVTCellAddress.h"
#include "LVTCellBindings.h"
#include "LVTException.h"
#include "LVTParserContext.h"
#include "LVTVar.h"

namespace {

// The four %d take row from, row to, column from and column to in that order, and %s takes the row
// list. The two halves are joined by "or", so a listed row passes even outside the block.
const QString filterTemplate = QStringLiteral(
    "((@Row >= %d) and (@Row <= %d) and (@Col >= %d) and (@Col <= %d))  or (@Row in [%s]) ");

// Every variable node of the tree, operands and call arguments alike.
void walkVariables(IXPRNode* node, const std::function<void(CLVTVar*)>& visit)
{
    if (!node)
        return;
    if (CLVTVar* var = CLVTCustomExprParser::varOfNode(node))
        visit(var);
    // The node hands out its children with a reference that adopt takes over, so each is released
    // when this call ends.
    LVTNodePtr left = LVTNodePtr::adopt(node->left());
    LVTNodePtr right = LVTNodePtr::adopt(node->right());
    walkVariables(left.get(), visit);
    walkVariables(right.get(), visit);
    if (node->argCount() > 0) {
        LVTComPtr<IXPRNodeList> args = LVTComPtr<IXPRNodeList>::adopt(node->args());
        for (int32_t i = 0; args && i < args->count(); ++i) {
            LVTNodePtr arg = LVTNodePtr::adopt(args->item(i));
            walkVariables(arg.get(), visit);
        }
    }
}

// Fills the %d marks from left to right: each replacement removes its mark, so the next search
// finds the following one. The text must hold at least as many marks as there are numbers.
QString replaceNumbers(QString text, std::initializer_list<int32_t> numbers)
{
    for (int32_t n : numbers) {
        const int at = text.indexOf(QLatin1String("%d"));
        text.replace(at, 2, QString::number(n));
    }
    return text;
}

}

// Rebuilds the list from scratch. Without a design grid it stays empty, and currentToken then
// falls back to the variable's own text.
void CLVTCustomExprParser::trackCellTargets()
{
    m_cellTargets.clear();
    if (IUnknown* grid = m_context->designMatrixObject())
        CLVTCellBindings::instance().trackCellTargets(grid, m_variables, m_cellTargets);
}

QString CLVTCustomExprParser::currentToken(CLVTVar* var) const
{
    if (m_cellTargets.empty() || !m_liveCells || m_liveCells->isEmpty())
        return var->expressionText();
    return CLVTCellBindings::instance().currentToken(var, m_cellTargets, *m_liveCells);
}

QList<int32_t> CLVTCustomExprParser::referencedRows() const
{
    QList<int32_t> rows;
    LVTNodePtr root = rootNode();
    // The walk visits a node before its left side, right side and arguments, and the contains test
    // keeps a row at its first place when it is named again.
    walkVariables(root.get(), [&rows](CLVTVar* var) {
        QString name;
        if (!CLVTCellBindings::instance().referencedCell(var, name))
            return;
        int32_t row = 0;
        int32_t col = 0;
        if (!parseCellAddress(name, row, col))
            LVTException::raise(QStringLiteral("非法单元格表达式"));
        if (!rows.contains(row))
            rows.append(row);
    });
    return rows;
}

void CLVTCustomExprParser::addCellListFilters(const QList<int32_t>& rows, int32_t, int32_t rowFrom, int32_t rowTo,
                                              int32_t colFrom, int32_t colTo)
{
    // The leading -1 keeps the list from being empty when no rows are given. Rows 5 and 7 with the
    // block 1 to 3, 2 to 4 give "@Row in [-1,5,7]" beside "@Row >= 1", "@Row <= 3", "@Col >= 2"
    // and "@Col <= 4".
    QString rowText = QStringLiteral("-1");
    for (int32_t row : rows)
        rowText += QLatin1Char(',') + QString::number(row);
    const bool unbounded = rowFrom == 0 && rowTo == 0 && colFrom == 0 && colTo == 0;
    const QString filter = replaceNumbers(filterTemplate, {rowFrom, rowTo, colFrom, colTo}).replace(
        QLatin1String("%s"), rowText);
    LVTNodePtr root = rootNode();
    walkVariables(root.get(), [&](CLVTVar* var) {
        CLVTCellBindings::instance().filterCellList(var, filter, unbounded);
    });
}
