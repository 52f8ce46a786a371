/*
 * Keeps raw pointers in order of registration and calls them in that order; it owns none of them.
 */
#include "STKTCStateListenerSet.h"

#include "STKTCStateListener.h"

void STKTCStateListenerSet::add(STKTCStateListener* listener)
{
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

void STKTCStateListenerSet::remove(STKTCStateListener* listener)
{
    m_listeners.removeOne(listener);
}

bool STKTCStateListenerSet::contains(STKTCStateListener* listener) const
{
    return m_listeners.contains(listener);
}

void STKTCStateListenerSet::notify(int code, const QVariant& value1, const QVariant& value2)
{
    // With A, B and C registered, A removing B leaves B in this copy, but the check below skips it
    // and C is still called.
    const QVector<STKTCStateListener*> snapshot = m_listeners;
    for (STKTCStateListener* listener : snapshot) {
        // A handler may have removed (and so possibly destroyed) a later listener.
        if (m_listeners.contains(listener))
            listener->onStateChanged(code, value1, value2);
    }
}
