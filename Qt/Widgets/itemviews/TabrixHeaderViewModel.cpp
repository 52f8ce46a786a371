// How the header's sections follow the item model.

#include "TabrixHeaderView_p.h"

#include <algorithm>

// Keeps a header's section bookkeeping in step with the rows or columns of its model. setModel
// wires the model's signals to the slots below, which translate insertions, removals and layout
// changes into edits of the same shared state: a section count, a run-length list of size spans,
// two order mappings, hidden flags and saved sizes. Span positions and hidden flags are read by
// visual index, saved sizes by logical index. Empty mappings stand for the natural order, and an
// empty flag array means nothing is hidden. The count and these containers have to change together
// before sectionCountChanged goes out, since receivers may query the header at once.
void TabrixHeaderView::setModel(QAbstractItemModel *model)
{
    auto d = d_func();
    QAbstractItemModel *wanted = model ? model : TabrixAbstractItemViewPrivate::staticEmptyModel();
    if (wanted == d->model)
        return;
    using M = QAbstractItemModel;
    using H = TabrixHeaderView;
    const bool horizontal = d->isHorizontal();
    auto wire = [&](M *m, bool on) {
        // The shared empty model is not wired, so replacing it or falling back to it makes no
        // connections.
        if (!m || m == TabrixAbstractItemViewPrivate::staticEmptyModel())
            return;
        auto link = [&](auto signal, auto slot) {
            if (on)
                connect(m, signal, this, slot);
            else
                disconnect(m, signal, this, slot);
        };
        // Cutting loose takes the signals of both orientations.
        if (!on || horizontal) {
            link(&M::columnsInserted, &H::sectionsInserted);
            link(&M::columnsAboutToBeRemoved, &H::sectionsAboutToBeRemoved);
            link(&M::columnsRemoved, &H::_q_sectionsRemoved);
        }
        if (!on || !horizontal) {
            link(&M::rowsInserted, &H::sectionsInserted);
            link(&M::rowsAboutToBeRemoved, &H::sectionsAboutToBeRemoved);
            link(&M::rowsRemoved, &H::_q_sectionsRemoved);
        }
        link(&M::headerDataChanged, &H::headerDataChanged);
        link(&M::layoutAboutToBeChanged, &H::_q_layoutAboutToBeChanged);
    };
    wire(d->model, false);
    wire(wanted, true);
    // While NoClear is set, clear() returns at once, so a call to it during the base class's
    // switch leaves the section count and spans in place. initializeSections() below then compares
    // the new model against the old count and keeps the existing sizes where it can.
    d->state = TabrixHeaderViewPrivate::NoClear;
    TabrixAbstractItemView::setModel(model);
    d->state = TabrixHeaderViewPrivate::NoState;
    // Another model shows its sections in their natural order.
    d->visualIndices.clear();
    d->logicalIndices.clear();
    initializeSections();
}

// Drops the sections and everything stored per section, but leaves the sort indicator and resize
// modes alone. It emits nothing, so callers capture the old count first and announce the change
// themselves.
void TabrixHeaderView::clear()
{
    auto d = d_func();
    if (d->state == TabrixHeaderViewPrivate::NoClear)
        return;
    d->sectionCount = 0;
    d->visualIndices.clear();
    d->logicalIndices.clear();
    d->sectionSelected.clear();
    d->sectionHidden.clear();
    d->hiddenSectionSize.clear();
    d->sectionSpans.clear();
}

// Brings the count in line with the model and does nothing when both already agree. A caller
// wanting a full rebuild at an unchanged count has to clear() first, as resetSections does.
void TabrixHeaderView::initializeSections()
{
    auto d = d_func();
    const int oldCount = d->sectionCount;
    const int newCount = d->sectionCountFromModel();
    if (newCount <= 0) {
        clear();
        emit sectionCountChanged(oldCount, 0);
        return;
    }
    if (newCount == oldCount)
        return;
    // Growing from 3 to 5 gives start 3 and end 4, so two sections are added and the first three
    // keep their sizes. Shrinking from 5 to 3 gives start 2 and end 2, where end alone decides
    // what is cut.
    const int start = qBound(0, oldCount, newCount - 1);
    initializeSections(start, newCount - 1);
    if (d->stretchLastSection)
        d->lastSectionSize = sectionSize(logicalIndex(count() - 1));
}

// Makes end the last section, either trimming what lies beyond it or adding a span for start to
// end. When growing, start has to equal the old count, otherwise the spans would no longer add up
// to the section count.
void TabrixHeaderView::initializeSections(int start, int end)
{
    auto d = d_func();
    d->cachedSizeHint = QSize(-1, -1);
    const int oldCount = d->sectionCount;
    if (end + 1 < d->sectionCount) {
        d->removeSectionsFromSpans(end + 1, d->sectionCount - 1);
        for (auto it = d->hiddenSectionSize.begin(); it != d->hiddenSectionSize.end();) {
            if (it.key() > end)
                it = d->hiddenSectionSize.erase(it);
            else
                ++it;
        }
    }
    const int newCount = end + 1;
    d->sectionCount = newCount;
    // Mappings are maintained only once they exist. Appended sections take equal logical and
    // visual indexes, which is valid because the old mappings cover exactly the indexes below
    // oldCount.
    if (!d->visualIndices.isEmpty()) {
        if (newCount > oldCount) {
            for (int i = oldCount; i < newCount; ++i) {
                d->visualIndices.append(i);
                d->logicalIndices.append(i);
            }
        } else {
            // Filtering keeps the surviving sections in their visual order, and the inverse is
            // rebuilt from that. With logicalIndices 2, 0, 3, 1 and a new count of 3, kept becomes
            // 2, 0, 1 and visualIndices becomes 1, 2, 0.
            QVector<int> kept;
            for (int logical : qAsConst(d->logicalIndices))
                if (logical < newCount)
                    kept.append(logical);
            d->logicalIndices = kept;
            d->visualIndices.resize(newCount);
            for (int visual = 0; visual < kept.count(); ++visual)
                d->visualIndices[kept.at(visual)] = visual;
        }
    }
    d->followGlobalModeCounts();
    if (!d->sectionHidden.isEmpty())
        d->sectionHidden.resize(newCount);
    if (newCount > oldCount)
        d->createSectionSpan(start, end, (end - start + 1) * d->defaultSectionSize, d->globalResizeMode);
    if (newCount != oldCount)
        emit sectionCountChanged(oldCount, newCount);
    viewport()->update();
}

// Opens a gap of n sections at the insertion point and shifts everything stored at or after it.
// Changes below a parent other than the root do not concern the header and are ignored.
void TabrixHeaderView::sectionsInserted(const QModelIndex &parent, int logicalFirst, int logicalLast)
{
    tbxRunGuarded("TabrixHeaderView::sectionsInserted", [&] {
        auto d = d_func();
        if (parent != d->root || logicalFirst < 0 || logicalLast < logicalFirst)
            return;
        d->cachedSizeHint = QSize(-1, -1);
        const int oldCount = d->sectionCount;
        // An insertion beyond the known sections is clamped to the end, so the span walk and the
        // mapping inserts stay in range.
        const int first = qMin(logicalFirst, oldCount);
        const int n = logicalLast - logicalFirst + 1;
        // The new sections go exactly at their place, even inside a run of other sizes.
        d->splitSpanAt(first);
        int index = 0;
        // Adds up span counts until the insertion point is reached. With spans of 3 and 4 sections
        // and first 3, the walk stops at index 1, between the two.
        int start = 0;
        while (index < d->sectionSpans.count() && start < first)
            start += d->sectionSpans.at(index++).count;
        d->sectionSpans.insert(index, TabrixHeaderViewPrivate::SectionSpan{n * d->defaultSectionSize, n, d->globalResizeMode});
        // The new span's own index is handled before the one in front of it, so a join at the
        // later place cannot shift the earlier index.
        d->mergeSpans(index);
        d->mergeSpans(index - 1);
        d->sectionCount += n;
        // A sort indicator on section 4 moves to 6 when two sections arrive at 3. The value -1,
        // meaning no indicator, never passes this test.
        if (d->sortIndicatorSection >= logicalFirst)
            d->sortIndicatorSection += n;
        d->followGlobalModeCounts();
        d->sectionSelected.clear();
        if (!d->visualIndices.isEmpty()) {
            // Both mappings shift by value first and then receive the new entries, which keeps
            // them inverse to each other. For logicalIndices 1, 0, 2 and one section inserted at
            // 1, the values become 2, 0, 3 and the result is 2, 1, 0, 3.
            for (int &visual : d->visualIndices)
                if (visual >= first)
                    visual += n;
            for (int &logical : d->logicalIndices)
                if (logical >= first)
                    logical += n;
            for (int i = 0; i < n; ++i) {
                d->visualIndices.insert(first + i, first + i);
                d->logicalIndices.insert(first + i, first + i);
            }
        }
        if (!d->sectionHidden.isEmpty()) {
            // A new QBitArray starts with its bits off, so the inserted sections are visible. With
            // first 1 and n 2, old bit 1 lands on 3 while bits 1 and 2 stay clear.
            QBitArray bits(d->sectionHidden.size() + n);
            for (int i = 0; i < d->sectionHidden.size(); ++i)
                bits.setBit(i < first ? i : i + n, d->sectionHidden.testBit(i));
            d->sectionHidden = bits;
        }
        // The keys are shifted into a fresh hash, because moving them in place could overwrite an
        // entry that has not been moved yet.
        QHash<int, int> sizes;
        for (auto it = d->hiddenSectionSize.constBegin(); it != d->hiddenSectionSize.constEnd(); ++it)
            sizes.insert(it.key() >= first ? it.key() + n : it.key(), it.value());
        d->hiddenSectionSize = sizes;
        d->doDelayedResizeSections();
        emit sectionCountChanged(oldCount, count());
        if (!d->hasAutoResizeSections())
            viewport()->update();
    });
}

// Nothing is done ahead of the removal. _q_sectionsRemoved works from the index range alone, so it
// needs no data from the departing rows or columns.
void TabrixHeaderView::sectionsAboutToBeRemoved(const QModelIndex &, int, int) {}

// Takes the removed logical range out of the spans, mappings and hidden state. A range reaching
// past the known sections is ignored whole rather than clipped.
void TabrixHeaderView::_q_sectionsRemoved(const QModelIndex &parent, int logicalFirst, int logicalLast)
{
    tbxRunGuarded("TabrixHeaderView::_q_sectionsRemoved", [&] {
        auto d = d_func();
        if (parent != d->root || logicalFirst < 0 || logicalLast < logicalFirst || logicalLast >= d->sectionCount)
            return;
        const int oldCount = d->sectionCount;
        const int n = logicalLast - logicalFirst + 1;
        d->updateHiddenSections(logicalFirst, logicalLast);
        if (d->visualIndices.isEmpty() && d->logicalIndices.isEmpty()) {
            d->removeSectionsFromSpans(logicalFirst, logicalLast);
        } else {
            // Running from the highest logical index down keeps the lower ones still to be removed
            // valid. Each pass also closes the gap in both mappings, so the next lookup reads
            // current positions.
            for (int logical = logicalLast; logical >= logicalFirst; --logical) {
                const int visual = d->visualIndices.at(logical);
                d->logicalIndices.remove(visual);
                d->visualIndices.remove(logical);
                for (int &other : d->logicalIndices)
                    if (other > logical)
                        --other;
                for (int v = 0; v < d->logicalIndices.count(); ++v)
                    d->visualIndices[d->logicalIndices.at(v)] = v;
                // Spans follow visual order, and logical neighbours may lie apart after a move, so
                // each section is cut out singly at its own visual position.
                d->removeSectionsFromSpans(visual, visual);
            }
        }
        d->sectionCount -= n;
        // An indicator on a removed section is dropped, and one behind the range moves up:
        // removing 2 to 3 turns 5 into 3.
        if (d->sortIndicatorSection >= logicalFirst && d->sortIndicatorSection <= logicalLast)
            d->sortIndicatorSection = -1;
        else if (d->sortIndicatorSection > logicalLast)
            d->sortIndicatorSection -= n;
        if (d->sectionCount <= 0)
            clear();
        d->cachedSizeHint = QSize(-1, -1);
        emit sectionCountChanged(oldCount, count());
        viewport()->update();
    });
}

void TabrixHeaderView::headerDataChanged(Qt::Orientation orientation, int logicalFirst, int logicalLast)
{
    tbxRunGuarded("TabrixHeaderView::headerDataChanged", [&] {
        auto d = d_func();
        if (orientation != d->orientation)
            return;
        if (logicalFirst < 0 || logicalLast < 0 || logicalFirst >= count() || logicalLast >= count())
            return;
        d->cachedSizeHint = QSize(-1, -1);
        int first = visualIndex(logicalFirst);
        int last = first;
        // A logical range can be scattered visually, so the repaint covers the span from its
        // lowest to its highest visual index. Logical 1 and 2 at visual 4 and 0 repaint 0 to 4.
        for (int logical = logicalFirst; logical <= logicalLast; ++logical) {
            const int visual = visualIndex(logical);
            first = qMin(first, visual);
            last = qMax(last, visual);
        }
        // Pending resizes are applied before positions are read, otherwise the repainted area
        // would come from outdated sizes.
        d->executePostedResize();
        const int from = d->headerSectionPosition(first);
        // QRect built from two points includes both corners, hence the -1: a section at 100 with
        // size 50 ends at 149.
        const int to = d->headerSectionPosition(last) + d->headerSectionSize(last) - 1;
        if (d->isHorizontal())
            viewport()->update(QRect(QPoint(from, 0), QPoint(to, viewport()->height() - 1)));
        else
            viewport()->update(QRect(QPoint(0, from), QPoint(viewport()->width() - 1, to)));
    });
}

void TabrixHeaderView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &)
{
    tbxRunGuarded("TabrixHeaderView::dataChanged", [&] {
        auto d = d_func();
        d->cachedSizeHint = QSize(-1, -1);
        if (!d->hasAutoResizeSections())
            return;
        // Changed cells matter to section sizes only under ResizeToContents. If that is not the
        // global mode, the changed range is searched until one such section turns up.
        bool contents = d->globalResizeMode == ResizeToContents;
        if (!contents && topLeft.isValid() && bottomRight.isValid()) {
            const int from = d->isHorizontal() ? topLeft.column() : topLeft.row();
            const int to = d->isHorizontal() ? bottomRight.column() : bottomRight.row();
            for (int logical = from; logical <= to && !contents; ++logical)
                contents = resizeMode(logical) == ResizeToContents;
        }
        if (contents)
            d->doDelayedResizeSections();
    });
}

// Remembers hidden sections as persistent model indexes, which follow their row or column through
// the layout change. _q_layoutChanged uses them to hide the same sections at their new places.
void TabrixHeaderView::_q_layoutAboutToBeChanged()
{
    tbxRunGuarded("TabrixHeaderView::_q_layoutAboutToBeChanged", [&] {
        auto d = d_func();
        const bool horizontal = d->isHorizontal();
        // Each section is anchored to its first cell, so without a single cell across the header
        // there is nothing to hold on to.
        if (horizontal ? d->model->rowCount(d->root) == 0 : d->model->columnCount(d->root) == 0)
            return;
        for (int logical = 0; logical < d->sectionCount; ++logical) {
            if (!isSectionHidden(logical))
                continue;
            d->persistentHiddenSections.append(horizontal ? d->model->index(0, logical, d->root)
                                                          : d->model->index(logical, 0, d->root));
        }
    });
}

void TabrixHeaderViewPrivate::_q_layoutChanged()
{
    tbxRunGuarded("TabrixHeaderViewPrivate::_q_layoutChanged", [&] {
        TabrixHeaderView *q = q_func();
        q->viewport()->update();
        const bool empty = model->rowCount(root) == 0 || model->columnCount(root) == 0;
        if (persistentHiddenSections.isEmpty() || empty) {
            if (sectionCountFromModel() != sectionCount)
                q->initializeSections();
            persistentHiddenSections.clear();
            return;
        }
        // This copy of the flags is taken before any section is hidden again. Bits are cleared for
        // places that should stay hidden, and what remains marks places whose hidden section has
        // moved away. If the hidden section moves from 1 to 3, section 3 is hidden and bit 1
        // survives, so section 1 is shown again.
        QBitArray stillHidden = sectionHidden;
        bool countChanged = false;
        for (const QPersistentModelIndex &index : qAsConst(persistentHiddenSections)) {
            if (index.isValid()) {
                const int logical = isHorizontal() ? index.column() : index.row();
                q->setSectionHidden(logical, true, false);
                const int visual = q->visualIndex(logical);
                if (visual >= 0 && visual < stillHidden.size())
                    stillHidden.setBit(visual, false);
            } else if (sectionCountFromModel() != sectionCount) {
                countChanged = true;
                break;
            }
        }
        persistentHiddenSections.clear();
        for (int visual = 0; visual < stillHidden.size(); ++visual)
            if (stillHidden.testBit(visual))
                q->setSectionHidden(q->logicalIndex(visual), false, false);
        if (countChanged)
            q->initializeSections();
    });
}

// Matches the count to the model without a full rebuild. Growth appends default-sized sections
// behind the existing ones, which keep their sizes and order.
void TabrixHeaderView::syncSectionCount()
{
    auto d = d_func();
    const int oldCount = d->sectionCount;
    const int newCount = d->sectionCountFromModel();
    if (newCount <= 0) {
        clear();
        emit sectionCountChanged(oldCount, 0);
        return;
    }
    if (newCount > oldCount) {
        d->sectionCount = newCount;
        if (!d->visualIndices.isEmpty()) {
            for (int i = oldCount; i < newCount; ++i) {
                d->visualIndices.append(i);
                d->logicalIndices.append(i);
            }
        }
        d->followGlobalModeCounts();
        if (!d->sectionHidden.isEmpty())
            d->sectionHidden.resize(newCount);
        d->createSectionSpan(oldCount, newCount - 1, (newCount - oldCount) * d->defaultSectionSize,
                             d->globalResizeMode);
        emit sectionCountChanged(oldCount, newCount);
        viewport()->update();
        if (d->stretchLastSection)
            d->lastSectionSize = sectionSize(logicalIndex(newCount - 1));
        return;
    }
    if (newCount == oldCount)
        return;
    // Sections left over from a cut run of hidden ones come back at the default size.
    int spanStart = 0;
    const int cut = d->spanIndexOf(newCount, &spanStart);
    if (cut >= 0 && d->sectionSpans.at(cut).size == 0 && spanStart < newCount) {
        TabrixHeaderViewPrivate::SectionSpan &span = d->sectionSpans[cut];
        span.count = newCount - spanStart;
        span.size = span.count * d->defaultSectionSize;
        d->sectionSpans.resize(cut + 1);
    } else {
        d->removeSectionsFromSpans(newCount, oldCount - 1);
    }
    for (auto it = d->hiddenSectionSize.begin(); it != d->hiddenSectionSize.end();) {
        if (it.key() >= newCount)
            it = d->hiddenSectionSize.erase(it);
        else
            ++it;
    }
    d->sectionCount = newCount;
    if (!d->visualIndices.isEmpty()) {
        QVector<int> kept;
        for (int logical : qAsConst(d->logicalIndices))
            if (logical < newCount)
                kept.append(logical);
        d->logicalIndices = kept;
        d->visualIndices.resize(newCount);
        for (int visual = 0; visual < kept.count(); ++visual)
            d->visualIndices[kept.at(visual)] = visual;
    }
    if (!d->sectionHidden.isEmpty())
        d->sectionHidden.resize(newCount);
    emit sectionCountChanged(oldCount, newCount);
    viewport()->update();
}

void TabrixHeaderView::resetSections()
{
    reset();
    // Setting the count to zero here makes initializeSections() see a difference, so the sections
    // are rebuilt even if the model's count has not changed.
    clear();
    initializeSections();
}

// Shows the first section of each group and hides the rest behind it, discarding earlier sizes,
// order and hidden state. The starts are expected in ascending order, as each group ends where the
// next begins.
void TabrixHeaderView::setGroupSections(const QVector<int> &groupStarts)
{
    auto d = d_func();
    using Span = TabrixHeaderViewPrivate::SectionSpan;
    const int oldCount = d->sectionCount;
    d->sectionCount = d->sectionCountFromModel();
    d->sectionSpans.clear();
    d->sectionHidden = QBitArray(d->sectionCount);
    // With the natural order restored, one index serves both the visually indexed flags and the
    // logically keyed sizes filled in below.
    d->setMappingsIdentity();
    d->hiddenSectionSize.clear();
    const int size = d->defaultSectionSize;
    // As many starts as sections means each section is its own group, so a single visible span is
    // enough.
    if (groupStarts.count() == d->sectionCount) {
        if (d->sectionCount > 0)
            d->sectionSpans.append(Span{d->sectionCount * size, d->sectionCount, Interactive});
    } else {
        // Rows before the first group stand on their own.
        const int lead = groupStarts.isEmpty() ? d->sectionCount : qBound(0, groupStarts.first(), d->sectionCount);
        if (lead > 0)
            d->sectionSpans.append(Span{lead * size, lead, Interactive});
        for (int i = 0; i < groupStarts.count(); ++i) {
            const int s = groupStarts.at(i);
            // With 6 sections of size 20 and starts 1 and 4, the leading section gets a span of
            // 20. Group 1 to 3 gets a span of 20 and an empty span of 2, and group 4 to 5 a span
            // of 20 and an empty span of 1, six sections in total. A repeated start gives t equal
            // to s and is skipped, leaving the group to its last occurrence.
            const int t = i + 1 < groupStarts.count() ? groupStarts.at(i + 1) : d->sectionCount;
            if (s < 0 || s >= d->sectionCount || t <= s)
                continue;
            d->sectionHidden.setBit(s, false);
            d->sectionSpans.append(Span{size, 1, Interactive});
            if (t - s - 1 > 0) {
                for (int hidden = s + 1; hidden < t; ++hidden) {
                    d->sectionHidden.setBit(hidden, true);
                    // The span itself has size 0, so the size to return to when the section is
                    // shown is kept here.
                    d->hiddenSectionSize.insert(hidden, size);
                }
                d->sectionSpans.append(Span{0, t - s - 1, Interactive});
            }
        }
    }
    d->followGlobalModeCounts();
    d->cachedSizeHint = QSize(-1, -1);
    viewport()->update();
    emit sectionCountChanged(oldCount, d->sectionCount);
}
