// Mouse and keyboard input of the table view: check boxes and links in cells,
// section borders dragged inside the grid, the fill and move drags, tree
// buttons, copy and paste, and the grid library's own events.

#include "TBXTableView_p.h"

#include "TabrixTreeDrawInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

namespace {

// Only web and mail addresses leave the program; files and programs never do.
bool isSafeLink(const QUrl &url)
{
    // Lower-casing first lets the comparison ignore case. A file path or a custom scheme fails all
    // three tests, and an invalid URL fails even if its scheme matches.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
                             || scheme == QLatin1String("mailto"));
}

QCursor rangeCursor(const char *path, Qt::CursorShape fallback)
{
    // A missing or unreadable resource yields a null pixmap, and then the standard shape is used.
    // The -1 hot spot makes Qt use the centre of the pixmap as the click point.
    const QPixmap pixmap(QString::fromLatin1(path));
    return pixmap.isNull() ? QCursor(fallback) : QCursor(pixmap, -1, -1);
}

} // namespace

// ---------------------------------------------------------------------------
// Check-box cells

bool TabrixTableView::isBoolCellAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return false;
    // The type of the edit-role value decides, not the delegate, so a cell whose value is still an
    // empty variant does not count as a check box.
    return index.data(Qt::EditRole).type() == QVariant::Bool;
}

// Gives the 12 by 12 clickable square in viewport coordinates, centred in the cell. The tree
// column is the exception, where indentation shifts the square to the right.
QRect TabrixTableViewPrivate::checkSquare(const QModelIndex &index) const
{
    const QRect cell = q_func()->visualRect(index);
    int centreX = cell.center().x();
    // Only the first visual column after the grouped ones carries the tree. The row test keeps the
    // lookup in nodes within bounds.
    if (treeMode && treeDrawInfo && visualColumn(index.column()) == groupedColumnCount
        && index.row() < treeDrawInfo->nodes.size()) {
        const TabrixTreeNode &node = treeDrawInfo->nodes[index.row()];
        // A top-level node without children keeps the plain centre. Otherwise, for a cell from 100
        // to 199 at level 1, the centre becomes (100 + 199 + 10 + 12) / 2 = 160 instead of 149, so
        // the square starts at 154.
        if (node.parent >= 0 || node.has(TabrixTreeNode::HasChildren))
            centreX = (cell.left() + cell.right() + node.level * 10 + 12) / 2;
    }
    return QRect(centreX - 6, cell.center().y() - 6, 12, 12);
}

// Shared by mouse and keyboard. The value flips only if the model marks the cell editable and,
// where the delegate is a TabrixDefaultItemDelegate, its canEdit also agrees.
void TabrixTableView::toggleCheckCell(const QModelIndex &index)
{
    auto d = d_func();
    if (!index.isValid() || !(d->model->flags(index) & Qt::ItemIsEditable))
        return;
    if (auto delegate = qobject_cast<TabrixDefaultItemDelegate *>(d->delegateForIndex(index))) {
        // The delegate is told which view index it is working on before canEdit is asked. canEdit
        // itself gets the index translated by dataIndex.
        delegate->setWorkIndex(index);
        if (!delegate->canEdit(dataIndex(index)))
            return;
    }
    d->model->setData(index, !index.data(Qt::EditRole).toBool(), Qt::EditRole);
}

// ---------------------------------------------------------------------------
// Mouse

void TabrixTableView::mousePressEvent(QMouseEvent *event)
{
    tbxRunGuarded("TabrixTableView::mousePressEvent", [&] {
        auto d = d_func();
        const QPoint pos = event->pos();
        const QModelIndex index = indexAt(pos);
        // A left press outside the edited cell has to close the editor before anything else
        // happens. If canClose comes back false, the press is dropped, so neither the selection
        // nor a drag can start.
        if (event->button() == Qt::LeftButton && d->state == EditingState && d->editingIndex.isValid()
            && index != d->editingIndex) {
            bool canClose = true;
            checkCommitDataAndCloseEditor(d->editingIndex, canClose);
            if (!canClose)
                return;
        }
        if (!d->commitDataSucceeded)
            return;
        if (d->state == NoState && event->button() == Qt::LeftButton && !d->multiSelectPressed) {
            // The fill handle is tested before the move border, so it wins where the two overlap.
            // The state set here is what makes the later move and release events follow the drag.
            if (canRangeFill() && isOnFillHandle(pos)) {
                startRangeDrag();
                d->state = RangeFillingState;
                return;
            }
            if (d->rangeMoving && isOnMoveBorder(pos)) {
                startRangeDrag();
                d->state = RangeMovingState;
                return;
            }
        }
        // Neither branch returns, so after a toggle or an opened link the press normally still
        // reaches the base class for its usual handling.
        if (event->button() == Qt::LeftButton && index.isValid()) {
            if (isBoolCellAt(pos)) {
                if (d->checkSquare(index).contains(pos))
                    toggleCheckCell(index);
            } else if (isHyperlinkAt(pos)) {
                // fromUserInput completes text typed without a scheme: a bare host name becomes an
                // http address and so passes isSafeLink.
                const QUrl url = QUrl::fromUserInput(index.data(Qt::DisplayRole).toString());
                if (isSafeLink(url))
                    QDesktopServices::openUrl(url);
            }
        }
        if (d->resizeSectionsInViewport && event->button() == Qt::LeftButton) {
            // The cursor shape doubles as the hit test. mouseMoveEvent sets a split cursor while
            // hovering over a section border, and the press relies on it rather than looking the
            // border up again.
            const Qt::CursorShape shape = viewport()->cursor().shape();
            if (shape == Qt::SplitHCursor || shape == Qt::SplitVCursor) {
                const bool horizontal = shape == Qt::SplitHCursor;
                d->pressedPosition = pos;
                d->state = ResizingInViewportState;
                TabrixHeaderView *header = horizontal ? d->horizontalHeaderView : d->verticalHeaderView;
                header->setResizePressPosition(pos.x(), pos.y());
                sectionResizing(pos, horizontal ? Qt::Horizontal : Qt::Vertical, TabrixHeaderView::ResizeStarted);
                return;
            }
        }
        // A press that toggles a tree button is used up here and does not reach the base class.
        if (d->treeMode && d->toggleTreeButtonAt(pos))
            return;
        TabrixAbstractItemView::mousePressEvent(event);
    });
}

void TabrixTableView::mouseMoveEvent(QMouseEvent *event)
{
    tbxRunGuarded("TabrixTableView::mouseMoveEvent", [&] {
        auto d = d_func();
        const QPoint pos = event->pos();
        QWidget *port = viewport();
        if (isHyperlinkAt(pos)) {
            if (!port->testAttribute(Qt::WA_SetCursor))
                port->setCursor(Qt::PointingHandCursor);
            return;
        }
        if (d->state == RangeFillingState) {
            startAutoScroll();
            // Filling runs only up or down, so the column found by updateRangeTarget is put back.
            // With a target of row 3, column 2, a pointer over row 7, column 5 gives row 7, column
            // 2.
            const int oldRow = rangeTargetRow;
            const int oldColumn = rangeTargetColumn;
            updateRangeTarget(pos);
            rangeTargetColumn = oldColumn;
            // Repainting is skipped while the pointer stays in the same row or there is no valid
            // target.
            if (rangeTargetRow == oldRow || rangeTargetRow == -1 || rangeTargetColumn == -1)
                return;
            port->update();
            return;
        }
        if (d->state == RangeMovingState) {
            startAutoScroll();
            updateRangeTarget(pos);
            if (rangeTargetRow == -1 || rangeTargetColumn == -1)
                return;
            // The old frame is kept so that the repaint covers both places; otherwise the previous
            // outline would stay on screen. The extra margin takes in lines drawn just outside the
            // rectangle.
            lastRangeFrame = rangeFrame;
            rangeFrame = movePreviewRectFor();
            port->update((lastRangeFrame | rangeFrame).adjusted(-2, -2, 1, 1));
            return;
        }
        // Hover feedback applies only with no button held and no editor open, so it cannot change
        // the cursor in the middle of a drag.
        if (d->state != EditingState && event->buttons() == Qt::NoButton) {
            const Qt::CursorShape shape = port->cursor().shape();
            const bool explicitCursor = port->testAttribute(Qt::WA_SetCursor);
            if (canRangeFill() && !d->multiSelectPressed && isOnFillHandle(pos)) {
                // A split cursor left over from a nearby section border is replaced, because a
                // press at this spot starts a fill. Other cursors already set are left alone.
                if (!explicitCursor || shape == Qt::SplitHCursor || shape == Qt::SplitVCursor)
                    port->setCursor(rangeCursor(":/icons/rangeFillingCursor", Qt::CrossCursor));
                return;
            }
            if (d->rangeMoving && !d->multiSelectPressed && isOnMoveBorder(pos)) {
                if (!explicitCursor)
                    port->setCursor(rangeCursor(":/icons/rangeMoveCursor", Qt::SizeAllCursor));
                return;
            }
        }
        if (d->resizeSectionsInViewport && event->buttons() == Qt::NoButton) {
            // The leftmost and topmost pixel lines are excluded, so at x = 0 or y = 0 the cursor
            // is reset and no section drag can be offered.
            if (!port->rect().adjusted(1, 1, 0, 0).contains(pos)) {
                port->unsetCursor();
                return;
            }
            // Column borders are checked before row borders, so where they cross the column is the
            // one resized.
            if (d->horizontalHeaderView->sectionHandleAt(pos.x()) != -1) {
                port->setCursor(Qt::SplitHCursor);
                return;
            }
            if (d->verticalHeaderView->sectionHandleAt(pos.y()) != -1) {
                port->setCursor(Qt::SplitVCursor);
                return;
            }
        }
        if (d->resizeSectionsInViewport && (event->buttons() & Qt::LeftButton)
            && d->state == ResizingInViewportState) {
            // The direction is read back from the cursor chosen while hovering, so that cursor has
            // to survive until the button is released.
            const bool horizontal = port->cursor().shape() == Qt::SplitHCursor;
            sectionResizing(pos, horizontal ? Qt::Horizontal : Qt::Vertical, TabrixHeaderView::ResizeMoving);
            return;
        }
        // The first move away from a link, handle or border only restores the normal cursor. Later
        // moves reach the base class.
        if (port->testAttribute(Qt::WA_SetCursor)) {
            port->unsetCursor();
            return;
        }
        TabrixAbstractItemView::mouseMoveEvent(event);
    });
}

void TabrixTableView::mouseReleaseEvent(QMouseEvent *event)
{
    tbxRunGuarded("TabrixTableView::mouseReleaseEvent", [&] {
        auto d = d_func();
        const QPoint pos = event->pos();
        if (d->state == RangeFillingState) {
            // Ends the scrolling that the move events started, before the fill is carried out.
            stopAutoScroll();
            d->finishRangeFill();
            return;
        }
        if (d->state == RangeMovingState) {
            stopAutoScroll();
            d->finishRangeMove();
            return;
        }
        if (d->state == ResizingInViewportState && d->resizeSectionsInViewport
            && event->button() == Qt::LeftButton) {
            d->state = NoState;
            const Qt::CursorShape shape = viewport()->cursor().shape();
            if (shape == Qt::SplitHCursor || shape == Qt::SplitVCursor) {
                const bool horizontal = shape == Qt::SplitHCursor;
                TabrixHeaderView *header = horizontal ? d->horizontalHeaderView : d->verticalHeaderView;
                // The press may land on the border or slightly past it, so stepping back three
                // pixels finds the section before it. With a border at 100, a press at 101 looks
                // up 98.
                const int press = (horizontal ? d->pressedPosition.x() : d->pressedPosition.y()) - 3;
                const int section = header->logicalIndexAt(press);
                if (section >= 0) {
                    const int start = header->sectionViewportPosition(section);
                    // The new size runs from the section's start to the release point. A start of
                    // 40 and a release at 130 give 90; a release at 30 gives -10, which is raised
                    // to the minimum size.
                    const int size = qMax((horizontal ? pos.x() : pos.y()) - start, header->minimumSectionSize());
                    header->resizeSection(section, size, true, true);
                    sectionResizing(pos, horizontal ? Qt::Horizontal : Qt::Vertical, TabrixHeaderView::ResizeFinished);
                }
            }
            // Clearing the split cursor matters because mousePressEvent would take a leftover one
            // as the start of another resize.
            viewport()->unsetCursor();
            return;
        }
        TabrixAbstractItemView::mouseReleaseEvent(event);
    });
}

void TabrixTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the second press of a quick pair as a double click. Treating it as a normal press
    // makes two fast clicks on a check box toggle it twice.
    if (isBoolCellAt(event->pos())) {
        mousePressEvent(event);
        return;
    }
    TabrixAbstractItemView::mouseDoubleClickEvent(event);
}

// ---------------------------------------------------------------------------
// Keys and clipboard

void TabrixTableView::keyPressEvent(QKeyEvent *event)
{
    auto d = d_func();
    const QModelIndex current = currentIndex();
    // Space and F2 flip a Boolean cell directly instead of opening an editor. While an editor is
    // open, these keys are left to the base class.
    if (current.isValid() && d->state != EditingState && current.data(Qt::EditRole).type() == QVariant::Bool
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_F2)) {
        toggleCheckCell(current);
        event->accept();
        return;
    }
    if (d->allowCopy && event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    if (d->allowPaste && event->matches(QKeySequence::Paste)) {
        pasteFromClipboard();
        event->accept();
        return;
    }
    TabrixAbstractItemView::keyPressEvent(event);
}

// Writes tab-separated clipboard text into the grid from the top left of the selection. Returns
// false, changing nothing, if the model or clipboard text is empty or the selection is not one
// single block.
bool TabrixTableView::pasteFromClipboard()
{
    auto d = d_func();
    if (d->isEmptyModel() || !d->selectionModel)
        return false;
    const QItemSelection selection = d->selectionModel->selection();
    // This counts ranges, not cells: one block of any size passes, while several separate blocks
    // give no clear starting point.
    if (selection.size() != 1)
        return false;
    QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return false;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Spreadsheet programs end the copied block with a line break.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    const QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty())
        return false;
    const int top = qMin(selected.first().row(), selected.last().row());
    const int left = qMin(selected.first().column(), selected.last().column());
    const int rows = d->model->rowCount(d->root);
    const int columns = d->model->columnCount(d->root);
    int lastRow = top;
    int lastColumn = left;
    // Text that would run past the last row or column is cut off, and no rows are added. Three
    // lines pasted at row 8 of a 10-row model fill rows 8 and 9 only.
    for (int k = 0; k < lines.size() && top + k < rows; ++k) {
        const QStringList fields = lines[k].split(QLatin1Char('\t'));
        for (int m = 0; m < fields.size() && left + m < columns; ++m) {
            clearCell(d->model->index(top + k, left + m, d->root), fields[m]);
            lastColumn = qMax(lastColumn, left + m);
        }
        lastRow = top + k;
    }
    viewport()->update();
    const int lastFields = lines.last().split(QLatin1Char('\t')).size();
    lastColumn = qMin(left + lastFields - 1, columns - 1);
    // The pasted block replaces the old selection, so the user sees where the text went.
    d->selectionModel->select(QItemSelection(d->model->index(top, left, d->root),
                                             d->model->index(lastRow, lastColumn, d->root)),
                              QItemSelectionModel::ClearAndSelect);
    return true;
}

bool TabrixTableView::event(QEvent *event)
{
    auto d = d_func();
    // The base class handles the event first, and its result is returned whatever the code below
    // does.
    const bool result = TabrixAbstractItemView::event(event);
    const int type = int(event->type());
    // These numbers lie in the range Qt leaves to applications, so they are compared as integers
    // rather than as named QEvent types.
    if ((type >= 2014 && type <= 2017) || (type >= 2064 && type <= 2067)) {
        tbxRunGuarded("TabrixTableView::event", [&] { d->treeEvent(event); });
    } else if (event->type() == QEvent::StyleChange && d->gridColorSet) {
        // A style change can bring in a new palette, so a grid colour that was set explicitly is
        // applied again to the viewport background and the grid.
        QPalette palette = viewport()->palette();
        palette.setBrush(QPalette::Base, gridColor());
        viewport()->setPalette(palette);
        viewport()->setBackgroundRole(QPalette::Base);
        setGridColor(gridColor());
    }
    return result;
}
