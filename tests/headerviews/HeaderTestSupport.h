#ifndef TESTS_HEADERVIEWS_HEADERTESTSUPPORT_H
#define TESTS_HEADERVIEWS_HEADERTESTSUPPORT_H

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Mouse events sent straight to a header's viewport, with the held buttons set
// the way a real drag reports them.
namespace headertest {

inline void send(QWidget *target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline void press(QWidget *target, QPoint pos)
{
    send(target, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
}

inline void drag(QWidget *target, QPoint pos)
{
    send(target, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
}

inline void release(QWidget *target, QPoint pos)
{
    send(target, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

inline void click(QWidget *target, QPoint pos)
{
    press(target, pos);
    release(target, pos);
}

} // namespace headertest

#endif
