// The parser's services for the texts of a design grid: names that follow
// their cells, the rows an expression names and the filters of cell lists.
#include "LVTExprParser.h"

#include <QSet>
#include <functional>

#include "LVTCellAddress.h"
#include "LVTCellVars.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTException.h"
#include "LVTParserContext.h"

namespace {

const QString filterTemplate = QStringLiteral(
    "((@Row >= %d) and (@Row <= %d) and (@Col >= %d) and (@Col <= %d))  or (@Row in [%s]) ");

CLVTDesignMatrix* designGridOf(const CLVTParserContext* context)
{
    return dynamic_cast<CLVTDesignMatrix*>(context->designMatrixObject());
}

// Every variable node of the tree, operands and call arguments alike.
void walkVariables(IXPRNode* node, const std::function<void(CLVTVar*)>& visit)
{
    if (!node)
        return;
    if (CLVTVar* var = CLVTCustomExprParser::varOfNode(node))
        visit(var);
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

QString replaceNumbers(QString text, std::initializer_list<int32_t> numbers)
{
    for (int32_t n : numbers) {
        const int at = text.indexOf(QLatin1String("%d"));
        text.replace(at, 2, QString::number(n));
    }
    return text;
}

}

void CLVTCustomExprParser::trackCellTargets()
{
    m_cellTargets.clear();
    CLVTDesignMatrix* grid = designGridOf(m_context);
    if (!grid)
        return;
    auto track = [this, grid](const CLVTCellVar* cell) {
        if (!cell || !isCellAddress(cell->cellName()))
            return;
        if (CLVTDesignCell* target = grid->designCellByAddress(cell->cellName()))
            m_cellTargets.emplace_back(cell, target);
    };
    for (CLVTVar* var : m_variables) {
        if (auto* cell = dynamic_cast<CLVTCellVar*>(var)) {
            track(cell);
        } else if (auto* list = dynamic_cast<CLVTCellListVar*>(var)) {
            track(list->cell());
        } else if (auto* range = dynamic_cast<CLVTCellRangeVar*>(var)) {
            track(range->first());
            track(range->second());
        }
    }
}

QSet<CLVTDesignCell*> CLVTCustomExprParser::liveCells(CLVTDesignMatrix* grid)
{
    QSet<CLVTDesignCell*> cells;
    if (!grid)
        return cells;
    for (int32_t r = 0; r < grid->getRowCount(); ++r) {
        for (int32_t c = 0; c < grid->getColCount(); ++c)
            cells.insert(grid->designCell(c, r));
    }
    return cells;
}

QString CLVTCustomExprParser::currentToken(CLVTVar* var) const
{
    const QString token = var->expressionText();
    if (m_cellTargets.empty() || !m_liveCells || m_liveCells->isEmpty())
        return token;
    // A cell that left the grid keeps the name it had; its memory is not read.
    const QSet<CLVTDesignCell*>& cells = *m_liveCells;
    auto nameOf = [&](const CLVTCellVar* cell) {
        for (const auto& [known, target] : m_cellTargets) {
            if (known == cell && cells.contains(target))
                return target->getCellName();
        }
        return cell->cellName();
    };
    if (auto* cell = dynamic_cast<CLVTCellVar*>(var))
        return nameOf(cell) + token.mid(cell->cellName().size());
    if (auto* list = dynamic_cast<CLVTCellListVar*>(var))
        return nameOf(list->cell()) + token.mid(list->cell()->cellName().size());
    if (auto* range = dynamic_cast<CLVTCellRangeVar*>(var))
        return token.isEmpty() ? token : nameOf(range->first()) + QLatin1Char(':') + nameOf(range->second());
    return token;
}

QList<int32_t> CLVTCustomExprParser::referencedRows() const
{
    QList<int32_t> rows;
    LVTNodePtr root = rootNode();
    walkVariables(root.get(), [&rows](CLVTVar* var) {
        CLVTCellVar* cell = dynamic_cast<CLVTCellVar*>(var);
        if (auto* list = dynamic_cast<CLVTCellListVar*>(var))
            cell = list->cell();
        if (!cell)
            return;
        int32_t row = 0;
        int32_t col = 0;
        if (!parseCellAddress(cell->cellName(), row, col))
            LVTException::raise(QStringLiteral("非法单元格表达式"));
        if (!rows.contains(row))
            rows.append(row);
    });
    return rows;
}

void CLVTCustomExprParser::addCellListFilters(const QList<int32_t>& rows, int32_t, int32_t rowFrom, int32_t rowTo,
                                              int32_t colFrom, int32_t colTo)
{
    QString rowText = QStringLiteral("-1");
    for (int32_t row : rows)
        rowText += QLatin1Char(',') + QString::number(row);
    const bool unbounded = rowFrom == 0 && rowTo == 0 && colFrom == 0 && colTo == 0;
    const QString filter = replaceNumbers(filterTemplate, {rowFrom, rowTo, colFrom, colTo}).replace(
        QLatin1String("%s"), rowText);
    LVTNodePtr root = rootNode();
    walkVariables(root.get(), [&](CLVTVar* var) {
        auto* list = dynamic_cast<CLVTCellListVar*>(var);
        if (!list)
            return;
        // Always from the list's own condition: a filter of an earlier call
        // must not stay in the condition.
        const QString own = list->ownCondition();
        if (unbounded)
            list->setCondition(own);
        else if (own.isEmpty())
            list->setCondition(filter);
        else
            list->setCondition(QLatin1Char('(') + own + QStringLiteral(") and(") + filter + QLatin1Char(')'));
    });
}
