/*
 * Keeps merged table cells and finds the one over a given cell or those in a rectangle. The spans
 * list owns them, and byRow indexes them: for each row a span covers, a map from its left column
 * to the span. Changed coordinates make the index stale, so a resize takes the span out first and
 * puts it back after, while inserting or removing rows and columns rebuilds the index whole.
 * Lookups rely on spans not overlapping.
 */
#include "TabrixSpanCollection.h"

#include <algorithm>

TabrixSpanCollection::TabrixSpanCollection() = default;
TabrixSpanCollection::~TabrixSpanCollection() = default;

void TabrixSpanCollection::clear()
{
    byRow.clear();
    spans.clear();
}

void TabrixSpanCollection::index(TabrixTableSpan *span)
{
    for (int row = span->top; row <= span->bottom; ++row)
        byRow[row].insert(span->left, span);
}

// Entries are found by the span's present top, bottom and left, so this must run before any of
// them changes.
void TabrixSpanCollection::unindex(TabrixTableSpan *span)
{
    for (int row = span->top; row <= span->bottom; ++row) {
        auto it = byRow.find(row);
        if (it == byRow.end())
            continue;
        it->remove(span->left);
        if (it->isEmpty())
            byRow.erase(it);
    }
}

void TabrixSpanCollection::reindexAll()
{
    byRow.clear();
    for (const auto &span : spans)
        index(span.get());
}

// The collection takes ownership: remove, clear and removeBand delete spans, so pointers handed
// out earlier can go stale.
void TabrixSpanCollection::add(TabrixTableSpan *span)
{
    spans.emplace_back(span);
    index(span);
}

void TabrixSpanCollection::remove(TabrixTableSpan *span)
{
    unindex(span);
    spans.erase(std::remove_if(spans.begin(), spans.end(),
                               [span](const std::unique_ptr<TabrixTableSpan> &s) { return s.get() == span; }),
                spans.end());
}

void TabrixSpanCollection::resize(TabrixTableSpan *span, int rowCount, int columnCount)
{
    unindex(span);
    span->bottom = span->top + rowCount - 1;
    span->right = span->left + columnCount - 1;
    index(span);
}

TabrixTableSpan *TabrixSpanCollection::spanAt(int row, int column) const
{
    auto rowIt = byRow.constFind(row);
    if (rowIt == byRow.constEnd())
        return nullptr;
    // Stepping back gives the span with the greatest left column not past the wanted one. With
    // spans over columns 2 to 4 and 7 to 8, column 5 leads to the first, whose right is 4, so the
    // result is null.
    auto it = rowIt->upperBound(column);
    if (it == rowIt->constBegin())
        return nullptr;
    --it;
    return it.value()->right >= column ? it.value() : nullptr;
}

QVector<TabrixTableSpan *> TabrixSpanCollection::spansInRect(int top, int left, int bottom, int right) const
{
    QVector<TabrixTableSpan *> found;
    for (auto rowIt = byRow.lowerBound(top); rowIt != byRow.constEnd() && rowIt.key() <= bottom; ++rowIt) {
        // Starts one span early, as that one may reach into the rectangle from the left.
        auto it = rowIt->upperBound(left);
        if (it != rowIt->constBegin())
            --it;
        for (; it != rowIt->constEnd() && it.key() <= right; ++it) {
            TabrixTableSpan *span = it.value();
            if (span->right < left)
                continue;
            // A span is reported from the first row of the band it covers.
            if (rowIt.key() == std::max(span->top, top))
                found.append(span);
        }
    }
    return found;
}

QVector<TabrixTableSpan *> TabrixSpanCollection::all() const
{
    QVector<TabrixTableSpan *> list;
    list.reserve(int(spans.size()));
    for (const auto &span : spans)
        list.append(span.get());
    return list;
}

void TabrixSpanCollection::rowsInserted(int start, int end)
{
    insertBand(&TabrixTableSpan::top, &TabrixTableSpan::bottom, start, end);
}

void TabrixSpanCollection::columnsInserted(int start, int end)
{
    insertBand(&TabrixTableSpan::left, &TabrixTableSpan::right, start, end);
}

void TabrixSpanCollection::rowsRemoved(int start, int end)
{
    removeBand(&TabrixTableSpan::top, &TabrixTableSpan::bottom, start, end);
}

void TabrixSpanCollection::columnsRemoved(int start, int end)
{
    removeBand(&TabrixTableSpan::left, &TabrixTableSpan::right, start, end);
}

// A span at or after the inserted band moves by its size; one it crosses grows.
void TabrixSpanCollection::insertBand(int TabrixTableSpan::*first, int TabrixTableSpan::*last, int start, int end)
{
    const int n = end - start + 1;
    for (const auto &span : spans) {
        // Inserting rows 3 to 4 moves a span at 5 to 6 to 7 to 8 and stretches one at 2 to 4 to 2
        // to 6. A span starting right at 3 moves too.
        if ((*span).*first >= start) {
            (*span).*first += n;
            (*span).*last += n;
        } else if ((*span).*last >= start) {
            (*span).*last += n;
        }
    }
    reindexAll();
}

namespace {

// Shrinks [first, last] by the removed band [start, end]; false when nothing is left.
bool cutBand(int &first, int &last, int start, int end)
{
    const int n = end - start + 1;
    if (first > end) {
        first -= n;
        last -= n;
        return true;
    }
    if (last < start)
        return true;
    // Counts what is left on both sides of the band. Removing 4 to 5 from 2 to 8 keeps 2 + 3 = 5,
    // giving 2 to 6; removing 2 to 5 from 4 to 8 keeps 3, giving 2 to 4.
    const int kept = std::max(0, start - first) + std::max(0, last - end);
    if (kept == 0)
        return false;
    first = std::min(first, start);
    last = first + kept - 1;
    return true;
}

} // namespace

void TabrixSpanCollection::removeBand(int TabrixTableSpan::*first, int TabrixTableSpan::*last, int start, int end)
{
    // cutBand runs first, so height and width are read from the cut span; one down to a single
    // cell merges nothing and goes as well.
    for (const auto &span : spans)
        span->willBeDeleted = !cutBand((*span).*first, (*span).*last, start, end)
                              || (span->height() == 1 && span->width() == 1);
    spans.erase(std::remove_if(spans.begin(), spans.end(),
                               [](const std::unique_ptr<TabrixTableSpan> &s) { return s->willBeDeleted; }),
                spans.end());
    // Until this call byRow still holds pointers to the erased spans; reindexAll clears it without
    // reading them.
    reindexAll();
}
