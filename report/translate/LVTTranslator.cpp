/*
 * Carries a translation from a design grid to an expanded grid as a run whose state sits in
 * d->run. beginTranslate resets that state, stepTranslate carries it on until the deadline, and
 * endRun closes it after success, abort or exception alike. The first step compiles the grid,
 * where later parts read what earlier ones left in the cells. buildEvaluationPlan then sorts the
 * list cells into the shared queue, which the expansion empties from its end. The parsers live on
 * in the design after a run, so their pointers to extend cells must be dropped in time.
 */
#include "LVTTranslator.h"
#include "LVTTranslator_p.h"

#include <new>

#include "CLVTDBHelp.h"
#include "CLVTDataReader.h"
#include "lvtengine/CLVTDataSource.h"
#include "lvtengine/CLVTFieldSchema.h"
#include "CLVTDataStore.h"
#include "CLVTGroup.h"
#include "CLVTTable.h"
#include "LVTCellAddress.h"
#include "LVTCellExprFormat.h"
#include "LVTCellExprOption.h"
#include "LVTCellOption.h"
#include "LVTCellEditStyleInfo.h"
#include "LVTCellVars.h"
#include "LVTConsts.h"
#include "LVTDataTypes.h"
#include "LVTCellReferences.h"
#include "LVTDesignCell.h"
#include "LVTDesignCol.h"
#include "LVTDesignMatrix.h"
#include "LVTDesignRow.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTExtendCell.h"
#include "LVTExtendCellBlock.h"
#include "LVTExtendMatrix.h"
#include "LVTFieldCondExprParser.h"
#include "LVTFieldVars.h"
#include "LVTKeptTexts.h"
#include "LVTListTranslator.h"
#include "LVTMetaData.h"
#include "LVTParameters.h"
#include "TBLGraph.h"
#include "TBXConvert.h"
#include "TBXException.h"
#include "lvtengine/LVTPageBuilderIntf.h"

std::atomic<bool> CLVTTranslator::aborted{false};
CLVTTranslator* CLVTTranslator::current = nullptr;


namespace {

// Goes row by row and left to right and passes over empty places, so a visitor gets no null cell.
// The lookup takes the column first, unlike the order of the loops.
template <class Visit>
void forEachDesignCell(CLVTDesignMatrix* grid, Visit visit)
{
    for (int32_t row = 0; row < grid->getRowCount(); ++row)
        for (int32_t col = 0; col < grid->getColCount(); ++col)
            if (CLVTDesignCell* cell = grid->designCell(col, row))
                visit(cell);
}

IUnknown* unknownOf(ILVTParameters* face) { return face; }

// The columns of the single cells and cell lists an expression names, each once.
QList<int32_t> referencedCols(CLVTExprParser* parser)
{
    // Columns come in the order of their first mention: an expression naming cells in columns 3, 5
    // and 3 again gives 3, 5.
    QList<int32_t> cols;
    for (int i = 0; i < parser->variableCount(); ++i) {
        CLVTVar* var = parser->variableAt(i);
        CLVTCellVar* cell = dynamic_cast<CLVTCellVar*>(var);
        if (auto* list = dynamic_cast<CLVTCellListVar*>(var))
            cell = list->cell();
        // Field variables and other kinds match neither cast and add no column.
        if (!cell)
            continue;
        LVTCellPos pos;
        parseCellPos(pos, cell->cellName());
        if (!cols.contains(pos.second))
            cols.append(pos.second);
    }
    return cols;
}

// A cell whose expression is one field or field list takes that field as its
// bound data field; a named edit style binds the table and field it names.
void resolveBoundField(CLVTDesignCell* cell, CLVTExprParser* parser, CLVTDataStore* store)
{
    // A cell without an edit style is left alone, even when its expression is a single field.
    CLVTCellEditStyleInfo* style = cell->editStyleInfo();
    if (!style)
        return;
    const QString tableName = style->getSavedTable();
    const QString fieldName = style->getSavedField();
    // The expression decides only when the style names neither a table nor a field. The test
    // counts variables, so with two of them nothing is bound.
    if (tableName.isEmpty() && fieldName.isEmpty() && parser->variableCount() == 1) {
        CLVTVar* var = parser->variableAt(0);
        CLVTFieldVar* field = dynamic_cast<CLVTFieldVar*>(var);
        if (auto* list = dynamic_cast<CLVTFieldListVar*>(var))
            field = list->field();
        if (field && field->table()) {
            cell->setBoundTable(static_cast<ILVTTable*>(field->table()));
            // A field that has a table but no field data sets the source to null, so no earlier
            // source stays beside the new table. A field without a table changes neither.
            cell->setBoundDataSource(field->field() ? static_cast<ILVTFieldData*>(field->field()) : nullptr);
        }
    }
    if (!tableName.isEmpty()) {
        // A name that is not found, or a missing store, binds null instead of keeping the table
        // bound before. With a table name alone the data source stays as it was; with a field name
        // too, it is looked up in that table or becomes null.
        CLVTTable* table = store ? store->findTable(tableName) : nullptr;
        cell->setBoundTable(table ? static_cast<ILVTTable*>(table) : nullptr);
        if (!fieldName.isEmpty()) {
            CLVTDataSource* source = table ? table->dataSourceObject() : nullptr;
            cell->setBoundDataSource(source ? source->findFieldSchema(fieldName) : nullptr);
        }
    }
}

} // namespace

CLVTTranslator::CLVTTranslator(CLVTDataStore* dataStore, CLVTParameters* parameters, CLVTMetaData* metaData)
    : d(new CLVTTranslatorPrivate)
{
    d->dataStore = dataStore;
    d->parameters = parameters;
    d->metaData = metaData;
}

CLVTTranslator::~CLVTTranslator()
{
    // An open run is ended before d goes. endRun works on the design grid and the data store, so
    // both must still exist when the translator is destroyed in the middle of a run.
    endRun(false);
    delete d;
}

ILVTProgressEvent* CLVTTranslator::progressEvent() const { return d->progressEvent; }
void CLVTTranslator::setProgressEvent(ILVTProgressEvent* sink) { d->progressEvent = sink; }
CLVTDataStore* CLVTTranslator::dataStore() const { return d->dataStore; }
CLVTParameters* CLVTTranslator::parameters() const { return d->parameters; }
CLVTMetaData* CLVTTranslator::metaData() const { return d->metaData; }
bool CLVTTranslator::hasLateCells() const { return d->hasLateCells; }
QList<CLVTExtendCell*>& CLVTTranslator::queue() { return d->queue; }

void CLVTTranslator::progress(const QString& text, int n)
{
    // For a text with "%d" the number goes out twice: "[%d]" with 300 reports "[300]" and also 300
    // as the second argument. Without the placeholder that argument is 0, whatever n is.
    if (d->progressEvent)
        d->progressEvent->notify(text.contains(QLatin1String("%d")) ? formatInt(text, n) : text,
                                 text.contains(QLatin1String("%d")) ? n : 0, 0, 0);
}

void CLVTTranslator::progress(const QString& text, const QString& name)
{
    if (d->progressEvent)
        d->progressEvent->notify(format(text, name, QStringLiteral("%s")), 0, 0, 0);
}

bool CLVTTranslator::translate(CLVTDesignMatrix* grid, CLVTExtendMatrix** out)
{
    *out = nullptr;
    beginTranslate(grid);
    // With a deadline that does not expire, a step returns only when the run has ended. An
    // exception leaves from here, while *out is still null.
    while (!stepTranslate(QDeadlineTimer(QDeadlineTimer::Forever))) {
    }
    *out = takeTranslated();
    // True also for an empty grid or an aborted run; callers tell these by the null in *out.
    return true;
}

void CLVTTranslator::beginTranslate(CLVTDesignMatrix* grid)
{
    // A run still open is closed first, so its parsers and its generated texts are cleared up
    // before another design takes its place.
    endRun(false);
    aborted = false;
    CLVTTranslatorRun& run = d->run;
    run.design = grid;
    run.stage = CLVTTranslatorRun::Prepare;
    // The row passes leave out row 0 of the expanded grid, so they begin at 1.
    run.row = 1;
    // A finished grid that nobody took is let go here.
    run.result = LVTComPtr<CLVTExtendMatrix>();
    run.keptTexts = CLVTKeptTexts();
    run.active = true;
}

bool CLVTTranslator::isTranslating() const
{
    return d->run.active;
}

CLVTExtendMatrix* CLVTTranslator::takeTranslated()
{
    // endRun puts the grid here, so the result is null before the last step and after an aborted
    // run.
    return d->run.result.take();
}

bool CLVTTranslator::stepTranslate(const QDeadlineTimer& deadline)
{
    // Answering true lets a caller's loop end when no run is open.
    if (!d->run.active)
        return true;
    CLVTDesignMatrix* grid = d->run.design;
    // A page run keeps the texts of its expansion too; a run of its own keeps its own.
    CLVTKeptTexts* outer = CLVTKeptTexts::Scope::installed();
    const CLVTKeptTexts::Scope kept(outer ? outer : &d->run.keptTexts);
    try {
        // Happens in the first step only, as stepExtension moves the stage on. The list texts must
        // be in the cells before compile reads their expressions.
        if (d->run.stage == CLVTTranslatorRun::Prepare) {
            if (d->dataStore)
                d->dataStore->createReferenceRelations();
            translateListDesignIfTable(grid, d->dataStore);
            compile(grid, true);
        }
        // Leaving with false keeps the run open: stage, row, queue and grid wait in d for the next
        // call.
        if (!stepExtension(deadline))
            return false;
    } catch (const std::bad_alloc&) {
        // The grid made so far goes first, so the message finds room.
        endRun(false);
        LVTException::raise(lvt::txtExtOutOfMemory(), -1);
    } catch (...) {
        endRun(false);
        throw;
    }
    endRun(true);
    return true;
}

void CLVTTranslator::endRun(bool keep)
{
    CLVTTranslatorRun& run = d->run;
    if (!run.active)
        return;
    // Cleared first, so a further call, such as the destructor's, finds nothing to do.
    run.active = false;
    // The extender was given pointers to the queue and the grid, so it goes before the one is
    // emptied and the other released.
    run.extender.reset();
    run.expandedOf.clear();
    run.plainOptions.clear();
    run.plainFormats.clear();
    d->queue.clear();
    CLVTDesignMatrix* design = run.design;
    releaseContextCells(design);
    // The wish to keep is not enough, the run must have reached Done. An aborted run is Done as
    // well but has dropped its grid, so its result becomes null.
    if (keep && run.stage == CLVTTranslatorRun::Done) {
        run.result = run.grid;
    } else if (run.grid && design->getRowCount() > 0 && design->getColCount() > 0) {
        // The parsers hold the grid too; a grid nobody gets goes now.
        bindParsers(design, nullptr);
    }
    run.grid = LVTComPtr<CLVTExtendMatrix>();
    // The generated texts stay in the design for the whole run, also between two steps, and go
    // only when it ends.
    clearListDesignIfTable(design, d->dataStore);
}

void CLVTTranslator::compile(CLVTDesignMatrix* grid, bool withTables)
{
    progress(QStringLiteral("编译报表..."));
    if (grid->getRowCount() == 0 || grid->getColCount() == 0)
        return;
    if (d->dataStore)
        CLVTDBHelp::instance()->registerDataStore(d->dataStore);
    grid->resetForTranslation();
    // Binds the parsers without an expanded grid and marks the cells as not compiled, so that the
    // next step compiles them anew.
    bindParsers(grid, nullptr);
    // Values go first: a display text may replace the field bound by the value, the totals read
    // the parsed references, and the masters step needs the result types.
    compileValueExpressions(grid);
    compileDisplayExpressions(grid);
    setContentMergeDirections(grid);
    collectTotalReferences(grid);
    resolveMastersAndDependents(grid);
    if (withTables && d->dataStore) {
        for (int i = 0; i < d->dataStore->tableCount(); ++i)
            d->dataStore->tableAt(i)->rootGroupObject()->buildIndexes();
    }
}

void CLVTTranslator::bindParser(CLVTExprParser* parser, CLVTDesignMatrix* grid, CLVTDesignCell* cell,
                                CLVTExtendMatrix* extend)
{
    if (!parser)
        return;
    // A missing part is passed on as null, which is how compile and endRun detach the parsers from
    // an expanded grid.
    parser->setDesignMatrix(grid ? static_cast<ILVTDesignMatrix2*>(grid) : nullptr);
    parser->setDesignCell(cell ? static_cast<ILVTDesignCell2*>(cell) : nullptr);
    parser->setDataStore(d->dataStore ? static_cast<ILVTDataStore*>(d->dataStore) : nullptr);
    parser->setParameters(d->parameters ? unknownOf(d->parameters) : nullptr);
    parser->setMetaData(d->metaData ? static_cast<ILVTMetaData2*>(d->metaData) : nullptr);
    parser->setExtendMatrix(extend ? static_cast<ILVTExtendMatrix2*>(extend) : nullptr);
}

void CLVTTranslator::bindParsers(CLVTDesignMatrix* grid, CLVTExtendMatrix* extend)
{
    bindParser(grid->exprParser(), grid, nullptr, extend);
    forEachDesignCell(grid, [&](CLVTDesignCell* cell) {
        cell->setCompiled(false);
        bindParser(cell->valueExprParser(), grid, cell, extend);
        bindParser(cell->displayExprParser(), grid, cell, extend);
        for (int i = 0; i < CLVTCellExprFormat::PropertyCount; ++i)
            bindParser(cell->exprFormat()->exprParser(i), grid, cell, extend);
        for (int i = 0; i < CLVTCellExprOption::OptionCount; ++i)
            bindParser(cell->exprOption()->exprParser(i), grid, cell, extend);
    });
    for (int32_t row = 0; row < grid->getRowCount(); ++row) {
        // The row parsers belong to no single cell; the row's cell in column 0 serves as their
        // design cell and may be null.
        CLVTDesignCell* first = grid->getColCount() > 0 ? grid->designCell(0, row) : nullptr;
        bindParser(grid->designRow(row)->levelParser(), grid, first, extend);
        bindParser(grid->designRow(row)->expandedParser(), grid, first, extend);
    }
}

// Takes back the cell context alone. Design, store and expanded grid stay bound, so the parsers
// can go on with the next cell.
void CLVTTranslator::releaseContextCells(CLVTDesignMatrix* grid)
{
    if (!grid)
        return;
    forEachDesignCell(grid, [](CLVTDesignCell* cell) {
        cell->valueExprParser()->setExtendCell(nullptr);
        cell->displayExprParser()->setExtendCell(nullptr);
        // The active parsers are enough here, since the format pass gives a context to those
        // alone.
        for (int i : cell->exprFormat()->active())
            cell->exprFormat()->exprParser(i)->setExtendCell(nullptr);
        for (int i = 0; i < CLVTCellExprOption::OptionCount; ++i)
            cell->exprOption()->exprParser(i)->setExtendCell(nullptr);
    });
    for (int32_t row = 0; row < grid->getRowCount(); ++row) {
        grid->designRow(row)->levelParser()->setExtendCell(nullptr);
        grid->designRow(row)->expandedParser()->setExtendCell(nullptr);
    }
}

void CLVTTranslator::compileValueExpressions(CLVTDesignMatrix* grid)
{
    forEachDesignCell(grid, [&](CLVTDesignCell* cell) {
        if (!cell->isCompiled())
            cell->compileExpression();
        resolveBoundField(cell, cell->valueExprParser(), d->dataStore);
    });
}

void CLVTTranslator::compileDisplayExpressions(CLVTDesignMatrix* grid)
{
    forEachDesignCell(grid, [&](CLVTDesignCell* cell) {
        CLVTExprParser* display = cell->displayExprParser();
        display->compile();
        // Comes after the value expressions, so a field named here can replace the one bound
        // there. An empty display text leaves that binding as it is.
        if (!display->text().isEmpty())
            resolveBoundField(cell, display, d->dataStore);
        // Compiled once here; the format step only evaluates.
        cell->exprFormat()->prepare();
    });
}

void CLVTTranslator::setContentMergeDirections(CLVTDesignMatrix* grid)
{
    forEachDesignCell(grid, [&](CLVTDesignCell* cell) {
        CLVTCellExprOption* options = cell->exprOption();
        options->prepare();
        // The text is read as a number once per design cell, not per expanded cell.
        // computeCellValues acts on 1 (join with the left neighbour) and 2 (with the one above);
        // other numbers merge nothing.
        const QString merge = options->getExpr(7);
        if (!merge.isEmpty() && cell->cellOption())
            cell->cellOption()->setContentMergeDirection(strToInt(merge));
    });
}

void CLVTTranslator::collectTotalReferences(CLVTDesignMatrix* grid)
{
    // The result type of the first cell shows whether the values have been compiled: type 1 there
    // ends the run with a message.
    CLVTDesignCell* origin = grid->designCell(0, 0);
    if (origin && origin->getResultDataType() == 1)
        LVTException::raise(QStringLiteral("编译行列属性前需要先编译值属性"), -1);
    const int32_t rows = grid->getRowCount();
    const int32_t cols = grid->getColCount();
    for (int32_t i = 0; i < rows; ++i) {
        CLVTDesignRow* row = grid->designRow(i);
        // Stands before the type test, because computeRowInfo needs the level and expanded
        // expressions of rows of other types too.
        row->prepareExprs();
        if (row->rowType() != 1)
            continue;
        row->rowGroups().clear();
        for (int32_t j = 0; j < cols; ++j) {
            CLVTDesignCell* cell = grid->designCell(j, i);
            if (!cell)
                continue;
            // A reference to a row adds that row's whole cell list as one group, so cells naming
            // rows 2 and 3 give two groups. Rows outside the grid are passed over; a row named by
            // two cells is added twice.
            for (int32_t r : cell->valueExprParser()->referencedRows())
                if (r >= 0 && r < rows)
                    {
                    CLVTCellList cells;
                    for (CLVTCell* c : grid->designRow(r)->cells())
                        cells.append(c);
                    row->rowGroups().append(cells);
                }
        }
    }
    // Page total columns gather from the expressions in all their rows, but keep just the row 0
    // cell of a column referred to. A column without a cell in row 0 is passed over, and one named
    // in two rows appears twice.
    for (int32_t j = 0; j < cols; ++j) {
        CLVTDesignCol* col = grid->designCol(j);
        if (!col->pageTotal())
            continue;
        col->cells().clear();
        for (int32_t k = 0; k < rows; ++k) {
            CLVTDesignCell* cell = grid->designCell(j, k);
            if (!cell)
                continue;
            for (int32_t c : referencedCols(cell->valueExprParser()))
                if (c >= 0 && c < cols && grid->designCell(c, 0))
                    col->cells().append(grid->designCell(c, 0));
        }
    }
}

void CLVTTranslator::resolveMastersAndDependents(CLVTDesignMatrix* grid)
{
    // Merges go first, because the covered cells they produce are skipped below and get no type,
    // masters or dependents.
    grid->applyAllMerges();
    forEachDesignCell(grid, [&](CLVTDesignCell* cell) {
        if (cell->isCovered())
            return;
        // Type 0 is filled in from the result type: 2 for lists, 1 for the rest. A type set
        // beforehand stays, so a list with type 1 does not count as a list cell later.
        if (cell->getActualExtendType() == 0)
            cell->setActualExtendType(isListDataType(cell->getResultDataType()) ? 2 : 1);
        if (cell->getRow() != 0 || cell->getCol() != 0) {
            cell->setLeftMasterCell(grid->actualLeftMaster(cell));
            cell->setTopMasterCell(grid->actualTopMaster(cell));
        }
        QStringList names;
        collectCellReferences(cell->valueExprParser(), names);
        collectCellReferences(cell->displayExprParser(), names);
        // The reference is noted on the cell that is named, not on the one naming it. A cell that
        // names another in both its value and its display text enters that one's dependents once.
        for (const QString& name : names) {
            CLVTDesignCell* target = grid->designCellByAddress(name);
            if (target && !target->dependents().contains(cell))
                target->dependents().append(cell);
        }
    });
    // A second round, as isListCell needs the extend types set above. List cells, and plain cells
    // that are no chart and carry no mark yet, are late only if they use row functions; other
    // charts and marked plain cells are late in any case.
    forEachDesignCell(grid, [&](CLVTDesignCell* cell) {
        if (cell->getValueExpr().isEmpty())
            return;
        const bool late = isListCell(cell) || (!cell->isListMark() && cell->getResultDataType() != ldtChart)
                              ? usesRowFunctions(cell)
                              : true;
        // Later passes go by this mark: computeCellValues does not evaluate the value of such a
        // cell, and recalculateLateCells takes it up.
        cell->setListMark(late);
        if (late)
            d->hasLateCells = true;
    });
}

bool CLVTTranslator::usesRowFunctions(CLVTDesignCell* cell)
{
    const QString value = cell->getValueExpr().toUpper();
    const QString display = cell->getDisplayExpr().toUpper();
    for (const QString& name : rowFunctionNames()) {
        const QString upper = name.toUpper();
        // Looks for the name as text in any case, not for a parsed call, so a name within a quoted
        // string makes the cell late too.
        if (value.contains(upper) || display.contains(upper))
            return true;
    }
    return false;
}

bool CLVTTranslator::isListCell(CLVTDesignCell* cell)
{
    return cell && isListDataType(cell->getResultDataType()) && cell->getActualExtendType() != 1;
}

bool CLVTTranslator::isListDesignCell(CLVTExtendCell* cell)
{
    return CLVTExtendCellBlock::isListCell(cell);
}

void CLVTTranslator::buildEvaluationPlan(CLVTExtendMatrix* extend)
{
    progress(QStringLiteral("生成编译计划..."));
    d->queue.clear();
    CTBLGraph graph;
    QList<quintptr> cells;
    for (int32_t row = 1; row < extend->getRowCount(); ++row)
        for (int32_t col = 1; col < extend->getColCount(); ++col)
            if (CLVTExtendCell* cell = extend->extendCell(col, row)) {
                // Cells enter the graph by address and are turned back into pointers below, so
                // none may be deleted before the queue is filled.
                graph.addVertice(quintptr(cell));
                cells.append(quintptr(cell));
            }
    auto key = [](CLVTExtendCell* cell) { return quintptr(cell); };
    for (quintptr k : cells) {
        auto* s = reinterpret_cast<CLVTExtendCell*>(k);
        // An edge runs from the cell that must come first to the one that waits for it, here from
        // a master to the cells of its groups.
        for (int g = 0; g < s->leftGroupCount(); ++g)
            for (CLVTExtendCell* f : s->leftGroup(g))
                graph.addEdge(k, key(f));
        for (int g = 0; g < s->topGroupCount(); ++g)
            for (CLVTExtendCell* f : s->topGroup(g))
                graph.addEdge(k, key(f));
        CLVTDesignCell* design = s->designCell();
        // A cell without an expression refers to nothing, but its group edges are already in and
        // carry the order on.
        if (!design || design->getValueExpr().isEmpty())
            continue;
        QStringList names;
        collectCellReferences(design->valueExprParser(), names);
        for (const QString& name : names) {
            CLVTExtendCell* m = extend->extendCellByName(name);
            // A reference to a place without a cell ends the run with both names in the message.
            if (!m)
                LVTException::raise(format(format(QStringLiteral("单元格[%s]表达式错误，单元格[%s]为空不能引用"),
                                                  design->getCellName(), QStringLiteral("%s")),
                                           name, QStringLiteral("%s")),
                                    -1);
            // The referring cell waits for the expansion of the cell it names, else of that cell's
            // left master, else of its top master; if none is a list, there is nothing to wait
            // for. With a list in A1 named by B1, the edge goes from A1 to B1, the sort gives B1,
            // A1, and A1 is taken first.
            if (isListDesignCell(m))
                graph.addEdge(key(m), k);
            else if (isListDesignCell(m->leftMasterCell()))
                graph.addEdge(key(m->leftMasterCell()), k);
            else if (isListDesignCell(m->topMasterCell()))
                graph.addEdge(key(m->topMasterCell()), k);
        }
    }
    QList<quintptr> order;
    try {
        graph.topologicalSort(cells, order, false, false);
    } catch (const TBLGraphCircularRefException& loop) {
        auto* closing = reinterpret_cast<CLVTExtendCell*>(loop.second());
        LVTException::raise(format(QStringLiteral("Cell %s:主格循环引用"), closing->name(), QStringLiteral("%s")), -1);
    }
    // The sort puts every cell after the cells that wait for it, and the loop takes
    // the queue's last cell first: so the queue keeps the sorted order, and masters
    // and referenced lists are expanded before the cells that need them.
    for (quintptr k : order) {
        auto* cell = reinterpret_cast<CLVTExtendCell*>(k);
        CLVTDesignCell* design = cell->designCell();
        // Plain cells and those without an expression took part in the sort to pass the order on,
        // but are not expanded themselves.
        if (design && !design->getValueExpr().isEmpty() && isListDesignCell(cell))
            d->queue.append(cell);
    }
}
