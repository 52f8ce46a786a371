// Construction, settings and the section queries and changes of the header view.

#include "TabrixHeaderView_p.h"

#include <QApplication>
#include <QCursor>
#include <QScrollBar>
#include <QStyle>
#include <QVarLengthArray>

TabrixHeaderView::TabrixHeaderView(Qt::Orientation orientation, QWidget *parent)
    : TabrixHeaderView(*new TabrixHeaderViewPrivate(orientation), orientation, parent)
{
}

// Entry point for subclasses that bring their own private object. The orientation is stored first
// because minimumSectionSize(), called further down, reads it.
TabrixHeaderView::TabrixHeaderView(TabrixHeaderViewPrivate &dd, Qt::Orientation orientation, QWidget *parent)
    : TabrixAbstractItemView(dd, parent)
{
    auto d = d_func();
    d->orientation = orientation;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Button);
    setTextElideMode(Qt::ElideNone);
    delete itemDelegate();
    setAttribute(Qt::WA_Hover);
    // Columns start 100 wide. Rows start at the minimum the font and style ask for, but not below
    // 30.
    d->defaultSectionSize = orientation == Qt::Horizontal ? 100 : qMax(30, minimumSectionSize());
}

TabrixHeaderView::~TabrixHeaderView()
{
    // Stops a pending resize before the base destructors run, so that it cannot fire on a
    // half-destroyed header.
    d_func()->delayedResize.stop();
}

TabrixHeaderViewPrivate *TabrixHeaderView::d_func()
{
    return static_cast<TabrixHeaderViewPrivate *>(TabrixAbstractItemView::d_func());
}

const TabrixHeaderViewPrivate *TabrixHeaderView::d_func() const
{
    return static_cast<const TabrixHeaderViewPrivate *>(TabrixAbstractItemView::d_func());
}

TabrixHHeaderView::TabrixHHeaderView(QWidget *parent) : TabrixHeaderView(Qt::Horizontal, parent) {}
TabrixVHeaderView::TabrixVHeaderView(QWidget *parent) : TabrixHeaderView(Qt::Vertical, parent) {}

// ---------------------------------------------------------------------------
// Item-view overrides that a header answers trivially

QRect TabrixHeaderView::visualRect(const QModelIndex &) const { return QRect(QPoint(0, 0), QPoint(-1, -1)); }
void TabrixHeaderView::scrollTo(const QModelIndex &, ScrollHint) {}
QModelIndex TabrixHeaderView::indexAt(const QPoint &) const { return QModelIndex(); }
QModelIndex TabrixHeaderView::indexAtPoint(const QPoint &) const { return QModelIndex(); }
QModelIndex TabrixHeaderView::moveCursor(CursorAction, Qt::KeyboardModifiers) { return QModelIndex(); }
bool TabrixHeaderView::isIndexHidden(const QModelIndex &) const { return true; }
void TabrixHeaderView::setSelection(const QRect &, QItemSelectionModel::SelectionFlags) {}
void TabrixHeaderView::hideSectionWidgetsFrom(int) {}

int TabrixHeaderView::horizontalOffset() const
{
    return d_func()->isHorizontal() ? d_func()->offset : 0;
}

int TabrixHeaderView::verticalOffset() const
{
    return d_func()->isHorizontal() ? 0 : d_func()->offset;
}

void TabrixHeaderView::scrollContentsBy(int dx, int dy)
{
    // The pending region is painted at once, so the timer that would have painted it later is
    // stopped. The delay offset holds just for this repaint and must be back at zero afterwards.
    auto d = d_func();
    d->scrollDelayOffset = QPoint(-dx, -dy);
    d->updateTimer.stop();
    viewport()->repaint(d->updateRegion);
    d->updateRegion = QRegion();
    d->scrollDelayOffset = QPoint(0, 0);
}

void TabrixHeaderView::reset()
{
    TabrixAbstractItemView::reset();
    initializeSections();
}

void TabrixHeaderView::doItemsLayout()
{
    // Sections are set up before the base class lays out its items; in reset() they follow the
    // base call instead.
    initializeSections();
    TabrixAbstractItemView::doItemsLayout();
}

// Left empty on purpose of the override: the base class's handling of inserted rows does not run
// for a header.
void TabrixHeaderView::rowsInserted(const QModelIndex &, int, int) {}

void TabrixHeaderView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    auto d = d_func();
    // A strip is only a repaint: a hidden header has none to place.
    QWidget *port = viewport();
    if (!port->isVisible() || !port->updatesEnabled())
        return;
    const bool horizontal = d->isHorizontal();
    auto section = [&](const QModelIndex &index) {
        // Gives -1 for an invalid index or one under another parent than the root, and strip()
        // skips that. A first current cell therefore repaints one strip, not two.
        if (!index.isValid() || index.parent() != d->root)
            return -1;
        return horizontal ? index.column() : index.row();
    };
    auto strip = [&](int logical) {
        if (logical < 0)
            return;
        const int pos = sectionViewportPosition(logical);
        const int size = sectionSize(logical);
        if (horizontal)
            port->update(QRect(pos, 0, size + d->gridLineWidth, port->height()));
        else
            port->update(QRect(0, pos, port->width(), size + d->gridLineWidth));
    };
    const int before = section(previous);
    const int after = section(current);
    // A move along the section leaves its look as it was: a change of the
    // selection the move makes repaints through selectionChanged.
    if (after == before)
        return;
    strip(before);
    strip(after);
}

void TabrixHeaderView::updateGeometries()
{
    auto d = d_func();
    setViewportMargins(0, 0, 0, 0);
    if (d->hasAutoResizeSections())
        d->doDelayedResizeSections();
}

// Returns one rectangle from the lowest to the highest selected visual section, including
// unselected ones in between. With visual sections 2 and 5 selected it covers 2 to 5. The scan
// goes through visual indices because moved sections may scatter a logical range.
QRegion TabrixHeaderView::visualRegionForSelection(const QItemSelection &selection) const
{
    auto d = d_func();
    const bool horizontal = d->isHorizontal();
    int first = -1;
    int last = -1;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != d->root || !range.isValid())
            continue;
        const int from = horizontal ? range.left() : range.top();
        const int to = horizontal ? range.right() : range.bottom();
        for (int logical = from; logical <= to; ++logical) {
            const int visual = visualIndex(logical);
            if (visual < 0)
                continue;
            first = first < 0 ? visual : qMin(first, visual);
            last = qMax(last, visual);
        }
    }
    if (first < 0)
        return QRegion();
    const int a = sectionViewportPosition(logicalIndex(first));
    const int lastLogical = logicalIndex(last);
    const int b = sectionViewportPosition(lastLogical) + sectionSize(lastLogical) + d->gridLineWidth;
    // A fixed section ignores the offset and a scrolled one does not, so the end can lie before
    // the start. Ordering the two keeps the extent from going negative.
    const int from = qMin(a, b);
    const int extent = qAbs(b - a);
    if (horizontal)
        return QRegion(from, 0, extent, viewport()->height());
    return QRegion(0, from, viewport()->width(), extent);
}

// ---------------------------------------------------------------------------
// Counts, mapping, sizes and positions

int TabrixHeaderView::offset() const { return d_func()->offset; }
Qt::Orientation TabrixHeaderView::orientation() const { return d_func()->orientation; }
int TabrixHeaderView::hiddenSectionCount() const { return d_func()->hiddenSectionSize.count(); }
bool TabrixHeaderView::sectionsMoved() const { return !d_func()->visualIndices.isEmpty(); }
bool TabrixHeaderView::sectionsHidden() const { return !d_func()->hiddenSectionSize.isEmpty(); }
int TabrixHeaderView::fixedCount() const { return d_func()->fixedCount; }
void TabrixHeaderView::setFixedCount(int count) { d_func()->fixedCount = count; }
QWidget *TabrixHeaderView::sectionIndicator() const { return d_func()->sectionIndicator; }
int TabrixHeaderView::interactionState() const { return d_func()->state; }

int TabrixHeaderView::length() const
{
    auto d = d_func();
    // Posted layout and resize work is carried out first, since the length would otherwise come
    // from outdated spans. The cast is needed because this query is const.
    const_cast<TabrixHeaderViewPrivate *>(d)->executePostedLayout();
    d->executePostedResize();
    return d->computedLength();
}

int TabrixHeaderView::count() const
{
    const_cast<TabrixHeaderViewPrivate *>(d_func())->executePostedLayout();
    return d_func()->sectionCount;
}

int TabrixHeaderView::visualIndex(int logicalIndex) const
{
    auto d = d_func();
    if (logicalIndex < 0)
        return -1;
    // Empty mapping arrays mean that no section has moved, so visual and logical numbers are
    // equal. The two arrays are inverse to each other once filled.
    if (d->visualIndices.isEmpty())
        return logicalIndex < d->sectionCount ? logicalIndex : -1;
    return logicalIndex < d->visualIndices.count() ? d->visualIndices.at(logicalIndex) : -1;
}

int TabrixHeaderView::logicalIndex(int visualIndex) const
{
    auto d = d_func();
    if (visualIndex < 0 || visualIndex >= d->sectionCount)
        return -1;
    if (d->logicalIndices.isEmpty())
        return visualIndex;
    return visualIndex < d->logicalIndices.count() ? d->logicalIndices.at(visualIndex) : -1;
}

int TabrixHeaderView::sectionSize(int logicalIndex) const
{
    // count() runs a posted layout before the range is tested. Hidden sections report 0 even when
    // their span still holds an extent.
    if (logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex))
        return 0;
    d_func()->executePostedResize();
    return qMax(0, d_func()->headerSectionSize(visualIndex(logicalIndex)));
}

int TabrixHeaderView::sectionPosition(int logicalIndex) const
{
    const int visual = visualIndex(logicalIndex);
    if (visual < 0)
        return -1;
    const_cast<TabrixHeaderViewPrivate *>(d_func())->executePostedLayout();
    d_func()->executePostedResize();
    return d_func()->headerSectionPosition(visual);
}

int TabrixHeaderView::visualSectionSize(int visualIndex) const
{
    return sectionSize(logicalIndex(visualIndex));
}

int TabrixHeaderView::visualSectionPosition(int visualIndex) const
{
    return visualIndex == -1 ? -1 : sectionPosition(logicalIndex(visualIndex));
}

int TabrixHeaderView::sectionViewportPosition(int logicalIndex) const
{
    if (logicalIndex >= count())
        return -1;
    const int position = sectionPosition(logicalIndex);
    // Fixed sections, chosen by logical number, do not scroll. With an offset of 120, a section at
    // 300 appears at 180, while a fixed one at 50 stays at 50.
    if (position < 0 || logicalIndex < d_func()->fixedCount)
        return position;
    return position - d_func()->offset;
}

// Adds one grid line per visible fixed section: widths 80 and 60 with a line of 1 give 142.
int TabrixHeaderView::fixedSectionsLength() const
{
    auto d = d_func();
    int length = 0;
    for (int logical = 0; logical < d->fixedCount && logical < d->sectionCount; ++logical)
        if (!isSectionHidden(logical))
            length += sectionSize(logical) + d->gridLineWidth;
    return length;
}

// A view asks for the same position (its first column) once per selected row:
// the answer is kept while nothing it is read from changed. Only a column
// header keeps one: the copies it holds make the header's next write copy its
// arrays, which for rows would cost a copy per row written.
int TabrixHeaderView::visualIndexAt(int position) const
{
    auto d = d_func();
    const_cast<TabrixHeaderViewPrivate *>(d)->executePostedLayout();
    d->executePostedResize();
    if (!d->isHorizontal()) {
        bool steady = true;
        // The steady flag is needed for the kept answer alone and is ignored here.
        return readVisualIndexAt(position, &steady);
    }
    // A column header: its direction is its own.
    const bool rightToLeft = isRightToLeft();
    const int width = rightToLeft ? viewport()->width() : 0;
    const int sections = count();
    auto &kept = d->lastIndexAt;
    // Equal data pointers prove equal contents here: the kept copies share the arrays, so a write
    // to the header's own detaches it to a new address, and the old address cannot be reused while
    // the copy lives. Section sizes are covered by the pointer of the runs. A new input to
    // readVisualIndexAt has to join this comparison, or stale answers would come back.
    if (kept.valid && kept.position == position && kept.count == sections && kept.sectionCount == d->sectionCount
        && kept.fixedCount == d->fixedCount && kept.gap == d->gridLineWidth && kept.offset == d->offset
        && kept.rightToLeft == rightToLeft && kept.width == width
        && kept.visualIndices.constData() == d->visualIndices.constData()
        && kept.logicalIndices.constData() == d->logicalIndices.constData()
        && kept.hidden.bits() == d->sectionHidden.bits()
        && kept.spans.constData() == d->sectionSpans.runs().constData())
        return kept.visual;
    bool steady = true;
    const int visual = readVisualIndexAt(position, &steady);
    // An unsteady answer is not kept, because it depends on the owner's drag selection, which the
    // comparison does not cover.
    kept.valid = steady;
    if (steady) {
        kept.position = position;
        kept.visual = visual;
        kept.count = sections;
        kept.sectionCount = d->sectionCount;
        kept.fixedCount = d->fixedCount;
        kept.gap = d->gridLineWidth;
        kept.offset = d->offset;
        kept.rightToLeft = rightToLeft;
        kept.width = width;
        kept.visualIndices = d->visualIndices;
        kept.logicalIndices = d->logicalIndices;
        kept.hidden = d->sectionHidden;
        kept.spans = d->sectionSpans.runs();
    }
    return visual;
}

// Turns a viewport position into a visual index. Fixed sections are tried first with the raw
// position; after that the position is mirrored for right-to-left and shifted by the offset. With
// one fixed section of 80, a grid line of 1 and an offset of 200, position 50 hits the fixed
// section, while 100 is looked up at 300.
int TabrixHeaderView::readVisualIndexAt(int position, bool *steady) const
{
    auto d = d_func();
    if (d->sectionCount < 1)
        return -1;
    int end = 0;
    for (int logical = 0; logical < d->fixedCount && logical < d->sectionCount; ++logical) {
        if (!isSectionHidden(logical))
            end += sectionSize(logical) + d->gridLineWidth;
        if (position < end)
            return visualIndex(logical);
    }
    if (d->isRightToLeft())
        position = viewport()->width() - position;
    position += d->offset;
    const int total = d->computedLength();
    if (position > total || position < 0)
        *steady = false;
    auto owner = qobject_cast<TabrixAbstractItemView *>(parentWidget());
    // During a drag selection, a position beyond either end counts as the last or first section,
    // so that the selection can reach the edge while the mouse is outside.
    if (owner && owner->dragSelectingState()) {
        if (position > total)
            return d->sectionCount - 1;
        if (position < 0)
            return 0;
    }
    if (position > total)
        return -1;
    int visual = d->headerVisualIndexAt(position);
    if (visual < 0)
        return -1;
    // A hit on a hidden section passes to the next visible one, or yields -1 if none follows.
    while (visual < d->sectionCount && isSectionHidden(logicalIndex(visual)))
        ++visual;
    return visual < d->sectionCount ? visual : -1;
}

int TabrixHeaderView::logicalIndexAt(int position) const
{
    const int visual = visualIndexAt(position);
    return visual < 0 ? -1 : logicalIndex(visual);
}

int TabrixHeaderView::logicalIndexAt(const QPoint &point) const
{
    return logicalIndexAt(d_func()->isHorizontal() ? point.x() : point.y());
}

bool TabrixHeaderView::isSectionHidden(int logicalIndex) const
{
    auto d = d_func();
    // An empty bit array means that nothing is hidden. The bits are indexed by visual number,
    // whereas hiddenSectionSize is keyed by logical number; mixing the two goes unnoticed until
    // sections are moved.
    if (d->sectionHidden.isEmpty() || logicalIndex < 0 || logicalIndex >= d->sectionCount)
        return false;
    const int visual = visualIndex(logicalIndex);
    return visual >= 0 && visual < d->sectionHidden.size() && d->sectionHidden.testBit(visual);
}

TabrixHeaderView::ResizeMode TabrixHeaderView::resizeMode(int logicalIndex) const
{
    const int visual = visualIndex(logicalIndex);
    if (visual < 0)
        return Fixed;
    return d_func()->headerSectionResizeMode(visual);
}

int TabrixHeaderView::minimumSectionSize() const
{
    auto d = d_func();
    // -1 stands for no explicit minimum; the value then follows the style's margin and the current
    // font.
    if (d->minimumSectionSize != -1)
        return d->minimumSectionSize;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const QSize strut = QApplication::globalStrut();
    if (d->isHorizontal())
        return qMax(strut.width(), margin + fontMetrics().maxWidth());
    return qMax(strut.height(), margin + fontMetrics().height());
}

void TabrixHeaderView::setMinimumSectionSize(int size) { d_func()->minimumSectionSize = size; }
int TabrixHeaderView::defaultSectionSize() const { return d_func()->defaultSectionSize; }
Qt::Alignment TabrixHeaderView::defaultAlignment() const { return d_func()->defaultAlignment; }

void TabrixHeaderView::setDefaultAlignment(Qt::Alignment alignment)
{
    if (alignment == d_func()->defaultAlignment)
        return;
    d_func()->defaultAlignment = alignment;
    viewport()->update();
}

// Resizes existing sections too, unlike setNewSectionSize. A span of five sections totalling 500
// becomes 150 for a size of 30, with five signals from 100 to 30.
void TabrixHeaderView::setDefaultSectionSize(int size)
{
    auto d = d_func();
    d->defaultSectionSize = size;
    int start = 0;
    for (int i = 0; i < d->sectionSpans.count(); ++i) {
        TabrixHeaderViewPrivate::SectionSpan &span = d->sectionSpans[i];
        const int first = start;
        start += span.count;
        // Spans of zero size stay at zero, and spans that already fit send no signal. The start
        // has been advanced above, so skipping does not upset the visual numbers.
        if (span.size == 0 || span.size == span.count * size)
            continue;
        const int old = span.sectionSize();
        span.size = span.count * size;
        for (int visual = first; visual < start; ++visual)
            emit sectionResized(logicalIndex(visual), old, size, true);
    }
    d->cachedSizeHint = QSize(-1, -1);
    viewport()->update();
}

void TabrixHeaderView::setNewSectionSize(int size)
{
    d_func()->defaultSectionSize = size;
}

// ---------------------------------------------------------------------------
// Size hints

QSize TabrixHeaderView::sizeHint() const
{
    // The hint is kept until a change sets it back to QSize(-1, -1), which is not valid. Code that
    // alters what a section needs has to do the same.
    auto d = d_func();
    if (d->cachedSizeHint.isValid())
        return d->cachedSizeHint;
    QSize hint(0, 0);
    const int sections = count();
    int firstVisible = -1;
    for (int visual = 0; visual < sections; ++visual) {
        if (!isSectionHidden(logicalIndex(visual))) {
            firstVisible = visual;
            break;
        }
    }
    if (firstVisible >= 0) {
        hint = hint.expandedTo(sectionSizeFromContents(logicalIndex(firstVisible)));
        // Measures a sample instead of each section: the first visible one and up to 11 visible
        // ones from the last 100. Of 1000 sections, the search runs from 999 down to 900 at most,
        // so a large section in the middle does not affect the hint.
        const int lowest = qMax(firstVisible, sections - 100);
        int measured = 0;
        for (int visual = sections - 1; visual >= lowest && measured < 11; --visual) {
            const int logical = logicalIndex(visual);
            if (visual == firstVisible || isSectionHidden(logical))
                continue;
            hint = hint.expandedTo(sectionSizeFromContents(logical));
            ++measured;
        }
    }
    d->cachedSizeHint = hint;
    return hint;
}

int TabrixHeaderView::thickness() const
{
    auto d = d_func();
    // With no visible section the thickness is 0 whatever drawWidth says. Otherwise drawWidth is
    // the lower limit, even for a hidden header, whose own hint is not counted.
    if (d->noVisibleSections())
        return 0;
    int result = 0;
    if (!isHidden()) {
        const QSize hint = sizeHint();
        if (d->isHorizontal())
            result = qBound(minimumHeight(), hint.height(), maximumHeight());
        else
            result = qBound(minimumWidth(), hint.width(), maximumWidth());
    }
    return qMax(result, d->drawWidth);
}

int TabrixHeaderView::sectionSizeHint(int logicalIndex) const
{
    auto d = d_func();
    // Hidden gives 0, out of range gives -1. A size hint from the model wins over measured
    // contents, and the minimum section size applies to both.
    if (isSectionHidden(logicalIndex))
        return 0;
    if (logicalIndex < 0 || logicalIndex >= count())
        return -1;
    QSize size;
    const QVariant value = d->headerData(logicalIndex, Qt::SizeHintRole);
    if (value.isValid())
        size = value.toSize();
    else
        size = sectionSizeFromContents(logicalIndex);
    const int hint = d->isHorizontal() ? size.width() : size.height();
    return qMax(minimumSectionSize(), hint);
}

// ---------------------------------------------------------------------------
// Changing sections

void TabrixHeaderView::resizeSection(int logical, int size, bool notify, bool isManual)
{
    auto d = d_func();
    if (logical < 0 || logical >= count())
        return;
    if (isSectionHidden(logical)) {
        // A hidden section just remembers the size for when it is shown again: no span changes and
        // no signal is sent.
        d->hiddenSectionSize.insert(logical, size);
        return;
    }
    const int visual = visualIndex(logical);
    if (visual < 0)
        return;
    const int old = d->headerSectionSize(visual);
    if (old == size)
        return;
    d->executePostedLayout();
    d->cachedSizeHint = QSize(-1, -1);
    // Keeps the last section's requested size apart from its span, which stretching may overwrite.
    if (d->stretchLastSection && visual == d->lastVisibleVisualIndex())
        d->lastSectionSize = size;
    d->createSectionSpan(visual, visual, size, d->headerSectionResizeMode(visual));

    // Sections after this one shift as well, so the area runs from the section to the viewport's
    // end. In right-to-left layout they lie to its left, so it runs from the left edge to the
    // section's end.
    const int pos = sectionViewportPosition(logical);
    QRect rect;
    const QRect area = viewport()->rect();
    if (d->isHorizontal()) {
        if (isRightToLeft())
            rect = QRect(QPoint(area.left(), 0), QPoint(pos + size - 1, area.bottom()));
        else
            rect = QRect(QPoint(pos, 0), QPoint(area.right(), area.bottom()));
    } else {
        rect = QRect(QPoint(0, pos), QPoint(area.right(), area.bottom()));
    }
    // Other sections may change size too, so the whole viewport is repainted.
    if (d->hasAutoResizeSections()) {
        d->doDelayedResizeSections();
        rect = area;
    }
    // With notify off, neither the repaint nor the signal happens; the caller has to see to both.
    if (notify) {
        viewport()->update(rect.normalized());
        emit sectionResized(logical, old, size, isManual);
    }
}

// Applies many sizes in one rewrite of the spans. sizes is indexed by logical number; a negative
// or absent entry leaves its section alone. A run of four at 30 with sizes {-1, 50, 50, -1}
// becomes runs of one at 30, two at 50 and one at 30. Sections resized by the rewrite send no
// sectionResized, so a caller that relies on that signal must update by itself.
void TabrixHeaderView::setSectionSizes(const QVector<int> &sizes)
{
    auto d = d_func();
    d->executePostedLayout();
    using Span = TabrixHeaderViewPrivate::SectionSpan;
    const auto wantedAt = [&](int visual) {
        const int logical = logicalIndex(visual);
        return logical >= 0 && logical < sizes.size() ? sizes.at(logical) : -1;
    };
    // True when the sections of a run share its size without remainder. Three sections totalling
    // 100 do not, and splitting such a run into equal pieces would change the total.
    const auto exact = [](const Span &s) { return s.size == s.sectionSize() * s.count; };
    QVector<Span> runs;
    runs.reserve(d->sectionSpans.count() + 16);
    const auto append = [&](const Span &s) {
        if (!runs.isEmpty()) {
            Span &last = runs.last();
            // Joins neighbours of equal size and mode, so that the list stays short after runs
            // have been split into single sections.
            if (exact(last) && exact(s) && last.resizeMode == s.resizeMode && last.sectionSize() == s.sectionSize()
                && (last.size == 0) == (s.size == 0)) {
                last.size += s.size;
                last.count += s.count;
                return;
            }
        }
        runs.append(s);
    };
    // Sections a rewrite cannot size (an uneven run, or none yet): one by one after it.
    QVector<QPair<int, int>> later;
    bool changed = false;
    int visual = 0;
    // Reads the old runs while the new ones gather in a separate list; the old list is replaced
    // after the loop has finished.
    for (const Span &old : d->sectionSpans.runs()) {
        bool touched = false;
        for (int k = 0; k < old.count; ++k) {
            const int wanted = wantedAt(visual + k);
            if (wanted < 0 || wanted == old.sectionSize())
                continue;
            const int logical = logicalIndex(visual + k);
            // As in resizeSection, a hidden section stores the wanted size and its span stays as
            // it was.
            if (isSectionHidden(logical))
                d->hiddenSectionSize.insert(logical, wanted);
            else if (exact(old))
                touched = true;
            else
                later.append({logical, wanted});
        }
        if (!touched) {
            // An untouched run goes over whole, uneven ones included, so its exact total survives.
            append(old);
        } else {
            for (int k = 0; k < old.count; ++k) {
                const int wanted = wantedAt(visual + k);
                const bool resized = wanted >= 0 && !isSectionHidden(logicalIndex(visual + k));
                const int size = resized ? wanted : old.sectionSize();
                append(Span{size, 1, old.resizeMode});
            }
            changed = true;
        }
        visual += old.count;
    }
    // visual now stands behind the last span; sections beyond it have no run yet and are left to
    // resizeSection.
    for (; visual < count(); ++visual)
        if (wantedAt(visual) >= 0)
            later.append({logicalIndex(visual), wantedAt(visual)});
    if (changed) {
        d->sectionSpans.clear();
        for (const Span &s : qAsConst(runs))
            d->sectionSpans.append(s);
        d->cachedSizeHint = QSize(-1, -1);
        const int last = d->stretchLastSection ? d->lastVisibleVisualIndex() : -1;
        if (last >= 0 && wantedAt(last) >= 0)
            d->lastSectionSize = wantedAt(last);
        if (d->hasAutoResizeSections())
            d->doDelayedResizeSections();
        viewport()->update();
    }
    // Must follow the replacement of the spans, because resizeSection edits the current list and
    // its changes would be overwritten otherwise.
    for (const QPair<int, int> &one : qAsConst(later))
        resizeSection(one.first, one.second);
}

void TabrixHeaderView::resizeSections()
{
    if (d_func()->hasAutoResizeSections())
        d_func()->resizeSections(Interactive, false);
}

void TabrixHeaderView::resizeSections(ResizeMode mode)
{
    d_func()->resizeSections(mode, true);
}

void TabrixHeaderView::setResizeMode(ResizeMode mode)
{
    auto d = d_func();
    // Sections have to exist first, since the counters below are set from count() and the mode is
    // written into their spans.
    initializeSections();
    d->stretchSections = mode == Stretch ? count() : 0;
    d->contentsSections = mode == ResizeToContents ? count() : 0;
    d->globalResizeMode = mode;
    for (TabrixHeaderViewPrivate::SectionSpan &span : d->sectionSpans)
        span.resizeMode = mode;
    // Spans that differed in mode alone may now be joined. Starting at count - 2 gives each one a
    // neighbour on its right, and walking downwards keeps the lower positions valid.
    for (int i = d->sectionSpans.count() - 2; i >= 0; --i)
        d->mergeSpans(i);
    if (d->hasAutoResizeSections())
        d->doDelayedResizeSections();
}

void TabrixHeaderView::hideSection(int logicalIndex) { setSectionHidden(logicalIndex, true, false); }
void TabrixHeaderView::showSection(int logicalIndex) { setSectionHidden(logicalIndex, false, false); }

// Hides or shows a section and remembers its size in between. With keepExtent the span keeps its
// size while hidden, although listeners are told that the size is 0.
void TabrixHeaderView::setSectionHidden(int logical, bool hide, bool keepExtent)
{
    auto d = d_func();
    if (logical < 0 || logical >= count())
        return;
    d->executePostedLayout();
    const int visual = visualIndex(logical);
    if (visual < 0 || isSectionHidden(logical) == hide)
        return;
    if (hide) {
        const int size = d->headerSectionSize(visual);
        if (!d->hasAutoResizeSections()) {
            if (!keepExtent) {
                // Must come before the hidden bit is set: for a section already hidden,
                // resizeSection would store the 0 as the remembered size and leave the span alone.
                resizeSection(logical, 0);
            } else {
                d->cachedSizeHint = QSize(-1, -1);
                if (d->stretchLastSection && visual == d->lastVisibleVisualIndex())
                    d->lastSectionSize = 0;
                const int pos = sectionViewportPosition(logical);
                const QRect area = viewport()->rect();
                viewport()->update(d->isHorizontal() ? QRect(QPoint(pos, 0), area.bottomRight())
                                                     : QRect(QPoint(0, pos), area.bottomRight()));
                emit sectionResized(logical, size, 0, false);
            }
        }
        // A section hidden at size 0 gets the default size, or it would still be invisible after
        // being shown.
        d->hiddenSectionSize.insert(logical, size == 0 ? d->defaultSectionSize : size);
        // The bit array is empty until the first section is hidden, so it is brought to full size
        // here.
        if (d->sectionHidden.size() < d->sectionCount)
            d->sectionHidden.resize(d->sectionCount);
        d->sectionHidden.setBit(visual, true);
        if (d->hasAutoResizeSections())
            d->doDelayedResizeSections();
    } else {
        const int size = d->hiddenSectionSize.value(logical, d->defaultSectionSize);
        d->hiddenSectionSize.remove(logical);
        if (d->hiddenSectionSize.isEmpty())
            d->sectionHidden.clear();
        else if (visual < d->sectionHidden.size())
            d->sectionHidden.setBit(visual, false);
        // The hidden bit must be off by now, or resizeSection would merely store the size again.
        resizeSection(logical, size);
    }
}

// Both arguments are visual positions. Moving 1 to 3 turns the order A B C D into A C D B; only
// positions 1 to 3 are rewritten.
void TabrixHeaderView::moveSection(int from, int to)
{
    auto d = d_func();
    d->executePostedLayout();
    if (from < 0 || from >= d->sectionCount || to < 0 || to >= d->sectionCount)
        return;
    if (from == to) {
        updateSection(logicalIndex(from));
        return;
    }
    if (d->stretchLastSection && to == d->lastVisibleVisualIndex())
        d->lastSectionSize = d->headerSectionSize(from);
    // Until the first move the mappings may be empty. They are filled with the identity here
    // because the code below indexes into them.
    if (d->visualIndices.count() != d->sectionCount || d->logicalIndices.count() != d->sectionCount)
        d->setMappingsIdentity();

    const int low = qMin(from, to);
    const int high = qMax(from, to);
    const int n = high - low + 1;
    QVarLengthArray<int, 256> logicals(n), sizes(n);
    QVarLengthArray<ResizeMode, 256> modes(n);
    QVarLengthArray<bool, 256> hidden(n);
    const bool hasHidden = !d->sectionHidden.isEmpty();
    // Takes a copy of the whole range first: createSectionSpan further down changes the spans that
    // these sizes and modes are read from.
    for (int i = 0; i < n; ++i) {
        const int visual = low + i;
        logicals[i] = d->logicalIndices.at(visual);
        sizes[i] = d->headerSectionSize(visual);
        modes[i] = d->headerSectionResizeMode(visual);
        hidden[i] = hasHidden && visual < d->sectionHidden.size() && d->sectionHidden.testBit(visual);
    }
    // One rotation serves the four arrays, so that size, mode and hidden flag travel with their
    // logical section. Anything else stored by visual position would have to be rotated along.
    auto rotate = [&](auto &array) {
        auto moved = array[from - low];
        if (from < to) {
            for (int i = from - low; i < to - low; ++i)
                array[i] = array[i + 1];
        } else {
            for (int i = from - low; i > to - low; --i)
                array[i] = array[i - 1];
        }
        array[to - low] = moved;
    };
    const int movedLogical = logicals[from - low];
    rotate(logicals);
    rotate(sizes);
    rotate(modes);
    rotate(hidden);
    for (int i = 0; i < n; ++i) {
        const int visual = low + i;
        d->logicalIndices[visual] = logicals[i];
        // Keeps the arrays inverse to each other: visualIndices[logicalIndices[v]] equals v for
        // each position in the range.
        d->visualIndices[logicals[i]] = visual;
        if (hasHidden && visual < d->sectionHidden.size())
            d->sectionHidden.setBit(visual, hidden[i]);
    }
    for (int i = 0; i < n; ++i)
        d->createSectionSpan(low + i, low + i, sizes[i], modes[i]);
    if (d->hasAutoResizeSections())
        d->doDelayedResizeSections();
    viewport()->update();
    // Sent last, when mappings and spans agree again, with the logical section and its old and new
    // visual positions.
    emit sectionMoved(movedLogical, from, to);
}

void TabrixHeaderView::createSectionSpan(int first, int last, int size)
{
    d_func()->createSectionSpan(first, last, size, d_func()->globalResizeMode);
}

// ---------------------------------------------------------------------------
// Offset and scrolling

void TabrixHeaderView::setOffset(int newOffset)
{
    auto d = d_func();
    if (d->offset == newOffset)
        return;
    // Old minus new: going from 100 to 150 gives -50, which shifts the contents left, or right in
    // a right-to-left header.
    const int delta = d->offset - newOffset;
    d->offset = newOffset;
    const bool horizontal = d->isHorizontal();
    const int dx = horizontal ? (isRightToLeft() ? -delta : delta) : 0;
    const int dy = horizontal ? 0 : delta;
    // With fixed sections the pixel scroll is limited to the scrolling part, or the fixed ones
    // would be dragged along.
    if (d->fixedCount > 0)
        viewport()->scroll(dx, dy, d->scrollingRect());
    else
        viewport()->scroll(dx, dy);
    // While a section is being resized, the cursor and the stored drag positions move by the same
    // distance as the contents, so that scrolling does not count as mouse movement.
    if (d->state == TabrixHeaderViewPrivate::ResizeSection) {
        QCursor::setPos(QCursor::pos() + (horizontal ? QPoint(delta, 0) : QPoint(0, delta)));
        d->firstPos += delta;
        d->lastPos += delta;
    }
    emit scrolled(newOffset);
}

void TabrixHeaderView::setOffsetToSectionPosition(int visibleIndex)
{
    auto d = d_func();
    if (visibleIndex < 0 || visibleIndex >= d->sectionCount)
        return;
    const int visual = d->adjustedVisualIndex(visibleIndex);
    int position;
    // With fixed sections the index counts from the first scrolling one, and the offset is
    // measured from where that one starts. For sections 100 apart, two of them fixed, a visual
    // index of 3 gives position 500 less 200, so 300.
    if (d->fixedCount > 0)
        position = d->headerSectionPosition(visual + d->fixedCount) - d->headerSectionPosition(d->fixedCount);
    else
        position = d->headerSectionPosition(visual);
    if (position >= 0)
        setOffset(position);
}

void TabrixHeaderView::setOffsetToLastSection()
{
    // Brings the end of the sections to the end of the viewport: a length of 1000 in a viewport of
    // 300 gives an offset of 700.
    setOffset(length() - d_func()->viewportExtent());
}

// ---------------------------------------------------------------------------
// Flags and settings

void TabrixHeaderView::setSectionsMovable(bool movable)
{
    auto d = d_func();
    // A row header in tree mode keeps its current setting; the request is dropped without notice.
    if (d->treeMode && !d->isHorizontal())
        return;
    d->movableSections = movable;
}

bool TabrixHeaderView::sectionsMovable() const { return d_func()->movableSections; }
void TabrixHeaderView::setSectionsClickable(bool clickable) { d_func()->clickableSections = clickable; }
bool TabrixHeaderView::sectionsClickable() const { return d_func()->clickableSections; }
void TabrixHeaderView::setHighlightSections(bool highlight) { d_func()->highlightSelected = highlight; }
bool TabrixHeaderView::highlightSections() const { return d_func()->highlightSelected; }
bool TabrixHeaderView::stretchLastSection() const { return d_func()->stretchLastSection; }
bool TabrixHeaderView::cascadingSectionResizes() const { return d_func()->cascadingResizing; }
void TabrixHeaderView::setCascadingSectionResizes(bool enable) { d_func()->cascadingResizing = enable; }
bool TabrixHeaderView::treeMode() const { return d_func()->treeMode; }
bool TabrixHeaderView::fixedCellEvent() const { return d_func()->fixedCellEvent; }
bool TabrixHeaderView::allow3DStyle() const { return d_func()->allow3DStyle; }
int TabrixHeaderView::gridLineWidth() const { return d_func()->gridLineWidth; }
QColor TabrixHeaderView::gridLineColor() const { return d_func()->gridLineColor; }
int TabrixHeaderView::drawWidth() const { return d_func()->drawWidth; }
QPoint TabrixHeaderView::resizeLinePosition() const { return d_func()->resizeLinePosition; }
void TabrixHeaderView::setResizeLinePosition(const QPoint &point) { d_func()->resizeLinePosition = point; }
void TabrixHeaderView::setResizePressPosition(int x, int y) { d_func()->resizeLinePosition = QPoint(x, y); }

void TabrixHeaderView::setStretchLastSection(bool stretch)
{
    auto d = d_func();
    d->stretchLastSection = stretch;
    // The flag is stored in any case, but sizes are left alone while the user is interacting with
    // the header.
    if (d->state != TabrixHeaderViewPrivate::NoState)
        return;
    if (stretch)
        resizeSections();
    else if (count() >= 1)
        resizeSection(count() - 1, d->defaultSectionSize, true, false);
}

void TabrixHeaderView::setTreeMode(bool on)
{
    auto d = d_func();
    if (d->treeMode == on)
        return;
    d->treeMode = on;
    // A row header's sections are discarded and built anew for the new mode. Column headers keep
    // theirs.
    if (!d->isHorizontal()) {
        clear();
        initializeSections();
    }
    // Switching the mode off again does not bring movable sections back; the caller must ask for
    // them.
    if (on)
        d->movableSections = false;
}

void TabrixHeaderView::setFixedCellEvent(bool on)
{
    d_func()->fixedCellEvent = on;
}

void TabrixHeaderView::setAllow3DStyle(bool on)
{
    if (d_func()->allow3DStyle == on)
        return;
    d_func()->allow3DStyle = on;
    viewport()->update();
}

void TabrixHeaderView::setGridLineWidth(int width)
{
    auto d = d_func();
    // The width is ignored unless fixedCellEvent is on, so setFixedCellEvent(true) has to be
    // called first.
    if (!d->fixedCellEvent)
        return;
    d->gridLineWidth = width;
    viewport()->update();
}

void TabrixHeaderView::setGridLineColor(const QColor &colour)
{
    if (d_func()->gridLineColor == colour)
        return;
    d_func()->gridLineColor = colour;
    viewport()->update();
}

void TabrixHeaderView::setDrawWidth(int drawWidth)
{
    auto d = d_func();
    // Negative and unchanged widths are ignored. Leaving early on an equal value also ends a loop
    // between two objects that pass drawWidthChanged on to each other.
    if (drawWidth < 0 || drawWidth == d->drawWidth)
        return;
    d->drawWidth = drawWidth;
    viewport()->update();
    emit drawWidthChanged(drawWidth);
}

// Repaints the section's own extent, without the grid line behind it. moveSection calls this when
// a section is dropped where it came from.
void TabrixHeaderView::updateSection(int logical)
{
    auto d = d_func();
    const int pos = sectionViewportPosition(logical);
    const int size = sectionSize(logical);
    if (d->isHorizontal())
        viewport()->update(QRect(pos, 0, size, viewport()->height()));
    else
        viewport()->update(QRect(0, pos, viewport()->width(), size));
}
