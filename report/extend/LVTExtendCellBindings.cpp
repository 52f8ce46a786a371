/*
 * Links the expression parser to the report's cells. It creates the variable objects for parsed
 * tokens, turns plain interface pointers into concrete cells, grids and parameters, and fills the
 * lists of functions and macros that expressions can use. To keep expression texts right when
 * template cells move, trackCellTargets first records which template cell a variable names, and
 * currentToken later writes the token with that cell's present name, checked against the set from
 * liveCells. Cell list variables can also be given a temporary filter on top of their own
 * condition.
 */
#include "LVTExtendCellBindings.h"

#include "LVTCellAddress.h"
#include "LVTCellFuncs.h"
#include "LVTCellVars.h"
#include "LVTDataPositioning.h"
#include "LVTDesignCell.h"
#include "LVTDesignCellExprTexts.h"
#include "LVTDesignMatrix.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTParamVars.h"
#include "LVTParameters.h"
#include "LVTSysMacros.h"
#include "LVTSysVarMacros.h"

namespace {

// A null pointer and a grid of another kind both give null, which callers must expect.
CLVTDesignMatrix* designGridOf(IUnknown* grid)
{
    return grid ? dynamic_cast<CLVTDesignMatrix*>(grid) : nullptr;
}

void addFunction(QList<LVTComPtr<IXPRCustomFunction>>& out, IXPRFunction* f)
{
    out.append(LVTComPtr<IXPRCustomFunction>(f));
}

// Wraps a macro type in an object the vector owns, so adding a macro takes one more line in
// addSystemMacros.
template <class Macro>
void addMacro(std::vector<std::unique_ptr<ILVTSysMacrosClass>>& out)
{
    out.emplace_back(new CLVTSysMacroClass<Macro>);
}

}

void CLVTExtendCellBindings::installBindings()
{
    // Made on the first call and kept until the program ends, so the installed pointer stays
    // valid; later calls install the same object again.
    static CLVTExtendCellBindings bindings;
    install(&bindings);
}

// Kinds 5 and 7 drop the token's first character, while 1 and 6 keep the token whole. An unknown
// kind gives null.
CLVTVar* CLVTExtendCellBindings::createVar(CLVTCustomExprParser* parser, int kind, const QString& token)
{
    switch (kind) {
    case 1:
        return new CLVTCellVar(parser, token);
    case 5:
        return new CLVTAddressVar(parser, token.mid(1));
    case 6:
        return new CLVTUserParamVar(parser, token);
    case 7:
        return new CLVTCellParamVar(parser, token.mid(1));
    case 8: {
        // "A1: B3" gives "A1" and "B3". value() returns an empty string for a part that is not
        // there, so a token without a colon gets an empty second end.
        const QStringList parts = token.split(QLatin1Char(':'));
        return new CLVTCellRangeVar(parser, parts.value(0).trimmed(), parts.value(1).trimmed());
    }
    default:
        return nullptr;
    }
}

void CLVTExtendCellBindings::setMoves(CLVTVar* cell, const QString& moves)
{
    // The cast is unchecked: the variable must be a CLVTCellVar, as made for kind 1. The same
    // holds for the cell given to createCellList.
    static_cast<CLVTCellVar*>(cell)->setMoves(moves);
}

CLVTVar* CLVTExtendCellBindings::createCellList(CLVTCustomExprParser* parser, CLVTVar* cell, const QString& condition)
{
    return new CLVTCellListVar(parser, static_cast<CLVTCellVar*>(cell), condition);
}

bool CLVTExtendCellBindings::setCellListIndex(CLVTVar* var, const QString& index)
{
    auto* cells = dynamic_cast<CLVTCellListVar*>(var);
    if (!cells)
        return false;
    cells->setIndex(index);
    return true;
}

// Must run while the names in the variables still match the grid, since targets are found by
// address. Names that are no address or have no cell are passed over. Entries are added to out,
// which is not cleared, and a range adds one for either end.
void CLVTExtendCellBindings::trackCellTargets(IUnknown* designGrid, const std::vector<CLVTVar*>& vars,
                                              CellTargets& out)
{
    CLVTDesignMatrix* grid = designGridOf(designGrid);
    if (!grid)
        return;
    auto track = [&out, grid](const CLVTCellVar* cell) {
        if (!cell || !isCellAddress(cell->cellName()))
            return;
        if (CLVTDesignCell* target = grid->designCellByAddress(cell->cellName()))
            out.emplace_back(cell, target);
    };
    for (CLVTVar* var : vars) {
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

QSet<CLVTDesignCell*> CLVTExtendCellBindings::liveCells(IUnknown* designGrid)
{
    return liveDesignCells(designGridOf(designGrid));
}

QString CLVTExtendCellBindings::currentToken(CLVTVar* var, const CellTargets& targets,
                                            const QSet<CLVTDesignCell*>& live)
{
    const QString token = var->expressionText();
    // A cell that left the grid keeps the name it had; its memory is not read.
    auto nameOf = [&](const CLVTCellVar* cell) {
        // Matched by the variable's own pointer, not by name, so two variables naming the same
        // cell have separate entries. The live test comes before the target is used.
        for (const auto& [known, target] : targets) {
            if (known == cell && live.contains(target))
                return target->getCellName();
        }
        return cell->cellName();
    };
    // Swaps only the leading cell name and keeps the rest of the token. If B2's template cell is
    // now C2, a token starting with B2 starts with C2. This relies on the token beginning with the
    // cell's name.
    if (auto* cell = dynamic_cast<CLVTCellVar*>(var))
        return nameOf(cell) + token.mid(cell->cellName().size());
    if (auto* list = dynamic_cast<CLVTCellListVar*>(var))
        return nameOf(list->cell()) + token.mid(list->cell()->cellName().size());
    // Both ends are renamed separately: A1:B3 becomes A1:B4 if only the second cell moved down.
    if (auto* range = dynamic_cast<CLVTCellRangeVar*>(var))
        return token.isEmpty() ? token : nameOf(range->first()) + QLatin1Char(':') + nameOf(range->second());
    return token;
}

// A cell list answers with the cell it is built on. When the result is false, name is left as it
// was.
bool CLVTExtendCellBindings::referencedCell(CLVTVar* var, QString& name)
{
    CLVTCellVar* cell = dynamic_cast<CLVTCellVar*>(var);
    if (auto* list = dynamic_cast<CLVTCellListVar*>(var))
        cell = list->cell();
    if (!cell)
        return false;
    name = cell->cellName();
    return true;
}

bool CLVTExtendCellBindings::filterCellList(CLVTVar* var, const QString& filter, bool unbounded)
{
    auto* list = dynamic_cast<CLVTCellListVar*>(var);
    if (!list)
        return false;
    // Always from the list's own condition: a filter of an earlier call
    // must not stay in the condition.
    const QString own = list->ownCondition();
    // Own condition A1>1 with filter B1=2 gives "(A1>1) and(B1=2)". The brackets keep an "or"
    // inside either part from reaching across the "and". An unbounded call puts the list's own
    // condition back, which also removes an earlier filter.
    if (unbounded)
        list->setCondition(own);
    else if (own.isEmpty())
        list->setCondition(filter);
    else
        list->setCondition(QLatin1Char('(') + own + QStringLiteral(") and(") + filter + QLatin1Char(')'));
    return true;
}

void CLVTExtendCellBindings::positionData(CLVTDataStore* store, CLVTExtendCell* cell)
{
    positionDataForCell(store, cell);
}

// Returns the concrete cell and, through face, its interface. On a mismatch face is not touched,
// so the caller should go by the return value; no reference is added. The two methods after this
// one work the same way for the grid and the parameters.
CLVTExtendCell* CLVTExtendCellBindings::extendCellOf(IUnknown* in, ILVTExtendCell2*& face)
{
    auto* cell = dynamic_cast<CLVTExtendCell*>(in);
    if (cell)
        face = cell;
    return cell;
}

CLVTExtendMatrix* CLVTExtendCellBindings::extendMatrixOf(IUnknown* in, ILVTExtendMatrix2*& face)
{
    auto* grid = dynamic_cast<CLVTExtendMatrix*>(in);
    if (grid)
        face = grid;
    return grid;
}

CLVTParameters* CLVTExtendCellBindings::parametersOf(IUnknown* in, ILVTParameters*& face)
{
    auto* parameters = dynamic_cast<CLVTParameters*>(in);
    if (parameters)
        face = parameters;
    return parameters;
}

void CLVTExtendCellBindings::addCellsFunctions(QList<LVTComPtr<IXPRCustomFunction>>& out)
{
    // The two arrays are paired by position, "IntCells" with 10 for example. An added function
    // needs an entry at the same place in both and a higher loop bound.
    const char* const cells[] = {"StrCells", "IntCells", "FloatCells", "BoolCells", "DateCells"};
    const uint8_t cellTypes[] = {12, 10, 11, 13, 14};
    for (int i = 0; i < 5; ++i)
        addFunction(out, new CLVTCellsFunc(cells[i], cellTypes[i]));
}

void CLVTExtendCellBindings::addRowFunctions(QList<LVTComPtr<IXPRCustomFunction>>& out)
{
    addFunction(out, new CLVTLevelRecordFunc);
    addFunction(out, new CLVTChildRowsFunc);
    addFunction(out, new CLVTChartFunc);
}

// Adds to what out already holds, in the order written here.
void CLVTExtendCellBindings::addSystemMacros(std::vector<std::unique_ptr<ILVTSysMacrosClass>>& out)
{
    addMacro<CLVTSysVarMacroValue>(out);
    addMacro<CLVTSysVarMacroDisplayValue>(out);
    addMacro<CLVTSysVarMacroExtendRow>(out);
    addMacro<CLVTSysVarMacroExtendCol>(out);
    addMacro<CLVTSysVarMacroVisibleExtendRow>(out);
    addMacro<CLVTSysVarMacroRowVisible>(out);
    addMacro<CLVTSysVarMacroColVisible>(out);
    addMacro<CLVTSysVarMacroDesignRow>(out);
    addMacro<CLVTSysVarMacroDesignCol>(out);
    addMacro<CLVTSysVarMacroAutoRowLevel>(out);
    addMacro<CLVTSysVarMacroMasterRowLevel>(out);
    addMacro<CLVTSysVarMacroSN>(out);
    addMacro<CLVTSysVarMacroTableSN>(out);
    addMacro<CLVTSysVarMacroIsLastCell>(out);
    addMacro<CLVTSysVarMacroTreeTotal>(out);
    addMacro<CLVTSysVarMacroPageCount>(out);
    addMacro<CLVTSysVarMacroPageIndex>(out);
}
