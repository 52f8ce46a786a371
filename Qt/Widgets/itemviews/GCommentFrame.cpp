#include "GCommentFrame.h"

#include <QLabel>

GCommentFrame::GCommentFrame(QWidget *owner, int x, int y)
    : QFrame(owner, Qt::ToolTip), label(new QLabel(this)), owner(owner)
{
    setFrameShape(QFrame::Panel);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QColor(255, 255, 225));
    setPalette(palette);
    setAutoFillBackground(true);
    label->move(margin / 2, margin / 2);
    if (x > 0 && y != 0)
        move(x, y);
}

GCommentFrame::~GCommentFrame() = default;

QString GCommentFrame::commentText() const
{
    return label->text();
}

void GCommentFrame::move(int x, int y)
{
    move(QPoint(x, y));
}

void GCommentFrame::move(QPoint point)
{
    if (parentWidget() != owner || isWindow())
        setParent(owner);
    QFrame::move(point.x() + 15, point.y() - 10);
}

void GCommentFrame::setCommentText(QString str)
{
    label->setText(str);
    label->adjustSize();
    resize(label->width() + margin, label->height() + margin);
}
