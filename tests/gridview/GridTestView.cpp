/*
 * Supplies a concrete view with cells of one fixed size, a model and delegate whose answers are
 * set by flags, and a fixture that joins them in a shown window. The fixture turns a row and
 * column into a point through visualRect and sends a synthetic event to the viewport; indexAt does
 * the reverse. Overrides record their calls so that tests can see what the base view asked for.
 * Scroll positions are kept in whole rows.
 */
#include "GridTestView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "TBXException.h"

GridTestView::GridTestView(QWidget *parent)
    : TabrixAbstractItemView(*new TabrixAbstractItemViewPrivate, parent)
{
}

// The result is in viewport coordinates: scrolled-off rows get a rectangle above or below the
// visible area, not an empty one. Columns do not scroll, so x ignores any horizontal offset.
QRect GridTestView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model())
        return QRect();
    return QRect(index.column() * cellWidth, index.row() * cellHeight - verticalOffset(), cellWidth, cellHeight);
}

int GridTestView::verticalOffset() const
{
    return verticalScrollBar()->value() * cellHeight;
}

// A partly visible row does not count. The minimum of 1 keeps page moves from standing still in a
// viewport lower than one cell.
int GridTestView::visibleRows() const
{
    return qMax(1, viewport()->height() / cellHeight);
}

QPoint GridTestView::cellCentre(int row, int column) const
{
    return visualRect(model()->index(row, column)).center();
}

// The hint is recorded even for an invalid index. Targets may fall outside the range, since the
// scroll bar clamps them. With 5 visible rows and the bar at 0, EnsureVisible for row 5 sets 1,
// the smallest move that shows it.
void GridTestView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    scrollHints.append(hint);
    if (!index.isValid())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int rows = visibleRows();
    switch (hint) {
    case PositionAtTop:
        bar->setValue(index.row());
        break;
    case PositionAtBottom:
        bar->setValue(index.row() - rows + 1);
        break;
    case PositionAtCenter:
        bar->setValue(index.row() - rows / 2);
        break;
    case EnsureVisible:
        if (index.row() < bar->value())
            bar->setValue(index.row());
        else if (index.row() >= bar->value() + rows)
            bar->setValue(index.row() - rows + 1);
        break;
    }
}

QModelIndex GridTestView::indexAt(const QPoint &point) const
{
    // Negative coordinates must be rejected before dividing: integer division rounds towards zero,
    // so a point just left of the grid would otherwise count as column 0.
    if (!model() || point.x() < 0 || point.y() < 0)
        return QModelIndex();
    const int row = (point.y() + verticalOffset()) / cellHeight;
    const int column = point.x() / cellWidth;
    if (row >= model()->rowCount() || column >= model()->columnCount())
        return QModelIndex();
    return model()->index(row, column);
}

QModelIndex GridTestView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    cursorCalls.append(action);
    if (!model())
        return QModelIndex();
    const int rows = model()->rowCount();
    const int columns = model()->columnCount();
    QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, 0);
    int row = current.row();
    int column = current.column();
    switch (action) {
    case MoveUp: row = qMax(0, row - 1); break;
    case MoveDown: row = qMin(rows - 1, row + 1); break;
    case MoveLeft: column = qMax(0, column - 1); break;
    case MoveRight: column = qMin(columns - 1, column + 1); break;
    case MoveHome: column = 0; if (modifiers & Qt::ControlModifier) row = 0; break;
    case MoveEnd: column = columns - 1; if (modifiers & Qt::ControlModifier) row = rows - 1; break;
    case MovePageUp: row = qMax(0, row - visibleRows()); break;
    case MovePageDown: row = qMin(rows - 1, row + visibleRows()); break;
    // Next and previous wrap between rows but stop at the grid's ends: with 10 rows of 5 columns,
    // (0,4) goes to (1,0) and (9,4) stays.
    case MoveNext:
        if (column + 1 < columns) ++column;
        else if (row + 1 < rows) { ++row; column = 0; }
        break;
    case MovePrevious:
        if (column > 0) --column;
        else if (row > 0) { --row; column = columns - 1; }
        break;
    }
    return model()->index(row, column);
}

void GridTestView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!model() || !selectionModel())
        return;
    // A drag up or to the left gives a rectangle with swapped corners, hence the normalising. Both
    // corners must hit a cell; a rectangle reaching past the last row or column leaves the
    // selection unchanged.
    const QRect r = rect.normalized();
    QModelIndex topLeft = indexAt(r.topLeft());
    QModelIndex bottomRight = indexAt(r.bottomRight());
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    selectionModel()->select(QItemSelection(topLeft, bottomRight), command);
}

QRegion GridTestView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QModelIndex &index : selection.indexes())
        region += visualRect(index);
    return region;
}

// The region spans the full viewport width, not just the cell. Requests are recorded from a const
// method, hence the cast, and invalid indexes are recorded too.
QRegion GridTestView::visualRegionForIndex(const QModelIndex &index) const
{
    const_cast<GridTestView *>(this)->regionRequests.append(index);
    if (!index.isValid())
        return QRegion();
    return QRect(0, visualRect(index).top(), viewport()->width(), cellHeight);
}

void GridTestView::updateGeometries()
{
    if (model()) {
        // The maximum is the top row at which the last row is just fully visible: 10 rows with 5
        // visible give 5.
        verticalScrollBar()->setRange(0, qMax(0, model()->rowCount() - visibleRows()));
        verticalScrollBar()->setPageStep(visibleRows());
    }
    TabrixAbstractItemView::updateGeometries();
}

bool GridTestView::canDragIndexes(QModelIndexList)
{
    return allowDrag;
}

// Only counts the call; running a real drag would block the test in its own event loop.
void GridTestView::startDrag(Qt::DropActions actions)
{
    ++dragStarts;
    lastDragActions = actions;
}

GridTestModel::GridTestModel(int rows, int columns, QObject *parent)
    : QStandardItemModel(rows, columns, parent)
{
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            setItem(row, column, new QStandardItem(QString("%1,%2").arg(row).arg(column)));
}

// An edit is counted before it can throw or be refused, so writes includes failed attempts. If
// both flags are set, raise wins. Other roles pass straight through.
bool GridTestModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::EditRole) {
        ++writes;
        if (raise)
            throw TBXException("write refused by the engine", 7);
        if (refuse)
            return false;
    }
    return QStandardItemModel::setData(index, value, role);
}

bool GridTestDelegate::canEdit(const QModelIndex &)
{
    return editable;
}

int GridTestDelegate::editStyle(const QModelIndex &, bool &readOnlyOut)
{
    readOnlyOut = readOnly;
    return style;
}

// The model and delegate are built with the view as argument, so view has to be initialised first.
// Showing, activating and focusing come before processEvents, so that pending layout and focus
// events are handled before a test sends input.
GridFixture::GridFixture()
    : view(new GridTestView), model(new GridTestModel(10, 5, view)), delegate(new GridTestDelegate(view))
{
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->resize(300, 125);
    view->show();
    QApplication::setActiveWindow(view);
    view->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

GridFixture::~GridFixture()
{
    delete view;
}

namespace {

// sendEvent delivers synchronously, so the handlers have run by the time this returns and the
// event can live on the stack.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

} // namespace

void GridFixture::press(int row, int column, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    sendMouse(view->viewport(), QEvent::MouseButtonPress, view->cellCentre(row, column), button, button, modifiers);
}

// The buttons state is that after the event, so the released button is no longer in it, whereas a
// press includes its own.
void GridFixture::release(int row, int column, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    sendMouse(view->viewport(), QEvent::MouseButtonRelease, view->cellCentre(row, column), button, Qt::NoButton,
              modifiers);
}

void GridFixture::click(int row, int column, Qt::KeyboardModifiers modifiers)
{
    press(row, column, modifiers);
    release(row, column, modifiers);
}

// Qt replaces the second press of a double click with a MouseButtonDblClick, so this order is what
// a real one produces.
void GridFixture::doubleClick(int row, int column)
{
    press(row, column);
    release(row, column);
    sendMouse(view->viewport(), QEvent::MouseButtonDblClick, view->cellCentre(row, column), Qt::LeftButton,
              Qt::LeftButton, Qt::NoModifier);
    release(row, column);
}

void GridFixture::moveTo(int row, int column, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    moveToPoint(view->cellCentre(row, column), buttons, modifiers);
}

// A move has no button of its own; to imitate a drag, pass the held button in buttons.
void GridFixture::moveToPoint(const QPoint &point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    sendMouse(view->viewport(), QEvent::MouseMove, point, Qt::NoButton, buttons, modifiers);
}

// An ignored key event travels up to the parent widgets, so true can also mean that an ancestor of
// the target accepted it.
bool GridFixture::key(QWidget *target, int keyCode, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent event(QEvent::KeyPress, keyCode, modifiers, text);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

QWidget *GridFixture::openEditor() const
{
    return view->indexWidget(view->editingIndex());
}
