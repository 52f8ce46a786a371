/*
 * Lets the user edit a cell's comment in a frame whose visible shape is the text box, a slanted
 * line and an arrow head. The constructor fixes the layout in frame coordinates; setAnchor() then
 * places the frame so that the arrow tip lies on the given point. move(QModelIndex) ties the frame
 * to a cell, and hide() writes the text back to that cell. Without such a cell the text is not
 * stored.
 */
#include "GCustomCommentFrame.h"

#include "GInfoFrame.h"
#include "TBXAbstractItemView.h"

#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QtMath>

GCustomCommentFrame::GCustomCommentFrame(QWidget *ownerWidget)
    : QFrame(ownerWidget), owner(ownerWidget), edit(new QPlainTextEdit(this))
{
    tbxApplyPopupLook(this, edit);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    // The arrow at the origin points along 0 degrees; its tail follows the line.
    arrowShape << QPoint(0, 0) << QPoint(9, -4) << QPoint(9, 4);
    // With the 150 by 70 edit the area spans x 40 to 189 and y 10 to 79. That puts the line end at
    // (40, 69), the arrow tip at (2, 107) and the frame size at 201 by 119.
    editArea = QRect(QPoint(40, 10), editSize);
    lineEnd = QPoint(editArea.left(), editArea.bottom() - 10);
    localAnchor = QPoint(2, editArea.bottom() + 28);
    resize(editArea.right() + 12, localAnchor.y() + 12);
    edit->installEventFilter(this);
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { emit textChanged(edit->toPlainText()); });
    updateGeometry();
}

GCustomCommentFrame::~GCustomCommentFrame() = default;

double GCustomCommentFrame::angleBetween(const QPoint &anchor, const QPoint &end)
{
    // Floating point throughout: an integer quotient would snap most slopes to 0 or 45 degrees.
    double degrees = qRadiansToDegrees(std::atan2(double(end.y() - anchor.y()), double(end.x() - anchor.x())));
    // atan2 returns -180 to 180; this shifts the result to 0 up to 360. From (2, 107) to (40, 69)
    // the differences are 38 and -38, so -45 becomes 315.
    if (degrees < 0)
        degrees += 360.0;
    return degrees;
}

void GCustomCommentFrame::setAnchor(int x, int y)
{
    if (anchorPoint == QPoint(x, y))
        return;
    anchorPoint = QPoint(x, y);
    // Anchor (200, 150) puts the frame at (198, 43), so its inner point (2, 107) lands on the
    // anchor.
    QFrame::move(x - localAnchor.x(), y - localAnchor.y());
    updateGeometry();
}

// Hides QWidget::updateGeometry() and does a different job: it rebuilds the angle, the mask and
// the edit's place, and notifies no layout.
void GCustomCommentFrame::updateGeometry()
{
    angle = angleBetween(localAnchor, lineEnd);
    clearMask();
    edit->setGeometry(QRect(editArea.topLeft(), editSize));
    update();
    QTransform turn;
    turn.rotate(angle);
    QRegion shape(turn.map(arrowShape).translated(localAnchor), Qt::OddEvenFill);
    QPolygon band;
    // A thin band around the line keeps it inside the mask. Whatever lies outside the mask is
    // neither drawn nor hit by the mouse, so the cells behind it stay usable.
    band << QPoint(localAnchor.x() + 2, localAnchor.y() - 2) << QPoint(localAnchor.x() - 2, localAnchor.y() + 2)
         << QPoint(lineEnd.x() - 2, lineEnd.y() + 2) << QPoint(lineEnd.x() + 2, lineEnd.y() - 2);
    shape += QRegion(band);
    shape += editArea.adjusted(-10, -10, 10, 10);
    setMask(shape);
    // Each rebuild hands the focus to the edit, so changing the anchor does too.
    edit->setFocus(Qt::OtherFocusReason);
}

void GCustomCommentFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(editArea.adjusted(-4, -4, 4, 4), QColor(255, 255, 225));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(editArea.adjusted(-4, -4, 4, 4));
    painter.drawLine(localAnchor, lineEnd);
    QTransform turn;
    turn.rotate(angle);
    painter.setBrush(Qt::black);
    painter.drawPolygon(turn.map(arrowShape).translated(localAnchor));
}

bool GCustomCommentFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed and still reaches the edit.
    if (watched == edit && event->type() == QEvent::FocusOut)
        emit editFocusOut();
    return QFrame::eventFilter(watched, event);
}

// Drops the persistent mark even when the frame is already hidden, but writes the text only on a
// real change from visible to hidden.
void GCustomCommentFrame::hide()
{
    persistent = false;
    if (!isVisible())
        return;
    QFrame::hide();
    if (auto view = qobject_cast<TabrixAbstractItemView *>(owner))
        if (cell.isValid() && cell.model() == view->model())
            view->model()->setData(cell, edit->toPlainText(), Qt::UserRole + 5);
}

void GCustomCommentFrame::show(bool isPersistent)
{
    persistent = isPersistent;
    QFrame::show();
    activateWindow();
    edit->setFocus(Qt::OtherFocusReason);
    edit->moveCursor(QTextCursor::End);
}

void GCustomCommentFrame::show() { show(false); }

void GCustomCommentFrame::move(int x, int y)
{
    // The anchor travels with the frame, so a later re-anchoring compares like with like.
    anchorPoint += QPoint(x, y) - pos();
    QFrame::move(x, y);
}

void GCustomCommentFrame::move(QPoint point) { move(point.x(), point.y()); }

void GCustomCommentFrame::move(QModelIndex index)
{
    auto view = qobject_cast<TabrixAbstractItemView *>(owner);
    if (!view)
        return;
    const QRect rect = view->visualRect(index);
    // visualRect() is relative to the viewport, while the frame is a child of the view, so the
    // viewport's own position is added.
    move(rect.right() + view->viewport()->x(), rect.top() + view->viewport()->y());
    cell = index;
}

void GCustomCommentFrame::setCommentText(QString str)
{
    // Setting an equal text would still clear the undo history and emit textChanged.
    if (edit->toPlainText() != str)
        edit->setPlainText(str);
}

QString GCustomCommentFrame::commentText() const
{
    return edit->toPlainText();
}
