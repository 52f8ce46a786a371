/*
 * Gives the popups their common look and shows a short text in a small frame beside a point. Set
 * the orientation before moving, because move() picks its offset from it and a later change does
 * not shift the frame.
 */
#include "GInfoFrame.h"

#include <QLabel>

// The frame must not be null, but the label may be. Both need automatic filling, or the Window
// brush would not be painted behind a child widget.
void tbxApplyPopupLook(QFrame *frame, QWidget *label)
{
    frame->setFrameShape(QFrame::Panel);
    QPalette palette = frame->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(255, 255, 225)));
    for (QWidget *widget : {static_cast<QWidget *>(frame), label}) {
        if (!widget)
            continue;
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
}

GInfoFrame::GInfoFrame(QWidget *owner, int x, int y)
    : QFrame(owner), label(new QLabel(this)), view(owner)
{
    tbxApplyPopupLook(this, label);
    label->move(2, 2);
    if (x > 0 && y != 0)
        move(QPoint(x, y));
}

GInfoFrame::~GInfoFrame()
{
    delete label;
}

void GInfoFrame::move(const QPoint &point)
{
    if (direction == 2)
        QFrame::move(point.x() + 5, point.y());
    else
        QFrame::move(point.x() - 5, point.y() + 10);
}

void GInfoFrame::setText(const QString &text)
{
    label->setText(text);
    label->adjustSize();
    label->update();
    // The extra 4 leave 2 pixels on each side, matching the label's position at (2, 2).
    resize(label->width() + 4, label->height() + 4);
    update();
}

QString GInfoFrame::text() const
{
    return label->text();
}
