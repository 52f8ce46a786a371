// The expansion of a compiled design grid and the finishing steps that follow it.
#include "LVTTranslator.h"
#include "LVTTranslator_p.h"

#include <QHash>

#include <functional>

#include "CLVTDataReader.h"
#include "LVTCellExprFormat.h"
#include "LVTCellExprOption.h"
#include "LVTCellExtender.h"
#include "LVTCellFormat.h"
#include "LVTCellFormatPool.h"
#include "LVTCellOption.h"
#include "LVTCellOptionPool.h"
#include "LVTConsts.h"
#include "LVTDataTypes.h"
#include "LVTDesignCell.h"
#include "LVTDesignCol.h"
#include "LVTDesignMatrix.h"
#include "LVTDesignRow.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTExtendCell.h"
#include "LVTExtendCol.h"
#include "LVTExtendMatrix.h"
#include "LVTExtendRow.h"
#include "LVTMetaData.h"
#include "LVTExtendCellRecalc.h"
#include "LVTValueObject.h"
#include "TBXException.h"
#include "lvtengine/LVTOptionIntf.h"

namespace {

// Starts at row 1 and column 1, so the visitor does not see the border cells, and it gets only
// cells that have a design cell.
template <class Visit>
void forEachExtendCell(CLVTExtendMatrix* grid, Visit visit)
{
    for (int32_t row = 1; row < grid->getRowCount(); ++row)
        for (int32_t col = 1; col < grid->getColCount(); ++col)
            if (CLVTExtendCell* cell = grid->extendCell(col, row))
                if (CLVTDesignCell* design = cell->designCell())
                    visit(cell, design);
}

// Null when the row has no design row of this class, so callers test the result before use.
CLVTDesignRow* designRowOf(CLVTExtendMatrix* grid, int32_t row)
{
    return dynamic_cast<CLVTDesignRow*>(grid->extendRow(row)->designRow());
}

CLVTExtendCell* rightmostCell(CLVTExtendMatrix* grid, int32_t row)
{
    // Searches down to column 0, so a row whose only cell is the border cell still has a context
    // for its level expression. Null means a row without cells.
    for (int32_t col = grid->getColCount() - 1; col >= 0; --col)
        if (CLVTExtendCell* cell = grid->extendCell(col, row))
            return cell;
    return nullptr;
}

bool metaOption(CLVTMetaData* metaData, int index)
{
    ILVTOptions* options = metaData ? metaData->getOptions() : nullptr;
    // Missing metadata, missing options or an index past the end all read as false. The index must
    // not be negative, as only the upper end is tested.
    ILVTOption* option = options && index < options->getOptionCount() ? options->getOption(index) : nullptr;
    return option && option->asBoolean();
}

// The cell is the context of every parser of its options (formats) while they run.
template <class Exprs>
void setContextCell(Exprs* exprs, CLVTExtendCell* cell)
{
    // Whoever sets a cell here must call again with null, also when an expression throws; a null
    // cell is what clears the context.
    for (int i : exprs->active())
        exprs->exprParser(i)->setExtendCell(cell ? static_cast<ILVTExtendCell2*>(cell) : nullptr);
}

// Joins a cell to its neighbour when both show the same text: direction 1 looks left, other values
// look up. For a run of three equal texts it relies on visibleCellAt giving the first cell at the
// place of the covered second one, so that the span grows from 1 to 2 and then to 3.
void mergeWithNeighbour(CLVTExtendMatrix* grid, CLVTExtendCell* cell, int direction)
{
    const bool left = direction == 1;
    const int32_t col = cell->getCol() - (left ? 1 : 0);
    const int32_t row = cell->getRow() - (left ? 0 : 1);
    // In column 1 or row 1 the neighbour would be a border cell, and those take no part in
    // merging.
    if (col < 1 || row < 1)
        return;
    CLVTExtendCell* neighbour = grid->visibleCellAt(col, row);
    if (!neighbour || neighbour == cell || !neighbour->designCell() || neighbour->displayText() != cell->displayText())
        return;
    if (left)
        neighbour->setColSpan(neighbour->getColSpan() + 1);
    else
        neighbour->setRowSpan(neighbour->getRowSpan() + 1);
    cell->setCovered(true);
}

} // namespace

CLVTDataReader* CLVTTranslator::evaluateInCell(CLVTExprParser* parser, CLVTExtendCell* cell)
{
    if (!parser || parser->text().isEmpty())
        return nullptr;
    parser->setExtendCell(cell ? static_cast<ILVTExtendCell2*>(cell) : nullptr);
    // The context is let go at once: the cell may be deleted by a later expansion
    // while the parser lives on.
    struct Reset {
        // The destructor runs after the return value is made and also when the evaluation throws,
        // so no way out leaves the context set. The callers here read the returned reader at once
        // and do not free it.
        CLVTExprParser* parser;
        ~Reset() { parser->setExtendCell(nullptr); }
    } reset{parser};
    return parser->evaluateReader(QString());
}

namespace {

// Rows a pass takes between two looks at the clock.
constexpr int32_t rowsPerLook = 256;

// Runs pass over the rows from run.row on until the deadline; true once it has
// reached the last row, when the next pass starts at row 1.
bool passRows(CLVTTranslatorRun& run, const QDeadlineTimer& deadline, const std::function<void(int32_t, int32_t)>& pass)
{
    // The count is read once, so a pass must not add or remove rows.
    const int32_t rows = run.grid->getRowCount();
    while (run.row < rows) {
        // With a row count of 600 the chunks are [1, 257), [257, 513) and [513, 600). A grid with
        // row 0 alone gives no chunk and counts as finished.
        const int32_t end = qMin(rows, run.row + rowsPerLook);
        pass(run.row, end);
        // Stored before the look at the clock, so the next step goes on behind this chunk. At
        // least one chunk is done per call, and even an expired deadline lets the run move on.
        run.row = end;
        if (run.row < rows && deadline.hasExpired())
            return false;
    }
    run.row = 1;
    return true;
}

} // namespace

// Moves the run through its stages: Prepare, Extend, then one stage per finishing pass, and Done.
// What must last between two calls is kept in run; the locals are made anew each time.
bool CLVTTranslator::stepExtension(const QDeadlineTimer& deadline)
{
    using Run = CLVTTranslatorRun;
    Run& run = d->run;
    CLVTDesignMatrix* grid = run.design;
    if (run.stage == Run::Prepare) {
        // The expanded grid starts from the design grid, and the queued list cells then extend it.
        run.grid = LVTComPtr<CLVTExtendMatrix>(new CLVTExtendMatrix(grid));
        CLVTExtendMatrix* extend = run.grid.get();
        CLVTMetaData* meta = metaData();
        if (meta)
            extend->setDefinitionFlag(meta->getCanSort());
        if (grid->getRowCount() == 0 || grid->getColCount() == 0) {
            // The parsers were never bound to this grid.
            run.stage = Run::Done;
            // Without a grid endRun has nothing to keep, which gives the null result for an empty
            // design.
            run.grid = LVTComPtr<CLVTExtendMatrix>();
            return true;
        }
        // compile bound the parsers without an expanded grid; now that there is one, they are
        // bound again before anything is evaluated.
        bindParsers(grid, extend);
        buildEvaluationPlan(extend);
        extend->setMetaData(meta ? static_cast<ILVTMetaData2*>(meta) : nullptr);
        // The extender works on the same queue that buildEvaluationPlan has just filled, and stays
        // in run so that all steps share it.
        run.extender.reset(new CLVTCellExtender(&queue(), extend));
        // Set before the clock is looked at, so a step that stops here does not build the grid a
        // second time.
        run.stage = Run::Extend;
        if (deadline.hasExpired())
            return false;
    }
    CLVTExtendMatrix* extend = run.grid.get();
    // An aborted run ends with no grid.
    const auto stopped = [&run] {
        // True means that the run is over, not that it succeeded: with the grid gone, endRun has
        // null to hand out.
        if (!aborted)
            return false;
        run.stage = Run::Done;
        run.grid = LVTComPtr<CLVTExtendMatrix>();
        return true;
    };
    if (run.stage == Run::Extend) {
        extendQueuedCells(extend, deadline);
        // Must come before the test of the queue. An abort leaves cells in it, and answering false
        // for them would keep translate's loop turning without end.
        if (stopped())
            return true;
        if (!queue().isEmpty())
            return false;
        run.extender.reset();
        run.stage = Run::Passes;
    }
    // The finishing passes in their order: over rows, or once over the grid; some
    // end an aborted run after them.
    using Rows = std::function<void(int32_t, int32_t)>;
    using Whole = std::function<void()>;
    // A pass has either rows or whole set, and the loop below calls whole when rows is empty.
    struct Pass {
        Rows rows;
        Whole whole;
        bool abortable;
    };
    // The table is built again in each step and run.stage is the index into it, so its order must
    // not depend on the data. Visible rows are numbered after row info and options have hidden
    // rows, heights are fitted after formats are set, and design widths come before fitted ones,
    // which they would otherwise overwrite.
    const Pass passes[] = {
        {[&](int32_t a, int32_t b) { computeCellValues(extend, a, b); }, nullptr, false},
        {[&](int32_t a, int32_t b) { computeRowInfo(extend, a, b); }, nullptr, false},
        {nullptr, [&] { computeColInfo(extend); }, false},
        {[&](int32_t a, int32_t b) { computeCellOptions(extend, a, b); }, nullptr, true},
        {nullptr, [&] { recalculateLateCells(extend); }, false},
        {nullptr, [&] { numberVisibleRows(extend); }, false},
        {[&](int32_t a, int32_t b) { computeCellFormats(extend, a, b); }, nullptr, true},
        {nullptr, [&] { extend->buildLineCellLists(); }, false},
        {nullptr, [&] { setDesignColWidths(extend); }, false},
        {[&](int32_t a, int32_t b) { fitRowHeights(extend, a, b); }, nullptr, false},
        {nullptr, [&] { fitColWidths(extend); }, false},
        {nullptr, [&] { refreshTableNumbers(extend); }, false},
    };
    const int count = int(sizeof passes / sizeof passes[0]);
    while (run.stage - Run::Passes < count) {
        // Stage Passes + 0 is the cell values, Passes + 3 the cell options.
        const Pass& pass = passes[run.stage - Run::Passes];
        if (pass.rows) {
            // On false the stage stays, and the next step takes up the same pass at run.row.
            if (!passRows(run, deadline, pass.rows))
                return false;
        } else {
            pass.whole();
        }
        // The option and format passes skip their cells after an abort, so the grid is incomplete
        // and is dropped. An abort during another pass is noticed at the next abortable one; after
        // the formats it no longer drops the grid.
        if (pass.abortable && stopped())
            return true;
        ++run.stage;
        // After the last pass the clock is not asked, so the run ends in this step and not in an
        // empty further one.
        if (run.stage - Run::Passes < count && deadline.hasExpired())
            return false;
    }
    run.stage = Run::Done;
    return true;
}

void CLVTTranslator::extendQueuedCells(CLVTExtendMatrix* extend, const QDeadlineTimer& deadline)
{
    QList<CLVTExtendCell*>& pending = queue();
    std::unique_ptr<CLVTCellExtender> own;
    CLVTCellExtender* extender = d->run.extender.get();
    // A call outside a stepped run gets an extender of its own for the length of the call.
    if (!extender) {
        own.reset(new CLVTCellExtender(&pending, extend));
        extender = own.get();
    }
    while (!pending.isEmpty() && !aborted) {
        // Taken off before it is expanded, because the extender holds the same queue. The last
        // entry is next, as the plan put the cells that others wait for at the end.
        CLVTExtendCell* cell = pending.takeLast();
        // Reports when the number of cells left is a multiple of ten, to keep the reports few.
        if (progressEvent() && pending.count() % 10 == 0)
            progress(QStringLiteral("扩展单元格[%s]..."), cell->name());
        try {
            extender->extendCell(cell);
            // Deleted lines take their cells with them, and a parser may still have one of those
            // as its context, so all contexts are dropped at once.
            if (extender->takeDeletedLines())
                releaseContextCells(extend->designMatrix());
        } catch (const TBXException& e) {
            // A run stopped past its text limits names its cell already.
            if (dynamic_cast<const CLVTKeptTexts::PastLimit*>(&e))
                throw;
            // The placeholders are filled one after the other: the extend cell, its design cell,
            // then the message of the error caught.
            QString text = format(QStringLiteral("Extend Cell %s, Design Cell %s:扩展错误:%s "), cell->name(),
                                  QStringLiteral("%s"));
            text = format(text, cell->designCell() ? cell->designCell()->getCellName() : QString(), QStringLiteral("%s"));
            LVTException::raise(format(text, e.message(), QStringLiteral("%s")), -1);
        }
        // Looked at after the cell, so a call expands at least one cell even when the deadline has
        // already passed.
        if (deadline.hasExpired())
            return;
    }
}

// Fills in what the expansion left open, then the display text, then the merge. The order within a
// cell matters: the display text may use the value, and the merge compares display texts.
void CLVTTranslator::computeCellValues(CLVTExtendMatrix* extend, int32_t from, int32_t to)
{
    for (int32_t row = from; row < to; ++row) {
        if (row % 100 == 0)
            progress(QStringLiteral("计算行[%d]单元格格值..."), row);
        for (int32_t col = 1; col < extend->getColCount(); ++col) {
            CLVTExtendCell* cell = extend->extendCell(col, row);
            CLVTDesignCell* design = cell ? cell->designCell() : nullptr;
            if (!design)
                continue;
            // Values assigned during the expansion are kept; charts are left out here.
            if (!cell->value()->isAssigned() && design->getResultDataType() != ldtChart) {
                if (design->getValueExpr().isEmpty())
                    cell->value()->setNull(true);
                else if (!design->isListMark() && design->valueExprParser()->calcStage() == 2)
                    cell->evaluate(true);
            }
            if (!design->getDisplayExpr().isEmpty()) {
                CLVTDataReader* text = evaluateInCell(design->displayExprParser(), cell);
                // A display expression without a result gives an empty text, not the value.
                cell->setText(text ? text->asString() : QString());
            }
            const int merge = design->cellOption() ? design->cellOption()->getContentMergeDirection() : 0;
            // The left neighbour and the cell above have their texts already, since cells are
            // taken left to right and rows from the top, also across chunks.
            if (merge == 1 || merge == 2)
                mergeWithNeighbour(extend, cell, merge);
        }
    }
}

void CLVTTranslator::computeRowInfo(CLVTExtendMatrix* extend, int32_t from, int32_t to)
{
    // An "Expanded" text without variables ("True" mostly) reads the same for every
    // row of its design row: it runs once per design row.
    auto expandedFlag = [](CLVTDesignRow* design, CLVTExtendCell* cell, QHash<CLVTDesignRow*, bool>* known) {
        const auto found = known->constFind(design);
        // The answers are kept in run, so they also serve the later chunks and steps.
        if (found != known->constEnd())
            return found.value();
        CLVTDataReader* result = evaluateInCell(design->expandedParser(), cell);
        // No result or a null result means expanded.
        const bool flag = result && !result->isNull() ? result->asBoolean() : true;
        // An expression with variables can differ from row to row, so its answer is not kept.
        if (design->expandedParser()->variableCount() == 0)
            known->insert(design, flag);
        return flag;
    };
    QHash<CLVTDesignRow*, bool>& expandedOf = d->run.expandedOf;
    // Row 0 belongs to no chunk, so it is hidden along with the first one.
    if (from == 1)
        extend->setRowVisible(0, false);
    for (int32_t row = from; row < to; ++row) {
        if (row % 100 == 0)
            progress(QStringLiteral("计算报表行[%d]信息..."), row);
        CLVTExtendRow* line = extend->extendRow(row);
        CLVTDesignRow* design = designRowOf(extend, row);
        if (design && design->rowType() == 1)
            extend->setRowVisible(row, false);
        CLVTExtendCell* last = rightmostCell(extend, row);
        // Starts from the level of the row above, so rows must be done in order. If row 4 has a
        // cell in column 1 and gets level 2, and rows 5 and 6 have none there, all three get level
        // 2.
        int32_t level = extend->extendRow(row - 1)->level();
        if (extend->getColCount() < 2 || extend->extendCell(1, row)) {
            CLVTDataReader* result = design && last ? evaluateInCell(design->levelParser(), last) : nullptr;
            // An empty level expression, or a null result, falls back on the row's automatic
            // level.
            level = result && !result->isNull() ? result->asInteger() : line->autoLevel();
        }
        line->setLevel(level);
        // The visible level begins equal to the level; numberVisibleRows lowers it later below
        // hidden rows.
        extend->setVisibleLevel(row, level);
        extend->setRowExpanded(row, design && last ? expandedFlag(design, last, &expandedOf) : true);
    }
}

void CLVTTranslator::computeColInfo(CLVTExtendMatrix* extend)
{
    extend->setColVisible(0, false);
    for (int32_t col = 1; col < extend->getColCount(); ++col) {
        progress(QStringLiteral("计算报表列[%d]信息..."), col);
        auto* design = dynamic_cast<CLVTDesignCol*>(extend->extendCol(col)->designCol());
        // Page total columns are hidden like the total rows of type 1 in computeRowInfo.
        if (design && design->pageTotal())
            extend->setColVisible(col, false);
    }
}

void CLVTTranslator::computeCellOptions(CLVTExtendMatrix* extend, int32_t from, int32_t to)
{
    CLVTCellOptionPool* pool = extend->cellOptionPool();
    // Cells without option expressions end with their current option as it is
    // (or without sorting in a table total): one pooled answer per such start.
    QHash<QPair<CLVTCellOption*, bool>, CLVTCellOption*>& plain = d->run.plainOptions;
    for (int32_t row = from; row < to; ++row) {
        CLVTDesignRow* designRow = designRowOf(extend, row);
        const bool tableFooter = designRow && designRow->rowType() == 2;
        for (int32_t col = 1; col < extend->getColCount(); ++col) {
            CLVTExtendCell* cell = extend->extendCell(col, row);
            CLVTDesignCell* design = cell ? cell->designCell() : nullptr;
            if (!design || aborted)
                continue;
            CLVTCellExprOption* exprs = design->exprOption();
            const QPair<CLVTCellOption*, bool> key(cell->cellOption(), tableFooter);
            // Only a pooled start is a key: a cell's own object dies when replaced and
            // its address may come back.
            const bool cacheable = pool && exprs->active().isEmpty() && pool->indexOf(key.first) >= 0;
            CLVTCellOption* result = cacheable ? plain.value(key) : nullptr;
            if (!result) {
                // The current option may be the template's: values go into a copy.
                CLVTCellOption option;
                if (cell->cellOption())
                    option.assign(cell->cellOption());
                // Set before the expressions run, so an option expression of the cell can still
                // change it.
                if (tableFooter)
                    option.setCanSort(false);
                setContextCell(exprs, cell);
                try {
                    exprs->apply(nullptr, &option, false);
                } catch (...) {
                    setContextCell(exprs, nullptr);
                    throw;
                }
                setContextCell(exprs, nullptr);
                if (pool) {
                    // The local copy ends with this block, so the cell gets the pool's object and
                    // not a pointer to the copy.
                    result = pool->addOption(&option);
                    if (cacheable)
                        plain.insert(key, result);
                } else {
                    // A grid outside a template has no pools: the cell keeps a copy of its own.
                    result = new CLVTCellOption;
                    result->assign(&option);
                }
            }
            cell->setCellOption(result);
            // The break goes after the last row the cell covers: a cell in row 4 with a span of 3
            // marks row 6. Columns work the same way.
            if (result->getBreakAfterRow())
                extend->setRowMark(row + cell->getRowSpan() - 1, true);
            if (result->getBreakAfterCol())
                extend->setColMark(col + cell->getColSpan() - 1, true);
            // One cell is enough to hide all rows it spans, and no cell shows a row again. The
            // second test keeps a span from running past the end of the grid.
            if (!result->getRowVisible())
                for (int32_t r = row; r < row + cell->getRowSpan() && r < extend->getRowCount(); ++r)
                    extend->setRowVisible(r, false);
            if (!result->getColVisible())
                for (int32_t c = col; c < col + cell->getColSpan() && c < extend->getColCount(); ++c)
                    extend->setColVisible(c, false);
        }
        if (row % 10 == 0 && !aborted)
            progress(QStringLiteral("计算报表行[%d]单元格选项..."), row);
    }
}

void CLVTTranslator::recalculateLateCells(CLVTExtendMatrix* extend)
{
    if (!hasLateCells())
        return;
    progress(QStringLiteral("处理最后计算的单元格信息..."));
    forEachExtendCell(extend, [&](CLVTExtendCell* cell, CLVTDesignCell* design) {
        // Runs after values and options are set for the whole grid, so the late expressions find
        // the other cells finished.
        if (design->isListMark())
            CLVTExtendCellRecalc::recalculateCell(cell, false, true);
    });
}

// Numbers the visible rows and closes the gaps that hidden rows leave in the levels. It lowers the
// visible levels set by computeRowInfo, so a second run without that pass would lower them twice.
void CLVTTranslator::numberVisibleRows(CLVTExtendMatrix* extend)
{
    int32_t count = 0;
    const int32_t rows = extend->getRowCount();
    for (int32_t row = 1; row < rows; ++row) {
        CLVTExtendRow* line = extend->extendRow(row);
        if (line->isVisible()) {
            ++count;
        } else {
            // Goes through the rows below until one is no deeper than the hidden row. The test
            // uses the real level, so hidden rows add up: with levels 1, 2, 3 and the first two
            // rows hidden, the third row goes from 3 to 1.
            for (int32_t below = row + 1; below < rows && extend->extendRow(below)->level() > line->level(); ++below)
                extend->setVisibleLevel(below, extend->visibleLevel(below) - 1);
        }
        // A hidden row gets the number of the last visible row above it: visible, hidden, visible
        // gives 1, 1, 2.
        line->setVisibleRowNumber(count);
    }
}

void CLVTTranslator::computeCellFormats(CLVTExtendMatrix* extend, int32_t from, int32_t to)
{
    const bool numbersStyled = metaOption(metaData(), 5);
    CLVTCellFormatPool* pool = extend->cellFormatPool();
    // As with options: one pooled answer per current format for cells without expressions.
    QHash<QPair<CLVTCellFormat*, bool>, CLVTCellFormat*>& plain = d->run.plainFormats;
    for (int32_t row = from; row < to; ++row) {
        for (int32_t col = 1; col < extend->getColCount(); ++col) {
            CLVTExtendCell* cell = extend->extendCell(col, row);
            CLVTDesignCell* design = cell ? cell->designCell() : nullptr;
            if (!design || aborted)
                continue;
            CLVTCellExprFormat* exprs = design->exprFormat();
            const int32_t type = design->getResultDataType();
            const bool styled = (type == 2 || type == 3) && numbersStyled;
            // The style flag is part of the key, because the same starting format gives two
            // different results with and without it.
            const QPair<CLVTCellFormat*, bool> key(cell->cellFormat(), styled);
            const bool cacheable = pool && exprs->active().isEmpty() && pool->indexOf(key.first) >= 0;
            CLVTCellFormat* result = cacheable ? plain.value(key) : nullptr;
            if (!result) {
                CLVTCellFormat format;
                if (cell->cellFormat())
                    format.assign(cell->cellFormat());
                if (!exprs->active().isEmpty()) {
                    setContextCell(exprs, cell);
                    try {
                        exprs->apply(nullptr, &format, false);
                    } catch (...) {
                        setContextCell(exprs, nullptr);
                        throw;
                    }
                    setContextCell(exprs, nullptr);
                }
                // Set after the expressions, so for these result types it replaces a cell style
                // they may have chosen.
                if (styled)
                    format.setCellStyle(1);
                if (pool) {
                    result = pool->addFormat(&format);
                    if (cacheable)
                        plain.insert(key, result);
                } else {
                    result = new CLVTCellFormat;
                    result->assign(&format);
                }
            }
            cell->setCellFormat(result);
        }
        if (row % 100 == 0 && !aborted)
            progress(QStringLiteral("计算行[%d]单元格格式属性..."), row);
    }
}

void CLVTTranslator::setDesignColWidths(CLVTExtendMatrix* extend)
{
    extend->setColVisible(0, false);
    // Gives the columns their design widths as a start; fitColWidths then works on the visible
    // ones, and hidden columns keep what is set here.
    for (int32_t col = 1; col < extend->getColCount(); ++col)
        extend->setColWidth(col, extend->designColWidth(col));
}

void CLVTTranslator::fitRowHeights(CLVTExtendMatrix* extend, int32_t from, int32_t to)
{
    for (int32_t row = from; row < to; ++row)
        if (extend->isRowVisible(row))
            extend->autoFitRowHeight(row);
}

void CLVTTranslator::fitColWidths(CLVTExtendMatrix* extend)
{
    for (int32_t col = 1; col < extend->getColCount(); ++col)
        if (extend->isColVisible(col))
            extend->autoFitColWidth(col);
}

// Works out the table numbers again as the last pass, and only for late cells whose value or
// display expression names one of the two macros.
void CLVTTranslator::refreshTableNumbers(CLVTExtendMatrix* extend)
{
    if (!hasLateCells())
        return;
    // Templates store the name form, hand-written ones may use either, in any case.
    const auto numbered = [](const QString& text) {
        return text.contains(lvt::txtMacroTableNumber(), Qt::CaseInsensitive)
            || text.contains(lvt::txtMacroTableNumberCaption(), Qt::CaseInsensitive);
    };
    forEachExtendCell(extend, [&](CLVTExtendCell* cell, CLVTDesignCell* design) {
        if (!design->isListMark())
            return;
        const bool value = numbered(design->getValueExpr());
        if (!value && !numbered(design->getDisplayExpr()))
            return;
        // The value goes before the display text, which may show it. The display text is renewed
        // even when the macro stands in the value alone.
        if (value)
            cell->evaluate(false);
        if (!design->getDisplayExpr().isEmpty())
            cell->computeDisplayText();
    });
}
