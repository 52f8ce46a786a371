#ifndef TESTS_HEADERVIEWS_HEADERTESTSUPPORT_H
#define TESTS_HEADERVIEWS_HEADERTESTSUPPORT_H

#include <QApplication>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMouseEvent>
#include <QStringList>
#include <QWidget>

// Small helpers shared by the header view tests.
namespace headertest {

// Mouse events sent straight to a header's viewport, with the held buttons set
// the way a real drag reports them.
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

// Signatures of the methods a class adds to its base's meta-object, in order.
inline QStringList ownMethods(const QMetaObject &meta)
{
    QStringList out;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        out << QString::fromLatin1(meta.method(i).methodSignature());
    return out;
}

} // namespace headertest

#endif
