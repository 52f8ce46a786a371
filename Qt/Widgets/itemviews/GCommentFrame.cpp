/*
 * Shows a cell's comment in a shadowed panel with a separate arrow widget, and a hover tip in a
 * simpler one. Panel, arrow and tip start as parentless tool-tip windows; the first move turns
 * them into children of the owner, so points given to the move methods are in the owner's
 * coordinates. Changing the parent hides a widget, so position first and show afterwards. Panel
 * and arrow are siblings that must be moved, shown and hidden together, which the methods here do.
 */
#include "GCommentFrame.h"

#include "GInfoFrame.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>

GArrowFrame::GArrowFrame() : QFrame(nullptr, Qt::ToolTip)
{
    setFrameShape(QFrame::NoFrame);
}

void GArrowFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.drawLine(r.bottomLeft(), r.topRight());
    const QBrush old = painter.brush();
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    const QPoint head[3] = {QPoint(r.left(), r.bottom()), QPoint(r.left() + 3, r.bottom() - 5),
                            QPoint(r.left() + 6, r.bottom())};
    painter.drawPolygon(head, 3);
    painter.setBrush(old);
}

GCommentFrame::GCommentFrame(QWidget *ownerWidget, int x, int y)
    : QFrame(nullptr), arrow(new GArrowFrame), label(nullptr), shadow(new QGraphicsDropShadowEffect),
      owner(ownerWidget)
{
    setWindowFlags(Qt::ToolTip);
    setFrameShape(QFrame::Panel);
    shadow->setOffset(4.0, 4.0);
    setGraphicsEffect(shadow);
    label = new QLabel(this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop);
    tbxApplyPopupLook(this, label);
    label->resize(defaultWidth - margin, defaultHeight - margin);
    // The starting size of 150 by 70 also becomes the minimum, so a short text still gives a panel
    // of 160 by 80.
    label->setMinimumSize(label->size());
    resize(label->width() + margin, label->height() + margin);
    label->move(margin / 2, margin / 2);
    // With the default position of 0, 0 the frame stays a parentless window until the first move.
    if (x > 0 && y != 0)
        move(x, y);
}

GCommentFrame::~GCommentFrame()
{
    // The arrow is never a child of this frame, so Qt would not delete it along with the frame.
    delete arrow;
    // The effect belongs to the frame once set; the frame drops it here.
    setGraphicsEffect(nullptr);
    delete label;
}

QString GCommentFrame::commentText() const
{
    return label->text();
}

// QWidget::hide() is not virtual: a call through a QWidget pointer bypasses this method and leaves
// the arrow to itself. The same holds for show().
void GCommentFrame::hide()
{
    QFrame::hide();
    arrow->hide();
}

void GCommentFrame::show()
{
    QFrame::show();
    arrow->show();
}

void GCommentFrame::move(int x, int y)
{
    move(QPoint(x, y));
}

void GCommentFrame::move(QPoint point)
{
    if (parentWidget() != owner || isWindow())
        setParent(owner);
    // The arrow fills the gap between point and panel. For point (100, 50) the panel starts at
    // (115, 40) and the 15 by 10 arrow at (100, 40), so its lower left touches the point. The
    // qualified call matters, since a plain move(x, y) would come back here without end.
    QFrame::move(point.x() + 15, point.y() - 10);
    arrow->resize(15, 10);
    if (arrow->parentWidget() != owner || arrow->isWindow())
        arrow->setParent(owner);
    arrow->move(point.x(), point.y() - 10);
}

void GCommentFrame::setCommentText(QString str)
{
    label->setText(str);
    label->adjustSize();
    resize(label->width() + margin, label->height() + margin);
}

GTipFrame::GTipFrame(QWidget *ownerWidget) : QFrame(nullptr, Qt::ToolTip), owner(ownerWidget), label(new QLabel(this))
{
    tbxApplyPopupLook(this, label);
    label->move(margin / 2, margin / 2);
}

GTipFrame::~GTipFrame() = default;

// Keeps the tip clear of the mouse pointer. The first call changes the parent and so hides the
// tip; setTipText() has to follow to show it.
void GTipFrame::moveNear(QPoint point)
{
    if (parentWidget() != owner || isWindow())
        setParent(owner);
    move(point.x() + 35, point.y() + 45);
}

void GTipFrame::setTipText(const QString &text)
{
    // An empty text only hides the tip; the label keeps its last text, which tipText() still
    // returns.
    if (text.isEmpty()) {
        hide();
        return;
    }
    label->setText(text);
    label->adjustSize();
    resize(label->width() + margin, label->height() + margin);
    show();
}

QString GTipFrame::tipText() const
{
    return label->text();
}
