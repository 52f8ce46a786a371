#include "STKTCEventTurns.h"

#include <QCoreApplication>
#include <QThread>

namespace {

STKTCEventTurns::Scope* innermost = nullptr;

void assertGuiThread()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

}

STKTCEventTurns::Scope::Scope(const char* place) : m_place(place), m_outer(innermost)
{
    assertGuiThread();
    innermost = this;
}

STKTCEventTurns::Scope::~Scope()
{
    assertGuiThread();
    // A scope held by an object may end out of order: it leaves the chain
    // wherever it is, the others stay.
    Scope** link = &innermost;
    while (*link && *link != this)
        link = &(*link)->m_outer;
    if (*link)
        *link = m_outer;
}

bool STKTCEventTurns::isLettingEventsIn()
{
    return innermost != nullptr;
}

const char* STKTCEventTurns::place()
{
    return innermost ? innermost->m_place : nullptr;
}
