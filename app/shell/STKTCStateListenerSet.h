#ifndef APP_STKTCSTATELISTENERSET_H
#define APP_STKTCSTATELISTENERSET_H

#include <QVariant>
#include <QVector>

class STKTCStateListener;

// The main window's registered state listeners, each at most once.
//
// A delivery walks a copy of the set, so a listener may register, unregister or
// broadcast again from its handler; a listener removed during a delivery is
// skipped for the rest of it, one added gets the next delivery.
class STKTCStateListenerSet
{
public:
    void add(STKTCStateListener* listener);
    void remove(STKTCStateListener* listener);
    bool contains(STKTCStateListener* listener) const;
    int count() const { return m_listeners.size(); }
    void notify(int code, const QVariant& value1, const QVariant& value2);

private:
    QVector<STKTCStateListener*> m_listeners;
};

#endif
