/*
 * Works out, from plain numbers and without touching a window, which part of a frameless window a
 * point belongs to and which area a maximised one fills.
 */
#include "STKTCHitTest.h"

int stktHitTest(QPoint point, QSize size, int border, bool maximised, bool childAtPoint)
{
    if (maximised)
        return childAtPoint ? HitNowhere : HitCaption;
    // The band belongs to the frame even where a child reaches the window's edge.
    const int x = point.x(), y = point.y(), w = size.width(), h = size.height();
    const bool left = 0 <= x && x < border;
    // With a width of 640 and a border of 4, x from 636 to 639 is the right band.
    const bool right = w - border <= x && x < w;
    const bool top = 0 <= y && y < border;
    const bool bottom = h - border <= y && y < h;
    if (!left && !right && !top && !bottom)
        return childAtPoint ? HitNowhere : HitCaption;
    int result = HitCaption;
    if (left)
        result = HitLeft;
    if (right)
        result = HitRight;
    if (top)
        result = HitTop;
    if (bottom)
        result = HitBottom;
    // Corners are tested after the sides so that they override them: a point in both left and top
    // ends as HitTopLeft, not HitTop.
    if (left && top)
        result = HitTopLeft;
    if (right && top)
        result = HitTopRight;
    if (left && bottom)
        result = HitBottomLeft;
    if (right && bottom)
        result = HitBottomRight;
    return result;
}

QRect stktMaximisedGeometry(const QRect& available, int border)
{
    // An area of 1920 by 1040 at (0, 0) with a border of 4 becomes 1912 by 1032 at (4, 4).
    return QRect(available.x() + border, available.y() + border, available.width() - 2 * border,
                 available.height() - 2 * border);
}
