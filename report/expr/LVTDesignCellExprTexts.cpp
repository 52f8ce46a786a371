#include "LVTDesignCellExprTexts.h"

#include "LVTCellExprFormat.h"
#include "LVTCellExprOption.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTExprParser.h"

void refreshDesignCellExprTexts(CLVTDesignMatrix* grid)
{
    for (int32_t r = 0; r < grid->getRowCount(); ++r) {
        for (int32_t c = 0; c < grid->getColCount(); ++c) {
            CLVTDesignCell* cell = grid->designCell(c, r);
            if (!cell)
                continue;
            cell->setValueExpr(cell->valueExprParser()->text());
            cell->setDisplayExpr(cell->displayExprParser()->text());
            for (int i = 0; i < CLVTCellExprFormat::PropertyCount; ++i)
                cell->exprFormat()->setExpr(i, cell->exprFormat()->exprParser(i)->text());
            for (int i = 0; i < CLVTCellExprOption::OptionCount; ++i)
                cell->exprOption()->setExpr(i, cell->exprOption()->exprParser(i)->text());
            if (!cell->getLeftMasterName().isEmpty() && cell->leftMasterCell())
                cell->setLeftMasterName(cell->leftMasterCell()->getCellName());
            if (!cell->getTopMasterName().isEmpty() && cell->topMasterCell())
                cell->setTopMasterName(cell->topMasterCell()->getCellName());
        }
    }
}
