/*
 * Cuts the expanded grid into result pages row by row, in steps that can pause at a deadline and
 * resume. A band is the run of rows that fills one body grid per column pattern, and those grids
 * sit on neighbouring pages. stepSplit measures each row against the room left, closes the band
 * when the row does not fit or a break is pending, opens the next one and has placeRow copy the
 * row through the patterns. The band record, the title rows and the next row to place carry the
 * state between steps. Header and footer bands must be expanded before the split begins, because
 * opening a page copies them and takes the body's top from the header's height.
 */
#include "LVTPageSplitter.h"

#include "LVTBand.h"
#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTPage.h"
#include "LVTPageBands.h"
#include "LVTPageBuilder.h"
#include "LVTPageBuilderTranslate.h"
#include "LVTPageContainer.h"
#include "LVTPageLayout.h"
#include "LVTPageSplitterPrivate.h"
#include "LVTPrevCell.h"
#include "LVTPrevMatrix.h"
#include "LVTWaterMark.h"
#include "lvtengine/LVTPageBuilderIntf.h"

namespace {

// One for each value bandKind gives a shown band, 0 to 4. The header and footer lists are indexed
// by that value, so the two must change together.
constexpr int bandKinds = 5;
constexpr int progressPageStep = 100;

}

// The patterns take their printable size from helper, so helper has to be declared ahead of
// patterns in the class: members are initialised in declaration order, not in the order listed
// here. Pages already in the container count as ready from the start, so layout begins with the
// first page this run adds.
CLVTPageSplitterPrivate::CLVTPageSplitterPrivate(CLVTMetaData* metaData, CLVTDataStore* store,
                                                 CLVTParameters* params, CLVTExtendMatrix* extendGrid,
                                                 CLVTPageContainer* pageContainer,
                                                 CLVTPageBuilderAttribs* builderAttribs)
    : meta(metaData)
    , dataStore(store)
    , parameters(params)
    , container(pageContainer)
    , grid(extendGrid)
    , attribs(builderAttribs)
    , helper(new CLVTContainerHelper(metaData, pageContainer))
    , patterns(new CLVTPagePatterns(metaData, extendGrid, helper->printableWidth(), helper->printableHeight()))
    , copier(new CLVTResultCellCopier(pageContainer->formats(), metaData))
    , fullPaper(lvtBoolOption(metaData, QStringLiteral("FullPaper")))
    , multiColumns(lvtBoolOption(metaData, QStringLiteral("MultiColumns")))
    , vertDivide(lvtBoolOption(metaData, QStringLiteral("VertDivide")))
    , remainSpaceType(lvtIntOption(metaData, QStringLiteral("RemainSpaceType")))
    , firstRunPage(pageContainer->pageCount())
    , readyCount(firstRunPage)
    , numberedCount(firstRunPage)
{
}

CLVTPageSplitterPrivate::~CLVTPageSplitterPrivate()
{
    // The band grids go with the splitter: the header and footer cells made from
    // them must not point into them afterwards, or a later run over the same
    // container would read freed cells.
    for (int p = firstRunPage; p < helper->pageCount(); ++p) {
        CLVTPage* page = helper->page(p);
        for (CLVTPrevMatrix* grid : {helper->headerGrid(page), helper->footerGrid(page)}) {
            for (int r = 0; grid && r < grid->rowCount(); ++r) {
                for (int c = 0; c < grid->colCount(); ++c)
                    grid->cellAt(c, r)->setSourceCell(nullptr);
            }
        }
    }
    headers.clear();
    footers.clear();
}

void CLVTPageSplitterPrivate::notify(const QString& text, int pageCount) const
{
    if (progress)
        progress->notify(text, grid->getRowCount(), pageCount, 0);
}

// Gives the heading row and column at index 0, and every invisible line, a size of zero. stepSplit
// relies on this to skip them by height. Null is accepted because a band without a design has no
// grid.
void CLVTPageSplitterPrivate::hideLines(CLVTExtendMatrix* g)
{
    if (!g)
        return;
    for (int r = 0; r < g->getRowCount(); ++r) {
        if (r == 0 || !g->isRowVisible(r))
            g->setRowHeight(r, 0);
    }
    for (int c = 0; c < g->getColCount(); ++c) {
        if (c == 0 || !g->isColVisible(c))
            g->setColWidth(c, 0);
    }
}

// Picks the index into the band lists for page band p, which counts from 0. Display type 3, for
// example, gives 3 for p = 0 and 4 for every later one. An unlisted type gives -1, which the
// callers turn into no band.
int CLVTPageSplitterPrivate::bandKind(int displayType, int p)
{
    enum { Same = 0, Odd = 1, Even = 2, First = 3, Others = 4 };
    switch (displayType) {
    case 1: return Same;
    case 2: return p % 2 == 0 ? Even : Odd;
    case 3: return p == 0 ? First : Others;
    case 4: return First;
    default: return -1;
    }
}

// Null when there is no metadata, the type shows no band, or the lists have not been expanded;
// openPages then leaves the page's header grid without a copy.
CLVTExtendMatrix* CLVTPageSplitterPrivate::headerBand(int p) const
{
    const int kind = meta ? bandKind(meta->pageBands()->header()->getDisplayType(), p) : -1;
    return kind >= 0 && kind < headers.count() ? headers.at(kind).get() : nullptr;
}

CLVTExtendMatrix* CLVTPageSplitterPrivate::footerBand(int p) const
{
    const int kind = meta ? bandKind(meta->pageBands()->footer()->getDisplayType(), p) : -1;
    return kind >= 0 && kind < footers.count() ? footers.at(kind).get() : nullptr;
}

CLVTPageSplitter::CLVTPageSplitter(CLVTMetaData* metaData, CLVTDataStore* dataStore, CLVTParameters* parameters,
                                   CLVTExtendMatrix* grid, CLVTPageContainer* container,
                                   CLVTPageBuilderAttribs* attribs)
    : d(new CLVTPageSplitterPrivate(metaData, dataStore, parameters, grid, container, attribs))
{
}

CLVTPageSplitter::~CLVTPageSplitter()
{
    delete d;
}

void CLVTPageSplitter::setProgressEvent(ILVTProgressEvent* sink)
{
    d->progress = sink;
}

// Fills both lists with one entry per kind, replacing those of an earlier call. Has to run before
// beginSplit, since pages copy their bands when they are opened.
void CLVTPageSplitter::expandHeaderFooter()
{
    d->notify(QStringLiteral("扩展页眉页脚..."), 0);
    d->headers.clear();
    d->footers.clear();
    if (!d->meta)
        return;
    CLVTPageBandGroup* groups[] = {d->meta->pageBands()->header(), d->meta->pageBands()->footer()};
    std::unique_ptr<CLVTTranslatorSession> session;
    for (CLVTPageBandGroup* group : groups) {
        QVector<LVTComPtr<CLVTExtendMatrix>>& list = group == groups[0] ? d->headers : d->footers;
        for (int kind = 0; kind < bandKinds; ++kind) {
            // A band the display type never shows is not expanded.
            const int type = group->getDisplayType();
            // Pages 0 and 1 stand for all pages, because bandKind looks only at whether p is even
            // or is 0. Type 3 thus expands kinds 3 and 4, type 1 only kind 0.
            const bool shown = CLVTPageSplitterPrivate::bandKind(type, 0) == kind
                || CLVTPageSplitterPrivate::bandKind(type, 1) == kind;
            CLVTPageBand* band = shown ? group->band(kind) : nullptr;
            CLVTDesignMatrix* design = band ? band->firstItemMatrix() : nullptr;
            LVTComPtr<CLVTExtendMatrix> expanded;
            if (design) {
                // A report without page bands needs no translator at all.
                if (!session)
                    session.reset(new CLVTTranslatorSession(d->dataStore, d->parameters, d->meta, nullptr));
                expanded = LVTComPtr<CLVTExtendMatrix>::adopt(session->translate(design));
            }
            // Appended even when null, so that the position in the list stays equal to the kind.
            list.append(expanded);
            CLVTPageSplitterPrivate::hideLines(expanded.get());
        }
    }
}

// Points the record at the pages or column block just opened, so beginPageBand must come first.
// With 6 pages and 2 patterns the band starts at page 4 and covers pages 4 and 5.
void CLVTPageSplitterPrivate::resetBand(CLVTBandRecords& band, int firstRow) const
{
    band.firstPage = helper->pageCount() - patterns->count();
    band.bodyIndex = helper->bodyGridCount(band.firstPage) - 1;
    band.bandFirstRow = firstRow;
    band.newBand = true;
    band.pendingBreak = false;
    band.placedRows.clear();
}

CLVTPrevMatrix* CLVTPageSplitterPrivate::bodyOf(const CLVTBandRecords& band, int j) const
{
    return helper->bodyGrid(band.firstPage + j, band.bodyIndex);
}

// Opens the place for the next band: a further column block on the last page when there is a
// single pattern, multi-column mode is on and the block fits, otherwise new pages.
void CLVTPageSplitterPrivate::beginPageBand()
{
    if (patterns->count() == 0)
        return;
    if (patterns->count() != 1 || !multiColumns) {
        openPages();
        return;
    }
    const int p = helper->pageCount() - 1;
    if (p < 0) {
        openPages();
        return;
    }
    const QRect last = helper->gridRect(p, helper->bodyGridCount(p) - 1);
    const int x = last.right() + helper->columnSpace();
    // With a printable width of 700 and x at 350, a pattern up to 350 wide still goes beside the
    // last block; a wider one gets a new page.
    if (helper->printableWidth() - x < patterns->width(0)) {
        openPages();
        return;
    }
    CLVTPage* page = helper->page(p);
    CLVTPrevMatrix* body = helper->addBodyGrid(page);
    body->setColCount(patterns->columnCount(0));
    // The same top openPages uses, so the blocks of a page line up under its header.
    body->setTop(helper->headerGrid(page)->extent(1));
    body->setLeft(x);
    patterns->copyColumnWidths(body, 0);
}

void CLVTPageSplitterPrivate::openPages()
{
    const int count = helper->pageCount();
    if (progress && count % progressPageStep == 0)
        progress->notify(QString::asprintf("正在分页预览[%d]...", count), grid->getRowCount(), count, 0);
    // Pages side by side share one band number: with 2 patterns, pages 4 and 5 both ask for the
    // bands of number 2.
    const int p = count / patterns->count();
    for (int i = 0; i < patterns->count(); ++i) {
        CLVTPage* page = helper->newPage();
        CLVTPrevMatrix* header = helper->headerGrid(page);
        if (CLVTExtendMatrix* band = headerBand(p))
            copier->copyBandGrid(header, band);
        header->setLeft(0);
        header->setTop(0);
        CLVTPrevMatrix* footer = helper->footerGrid(page);
        if (CLVTExtendMatrix* band = footerBand(p))
            copier->copyBandGrid(footer, band);
        footer->setLeft(0);
        // Needs the footer's copied rows for its height. A printable height of 1000 and a footer
        // of 60 put the top at 940.
        footer->setTop(helper->printableHeight() - footer->extent(1));
        CLVTPrevMatrix* body = helper->bodyGrid(helper->pageCount() - 1, 0);
        body->setColCount(patterns->columnCount(i));
        body->setTop(header->extent(1));
        body->setLeft(0);
        patterns->copyColumnWidths(body, i);
    }
}

// Copies one grid row into the body of every pattern, after the heading and title rows when the
// band is new. The row argument moves past title rows met on the way, so the caller must continue
// from the value it gets back.
void CLVTPageSplitterPrivate::placeRow(CLVTBandRecords& band, int& row)
{
    const int rows = grid->getRowCount();
    const int fixedRows = grid->getFixedRowCount();
    for (int j = 0; j < patterns->count(); ++j) {
        CLVTPrevMatrix* body = bodyOf(band, j);
        if (band.newBand) {
            patterns->appendRow(body, 0, j, *copier);
            // Title rows met here replace the ones repeated so far.
            int scanned = 0;
            // With 3 fixed rows the first band arrives with row 1: rows 1 and 2 are recorded as
            // titles, row becomes 3, and row 3 is then placed in the same call. The design row
            // index decides what a title is, so a later copy of the titles inside the grid is
            // taken over too.
            while (row < rows && scanned < fixedRows - 1) {
                if (patterns->pageTotals().isTotalRow(row)) {
                    ++row;
                    continue;
                }
                const int design = grid->designRowIndex(row);
                if (design < 0 || design >= fixedRows)
                    break;
                titleRows[design] = row;
                ++row;
                ++scanned;
            }
            for (int t = 1; t < fixedRows; ++t)
                patterns->appendRow(body, titleRows.at(t), j, *copier);
            body->setFixedRows(fixedRows - 1);
            body->setFixedCols(grid->getFixedColCount() - 1);
        }
        if (row < rows && row >= fixedRows && grid->isRowVisible(row)) {
            patterns->appendRow(body, row, j, *copier);
            // The break falls after this row, so the mark is only kept here and acted on when
            // stepSplit reaches the next row.
            band.pendingBreak = grid->rowMark(row);
            // Recorded for the first pattern only, as the others show the same row; the page
            // totals are later evaluated over this list.
            if (j == 0)
                band.placedRows << row;
        }
    }
    band.newBand = false;
}

void CLVTPageSplitter::splitPages()
{
    beginSplit();
    while (!stepSplit(QDeadlineTimer(QDeadlineTimer::Forever))) {
    }
}

void CLVTPageSplitter::beginSplit()
{
    // Cleared first so that an early return on abort makes stepSplit answer true at once.
    d->splitting = false;
    CLVTPageSplitterPrivate::hideLines(d->grid);
    d->patterns->rebuild();
    if (d->meta) {
        d->container->setName(d->meta->getName());
        d->container->setWaterMark(d->meta->waterMark());
    }
    d->container->setMetaData(d->meta);

    // An abort that stands before the split leaves the container as it was.
    if (CLVTPageBuilder::isReportAborted())
        return;
    d->beginPageBand();
    d->resetBand(d->band, 0);
    const int fixedRows = d->grid->getFixedRowCount();
    d->titleRows.clear();
    // Until placeRow meets other copies, title row t is simply grid row t.
    for (int t = 0; t < fixedRows; ++t)
        d->titleRows << t;
    d->nextRow = 0;
    d->splitting = true;
}

int CLVTPageSplitter::readyPageCount() const
{
    return d->readyCount;
}

// True means the split is over, whether completed or aborted; false means the deadline passed and
// nextRow holds the row to resume with.
bool CLVTPageSplitter::stepSplit(const QDeadlineTimer& deadline)
{
    if (!d->splitting)
        return true;
    CLVTBandRecords& band = d->band;
    const CLVTPageTotals& totals = d->patterns->pageTotals();
    const int rows = d->grid->getRowCount();
    // Ends the split with the pages laid out.
    const auto end = [this] {
        d->splitting = false;
        d->layoutPages();
        return true;
    };
    for (int n = d->nextRow; n < rows; ++n) {
        if (CLVTPageBuilder::isReportAborted()) {
            d->splitting = false;
            return true;
        }
        // The clock is read only at multiples of 64. Requiring n to be past nextRow guarantees
        // progress: a call resuming at row 128 with an expired deadline would otherwise return
        // again without placing anything.
        if (n > d->nextRow && n % 64 == 0 && deadline.hasExpired()) {
            d->nextRow = n;
            return false;
        }
        // Page totals are placed when their page is finished.
        if (totals.isTotalRow(n))
            continue;
        // Tested after total rows are skipped and only when another row follows, so a break mark
        // on the last row opens no empty page. The closed band covers rows up to but not including
        // n.
        if (n > 0 && band.pendingBreak) {
            d->finishPageBand(band, band.bandFirstRow, n, true);
            // Without vertical division the result is the first band alone, and the remaining rows
            // are not placed.
            if (!d->vertDivide)
                return end();
            d->beginPageBand();
            d->resetBand(band, n);
            // Only pages before the new band are laid out. A new column block keeps firstPage on
            // the same page, which must not be moved by its margins while blocks are still being
            // added.
            d->readyPages(band.firstPage);
        }
        if (!d->grid->isRowVisible(n) || d->grid->getRowHeight(n) == 0) {
            band.pendingBreak = d->grid->rowMark(n);
            continue;
        }
        const bool repeated = d->patterns->updateCellInfos(n);
        // The row continues the merged cells of the one before, so the copy placed last is taken
        // out and this row stands in for both, with the combined height set below. A new band has
        // no such copy yet.
        if (repeated && !band.newBand) {
            for (int j = 0; j < d->patterns->count(); ++j) {
                CLVTPrevMatrix* body = d->bodyOf(band, j);
                if (body->rowCount() > 0)
                    body->deleteRow(body->rowCount() - 1);
            }
        }
        // Wrapped text spanning rows grows them now, so the fit test sees the height placed.
        d->patterns->spreadWrappedHeights(n);
        const int available = d->helper->remainingHeight(band.firstPage, band.bodyIndex) - d->patterns->totalsHeight();
        // The extra 1 is the row's grid line: a row of height 20 needs 21. A new band takes its
        // first row whatever the height, since moving an oversized row on would only leave a band
        // without data behind.
        if (available < d->grid->getRowHeight(n) + 1 && !band.newBand) {
            // Only a band closed for lack of room is stretched, not one ended by a break or by the
            // last row. It has to happen before the total rows are appended, as their height is
            // held back from the space shared out.
            d->useRemainingSpace(band);
            d->finishPageBand(band, band.bandFirstRow, n, false);
            if (!d->vertDivide)
                return end();
            d->beginPageBand();
            d->resetBand(band, n);
            d->readyPages(band.firstPage);
        }
        int row = n;
        d->placeRow(band, row);
        if (repeated) {
            for (int j = 0; j < d->patterns->count(); ++j) {
                CLVTPrevMatrix* body = d->bodyOf(band, j);
                body->setRowHeight(body->rowCount() - 1, d->patterns->combinedHeight());
            }
        }
        // Resumes after the row really placed, which lies beyond n when title rows were consumed.
        n = row;
    }
    d->finishPageBand(band, band.bandFirstRow, rows, true);
    return end();
}
