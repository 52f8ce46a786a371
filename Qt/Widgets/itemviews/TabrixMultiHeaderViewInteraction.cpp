// Selecting, resizing and moving the merged cells of the multi-row header.

#include "TabrixMultiHeaderView_p.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

// ---------------------------------------------------------------------------
// Cell selection

bool TabrixMultiHeaderViewPrivate::sameTopLevelGroup(int first, int second) const
{
    if (first < 0 || first >= cells.count() || second < 0 || second >= cells.count())
        return false;
    // The group is marked out by the level 0 cell whose sections take in the first cell's. Under a
    // level 0 cell over sections 0 to 3, cells over 0 to 1 and 2 to 3 share a group, while one
    // over section 4 does not.
    const MultiHeaderCell *ancestor = nullptr;
    const MultiHeaderCell &a = *cells.at(first);
    if (firstLevel(a) == 0) {
        ancestor = &a;
    } else {
        for (const MultiHeaderCell *c : cells) {
            if (firstLevel(*c) == 0 && sectionsInclude(*c, a)) {
                ancestor = c;
                break;
            }
        }
    }
    return ancestor && sectionsInclude(*ancestor, *cells.at(second));
}

void TabrixMultiHeaderViewPrivate::visualRange(const MultiHeaderCell &c, int *first, int *last) const
{
    *first = -1;
    *last = -1;
    // Neighbouring sections may stand in any visual order, so each one is asked. A negative first
    // marks a range not yet started: sections 2 and 3 at visual places 5 and 4 give 4 and 5.
    for (int s = firstSection(c); s <= lastSection(c); ++s) {
        const int v = mq()->visualIndex(s);
        *first = *first < 0 ? v : qMin(*first, v);
        *last = qMax(*last, v);
    }
}

// Sets one cell's flag and carries the change to parent and child cells by calling itself. Each
// nested call keeps to its own direction, so a parent reached from below does not turn back to its
// other children.
void TabrixMultiHeaderView::setCellSelected(int index, bool selected, bool up, bool down)
{
    auto d = multi();
    // Leaving when the flag already has the wanted value ends the recursion early; an index of -1
    // is ignored.
    if (index < 0 || index >= d->cells.count() || d->cells.at(index)->selected == selected)
        return;
    MultiHeaderCell &c = *d->cells[index];
    c.selected = selected;
    viewport()->update(cellRect(index));
    if ((!down && d->firstLevel(c) == 0) || (!up && d->lastLevel(c) >= d->levels - 1))
        return;
    auto isChildOf = [d](const MultiHeaderCell &child, const MultiHeaderCell &parent) {
        // A child starts on the level just below its parent's last one: a parent over levels 0 to
        // 1 has its children at level 2.
        return d->lastLevel(parent) + 1 == d->firstLevel(child) && d->sectionsInclude(parent, child);
    };
    for (int i = 0; i < d->cells.count(); ++i) {
        if (i == index)
            continue;
        const MultiHeaderCell &e = *d->cells.at(i);
        if (up && isChildOf(c, e)) {
            // Clearing one child clears the parent at once, while setting one selects the parent
            // only if its other children are selected too. This cell's own flag was stored above,
            // so it counts in that check.
            if (!selected) {
                setCellSelected(i, false, true, false);
            } else {
                bool allChildren = true;
                for (const MultiHeaderCell *other : qAsConst(d->cells))
                    if (isChildOf(*other, e) && !other->selected)
                        allChildren = false;
                if (allChildren)
                    setCellSelected(i, true, true, false);
            }
        }
        if (down && isChildOf(e, c))
            setCellSelected(i, selected, false, true);
    }
}

void TabrixMultiHeaderView::setSectionCellsSelected(int section, bool selected)
{
    auto d = multi();
    // Sets flags over the section on any level. Unlike setCellSelected it neither repaints nor
    // passes the change to parents or children.
    for (MultiHeaderCell *c : qAsConst(d->cells))
        if (d->firstSection(*c) <= section && section <= d->lastSection(*c))
            c->selected = selected;
}

void TabrixMultiHeaderView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    tbxRunGuarded("TabrixMultiHeaderView::selectionChanged", [&] {
        auto d = multi();
        if (!isVisible() || !updatesEnabled())
            return;
        QRegion chosen = visualRegionForSelection(selected);
        QRegion dropped = visualRegionForSelection(deselected);
        for (int k = 0; k < d->cells.count(); ++k) {
            const QRect rect = cellRect(k);
            if (rect.isEmpty())
                continue;
            // A region that holds a cell's top left corner is grown to the cell's full rectangle,
            // so a merged cell counts as whole. Cells later in the list are tested against the
            // grown region.
            if (chosen.contains(rect.topLeft()))
                chosen += rect;
            if (dropped.contains(rect.topLeft()))
                dropped += rect;
            const bool whole = (QRegion(rect) - chosen).isEmpty() || (QRegion(rect) - dropped).isEmpty();
            if (!whole)
                continue;
            const int first = d->firstSection(*d->cells.at(k));
            bool on = false;
            if (d->selectionModel)
                on = d->isHorizontal() ? d->selectionModel->isColumnSelected(first, d->root)
                                       : d->selectionModel->isRowSelected(first, d->root);
            setCellSelected(k, on, true, true);
        }
        // A cell's look follows the selection through its own selected flag, which
        // repaints it when it changes, and whether its section crosses the selection:
        // a selected row moving to another row changes neither for any column.
        const QRegion touched = chosen | dropped;
        QRegion changed;
        for (int k = 0; k < d->cells.count(); ++k) {
            const MultiHeaderCell &c = *d->cells.at(k);
            const QRect rect = cellRect(k);
            if (rect.isEmpty() || !touched.intersects(rect))
                continue;
            if (c.paintedIntersects != int(sectionIntersectsSelection(d->firstSection(c))))
                changed += rect;
        }
        viewport()->update(changed);
    });
}

// ---------------------------------------------------------------------------
// Moving cells

bool TabrixMultiHeaderView::canMoveTo(int target) const
{
    auto d = multi();
    if (d->movingCell < 0 || d->movingCell >= d->cells.count() || target < 0)
        return false;
    const MultiHeaderCell &moving = *d->cells.at(d->movingCell);
    const int level = d->firstLevel(moving);
    const int t = d->cellAtLevel(level, target);
    if (t < 0)
        return false;
    const MultiHeaderCell &over = *d->cells.at(t);
    // cellAtLevel can give a merged cell that starts on an upper level, which is no place for a
    // cell of this level.
    if (d->firstLevel(over) != level)
        return false;
    // In a horizontal header both cells must lie under the same cell one level up, so a move
    // cannot tear sections out of their parent cell.
    if (d->isHorizontal() && level > 0
        && d->cellAtLevel(level - 1, d->firstSection(moving)) != d->cellAtLevel(level - 1, d->firstSection(over)))
        return false;
    int firstVisual = -1;
    int lastVisual = -1;
    d->visualRange(over, &firstVisual, &lastVisual);
    const int a = visualIndex(target);
    const int s = visualIndex(d->section);
    // The drop must aim at the far edge of the cell under it, or the moved sections would split
    // that cell. For a cell at visual places 4 to 6, a move from place 9 has to aim at 4 and one
    // from place 2 at 6.
    return s >= a ? a == firstVisual : a == lastVisual;
}

void TabrixMultiHeaderViewPrivate::buildDragPicture(int index, int position)
{
    TabrixMultiHeaderView *q = mq();
    // One label serves every drag; only its picture changes.
    if (!dragLabel)
        dragLabel = new QLabel(q->viewport());
    const QRect r = q->cellRect(index);
    const MultiHeaderCell &moving = *cells.at(index);
    // The picture is as deep as the levels from the moving cell's first one to the bottom, so the
    // cells under it are carried along.
    int across = bottomExtent();
    for (int level = firstLevel(moving); level < levelViews.count(); ++level)
        across += levelViews.at(level)->thickness();
    const int along = isHorizontal() ? r.width() : r.height();
    const QSize size = isHorizontal() ? QSize(along, across) : QSize(across, along);
    QPixmap picture(size.expandedTo(QSize(1, 1)));
    picture.fill(QColor(0, 0, 0, 45));
    {
        // The inner block ends the painter before the label gets the pixmap. The shift puts the
        // moving cell's corner at 0, 0, so an upper cell with the same sections passes the test
        // but falls outside the picture.
        QPainter painter(&picture);
        painter.setOpacity(0.75);
        for (int k = 0; k < cells.count(); ++k)
            if (sectionsInclude(moving, *cells.at(k)))
                q->paintCell(&painter, q->cellRect(k).translated(-r.topLeft()), k);
    }
    dragLabel->setPixmap(picture);
    dragLabel->resize(picture.size());
    dragLabel->hide();
    dragLabelPos = isHorizontal() ? r.top() : r.left();
    const int lead = isHorizontal() ? r.left() : r.top();
    // Distance from the cell's visible start to the pointer. A cell at 100 pressed at 130 gives
    // 30, so a pointer at 170 puts the picture at 140; a cell scrolled to -30 counts as starting
    // at 0.
    dragOffset = position - qMax(0, lead);
}

void TabrixMultiHeaderViewPrivate::moveDragPicture(int position)
{
    if (!dragLabel)
        return;
    if (section == -1 || target == -1) {
        dragLabel->hide();
        return;
    }
    if (isHorizontal())
        dragLabel->move(position - dragOffset, dragLabelPos);
    else
        dragLabel->move(dragLabelPos, position - dragOffset);
    dragLabel->show();
    dragLabel->raise();
}

// ---------------------------------------------------------------------------
// Mouse

void TabrixMultiHeaderView::mousePressEvent(QMouseEvent *event)
{
    tbxRunGuarded("TabrixMultiHeaderView::mousePressEvent", [&] {
        auto d = multi();
        d->doubleClicked = false;
        if (event->button() != Qt::LeftButton || d->state != TabrixHeaderViewPrivate::NoState)
            return;
        const int pos = d->isHorizontal() ? event->x() : event->y();
        const int k = cellAt(event->pos());
        if (k == -1) {
            const int handle = sectionHandleAt(pos);
            if (handle != -1 && resizeMode(handle) == Interactive && pos < length())
                d->startResizing(handle, event);
        } else {
            d->pressed = logicalIndexAt(pos);
            d->pressedCell = k;
            if (d->clickableSections) {
                // Flags outside the pressed cell's top-level group are cleared directly, without
                // setCellSelected: the loop visits each cell itself, so nothing has to be passed
                // on.
                for (int i = 0; i < d->cells.count(); ++i) {
                    if (i != k && d->cells.at(i)->selected && !d->sameTopLevelGroup(k, i)) {
                        d->cells.at(i)->selected = false;
                        viewport()->update(cellRect(i));
                    }
                }
                setCellSelected(k, true, true, true);
                const MultiHeaderCell &c = *d->cells.at(k);
                emit headerSpanPressed(c.firstColumn, c.firstRow, c.lastColumn, c.lastRow);
            }
            // The flag may have been set just above, so with both settings on a single press can
            // select a cell and prepare its move.
            if (d->movableSections && d->cells.at(k)->selected) {
                d->movingCell = k;
                d->section = d->target = d->pressed;
                // A press in the fixed sections leaves the state at NoState, so no drag follows
                // from it.
                if (d->pressed == -1 || d->pressed < d->fixedCount)
                    return;
                d->state = TabrixHeaderViewPrivate::MoveSection;
                d->buildDragPicture(k, pos);
            } else if (d->clickableSections) {
                d->state = TabrixHeaderViewPrivate::SelectSections;
            }
        }
        d->firstPos = d->lastPos = pos;
        d->clearCascadingSections();
    });
}

void TabrixMultiHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    tbxRunGuarded("TabrixMultiHeaderView::mouseMoveEvent", [&] {
        auto d = multi();
        const int pos = d->isHorizontal() ? event->x() : event->y();
        // With no button down the press is over, even if its release was not seen here, so a
        // leftover state is dropped before the switch acts on it.
        if (event->buttons() == Qt::NoButton) {
            d->state = TabrixHeaderViewPrivate::NoState;
            d->pressedCell = -1;
            d->pressed = -1;
        }
        switch (d->state) {
        case TabrixHeaderViewPrivate::NoState: {
            const int handle = cellAt(event->pos()) == -1 ? sectionHandleAt(pos) : -1;
            if (handle != -1 && resizeMode(handle) == Interactive) {
                if (!testAttribute(Qt::WA_SetCursor))
                    setCursor(d->splitCursor());
            } else if (testAttribute(Qt::WA_SetCursor)) {
                unsetCursor();
            }
            break;
        }
        case TabrixHeaderViewPrivate::ResizeSection:
            d->moveResizeLine(event);
            break;
        case TabrixHeaderViewPrivate::MoveSection: {
            const bool shown = d->dragLabel && d->dragLabel->isVisible();
            // The start distance holds only until the picture is shown; after that, coming back
            // near the press point still moves it.
            if (qAbs(pos - d->firstPos) < QApplication::startDragDistance() && !shown)
                break;
            const int e = visualIndexAt(pos);
            if (e == -1)
                break;
            // The target reaches the section under the pointer only once its middle is passed.
            // Dragging from visual place 2 over place 5 gives 5 beyond the middle and 4 before it;
            // from 5 back over 2 gives 2 or 3.
            const int middle = sectionViewportPosition(logicalIndex(e)) + sectionSize(logicalIndex(e)) / 2;
            const int s = visualIndex(d->section);
            if (e < s)
                d->target = logicalIndex(pos < middle ? e : e + 1);
            else if (e > s)
                d->target = logicalIndex(pos > middle ? e : e - 1);
            else
                d->target = d->section;
            d->moveDragPicture(pos);
            if (canMoveTo(d->target)) {
                if (cursor().shape() == Qt::ForbiddenCursor)
                    unsetCursor();
            } else {
                setCursor(Qt::ForbiddenCursor);
            }
            break;
        }
        case TabrixHeaderViewPrivate::SelectSections: {
            const int logical = logicalIndexAt(pos);
            if (logical == d->pressed)
                break;
            if (d->pressed != -1)
                updateSection(d->pressed);
            d->pressed = logical;
            if (d->clickableSections && logical != -1) {
                // The signal goes first, so that a slot called directly can change the selection
                // before isSectionSelected reads it. Starting from the bottom cell, the change
                // then reaches the merged cells above.
                emit sectionEntered(logical);
                const int bottom = d->cellAtLevel(d->levelViews.count(), logical);
                setCellSelected(bottom, isSectionSelected(logical), true, true);
                viewport()->update(cellRect(bottom));
            }
            break;
        }
        default:
            break;
        }
    });
}

void TabrixMultiHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    tbxRunGuarded("TabrixMultiHeaderView::mouseReleaseEvent", [&] {
        auto d = multi();
        const int pos = d->isHorizontal() ? event->x() : event->y();
        // Stays true unless a resize ends or a permitted drop is handled, so a press in the move
        // state without a drag still ends as a click.
        bool clickPath = true;
        if (d->state == TabrixHeaderViewPrivate::ResizeSection) {
            clickPath = false;
            d->finishResizing(pos);
        } else if (d->state == TabrixHeaderViewPrivate::MoveSection) {
            const bool shown = d->dragLabel && d->dragLabel->isVisible();
            if (shown && canMoveTo(d->target)) {
                clickPath = false;
                const int under = cellAt(event->pos());
                bool refused = under == -1 || d->movingCell == -1;
                if (!refused) {
                    // The fixed area is measured in sections, not in places of the cell list.
                    const MultiHeaderCell &over = *d->cells.at(under);
                    const int relation = TabrixMultiHeaderViewPrivate::relation(over, *d->cells.at(d->movingCell));
                    refused = d->firstSection(over) < d->fixedCount || relation == 0 || relation == 1 || relation == 6;
                }
                if (!refused) {
                    // The flag is read back after the signal, so a connected slot can turn the
                    // move down.
                    bool canMove = true;
                    emit canSectionMove(d->section, d->target, canMove);
                    if (canMove) {
                        // A copy does not depend on what the moves do to the cell list, and the
                        // range is read once, before the first of them.
                        const MultiHeaderCell moving = *d->cells.at(d->movingCell);
                        int a = -1;
                        int b = -1;
                        d->visualRange(moving, &a, &b);
                        const int t = visualIndex(d->target);
                        // Sections go one by one and keep their order. Moving places 5 and 6 back
                        // to 2 takes 6 to 2 twice, as the first step pushes 5 to 6. Moving 1 and 2
                        // on to 5 takes 1 to 5 twice, as 2 drops to 1.
                        for (int i = 0; i < b - a + 1; ++i)
                            moveSection(t < a ? b : a, t);
                    }
                }
                d->section = d->target = -1;
                d->dragLabel->hide();
                if (cursor().shape() == Qt::ForbiddenCursor)
                    unsetCursor();
            } else {
                d->target = -1;
                if (d->dragLabel)
                    d->dragLabel->hide();
                if (cursor().shape() == Qt::ForbiddenCursor)
                    unsetCursor();
            }
        }
        if (clickPath) {
            // The multi-row header's own updateSection draws every cell over the section.
            const int stale = d->finishClick(pos, d->state == TabrixHeaderViewPrivate::SelectSections);
            if (stale != -1)
                updateSection(stale);
        }
        // Reset only now, since the branches above and the argument to finishClick depend on the
        // state.
        d->state = TabrixHeaderViewPrivate::NoState;
        d->pressed = -1;
        d->movingCell = -1;
    });
}
