// Mouse interaction, widget events and the sort indicator of the header view.

#include "TabrixHeaderView_p.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolTip>
#include <QWhatsThis>

// An edge between two sections belongs to the one before it, so dragging there resizes the earlier
// section. With a grip of 4 and a section at 100 that is 50 wide, positions 100 to 103 give the
// previous visible section, 147 to 149 give this one, and those between give -1. If a section is
// so narrow that both zones overlap, the leading edge wins.
int TabrixHeaderView::sectionHandleAt(int position)
{
    auto d = d_func();
    const int visual = visualIndexAt(position);
    if (visual == -1)
        return -1;
    const int logical = logicalIndex(visual);
    const int pos = sectionViewportPosition(logical);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    bool atLeft = position < pos + grip;
    bool atRight = position > pos + sectionSize(logical) - grip;
    // In a right-to-left layout a section's trailing edge is on its left, so the two sides trade
    // meaning.
    if (d->isRightToLeft())
        std::swap(atLeft, atRight);
    if (atLeft) {
        // Hidden sections have no edge to grab and are passed over. If none before this one is
        // visible, there is nothing to resize and the answer is -1.
        for (int v = visual - 1; v >= 0; --v) {
            const int previous = logicalIndex(v);
            if (!isSectionHidden(previous))
                return previous;
        }
        return -1;
    }
    return atRight ? logical : -1;
}

// ---------------------------------------------------------------------------
// Mouse

void TabrixHeaderView::mousePressEvent(QMouseEvent *event)
{
    // A return inside the lambda leaves only the lambda, here and in the handlers below.
    tbxRunGuarded("TabrixHeaderView::mousePressEvent", [&] {
        auto d = d_func();
        d->doubleClicked = false;
        // A second button pressed during a drag must not restart it, so anything but a fresh left
        // press is ignored.
        if (d->state != TabrixHeaderViewPrivate::NoState || event->button() != Qt::LeftButton)
            return;
        const int pos = d->isHorizontal() ? event->x() : event->y();
        const int handle = sectionHandleAt(pos);
        d->originalSize = -1;
        if (handle == -1) {
            // Remembered even when nothing else follows, because finishClick() compares it with
            // the section under the release to decide whether there was a click.
            d->pressed = logicalIndexAt(pos);
            if (d->clickableSections) {
                auto owner = qobject_cast<TabrixAbstractItemView *>(parentWidget());
                if (owner && owner->editingIndex().isValid()) {
                    // An open editor in the table keeps the user; the press only returns focus to it.
                    auto delegate = qobject_cast<TabrixDefaultItemDelegate *>(owner->itemDelegate());
                    QWidget *editor = delegate ? delegate->currentEditor() : nullptr;
                    if (editor && editor->isVisible())
                        editor->setFocus(Qt::OtherFocusReason);
                } else {
                    emit sectionPressed(d->pressed);
                }
            }
            if (d->movableSections) {
                d->section = d->target = d->pressed;
                // The state stays NoState here, so no drag can follow. A fixed section remains in
                // pressed and can still be clicked.
                if (d->pressed == -1 || d->pressed < d->fixedCount)
                    return;
                d->state = TabrixHeaderViewPrivate::MoveSection;
                // Only prepares the picture. It is shown once the mouse has gone far enough, and
                // its visibility later tells a drag from a click.
                d->setupSectionIndicator(d->section, pos);
            } else if (d->clickableSections && d->pressed != -1) {
                updateSection(d->pressed);
                d->state = TabrixHeaderViewPrivate::SelectSections;
            }
        } else if (resizeMode(handle) == Interactive && pos < length()) {
            // A press on an edge that can't be resized falls through without a state, and since
            // pressed is not set either, its release does not click.
            d->startResizing(handle, event);
        }
        d->firstPos = d->lastPos = pos;
        // Sizes recorded by an earlier drag must not count as sizes to restore in this one.
        d->clearCascadingSections();
    });
}

void TabrixHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    tbxRunGuarded("TabrixHeaderView::mouseMoveEvent", [&] {
        auto d = d_func();
        const int pos = d->isHorizontal() ? event->x() : event->y();
        // A move with no button down means that the press has ended, even if its release never
        // arrived here; without this the drag would go on.
        if (event->buttons() == Qt::NoButton) {
            d->state = TabrixHeaderViewPrivate::NoState;
            d->pressed = -1;
        }
        switch (d->state) {
        case TabrixHeaderViewPrivate::ResizeSection:
            d->moveResizeLine(event);
            return;
        case TabrixHeaderViewPrivate::MoveSection: {
            // The start distance counts only until the picture appears. After that, coming back
            // near the starting point keeps moving it, so the user can return the section to its
            // place.
            const bool shown = d->sectionIndicator && d->sectionIndicator->isVisible();
            if (qAbs(pos - d->firstPos) < QApplication::startDragDistance() && !shown)
                return;
            // The target comes first, because updateSectionIndicator() hides the picture when the
            // target is -1.
            d->updateMoveTarget(pos);
            d->updateSectionIndicator(d->section, pos);
            d->autoScrollWhileMoving(event->pos());
            return;
        }
        case TabrixHeaderViewPrivate::SelectSections: {
            // Here pressed follows the mouse. After a press on section 2 and a drag to section 4,
            // the release on 4 counts as a click on 4.
            const int logical = logicalIndexAt(pos);
            if (logical == d->pressed)
                return;
            if (d->pressed != -1)
                updateSection(d->pressed);
            d->pressed = logical;
            if (d->clickableSections && logical != -1) {
                emit sectionEntered(logical);
                updateSection(logical);
            }
            return;
        }
        case TabrixHeaderViewPrivate::NoState: {
            const int handle = sectionHandleAt(pos);
            if (handle != -1 && resizeMode(handle) == Interactive && pos < length()) {
                // setCursor() sets WA_SetCursor and unsetCursor() clears it, so the attribute
                // shows whether a cursor is already in place and spares setting it on every move.
                if (!testAttribute(Qt::WA_SetCursor))
                    setCursor(d->splitCursor());
            } else if (testAttribute(Qt::WA_SetCursor)) {
                unsetCursor();
            }
            return;
        }
        default:
            return;
        }
    });
}

void TabrixHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    tbxRunGuarded("TabrixHeaderView::mouseReleaseEvent", [&] {
        auto d = d_func();
        const int pos = d->isHorizontal() ? event->x() : event->y();
        bool clickPath = true;
        switch (d->state) {
        case TabrixHeaderViewPrivate::ResizeSection:
            clickPath = false;
            d->finishResizing(pos);
            break;
        case TabrixHeaderViewPrivate::MoveSection:
            // A press on a movable section that never became a drag leaves the picture hidden, and
            // clickPath stays true so that it is handled as a click.
            if (d->sectionIndicator && d->sectionIndicator->isVisible()) {
                clickPath = false;
                const int from = visualIndex(d->section);
                const int to = visualIndex(d->target);
                // The target is a logical index and is compared with fixedCount as such; from and
                // to are the visual places that moveSection() takes.
                if (d->target >= d->fixedCount && from >= 0 && to >= 0) {
                    bool canMove = true;
                    emit canSectionMove(d->section, d->target, canMove);
                    if (canMove) {
                        moveSection(from, to);
                        d->section = d->target = -1;
                    }
                }
                d->sectionIndicator->hide();
            }
            break;
        default:
            break;
        }
        if (clickPath) {
            // Must run before state and pressed are reset below, as it depends on both.
            const int stale = d->finishClick(pos, d->state != TabrixHeaderViewPrivate::NoState);
            if (stale != -1)
                updateSection(stale);
        }
        d->state = TabrixHeaderViewPrivate::NoState;
        d->pressed = -1;
    });
}

void TabrixHeaderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    tbxRunGuarded("TabrixHeaderView::mouseDoubleClickEvent", [&] {
        auto d = d_func();
        const int pos = d->isHorizontal() ? event->x() : event->y();
        const int handle = sectionHandleAt(pos);
        // Stays set until the next press. While it is set, finishResizing() leaves the size alone.
        d->doubleClicked = true;
        if (handle == -1 || resizeMode(handle) != Interactive) {
            emit sectionDoubleClicked(logicalIndexAt(event->pos()));
            return;
        }
        emit sectionHandleDoubleClicked(handle);
        // Slots of the signal just sent may have resized the section, for example to fit its
        // contents, and the edge may no longer be under the mouse. The handle is looked up again
        // so that the split cursor does not stay behind.
        const int now = sectionHandleAt(pos);
        if (cursor().shape() == d->splitCursor() && (now == -1 || resizeMode(now) != Interactive))
            setCursor(Qt::ArrowCursor);
    });
}

// ---------------------------------------------------------------------------
// Resizing by drag: the section takes its size on release; meanwhile only the
// line follows the mouse.

void TabrixHeaderViewPrivate::startResizing(int handle, const QMouseEvent *event)
{
    TabrixHeaderView *q = q_func();
    resizeLinePosition = event->pos();
    QPoint global = event->globalPos();
    emit q->sectionResizing(global, orientation, TabrixHeaderView::ResizeStarted);
    q->viewport()->update();
    originalSize = q->sectionSize(handle);
    state = ResizeSection;
    section = handle;
}

void TabrixHeaderViewPrivate::moveResizeLine(const QMouseEvent *event)
{
    TabrixHeaderView *q = q_func();
    QPoint previous = resizeLinePosition;
    // Sent before resizeLinePosition changes, so that a slot receives the place where the line has
    // been until now.
    emit q->sectionResizing(previous, orientation, TabrixHeaderView::ResizeMoving);
    resizeLinePosition = event->pos();
    q->viewport()->update();
    lastPos = isHorizontal() ? event->x() : event->y();
}

void TabrixHeaderViewPrivate::finishResizing(int position)
{
    TabrixHeaderView *q = q_func();
    if (!doubleClicked) {
        // Growth is measured in the reading direction. With firstPos 200 and a release at 230,
        // delta is 30 from left to right and -30 from right to left.
        const int delta = isRightToLeft() ? firstPos - position : position - firstPos;
        if (cascadingResizing) {
            const int visual = q->visualIndex(section);
            cascadingResize(visual, headerSectionSize(visual) + delta, true);
        } else {
            // Works from the size at the press. A section that was 100 wide and is dragged back by
            // 110 would get -10, and with a minimum of 20 it ends at 20.
            q->resizeSection(section, qMax(originalSize + delta, q->minimumSectionSize()), true, true);
        }
    }
    QPoint line = resizeLinePosition;
    emit q->sectionResizing(line, orientation, TabrixHeaderView::ResizeFinished);
    q->viewport()->update();
    originalSize = -1;
    clearCascadingSections();
}

// Returns the section that the caller has to repaint, or -1. Without clickable sections that is
// the one under the mouse, and only if a press was in progress; otherwise it is the pressed one,
// whether or not it was clicked.
int TabrixHeaderViewPrivate::finishClick(int position, bool repaintUnder)
{
    TabrixHeaderView *q = q_func();
    const int logical = q->logicalIndexAt(position);
    if (!clickableSections)
        return repaintUnder ? logical : -1;
    // The release has to be on the pressed section. The sort indicator flips first, which means
    // that sortIndicatorChanged is sent before sectionClicked.
    if (logical != -1 && logical == pressed) {
        flipSortIndicator(logical);
        emit q->sectionClicked(logical);
    }
    return pressed;
}

// ---------------------------------------------------------------------------
// Moving by drag

void TabrixHeaderViewPrivate::setupSectionIndicator(int logical, int position)
{
    TabrixHeaderView *q = q_func();
    // Made once and reused by later drags; the viewport owns it as its parent.
    if (!sectionIndicator)
        sectionIndicator = new QLabel(q->viewport());
    const int size = q->sectionSize(logical);
    const QSize extent = isHorizontal() ? QSize(size, q->viewport()->height()) : QSize(q->viewport()->width(), size);
    // A section or viewport without extent would give a null pixmap, which can't be painted on,
    // hence at least one pixel each way.
    QPixmap picture(extent.expandedTo(QSize(1, 1)));
    picture.fill(QColor(0, 0, 0, 45));
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter painter(&picture);
        painter.setOpacity(0.75);
        q->paintSection(&painter, QRect(QPoint(0, 0), extent), logical);
    }
    sectionIndicator->resize(picture.size());
    sectionIndicator->setPixmap(picture);
    const int p = q->sectionViewportPosition(logical);
    // Keeps the picture under the mouse where it was grabbed. For a section at 100 pressed at 130
    // the offset is 30. For one that begins at -30 and is pressed at 10 it is 10, so the picture
    // starts at the viewport's edge and not outside it.
    sectionIndicatorOffset = position - qMax(0, p);
}

// Finds the section whose place the dragged one would take; the middle of the section under the
// mouse decides. With sections 100 wide and section 0 dragged to the right, a mouse at 240 is over
// visual 2 but before its middle at 250, and the target is visual 1; at 260 it is visual 2.
// Outside the sections the last target stays.
void TabrixHeaderViewPrivate::updateMoveTarget(int position)
{
    TabrixHeaderView *q = q_func();
    const int visual = q->visualIndexAt(position);
    if (visual == -1)
        return;
    const int threshold = q->sectionViewportPosition(q->logicalIndex(visual)) + headerSectionSize(visual) / 2;
    // Recomputed from the logical index, as only that is kept during the drag. When the mouse has
    // not passed the middle of a direct neighbour, the result is the dragged section itself.
    const int moving = q->visualIndex(section);
    if (visual < moving)
        target = q->logicalIndex(position >= threshold ? visual + 1 : visual);
    else if (visual > moving)
        target = q->logicalIndex(position > threshold ? visual : visual - 1);
    else
        target = section;
}

void TabrixHeaderViewPrivate::updateSectionIndicator(int logical, int position)
{
    if (!sectionIndicator)
        return;
    if (logical == -1 || target == -1) {
        sectionIndicator->hide();
        return;
    }
    if (isHorizontal())
        sectionIndicator->move(position - sectionIndicatorOffset, 0);
    else
        sectionIndicator->move(0, position - sectionIndicatorOffset);
    sectionIndicator->show();
}

void TabrixHeaderViewPrivate::autoScrollWhileMoving(const QPoint &position)
{
    TabrixHeaderView *q = q_func();
    auto owner = qobject_cast<TabrixAbstractItemView *>(q->parentWidget());
    if (!owner)
        return;
    const QRect visible = owner->viewport()->visibleRegion().boundingRect();
    // The header's own thickness serves as the width of the edge zone. With a horizontal header 25
    // high over a visible width of 400, scrolling starts when x is below 25 or above 375.
    const int t = isHorizontal() ? q->height() : q->width();
    const int along = isHorizontal() ? position.x() : position.y();
    const int extent = isHorizontal() ? visible.width() : visible.height();
    if (along >= t && along + t <= extent)
        return;
    // Takes the cell of the owning view beside the mouse, a little inside its viewport, and has it
    // scrolled fully into view. Repeated moves in the edge zone so bring in further sections. If
    // no cell lies there, nothing scrolls.
    const QModelIndex index = owner->indexAt(isHorizontal() ? QPoint(position.x(), t + 5) : QPoint(t + 5, position.y()));
    if (index.isValid() && index.row() >= 0)
        owner->scrollTo(index, TabrixAbstractItemView::EnsureVisible);
}

// ---------------------------------------------------------------------------
// Cascading resize

void TabrixHeaderViewPrivate::clearCascadingSections()
{
    cascadingSectionSize.clear();
    // An empty range is stored upside down, with the first at the count and the last at 0. The
    // minimum and maximum in saveCascadingSectionSize() then work from the first entry, and the
    // restore loops in cascadingResize() do not run.
    firstCascadingSection = sectionCount;
    lastCascadingSection = 0;
}

void TabrixHeaderViewPrivate::saveCascadingSectionSize(int visual, int size)
{
    // The first size wins. A section that shrinks from 100 to 70 and then to 40 stays recorded
    // with 100.
    if (cascadingSectionSize.contains(visual))
        return;
    cascadingSectionSize.insert(visual, size);
    firstCascadingSection = qMin(visual, firstCascadingSection);
    lastCascadingSection = qMax(visual, lastCascadingSection);
}

// Changes one section and lets others make up for it where they can. Growth is taken from the
// sections after it; when it shrinks, the space goes to one after it. Takes a visual index, and
// does nothing if that is negative or cascading is off.
void TabrixHeaderViewPrivate::cascadingResize(int visual, int newSize, bool isManual)
{
    TabrixHeaderView *q = q_func();
    if (!cascadingResizing || visual < 0)
        return;
    const int minimum = q->minimumSectionSize();
    const int oldSize = headerSectionSize(visual);
    int delta = newSize - oldSize;
    // Hidden sections and those with another resize mode neither give nor take space, except that
    // a recorded section is restored without this test.
    auto cascadable = [&](int v) {
        return !q->isSectionHidden(q->logicalIndex(v)) && headerSectionResizeMode(v) == TabrixHeaderView::Interactive;
    };
    auto recordedAndSmaller = [&](int v) {
        return cascadingSectionSize.contains(v) && headerSectionSize(v) < cascadingSectionSize.value(v);
    };
    // Growing. If an earlier section has been squeezed below its recorded size, it gets the whole
    // delta back and the dragged section keeps its size; only otherwise does the dragged section
    // grow.
    if (delta > 0) {
        bool restored = false;
        for (int v = firstCascadingSection; v < visual; ++v) {
            if (!recordedAndSmaller(v))
                continue;
            const int current = headerSectionSize(v);
            resizeSectionSpan(v, current, current + delta, isManual);
            restored = true;
            break;
        }
        if (!restored) {
            const int size = qMax(newSize, minimum);
            if (size != oldSize)
                resizeSectionSpan(visual, oldSize, size, isManual);
        }
        // Sections that follow pay for the growth in order, each down to the minimum. With delta
        // 50 and a minimum of 20, a next section of 50 falls to 20 and gives 30, and one of 80
        // then falls to 60 and gives the other 20. If they run out of space, the total length
        // grows.
        for (int v = visual + 1; v < sectionCount && delta > 0; ++v) {
            if (!cascadable(v))
                continue;
            const int current = headerSectionSize(v);
            if (current <= minimum)
                continue;
            const int size = qMax(current - delta, minimum);
            saveCascadingSectionSize(v, current);
            resizeSectionSpan(v, current, size, isManual);
            delta -= current - size;
        }
    } else {
        bool restored = false;
        // Shrinking, where delta is negative, so subtracting it adds space. The search runs from
        // the far end, and the last squeezed section gets the space back first.
        for (int v = lastCascadingSection; v > visual; --v) {
            if (!recordedAndSmaller(v))
                continue;
            const int current = headerSectionSize(v);
            resizeSectionSpan(v, current, current - delta, isManual);
            restored = true;
            break;
        }
        resizeSectionSpan(visual, oldSize, qMax(newSize, minimum), isManual);
        if (delta < 0 && newSize < minimum) {
            // The dragged section has reached the minimum, so the nearest earlier section with
            // space to give is squeezed, and its size is recorded for a later restore.
            for (int v = visual - 1; v >= 0; --v) {
                if (!cascadable(v))
                    continue;
                const int current = headerSectionSize(v);
                if (current <= minimum)
                    continue;
                resizeSectionSpan(v, current, qMax(current + delta, minimum), isManual);
                saveCascadingSectionSize(v, current);
                break;
            }
        }
        // No section was restored, so the next one that can change takes the space: if the dragged
        // section goes from 80 to 60, a neighbour of 50 becomes 70.
        if (!restored) {
            for (int v = visual + 1; v < sectionCount; ++v) {
                if (!cascadable(v))
                    continue;
                const int current = headerSectionSize(v);
                resizeSectionSpan(v, current, qMax(current - delta, minimum), isManual);
                break;
            }
        }
    }
    // Stretched and content-sized sections depend on the others, and their sizes are worked out
    // again later, not within this pass.
    if (hasAutoResizeSections())
        doDelayedResizeSections();
    q->viewport()->update(scrollingRect());
}

// ---------------------------------------------------------------------------
// Sort indicator

bool TabrixHeaderView::isSortIndicatorShown() const { return d_func()->sortIndicatorShown; }
int TabrixHeaderView::sortIndicatorSection() const { return d_func()->sortIndicatorSection; }
Qt::SortOrder TabrixHeaderView::sortIndicatorOrder() const { return d_func()->sortIndicatorOrder; }
void TabrixHeaderView::setSortIndicatorSection(int logicalIndex) { d_func()->sortIndicatorSection = logicalIndex; }
void TabrixHeaderView::setSortIndicatorOrder(Qt::SortOrder order) { d_func()->sortIndicatorOrder = order; }

// Accepts -1 for no section, which just clears the old mark. An index at or beyond the section
// count is stored and signalled without any repaint. The signal is sent even if nothing has
// changed.
void TabrixHeaderView::setSortIndicator(int logical, Qt::SortOrder order)
{
    auto d = d_func();
    const int old = d->sortIndicatorSection;
    d->sortIndicatorSection = logical;
    d->sortIndicatorOrder = order;
    if (logical < d->sectionCount) {
        // A section sized to its contents may need a different width with or without the arrow.
        // The check of old against the count comes before resizeMode(old), so a section that no
        // longer exists is not looked up.
        const bool contents = (logical >= 0 && resizeMode(logical) == ResizeToContents)
            || old >= d->sectionCount || (old >= 0 && resizeMode(old) == ResizeToContents);
        // A change of order alone keeps the arrow in the same section, where it needs the same
        // space, so a repaint is enough.
        if (old != logical && contents) {
            resizeSections();
            viewport()->update();
        } else {
            if (old >= 0 && old != logical)
                updateSection(old);
            if (logical >= 0)
                updateSection(logical);
        }
    }
    emit sortIndicatorChanged(logical, order);
}

// Clicks on one section alternate between ascending and descending, while a section that was not
// the sorted one starts with ascending.
void TabrixHeaderViewPrivate::flipSortIndicator(int logical)
{
    const bool ascending = logical == sortIndicatorSection && sortIndicatorOrder == Qt::AscendingOrder;
    q_func()->setSortIndicator(logical, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TabrixHeaderView::setSortIndicatorShown(bool show)
{
    auto d = d_func();
    if (d->sortIndicatorShown == show)
        return;
    d->sortIndicatorShown = show;
    // Only a content-sized section makes room for the arrow, so the sizes of all others can stay
    // when it appears or goes. The range test comes first because the stored section may be -1 or
    // gone.
    if (d->sortIndicatorSection >= 0 && d->sortIndicatorSection < count()
        && resizeMode(d->sortIndicatorSection) == ResizeToContents)
        resizeSections();
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Widget and viewport events

bool TabrixHeaderView::event(QEvent *event)
{
    bool handled = false;
    // Only the timer sets this. All other events handled here also go on to the base class.
    bool done = false;
    tbxRunGuarded("TabrixHeaderView::event", [&] {
        auto d = d_func();
        switch (event->type()) {
        case QEvent::Timer:
            if (static_cast<QTimerEvent *>(event)->timerId() == d->delayedResize.timerId()) {
                // The timer would repeat, so it is stopped before the resize it was started for.
                d->delayedResize.stop();
                resizeSections();
                handled = done = true;
            }
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            if (d->hover != -1)
                updateSection(d->hover);
            d->hover = -1;
            break;
        case QEvent::HoverEnter:
            d->hover = logicalIndexAt(static_cast<QHoverEvent *>(event)->pos());
            if (d->hover != -1)
                updateSection(d->hover);
            break;
        case QEvent::HoverMove:
        case QEvent::MouseMove: {
            // A press in progress owns the cursor (a move shows where a drop is refused).
            if (d->state != TabrixHeaderViewPrivate::NoState)
                break;
            const QPoint pos = event->type() == QEvent::HoverMove ? static_cast<QHoverEvent *>(event)->pos()
                                                                 : static_cast<QMouseEvent *>(event)->pos();
            if (event->type() == QEvent::HoverMove) {
                // Both the section left and the one entered are repainted, as the highlight moves
                // from one to the other. Within one section nothing is repainted.
                const int old = d->hover;
                d->hover = logicalIndexAt(pos);
                if (d->hover != old) {
                    if (old != -1)
                        updateSection(old);
                    if (d->hover != -1)
                        updateSection(d->hover);
                } else {
                    setCursor(Qt::ArrowCursor);
                }
            }
            if (sectionHandleAt(d->isHorizontal() ? pos.x() : pos.y()) != -1)
                setCursor(d->splitCursor());
            else if (testAttribute(Qt::WA_SetCursor))
                setCursor(Qt::ArrowCursor);
            break;
        }
        default:
            break;
        }
    });
    if (done)
        return handled;
    return TabrixAbstractItemView::event(event);
}

bool TabrixHeaderView::viewportEvent(QEvent *event)
{
    bool result = false;
    bool done = false;
    tbxRunGuarded("TabrixHeaderView::viewportEvent", [&] {
        auto d = d_func();
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            // A new font or style changes what the titles need, so the cached size hint is dropped
            // before sections are resized and the owner is told to lay itself out again.
            d->cachedSizeHint = QSize(-1, -1);
            if (d->hasAutoResizeSections())
                resizeSections();
            emit geometriesChanged();
            break;
        case QEvent::Wheel:
            // Turning the wheel over the titles scrolls the grid: the event goes to the parent's
            // viewport and ends here. Without a scroll area as parent the base class gets it.
            if (auto area = qobject_cast<QAbstractScrollArea *>(parentWidget())) {
                QApplication::sendEvent(area->viewport(), event);
                result = done = true;
            }
            break;
        case QEvent::ContextMenu:
            // The menu can take the mouse release, and a drag still in progress would then never
            // end. It is dropped here, and the event goes on to the base class.
            d->state = TabrixHeaderViewPrivate::NoState;
            d->pressed = d->section = d->target = -1;
            if (d->sectionIndicator)
                d->sectionIndicator->hide();
            break;
        case QEvent::ToolTip:
        case QEvent::WhatsThis:
        case QEvent::StatusTip:
        case QEvent::QueryWhatsThis: {
            // A status-tip event carries no position; the cursor tells where it is.
            const bool statusTip = event->type() == QEvent::StatusTip;
            // A status-tip event is of another class, so the cast to QHelpEvent would be wrong for
            // it; the other three types are help events.
            auto help = statusTip ? nullptr : static_cast<QHelpEvent *>(event);
            const QPoint at = help ? help->pos() : viewport()->mapFromGlobal(QCursor::pos());
            const int logical = logicalIndexAt(at);
            if (statusTip) {
                if (logical != -1) {
                    // An empty text leaves the widget's present status tip as it is. The event
                    // counts as handled either way.
                    const QString tip = d->headerData(logical, Qt::StatusTipRole).toString();
                    if (!tip.isEmpty())
                        setStatusTip(tip);
                }
                result = done = true;
                break;
            }
            if (logical == -1)
                break;
            const int role = event->type() == QEvent::ToolTip ? Qt::ToolTipRole : Qt::WhatsThisRole;
            const QVariant value = d->headerData(logical, role);
            // Without a text of its own the section leaves the event to the base class.
            if (!value.isValid())
                break;
            if (event->type() == QEvent::ToolTip)
                QToolTip::showText(help->globalPos(), value.toString(), this);
            else if (event->type() == QEvent::WhatsThis)
                QWhatsThis::showText(help->globalPos(), value.toString(), this);
            // QueryWhatsThis shows nothing and only gets true as its answer, which tells Qt that
            // there is help at this place.
            result = done = true;
            break;
        }
        default:
            break;
        }
    });
    if (done)
        return result;
    return TabrixAbstractItemView::viewportEvent(event);
}
