#ifndef APP_STKTCHITTEST_H
#define APP_STKTCHITTEST_H

#include <QPoint>
#include <QRect>
#include <QSize>

// What a point of a frameless window stands for: the window's standard hit-test codes.
enum STKTCHitCode {
    HitNowhere = 0,
    HitCaption = 2,
    HitLeft = 10,
    HitRight = 11,
    HitTop = 12,
    HitTopLeft = 13,
    HitTopRight = 14,
    HitBottom = 15,
    HitBottomLeft = 16,
    HitBottomRight = 17,
};

// The hit test of the main window's frame: a band of border pixels along every edge
// resizes, children included; elsewhere a point on a child widget belongs to the
// child (HitNowhere) and an empty spot is caption. A maximised window has no band.
int stktHitTest(QPoint point, QSize size, int border, bool maximised, bool childAtPoint);

// The maximised geometry: the screen's available geometry less the border on every side.
QRect stktMaximisedGeometry(const QRect& available, int border);

#endif
