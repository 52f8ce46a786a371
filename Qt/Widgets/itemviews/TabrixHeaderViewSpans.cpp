// The section runs of the header and all arithmetic over them.

#include "TabrixHeaderView_p.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>

// Keeps the sections as a list of runs, each holding neighbouring sections of one size and resize
// mode, and answers size, position and index questions from it. Lookups go through the SpanList,
// which builds running totals on demand and searches them, so they need no walk over single
// sections. Changes go through createSectionSpan() and removeSectionsFromSpans(), which split runs
// at the edges of a range, replace or drop what lies between, and merge equal neighbours again.
// resizeSections() rebuilds all runs from the resize modes and the viewport. Runs are ordered by
// visual index, so logical indexes must be mapped first.
TabrixHeaderViewPrivate::TabrixHeaderViewPrivate(Qt::Orientation orientation) : orientation(orientation)
{
}

// Rebuilds the running totals only if the runs changed or another gap is asked for. Both arrays
// have one entry more than there are runs, and that last entry holds the total: counts of 3, 0 and
// 2 give 0, 3, 3, 5.
void TabrixHeaderViewPrivate::SpanList::index(int gap) const
{
    if (!stale && gap == indexedGap)
        return;
    const int n = spans.count();
    firstVisual.resize(n + 1);
    firstPosition.resize(n + 1);
    int visual = 0, position = 0;
    for (int i = 0; i < n; ++i) {
        firstVisual[i] = visual;
        firstPosition[i] = position;
        visual += spans.at(i).count;
        position += spans.at(i).extent(gap);
    }
    firstVisual[n] = visual;
    firstPosition[n] = position;
    stale = false;
    indexedGap = gap;
}

int TabrixHeaderViewPrivate::SpanList::indexOf(int visual, int *start) const
{
    // The gap does not affect visual indexes, so the last one used is kept to avoid a needless
    // rebuild. A negative value cannot serve as a gap, so 0 takes its place.
    index(indexedGap < 0 ? 0 : indexedGap);
    const int n = spans.count();
    if (visual < 0 || visual >= firstVisual.at(n))
        return -1;
    // The last run that starts at or before visual; empty runs before it hold nothing.
    const int i = int(std::upper_bound(firstVisual.cbegin(), firstVisual.cbegin() + n, visual) - firstVisual.cbegin()) - 1;
    if (start)
        *start = firstVisual.at(i);
    return i;
}

// The index i may equal the number of runs; the result is then the total length, which
// computedLength() relies on.
int TabrixHeaderViewPrivate::SpanList::positionOf(int i, int gap) const
{
    index(gap);
    return firstPosition.at(i);
}

int TabrixHeaderViewPrivate::SpanList::firstVisualOf(int i) const
{
    index(indexedGap < 0 ? 0 : indexedGap);
    return firstVisual.at(i);
}

// Gives the number of runs when every run starts before the position, so the result must be
// checked before it is used as an index.
int TabrixHeaderViewPrivate::SpanList::firstAtOrAfter(int position, int gap) const
{
    index(gap);
    const int n = spans.count();
    return int(std::lower_bound(firstPosition.cbegin(), firstPosition.cbegin() + n, position) - firstPosition.cbegin());
}

// Writes spanStart only when a run is found; otherwise it returns -1 and leaves the caller's value
// alone.
int TabrixHeaderViewPrivate::spanIndexOf(int visual, int *spanStart) const
{
    int start = 0;
    const int i = sectionSpans.indexOf(visual, &start);
    if (i >= 0 && spanStart)
        *spanStart = start;
    return i;
}

int TabrixHeaderViewPrivate::headerSectionSize(int visual) const
{
    const int i = spanIndexOf(visual);
    return i < 0 ? -1 : sectionSpans.at(i).sectionSize();
}

TabrixHeaderView::ResizeMode TabrixHeaderViewPrivate::headerSectionResizeMode(int visual) const
{
    const int i = spanIndexOf(visual);
    return i < 0 ? globalResizeMode : sectionSpans.at(i).resizeMode;
}

int TabrixHeaderViewPrivate::headerSectionPosition(int visual) const
{
    int start = 0;
    const int i = sectionSpans.indexOf(visual, &start);
    if (i < 0)
        return -1;
    const SectionSpan &span = sectionSpans.at(i);
    // A run of size 0 holds hidden sections, which all share the start of the run. Otherwise each
    // step adds one section and its grid line: third in a run starting at 0, with sections of 100
    // and a line of 1, is at 202.
    return sectionSpans.positionOf(i, gridLineWidth)
        + (span.size ? (visual - start) * (span.sectionSize() + gridLineWidth) : 0);
}

int TabrixHeaderViewPrivate::headerVisualIndexAt(int position) const
{
    const int n = sectionSpans.count();
    const int j = sectionSpans.firstAtOrAfter(position, gridLineWidth);
    // A position exactly on the start of a run is answered here. Any other position can only lie
    // in the run before j.
    if (j < n && sectionSpans.positionOf(j, gridLineWidth) == position)
        return sectionSpans.firstVisualOf(j);
    const int k = j - 1;
    if (k < 0)
        return -1;
    const SectionSpan &span = sectionSpans.at(k);
    const int start = sectionSpans.positionOf(k, gridLineWidth);
    const int extent = span.extent(gridLineWidth);
    // With a run from 0, an extent of 303 and 3 sections, position 150 gives 150 / 101 = 1, the
    // second section. A run without extent fails the range test, so it never reaches the division.
    if (position > start && position < start + extent)
        return sectionSpans.firstVisualOf(k) + (position - start) / (extent / span.count);
    return -1;
}

// Turns an index that counts only visible sections into a visual index by adding the hidden ones
// before it. With runs of 2 visible, 3 hidden and 4 visible sections, index 2 passes the first
// run, collects 3 hidden and becomes 5.
int TabrixHeaderViewPrivate::adjustedVisualIndex(int visibleIndex) const
{
    if (hiddenSectionSize.isEmpty())
        return visibleIndex;
    int hidden = 0;
    int visible = 0;
    for (const SectionSpan &span : sectionSpans) {
        if (span.size == 0) {
            hidden += span.count;
        } else {
            visible += span.count;
            if (visible > visibleIndex)
                break;
        }
    }
    return visibleIndex + hidden;
}

int TabrixHeaderViewPrivate::lastVisibleVisualIndex() const
{
    // The bit array is indexed by visual position and may be shorter than the section count;
    // sections past its end count as visible.
    for (int visual = sectionCount - 1; visual >= 0; --visual)
        if (sectionHidden.isEmpty() || visual >= sectionHidden.size() || !sectionHidden.testBit(visual))
            return visual;
    return -1;
}

bool TabrixHeaderViewPrivate::noVisibleSections() const
{
    return q_func()->count() <= 0 || lastVisibleVisualIndex() < 0;
}

bool TabrixHeaderViewPrivate::hasAutoResizeSections() const
{
    return stretchSections || contentsSections || stretchLastSection;
}

void TabrixHeaderViewPrivate::doDelayedResizeSections()
{
    // A timer that is already running is left alone, so several requests before the next pass of
    // the event loop lead to one resize.
    if (!delayedResize.isActive())
        delayedResize.start(0, q_ptr);
}

void TabrixHeaderViewPrivate::executePostedResize() const
{
    // Does a waiting resize at once for callers that need current sizes. While the user drags or
    // resizes, the state is not NoState and the resize keeps waiting.
    if (delayedResize.isActive() && state == NoState)
        const_cast<TabrixHeaderView *>(q_func())->resizeSections();
}

int TabrixHeaderViewPrivate::computedLength() const
{
    return sectionSpans.positionOf(sectionSpans.count(), gridLineWidth);
}

int TabrixHeaderViewPrivate::totalSpanCount() const
{
    return sectionSpans.firstVisualOf(sectionSpans.count());
}

// Makes visual index `visual` the first of its run.
void TabrixHeaderViewPrivate::splitSpanAt(int visual)
{
    int start = 0;
    const int i = spanIndexOf(visual, &start);
    if (i < 0 || start == visual)
        return;
    // Copied, not referenced, because the assignment and the insert below change the list it comes
    // from.
    const SectionSpan span = sectionSpans.at(i);
    const int before = visual - start;
    const int each = span.sectionSize();
    // Three sections of 100 split after the first become a head of 100 with 1 section and a tail
    // of 200 with 2. A visual index past the end is ignored above, so callers may pass end + 1
    // without a check.
    SectionSpan head{each * before, before, span.resizeMode};
    SectionSpan tail{each * (span.count - before), span.count - before, span.resizeMode};
    sectionSpans[i] = head;
    sectionSpans.insert(i + 1, tail);
}

// Joins run `index` with the one after it when both hold sections of one size and mode.
void TabrixHeaderViewPrivate::mergeSpans(int index)
{
    if (index < 0 || index + 1 >= sectionSpans.count())
        return;
    SectionSpan &a = sectionSpans[index];
    const SectionSpan &b = sectionSpans.at(index + 1);
    // A run whose size is not a whole multiple of its section size is never joined, since
    // spreading the summed size over more sections could change their sizes.
    const bool exact = a.size == a.sectionSize() * a.count && b.size == b.sectionSize() * b.count;
    if (!exact || a.resizeMode != b.resizeMode || a.sectionSize() != b.sectionSize()
        || (a.size == 0) != (b.size == 0))
        return;
    a.size += b.size;
    a.count += b.count;
    sectionSpans.remove(index + 1);
}

// Gives the visual range start..end one size and mode. The size is the total of the range, not
// that of one section.
void TabrixHeaderViewPrivate::createSectionSpan(int start, int end, int size, TabrixHeaderView::ResizeMode mode)
{
    if (start < 0 || end < start)
        return;
    const int n = end - start + 1;
    int spanStart = 0;
    const int holder = spanIndexOf(start, &spanStart);
    if (holder >= 0) {
        const SectionSpan &span = sectionSpans.at(holder);
        const int spanEnd = spanStart + span.count - 1;
        const bool exactRange = spanStart == start && spanEnd == end;
        // Nothing to do when the range is only part of a run that already has this size and mode.
        // An exact match goes on, because size / n rounds down: totals of 300 and 301 over 3
        // sections both give 100.
        if (!exactRange && end <= spanEnd && span.resizeMode == mode && span.sectionSize() == size / n)
            return;
    }
    // Appending fills no gap, so new sections must start right at the current total. The new run
    // may then join the one before it.
    if (start >= totalSpanCount()) {
        sectionSpans.append(SectionSpan{size, n, mode});
        mergeSpans(sectionSpans.count() - 2);
        return;
    }
    // After both splits the range covers whole runs. Setting 2..3 in a run of 5 leaves counts of
    // 2, 2 and 1, and the middle one is replaced.
    splitSpanAt(start);
    splitSpanAt(end + 1);
    int index = spanIndexOf(start);
    int covered = 0;
    int last = index;
    while (last < sectionSpans.count() && covered < n)
        covered += sectionSpans.at(last++).count;
    sectionSpans.remove(index, last - index);
    sectionSpans.insert(index, SectionSpan{size, n, mode});
    // The following run is merged first, because joining with the previous run shifts the index.
    mergeSpans(index);
    mergeSpans(index - 1);
}

void TabrixHeaderViewPrivate::removeSectionsFromSpans(int first, int last)
{
    if (first < 0 || last < first)
        return;
    splitSpanAt(first);
    splitSpanAt(last + 1);
    const int index = spanIndexOf(first);
    if (index < 0)
        return;
    const int n = last - first + 1;
    int covered = 0;
    int end = index;
    while (end < sectionSpans.count() && covered < n)
        covered += sectionSpans.at(end++).count;
    sectionSpans.remove(index, end - index);
    // The runs on both sides of the gap are now neighbours and may be equal.
    mergeSpans(index - 1);
}

// The signal comes after the run is written, so receivers already read the new size.
void TabrixHeaderViewPrivate::resizeSectionSpan(int visual, int oldSize, int newSize, bool isManual)
{
    createSectionSpan(visual, visual, newSize, headerSectionResizeMode(visual));
    emit q_func()->sectionResized(q_func()->logicalIndex(visual), oldSize, newSize, isManual);
}

void TabrixHeaderViewPrivate::setMappingsIdentity()
{
    visualIndices.resize(sectionCount);
    logicalIndices.resize(sectionCount);
    for (int i = 0; i < sectionCount; ++i) {
        visualIndices[i] = i;
        logicalIndices[i] = i;
    }
}

// Counts every section as following the global mode, so it fits only when no section has a mode of
// its own. With 8 sections and Stretch, the counts are 8 and 0.
void TabrixHeaderViewPrivate::followGlobalModeCounts()
{
    stretchSections = globalResizeMode == TabrixHeaderView::Stretch ? sectionCount : 0;
    contentsSections = globalResizeMode == TabrixHeaderView::ResizeToContents ? sectionCount : 0;
}

int TabrixHeaderViewPrivate::viewportExtent() const
{
    return isHorizontal() ? q_ptr->viewport()->width() : q_ptr->viewport()->height();
}

bool TabrixHeaderViewPrivate::isRightToLeft() const
{
    return isHorizontal() && q_ptr->isRightToLeft();
}

QVariant TabrixHeaderViewPrivate::headerData(int logicalIndex, int role) const
{
    return model->headerData(logicalIndex, orientation, role);
}

// Works in two passes: the first takes the space of all fixed and content-sized sections from the
// viewport, the second shares what is left among the stretched ones.
void TabrixHeaderViewPrivate::resizeSections(TabrixHeaderView::ResizeMode globalMode, bool useGlobalMode)
{
    TabrixHeaderView *q = q_func();
    delayedResize.stop();
    // Pending layout work comes first, as it may change the section count and the runs read below.
    executePostedLayout();
    if (sectionCount == 0 || resizeRecursionBlock)
        return;
    resizeRecursionBlock = true;
    cachedSizeHint = QSize(-1, -1);

    const int lastVisible = lastVisibleVisualIndex();
    // A global mode overrides the stretched last section; hidden sections at the end are passed
    // over.
    const int stretchSection = stretchLastSection && !useGlobalMode ? lastVisible : -1;
    int available = viewportExtent();
    auto owner = qobject_cast<TabrixAbstractItemView *>(q->parentWidget());
    auto isHidden = [this](int visual) {
        return !sectionHidden.isEmpty() && visual < sectionHidden.size() && sectionHidden.testBit(visual);
    };

    QVector<int> oldSizes(sectionCount);
    QVector<int> remembered(sectionCount, 0);
    QVector<bool> stretched(sectionCount, false);
    int stretchCount = 0;
    for (int visual = 0; visual < sectionCount; ++visual) {
        oldSizes[visual] = headerSectionSize(visual);
        if (isHidden(visual))
            continue;
        TabrixHeaderView::ResizeMode mode = useGlobalMode ? globalMode
            : (visual == stretchSection ? TabrixHeaderView::Stretch : headerSectionResizeMode(visual));
        if (mode == TabrixHeaderView::Stretch) {
            ++stretchCount;
            stretched[visual] = true;
            remembered[visual] = oldSizes[visual];
        } else if (mode == TabrixHeaderView::ResizeToContents) {
            const int logical = q->logicalIndex(visual);
            int size = q->sectionSizeHint(logical);
            // The section must fit both its header and the cells of the view. Without a suitable
            // parent view only the header counts.
            if (owner)
                size = qMax(size, isHorizontal() ? owner->sizeHintForColumn(logical) : owner->sizeHintForRow(logical));
            remembered[visual] = size;
            available -= size;
        } else {
            remembered[visual] = oldSizes[visual];
            available -= oldSizes[visual];
        }
    }

    int stretchSize = -1;
    int remainder = 0;
    if (stretchCount > 0 && available > 0) {
        // With 500 pixels left for 3 sections each gets 166, and the remainder of 2 goes one pixel
        // each to the first two: 167, 167, 166. With no space left, stretchSize stays -1 and the
        // sections keep their old sizes.
        stretchSize = qMax(available / stretchCount, q->minimumSectionSize());
        remainder = available % stretchCount;
    }

    QVector<int> newSizes(sectionCount, 0);
    for (int visual = 0; visual < sectionCount; ++visual) {
        if (isHidden(visual))
            continue;
        if (stretched[visual] && stretchSize != -1) {
            int size = visual == lastVisible ? qMax(stretchSize, lastSectionSize) : stretchSize;
            if (remainder > 0) {
                ++size;
                --remainder;
            }
            newSizes[visual] = size;
        } else {
            newSizes[visual] = remembered[visual];
        }
    }

    // Read before any run is rewritten. These are the sections' own modes, so a last section
    // stretched only by stretchLastSection does not become a Stretch section for good.
    QVector<TabrixHeaderView::ResizeMode> modes(sectionCount);
    for (int visual = 0; visual < sectionCount; ++visual)
        modes[visual] = headerSectionResizeMode(visual);
    int runStart = 0;
    // Runs one step past the last section to close the final run; the first test then keeps the
    // arrays from being read out of range. Sizes 100, 100, 50 in one mode give a run of 200 and
    // one of 50.
    for (int visual = 1; visual <= sectionCount; ++visual) {
        if (visual == sectionCount || newSizes[visual] != newSizes[visual - 1] || modes[visual] != modes[visual - 1]) {
            createSectionSpan(runStart, visual - 1, (visual - runStart) * newSizes[visual - 1], modes[visual - 1]);
            runStart = visual;
        }
    }
    // Receivers are told once every run is rewritten, so they never see a half-built layout.
    for (int visual = 0; visual < sectionCount; ++visual)
        if (newSizes[visual] != oldSizes[visual])
            emit q->sectionResized(q->logicalIndex(visual), oldSizes[visual], newSizes[visual], false);

    // Released only after the signals, so a receiver that calls back into this method returns
    // early instead of starting a nested resize.
    resizeRecursionBlock = false;
    q->viewport()->update();
}

// Drops the logical sections first..last from the hidden state. It needs the old index mapping and
// the old sectionCount, so it must run before either is updated.
void TabrixHeaderViewPrivate::updateHiddenSections(int first, int last)
{
    const int n = last - first + 1;
    QHash<int, int> sizes;
    for (auto it = hiddenSectionSize.constBegin(); it != hiddenSectionSize.constEnd(); ++it) {
        if (it.key() < first)
            sizes.insert(it.key(), it.value());
        else if (it.key() > last)
            sizes.insert(it.key() - n, it.value());
    }
    hiddenSectionSize = sizes;
    if (sectionHidden.isEmpty())
        return;
    const int newLength = qMin(sectionHidden.size(), sectionCount - n);
    QBitArray bits(qMax(0, newLength));
    int j = 0;
    for (int visual = 0; visual < sectionHidden.size() && j < bits.size(); ++visual) {
        const int logical = q_func()->logicalIndex(visual);
        // The bits are in visual order, so the removed sections may be scattered among them; the
        // remaining bits close up and keep their order.
        if (logical >= first && logical <= last)
            continue;
        bits.setBit(j++, sectionHidden.testBit(visual));
    }
    sectionHidden = bits;
}

int TabrixHeaderViewPrivate::sectionCountFromModel() const
{
    return isHorizontal() ? model->columnCount(root) : model->rowCount(root);
}

// The part of the viewport behind the fixed sections. The corners are inclusive, hence thickness()
// - 1 across the header.
QRect TabrixHeaderViewPrivate::scrollingRect() const
{
    const TabrixHeaderView *q = q_func();
    const int fixed = q->fixedSectionsLength();
    const QRect area = q->viewport()->rect();
    if (isHorizontal())
        return QRect(QPoint(fixed, 0), QPoint(area.right(), q->thickness() - 1));
    return QRect(QPoint(0, fixed), QPoint(q->thickness() - 1, area.bottom()));
}
