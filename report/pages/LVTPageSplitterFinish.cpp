/*
 * Finishes what the split has filled. While splitting, each closed band gets its spare height
 * shared out or filled with empty rows, then its total rows, then its frame lines. Once the split
 * has moved past a page, the page is laid out with its paper and margins and its bottom rows are
 * moved down. Page numbers come last, by evaluating the source cells again for each page.
 * readyCount and numberedCount remember how far layout and numbering have come, so both can run in
 * portions during the split.
 */
#include "LVTPageSplitter.h"

#include <algorithm>
#include <limits>

#include "LVTConsts.h"
#include "LVTDesignCell.h"
#include "LVTExprParser.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTPage.h"
#include "LVTPageBuilderAttribs.h"
#include "LVTPageLayout.h"
#include "LVTPageSetting.h"
#include "LVTPageSplitterPrivate.h"
#include "LVTPrevCell.h"
#include "LVTPrevCellFormatAdapter.h"
#include "LVTPrevMatrix.h"
#include "LVTRimSetting.h"
#include "LVTSysMacro.h"
#include "LVTSysMacros.h"

namespace {

// A rim width meaning no line. It needs its own test, because as a plain number it would beat
// every other width.
constexpr uint8_t noRim = 255;

// Tells whether the value or display expression mentions the page count, by macro name in any
// letter case or by its exact caption. Used to blank texts that cannot be right before the count
// is known.
bool readsPageCount(CLVTExtendCell* cell)
{
    CLVTDesignCell* design = cell->designCell();
    if (!design)
        return false;
    for (const QString& text : {design->getValueExpr(), design->getDisplayExpr()}) {
        if (text.contains(lvt::txtMacroPageCount(), Qt::CaseInsensitive) || text.contains(lvt::txtMacroPageCountCaption()))
            return true;
    }
    return false;
}

// Uses design heights, as finishPageBand gives the total rows exactly those, plus one pixel of
// grid line per row: rows of 20 and 30 need 52.
int rowsHeight(CLVTExtendMatrix* grid, const QList<int>& rows)
{
    int height = 0;
    for (int r : rows)
        height += grid->designRowHeight(r) + 1;
    return height;
}

}

// Shares the spare height of each pattern's body among its rows, keeping back the room for total
// rows that are appended afterwards. A body with nothing to spare is left alone.
void CLVTPageSplitterPrivate::useRemainingSpace(const CLVTBandRecords& band)
{
    for (int j = 0; j < patterns->count(); ++j) {
        const int pixels = helper->remainingHeight(band.firstPage + j, band.bodyIndex) - patterns->totalsHeight();
        if (pixels > 0)
            bodyOf(band, j)->distributeRowHeights(pixels, remainSpaceType);
    }
}

// Closes the band for grid rows firstRow up to but not including endRow; an endRow outside the
// grid means its end. Empty rows go in before the totals so that the totals stand beneath them,
// and the rims come last so that they frame both.
void CLVTPageSplitterPrivate::finishPageBand(CLVTBandRecords& band, int firstRow, int endRow, bool afterBreak)
{
    Q_UNUSED(afterBreak);
    if (patterns->count() == 0)
        return;
    const int rows = grid->getRowCount();
    firstRow = qMax(firstRow, 0);
    if (endRow < 0 || endRow > rows)
        endRow = rows;
    const QList<int> totalRows = patterns->pageTotals().rowsFor(firstRow, endRow);
    if (fullPaper)
        fillEmptyRows(band, rowsHeight(grid, totalRows));
    // A total is evaluated over this band's placed rows before it is copied into the bodies, so
    // that the copies show this band's result.
    for (int t : totalRows) {
        recalculateOverRows(t, band.placedRows, firstRow, endRow - 1);
        for (int j = 0; j < patterns->count(); ++j) {
            CLVTPrevMatrix* body = bodyOf(band, j);
            patterns->appendRow(body, t, j, *copier);
            // Sets the height that was reserved for the row, so the totals take exactly the room
            // left for them.
            body->setRowHeight(body->rowCount() - 1, grid->designRowHeight(t));
        }
    }
    for (int j = 0; j < patterns->count(); ++j)
        applyRims(bodyOf(band, j));
}

// Evaluates every cell with a value expression in the row while its cell lists are narrowed to the
// given rows. The parser belongs to the design cell, so the filter is emptied again even when the
// evaluation throws; left in place, it would narrow later evaluations as well.
void CLVTPageSplitterPrivate::recalculateOverRows(int row, const QList<int>& rows, int first, int last)
{
    for (int c = 0; c < grid->getColCount(); ++c) {
        CLVTExtendCell* cell = grid->extendCell(c, row);
        CLVTExprParser* parser = cell && cell->designCell() ? cell->designCell()->valueExprParser() : nullptr;
        if (!parser)
            continue;
        // Afterwards the cell lists see their own conditions again, without a new evaluation.
        try {
            grid->recalculateWithCellListFilter(c, row, rows, 0, first, last, 0, grid->getColCount() - 1);
        } catch (...) {
            parser->addCellListFilters(QList<int32_t>(), 0, 0, 0, 0, 0);
            throw;
        }
        parser->addCellListFilters(QList<int32_t>(), 0, 0, 0, 0, 0);
    }
}

// Adds empty rows until no further one fits above the totals, modelled on a row already in the
// body.
void CLVTPageSplitterPrivate::fillEmptyRows(const CLVTBandRecords& band, int totalsHeight)
{
    for (int j = 0; j < patterns->count(); ++j) {
        CLVTPrevMatrix* body = bodyOf(band, j);
        const int rows = body->rowCount();
        int model = -1;
        // Searches upwards for the last row with a height that is of kind 0 or has no source cell.
        // If none qualifies the last row serves, and model stays -1 only for an empty body.
        for (int r = rows - 1; r >= 0 && model < 0; --r) {
            if (body->rowHeight(r) <= 0)
                continue;
            CLVTExtendCell* source = nullptr;
            for (int c = 0; c < body->colCount() && !source; ++c)
                source = body->cellAt(c, r)->sourceCell();
            if (!source || lvtDesignRowKind(grid, source->getRow()) == 0)
                model = r;
        }
        if (model < 0 && rows > 0)
            model = rows - 1;
        // An empty body must take the default height, since there is no model row to ask.
        int h = attribs->useDefEmptyRowHeight() || rows == 0 ? attribs->defEmptyRowHeight() : body->rowHeight(model);
        // A negative height from the attributes counts as none; h + 1 stays a divisor.
        h = qMax(h, 0);
        // Each empty row costs its height plus a grid line: a space of 100 with h = 20 gives 100 /
        // 21 = 4 rows and leaves 16 pixels unused.
        const int space = helper->remainingHeight(band.firstPage + j, band.bodyIndex) - totalsHeight;
        if (space < 0)
            continue;
        // No more than the longest paper holds: an endless page has no end to fill to.
        const int count = qMin(space, lvtTenthMmToPixels(lvtLongestPaper)) / (h + 1);
        // New merges are numbered above every id in use, so they cannot join existing ones.
        int nextId = body->maxMergeId();
        for (int i = 0; i < count; ++i) {
            const int r = body->insertRow(body->rowCount());
            body->setRowHeight(r, h);
            if (model < 0)
                continue;
            for (int c = 1; c < body->colCount(); ++c) {
                CLVTPrevCell* from = body->cellAt(c, model);
                CLVTPrevCell* to = body->cellAt(c, r);
                const auto f = LVTComPtr<ILVTCellFormat>::adopt(from->cellFormat());
                CLVTPrevCellFormatAdapter* adapter = to->format();
                adapter->setLineWidths(f->getLeftLineWidth(), f->getTopLineWidth(), f->getRightLineWidth(),
                                       f->getBottomLineWidth());
                const int id = from->mergeId();
                // Repeats merges across columns only, with a fresh id for each new row. If model
                // columns 2 to 4 share id 7 and the highest id is 9, column 3 gives columns 2 and
                // 3 the id 10, and column 4 then takes over that 10 from its left neighbour.
                if (id != 0 && id == body->cellAt(c - 1, model)->mergeId()) {
                    CLVTPrevCell* left = body->cellAt(c - 1, r);
                    if (left->mergeId() == 0)
                        left->setMergeId(++nextId);
                    to->setMergeId(left->mergeId());
                }
            }
        }
    }
}

// Collects the line widths of the body's cells, lets the rim setting frame them as one block and
// writes back only what changed. The body must be complete by then, or the bottom rim would fall
// on a row that is no longer the last.
void CLVTPageSplitterPrivate::applyRims(CLVTPrevMatrix* body)
{
    CLVTRimSetting* rims = meta ? meta->rimSetting() : nullptr;
    // The rims frame the cells inside the hidden heading row and column.
    if (!rims || body->colCount() < 2 || body->rowCount() < 2)
        return;
    QVector<RimCell> cells;
    cells.reserve((body->colCount() - 1) * (body->rowCount() - 1));
    for (int r = 1; r < body->rowCount(); ++r) {
        for (int c = 1; c < body->colCount(); ++c) {
            const auto f = LVTComPtr<ILVTCellFormat>::adopt(body->cellAt(c, r)->cellFormat());
            cells.append(RimCell{c, r, uint8_t(f->getLeftLineWidth()), uint8_t(f->getTopLineWidth()),
                                 uint8_t(f->getRightLineWidth()), uint8_t(f->getBottomLineWidth())});
        }
    }
    const QVector<RimCell> framed = rims->applyRims(cells, body->colCount() - 1);
    // Entry i of the result is matched with entry i of the input, so the cell's position is taken
    // from the input.
    for (int i = 0; i < framed.count(); ++i) {
        const RimCell& own = cells.at(i);
        const RimCell& rim = framed.at(i);
        // Rims only thicken lines: own width 1 with rim 3 gives 3, own width 2 with rim 1 stays 2.
        auto raised = [](uint8_t rim, uint8_t width) { return rim != noRim && rim > width ? rim : width; };
        const uint8_t left = raised(rim.left, own.left), top = raised(rim.top, own.top);
        const uint8_t right = raised(rim.right, own.right), bottom = raised(rim.bottom, own.bottom);
        if (left != own.left || top != own.top || right != own.right || bottom != own.bottom)
            body->cellAt(own.col, own.row)->format()->setLineWidths(left, top, right, bottom);
    }
}

void CLVTPageSplitterPrivate::layoutPages()
{
    readyPages(helper->pageCount());
}

// A page is laid out once: placing its grids moves them by the margins.
void CLVTPageSplitterPrivate::readyPages(int end)
{
    // Never 0, as it divides the page number below. With 3 patterns, pages 3 to 5 belong to band
    // 1.
    const int perBand = qMax(patterns->count(), 1);
    for (int i = readyCount; i < end && i < helper->pageCount(); ++i) {
        helper->applyBodyLines(i);
        CLVTPage* page = helper->page(i);
        const int b = i / perBand;
        helper->setPaper(page, b);
        for (int g = 0; g < page->matrixCount(); ++g)
            helper->placeGrid(b, page->matrixAt(g));
        if (CLVTPrevMatrix* last = helper->lastGrid(i))
            orderBottomRows(last);
        // Advanced page by page, so a later call starts behind the pages already moved by their
        // margins.
        readyCount = i + 1;
    }
}

// Moves the rows of kinds 1 and 2 behind all others. The others keep their order, while the moved
// ones are sorted by design row, and equal design rows stay in the order placed.
void CLVTPageSplitterPrivate::orderBottomRows(CLVTPrevMatrix* body)
{
    struct Tag {
        int row;
        int kind;
        int designRow;
    };
    QVector<Tag> normal;
    QVector<Tag> bottom;
    for (int r = 0; r < body->rowCount(); ++r) {
        Tag tag{r, 0, -1};
        for (int c = 0; c < body->colCount(); ++c) {
            CLVTExtendCell* source = body->cellAt(c, r)->sourceCell();
            // The identity check makes sure the source cell really is the report grid's own, since
            // its row number would mean nothing for a cell of another grid.
            if (source && source->designCell() && grid->extendCell(source->getCol(), source->getRow()) == source) {
                tag.kind = lvtDesignRowKind(grid, source->getRow());
                tag.designRow = grid->designRowIndex(source->getRow());
                break;
            }
        }
        (tag.kind == 1 || tag.kind == 2 ? bottom : normal).append(tag);
    }
    if (bottom.isEmpty())
        return;
    std::stable_sort(bottom.begin(), bottom.end(),
                     [](const Tag& a, const Tag& b) { return a.designRow < b.designRow; });
    QVector<int> order;
    for (const Tag& t : qAsConst(normal) + bottom)
        order << t.row;
    // Moves the rows into that order, tracking where each original row is now.
    QVector<int> now;
    for (int r = 0; r < body->rowCount(); ++r)
        now << r;
    // Positions before target are already final. For the order 0, 2, 3, 1 the row now at 2 moves
    // to 1, then the one at 3 moves to 2, which leaves row 1 last without a move of its own.
    for (int target = 0; target < order.count(); ++target) {
        const int from = now.indexOf(order.at(target));
        if (from != target) {
            body->moveRow(from, target);
            now.move(from, target);
        }
    }
}

// The rows of each page are ordered as it is laid out.
void CLVTPageSplitter::releasePageCells()
{
    // Does nothing after a completed split, which has laid out every page; after an aborted one it
    // lays out the pages still waiting.
    d->readyPages(d->helper->pageCount());
}

void CLVTPageSplitter::calcHeaderFooter()
{
    d->notify(QStringLiteral("计算页眉页脚..."), 0);
    // Starts from page 0 again, so that texts written while the count was unknown are replaced.
    d->calcPageNumbers(0, d->helper->pageCount());
}

void CLVTPageSplitter::calcReadyHeaderFooter()
{
    d->calcPageNumbers(d->numberedCount, -1);
}

// Writes the text of cells that use page macros, for pages from first on. A negative count means
// it is not known yet, and then only ready pages are handled. The macros are shared through one
// instance, so their values must be set before any cell is evaluated.
void CLVTPageSplitterPrivate::calcPageNumbers(int first, int count)
{
    CLVTSysMacros* macros = CLVTSysMacros::instance();
    CLVTSysMacro* pageIndex = macros->macroByName(QStringLiteral("PageIndex"));
    CLVTSysMacro* pageCount = macros->macroByName(QStringLiteral("PageCount"));
    // An unknown count is told by a number no report reaches, shown as "?"; a
    // text that works with the count otherwise stays empty until it is known.
    const int unknown = std::numeric_limits<int32_t>::max();
    const QString unknownText = QString::number(unknown);
    pageCount->setValue(count >= 0 ? count : unknown);
    const int end = count >= 0 ? helper->pageCount() : readyCount;
    for (int j = first; j < end; ++j) {
        pageIndex->setValue(j + 1);
        CLVTPage* page = helper->page(j);
        for (int g = 0; g < page->matrixCount(); ++g) {
            CLVTPrevMatrix* grid = page->matrixAt(g);
            for (int r = 0; r < grid->rowCount(); ++r) {
                for (int c = 0; c < grid->colCount(); ++c) {
                    CLVTPrevCell* cell = grid->cellAt(c, r);
                    CLVTExtendCell* source = cell->includePageMacro() ? cell->sourceCell() : nullptr;
                    if (!source)
                        continue;
                    // Band cells belong to the band's grid, body cells to the report's.
                    if (auto* owner = dynamic_cast<CLVTExtendMatrix*>(source->owner()))
                        owner->recalculate(source);
                    // One band cell is the source for many pages and is evaluated anew for each,
                    // so its text has to be stored before the next page changes it.
                    QString text = source->displayText();
                    // A text such as 3 / 2147483647 becomes 3 / ?. An expression for the pages
                    // left would give 2147483644 on page 3, which does not contain the marker, so
                    // it is emptied instead.
                    if (count < 0 && text.contains(unknownText))
                        text.replace(unknownText, QStringLiteral("?"));
                    else if (count < 0 && readsPageCount(source))
                        text.clear();
                    cell->setValue(text);
                }
            }
        }
    }
    // The next call for ready pages carries on from here.
    numberedCount = end;
}
