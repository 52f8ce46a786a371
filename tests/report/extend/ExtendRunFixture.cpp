/*
 * Takes a template grid through the stages of a run without the translator. Cells are filled with
 * set, then build compiles them, settles extend types, masters and dependents, and creates the
 * expanded grid. After that, expand turns a list cell into instances and valueFor evaluates a free
 * expression at one of them. The parsers share the design, the store and the expanded grid, which
 * bind hands to each.
 */
#include "ExtendRunFixture.h"

#include "CLVTDataReader.h"
#include "CLVTDataStore.h"
#include "LVTCellExprOption.h"
#include "LVTCellVars.h"
#include "LVTDataTypes.h"
#include "LVTDesignCell.h"
#include "LVTExprParser.h"
#include "LVTExtendCell.h"
#include "LVTExtendCellBlock.h"
#include "LVTExtendCellValues.h"
#include "LVTExtendMatrix.h"

namespace {

// Visits cells row by row from row 0 and column 0, skipping positions that hold no cell.
template <class F>
void forEachCell(CLVTDesignMatrix* design, F&& f)
{
    for (int32_t r = 0; r < design->getRowCount(); ++r) {
        for (int32_t c = 0; c < design->getColCount(); ++c) {
            if (CLVTDesignCell* cell = design->designCell(c, r))
                f(cell);
        }
    }
}

// Gives the cell name a variable refers to, or an empty string for other kinds of variable. A
// range yields its first cell only: for A2:B3 that is A2, so B3 gets no dependent from it.
QString nameOfVar(CLVTVar* var)
{
    if (auto* list = dynamic_cast<CLVTCellListVar*>(var))
        return list->cell()->cellName();
    if (auto* cell = dynamic_cast<CLVTCellVar*>(var))
        return cell->cellName();
    if (auto* range = dynamic_cast<CLVTCellRangeVar*>(var))
        return range->first()->cellName();
    return QString();
}

}

ExtendRun::ExtendRun(int cols, int rows)
{
    design->setColCount(cols);
    design->setRowCount(rows);
}

// The grid is null if build never ran. This body runs before the members are destroyed, so the
// expanded grid is released while the design it was made from still exists.
ExtendRun::~ExtendRun()
{
    if (grid)
        grid->Release();
}

CLVTDesignCell* ExtendRun::cell(const QString& name) const
{
    return design->designCellByAddress(name);
}

CLVTDesignCell* ExtendRun::set(const QString& name, const QString& value, int extendType)
{
    CLVTDesignCell* c = cell(name);
    c->setValueExpr(value);
    c->setExtendType(extendType);
    return c;
}

// The grid is null during the first round of binding, and the store is null when a test sets none;
// the parser then gets a null for it.
void ExtendRun::bind(CLVTExprParser* parser, CLVTDesignCell* cell)
{
    parser->setDesignMatrix(static_cast<ILVTDesignMatrix2*>(design.get()));
    parser->setDesignCell(static_cast<ILVTDesignCell2*>(cell));
    parser->setExtendMatrix(grid ? static_cast<ILVTExtendMatrix2*>(grid) : nullptr);
    parser->setDataStore(store ? static_cast<ILVTDataStore*>(store) : nullptr);
}

void ExtendRun::bindAll()
{
    forEachCell(design.get(), [&](CLVTDesignCell* c) {
        bind(c->valueExprParser(), c);
        bind(c->displayExprParser(), c);
        for (int i = 0; i < CLVTCellExprOption::OptionCount; ++i)
            bind(c->exprOption()->exprParser(i), c);
    });
}

// The steps depend on each other: parsers are bound before compiling, result types are known
// before extend types are chosen, and masters and dependents are in place before the expanded grid
// is made from the design.
void ExtendRun::build()
{
    design->resetForTranslation();
    bindAll();
    forEachCell(design.get(), [&](CLVTDesignCell* c) {
        // A cell that is compiled and has a definite type is left as it is; ldtDefault means the
        // type is still open.
        if (!c->isCompiled() || c->getResultDataType() == ldtDefault)
            c->compileExpression();
        c->displayExprParser()->compile();
    });
    forEachCell(design.get(), [&](CLVTDesignCell* c) {
        if (c->isCovered())
            return;
        // Automatic (0) becomes down (2) for a list result and none (1) for a single value; a type
        // set by the test stays.
        if (c->getActualExtendType() == 0)
            c->setActualExtendType(isListDataType(c->getResultDataType()) ? 2 : 1);
    });
    forEachCell(design.get(), [&](CLVTDesignCell* c) {
        if (c->isCovered() || (c->getRow() == 0 && c->getCol() == 0))
            return;
        c->setLeftMasterCell(design->actualLeftMaster(c));
        c->setTopMasterCell(design->actualTopMaster(c));
        CLVTExprParser* parser = c->valueExprParser();
        for (int i = 0; i < parser->variableCount(); ++i) {
            const QString name = nameOfVar(parser->variableAt(i));
            CLVTDesignCell* used = name.isEmpty() ? nullptr : cell(name);
            // Each user is noted once: with B1 = "A1 + A1" the dependents of A1 hold B1 a single
            // time.
            if (used && !used->dependents().contains(c))
                used->dependents().append(c);
        }
    });
    grid = new CLVTExtendMatrix(design.get());
    grid->AddRef();
    // The first binding had no expanded grid to give, so all parsers are bound again now that it
    // exists.
    bindAll();
}

// Needs build first, since the grid is null until then.
CLVTExtendCell* ExtendRun::at(const QString& name) const
{
    return grid->extendCellByName(name);
}

QVector<CLVTExtendCell*> ExtendRun::expand(CLVTExtendCell* c)
{
    CLVTDataReader* r = c->calculate(true);
    IXPRData* list = r ? r->data() : nullptr;
    // Our own reference keeps the list alive while the block is extended and the instances take
    // their items.
    if (list)
        list->AddRef();
    const int count = r && r->listData() ? r->listData()->count() : 0;
    CLVTExtendCellBlock block(grid, &queue);
    const bool down = c->designCell()->getActualExtendType() == 2;
    // An empty list still makes one instance, but the true count 0 is passed along with it. Any
    // extend type other than 2 goes right.
    QVector<CLVTExtendCell*> instances = down ? block.extendDown(c, qMax(count, 1), count)
                                              : block.extendRight(c, qMax(count, 1), count);
    for (int i = 0; i < instances.count(); ++i)
        setExtendCellValueFromList(list, i, instances.at(i));
    if (list)
        list->Release();
    return instances;
}

QString ExtendRun::valueFor(CLVTExtendCell* c, const QString& text)
{
    auto* parser = new CLVTExprParser;
    parser->AddRef();
    bind(parser, c->designCell());
    parser->setText(text);
    parser->setExtendCell(static_cast<ILVTExtendCell2*>(c));
    QString out;
    try {
        CLVTExprResult* result = parser->evaluate();
        out = result->isNull() ? QStringLiteral("<null>") : result->asString();
    } catch (...) {
        // The parser is released on failure too, and the exception goes on to the test.
        parser->Release();
        throw;
    }
    parser->Release();
    return out;
}
